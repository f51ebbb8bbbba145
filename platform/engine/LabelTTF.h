#pragma once
#include <string>

#include "Sprite.h"
#include "TextAlignment.h"

/// A sprite that shows text in a TrueType font (through the engine's font cache).
///
/// The content size is measured at once whenever the text or its layout changes (size in design
/// points, the font rasterised at size × content scale factor); the pixels are rendered only when
/// the label is drawn, and again only after a change of text, font, size, dimensions, alignment,
/// fill, shadow or stroke. Labels of the same text and look share one rendered image (held by the
/// texture cache until no label shows it); a change makes a new image for the label that changed.
/// setColor tints the rendered image like any sprite; setFontFillColor changes the colour of the
/// glyphs themselves.
class LabelTTF : public Sprite {
 public:
  /// A label of one line (or lines separated by "\n"). Without any usable font it is logged and
  /// shows nothing (its size is then 0 × 0).
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
  /// A label in a box (width 0: no wrapping; height 0: as high as the text), aligned in it.
  static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                          TextAlignment hAlignment, VerticalTextAlignment vAlignment = VerticalTextAlignment::Top);
  bool initWithString(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                      TextAlignment hAlignment, VerticalTextAlignment vAlignment);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setFontName(const std::string& fontName);
  const std::string& getFontName() const { return fontName_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  /// The box the text is laid out in (see create).
  void setDimensions(const Size& dimensions);
  const Size& getDimensions() const { return dimensions_; }
  void setHorizontalAlignment(TextAlignment alignment);
  TextAlignment getHorizontalAlignment() const { return hAlignment_; }
  void setVerticalAlignment(VerticalTextAlignment alignment);
  VerticalTextAlignment getVerticalAlignment() const { return vAlignment_; }
  /// The glyphs' colour (white by default).
  void setFontFillColor(const Color3& color);
  const Color3& getFontFillColor() const { return fill_; }
  /// A black shadow under the text: offset in points (y up), opacity 0…1, blur radius in pixels.
  void enableShadow(Point offset, float opacity, float blur);
  void disableShadow();
  bool isShadowEnabled() const { return shadow_; }
  /// An outline of `size` pixels around the glyphs.
  void enableStroke(const Color3& color, float size);
  void disableStroke();

  /// With ink centring on, the text is drawn so that the middle of its ink (from the top of the
  /// first line's tallest glyph down to the last line's baseline; descenders do not count) lies
  /// at the middle of the content box, whatever the face's line box: a CJK face's tall ascent
  /// then no longer pushes the glyphs to the bottom of a button. Off by default.
  void setInkCentred(bool centred);
  bool isInkCentred() const { return inkCentred_; }
  /// How far the text is drawn above its line-box place to centre its ink, in points (0 with
  /// ink centring off).
  float getInkShift() const { return inkShift_; }

  /// Lines after wrapping (as last measured).
  size_t getLineCount() const { return lines_; }
  /// True while the rendered pixels are out of date (or were never made).
  bool needsRender() const { return dirty_; }
  /// Renders the pixels now if they are out of date (draw does this itself).
  void renderIfNeeded();

  void draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) override;

 protected:
  LabelTTF() = default;
  void relayout();
  void changed() { dirty_ = true; }

  std::string text_;
  std::string fontName_;
  float fontSize_ = 12;
  Size dimensions_;
  TextAlignment hAlignment_ = TextAlignment::Center;
  VerticalTextAlignment vAlignment_ = VerticalTextAlignment::Top;
  Color3 fill_{255, 255, 255};
  bool shadow_ = false;
  Point shadowOffset_;
  float shadowOpacity_ = 1;
  float shadowBlur_ = 0;
  bool stroke_ = false;
  Color3 strokeColor_{0, 0, 0};
  float strokeSize_ = 0;
  size_t lines_ = 0;
  bool dirty_ = true;
  bool inkCentred_ = false;
  float inkShift_ = 0;
  // Where the rendered image sits relative to the content box, in points (it has margins for
  // the shadow and the stroke).
  Rect imageBox_;
};
