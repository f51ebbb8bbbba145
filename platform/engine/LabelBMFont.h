#pragma once
#include <memory>
#include <string>

#include "Node.h"
#include "TextAlignment.h"

struct BitmapFont;
class Sprite;

/// Text drawn with a bitmap font (AngelCode BMFont ".fnt" + page images). Each character is a
/// child sprite of its page texture (so callers may move or re-anchor the letters); the label
/// tints them with its colour and opacity. Sizes come from the font's metrics divided by the
/// content scale factor. Every change of text, width or alignment replaces all children (the
/// letters are tagged with their index in the text). The parsed font is shared through the
/// engine's font cache.
class LabelBMFont : public Node {
 public:
  /// A label of the text; null (logged) when the font file is missing or unreadable.
  static LabelBMFont* create(const std::string& text, const std::string& fntFile);
  /// A label wrapped to `width` points (0: no wrapping), lines aligned within the label.
  static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width, TextAlignment alignment);
  bool initWithString(const std::string& text, const std::string& fntFile, float width, TextAlignment alignment);

  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setAlignment(TextAlignment alignment);
  TextAlignment getAlignment() const { return alignment_; }
  /// The wrapping width in points (0: lines break only at "\n").
  void setWidth(float width);
  float getWidth() const { return width_; }
  const std::string& getFntFile() const { return fntFile_; }

  void setColor(const Color3& color) override;
  void setOpacity(uint8_t opacity) override;

 protected:
  LabelBMFont() = default;
  void rebuild();

  std::string text_;
  std::string fntFile_;
  float width_ = 0;
  TextAlignment alignment_ = TextAlignment::Left;
  std::shared_ptr<const BitmapFont> font_;
};
