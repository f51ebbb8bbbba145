/*
 * Renders text through SDL_ttf into a texture and draws it as a textured quad. The work has two
 * stages: relayout() measures the text at once and sets the content size, while renderIfNeeded()
 * makes the pixels, normally when draw() first needs them. Setters that can alter the measure call
 * relayout(); those that alter only the look call changed(), which just sets the dirty flag.
 * Rendering first asks the texture cache for an image under a key built from text and look, and
 * otherwise composes shadow, outline and fill from single-channel masks. The placement reaches
 * draw() through rect_, imageBox_ and inkShift_.
 */
#include "LabelTTF.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "FontCache.h"
#include "Log.h"
#include "Texture.h"
#include "TextureCache.h"
#include "Utf8.h"

namespace {
float contentScale() { return Engine::get().director().getContentScaleFactor(); }

// A single-channel image of coverage values 0…1, rows top to bottom.
struct Mask {
  int w = 0, h = 0;
  std::vector<float> a;
  Mask(int width, int height) : w(width), h(height), a(static_cast<size_t>(width) * height, 0.0f) {}
  // Reads outside the mask give 0, so the brush, the blur and the shifted shadow can run past the
  // edges without tests of their own. ref() has no such check, and its callers must stay inside.
  float at(int x, int y) const {
    return (x < 0 || y < 0 || x >= w || y >= h) ? 0.0f : a[static_cast<size_t>(y) * w + x];
  }
  float& ref(int x, int y) { return a[static_cast<size_t>(y) * w + x]; }
};

// Grows the coverage by `radius` pixels (a round brush).
Mask dilate(const Mask& m, int radius) {
  Mask out(m.w, m.h);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      float best = 0;
      for (int dy = -radius; dy <= radius && best < 1; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
          // Keeps the brush round: at radius 2 the offset (2, 0) counts, as 4 is not above 4, but
          // (2, 2) does not, as 8 is.
          if (dx * dx + dy * dy > radius * radius) continue;
          best = std::max(best, m.at(x + dx, y + dy));
        }
      out.ref(x, y) = best;
    }
  return out;
}

// A box blur of the radius, horizontal then vertical.
Mask boxBlur(const Mask& m, int radius) {
  if (radius <= 0) return m;
  // Each pass averages 2 * radius + 1 samples, so radius 1 weighs each by 1/3. Two passes give the
  // result of a square box with far fewer reads. Samples beyond the edge count as 0, which fades
  // the mask near its border.
  float norm = 1.0f / (2 * radius + 1);
  Mask tmp(m.w, m.h), out(m.w, m.h);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += m.at(x + k, y);
      tmp.ref(x, y) = sum * norm;
    }
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x) {
      float sum = 0;
      for (int k = -radius; k <= radius; ++k) sum += tmp.at(x, y + k);
      out.ref(x, y) = sum * norm;
    }
  return out;
}

struct Pixel {
  float r = 0, g = 0, b = 0, a = 0;
};

// Straight-alpha "over": the colour with coverage `alpha` laid on top of the pixel.
void over(Pixel& dst, const Color3& color, float alpha) {
  if (alpha <= 0) return;
  float outA = alpha + dst.a * (1 - alpha);
  if (outA <= 0) return;
  // Dividing by the new alpha keeps the colour free of premultiplication. White at 0.5 over black
  // at 0.5 gives outA 0.75, keep 0.25 and a channel of 0.5 / 0.75, about 0.67.
  float keep = dst.a * (1 - alpha);
  dst.r = (color.r / 255.0f * alpha + dst.r * keep) / outA;
  dst.g = (color.g / 255.0f * alpha + dst.g * keep) / outA;
  dst.b = (color.b / 255.0f * alpha + dst.b * keep) / outA;
  dst.a = outA;
}

// Pixels from the top of the text block down to the middle of its ink: from the top of the first
// line's tallest glyph to the baseline of the last line.
float inkMiddle(const TextLayout& layout) {
  if (!layout.font || layout.lines.empty()) return 0;
  const int ascent = TTF_FontAscent(layout.font);
  int tallest = 0;
  const std::string& first = layout.lines.front();
  for (uint32_t cp : decodeUtf8(first)) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(layout.font, cp, &minx, &maxx, &miny, &maxy, &advance) == 0)
      tallest = std::max(tallest, maxy);
  }
  // Nothing rises above the baseline, as with a blank first line; 0 tells relayout() to leave the
  // text unshifted.
  if (tallest <= 0) return 0;
  const float top = static_cast<float>(ascent - tallest);
  // With ascent 30, a tallest glyph of 20, a line skip of 36 and two lines, the ink runs from 10
  // to 66 and its middle is 38.
  const float baseline = static_cast<float>((layout.lines.size() - 1) * layout.lineSkip + ascent);
  return (top + baseline) / 2;
}

uint8_t toByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
  return create(text, fontName, fontSize, Size(), TextAlignment::Center, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextAlignment hAlignment, VerticalTextAlignment vAlignment) {
  return initAutoreleased(new LabelTTF(), [&](auto& label) {
    return label.initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
  });
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment hAlignment, VerticalTextAlignment vAlignment) {
  if (!Sprite::init()) return false;
  text_ = text;
  fontName_ = fontName;
  // A size of zero or less falls back to 12 here, while setFontSize() ignores such a value and
  // keeps the old size.
  fontSize_ = fontSize > 0 ? fontSize : 12;
  dimensions_ = dimensions;
  hAlignment_ = hAlignment;
  vAlignment_ = vAlignment;
  relayout();
  return true;
}

void LabelTTF::relayout() {
  float scale = contentScale();
  // renderIfNeeded() derives its wrap width by the same formula; if they differed, the image could
  // break lines otherwise than the measured size assumes.
  int wrap = dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width * scale)) : 0;
  TextLayout layout = Engine::get().fonts().layout(fontName_, fontSize_, text_, wrap);
  if (!layout.font)
    logMessage(LogLevel::Error, "label", "no font to show \"%s\" in %s", text_.c_str(), fontName_.c_str());
  lines_ = layout.lines.size();
  float w = dimensions_.width > 0 ? dimensions_.width : layout.width / scale;
  float h = dimensions_.height > 0 ? dimensions_.height : layout.height() / scale;
  setContentSize(Size(w, h));
  inkShift_ = 0;
  if (inkCentred_ && layout.font) {
    const float boxH = h * scale, textH = static_cast<float>(layout.height());
    const float top = vAlignment_ == VerticalTextAlignment::Top      ? 0
                      : vAlignment_ == VerticalTextAlignment::Center ? (boxH - textH) / 2
                                                                     : boxH - textH;
    const float middle = inkMiddle(layout);
    // A positive shift means the ink lies below the middle of the box, and draw() adds it to y to
    // lift the image. With top 0, middle 38, boxH 60 and a scale of 2 it is (38 - 30) / 2 = 4
    // points.
    if (middle > 0) inkShift_ = (top + middle - boxH / 2) / scale;
  }
  changed();
}

void LabelTTF::setInkCentred(bool centred) {
  if (centred == inkCentred_) return;
  inkCentred_ = centred;
  relayout();
}

void LabelTTF::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  relayout();
}

void LabelTTF::setFontName(const std::string& fontName) {
  if (fontName == fontName_) return;
  fontName_ = fontName;
  relayout();
}

void LabelTTF::setFontSize(float size) {
  if (size <= 0 || size == fontSize_) return;
  fontSize_ = size;
  relayout();
}

void LabelTTF::setDimensions(const Size& dimensions) {
  if (dimensions == dimensions_) return;
  dimensions_ = dimensions;
  relayout();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
  if (alignment == hAlignment_) return;
  hAlignment_ = alignment;
  // The lines move inside a box whose size and line breaks stay as measured, so no new layout is
  // needed.
  changed();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
  if (alignment == vAlignment_) return;
  vAlignment_ = alignment;
  if (inkCentred_)
    relayout();  // the ink's place in the box moves
  else
    changed();
}

void LabelTTF::setFontFillColor(const Color3& color) {
  if (color == fill_) return;
  fill_ = color;
  changed();
}

void LabelTTF::enableShadow(Point offset, float opacity, float blur) {
  // Clamping comes before the comparison, so repeating a call with an out-of-range value does not
  // mark the pixels stale.
  opacity = std::clamp(opacity, 0.0f, 1.0f);
  blur = std::max(0.0f, blur);
  if (shadow_ && offset == shadowOffset_ && opacity == shadowOpacity_ && blur == shadowBlur_) return;
  shadow_ = true;
  shadowOffset_ = offset;
  shadowOpacity_ = opacity;
  shadowBlur_ = blur;
  changed();
}

void LabelTTF::disableShadow() {
  if (!shadow_) return;
  shadow_ = false;
  changed();
}

void LabelTTF::enableStroke(const Color3& color, float size) {
  size = std::max(0.0f, size);
  if (stroke_ && color == strokeColor_ && size == strokeSize_) return;
  stroke_ = true;
  strokeColor_ = color;
  strokeSize_ = size;
  changed();
}

void LabelTTF::disableStroke() {
  if (!stroke_) return;
  stroke_ = false;
  changed();
}

void LabelTTF::renderIfNeeded() {
  if (!dirty_) return;
  // Cleared before the work, so a failure below is not retried on each frame but only after the
  // next change. The emptied rect_ makes draw() skip the label until then.
  dirty_ = false;
  float scale = contentScale();
  int wrap = dimensions_.width > 0 ? static_cast<int>(std::lround(dimensions_.width * scale)) : 0;
  int boxW = static_cast<int>(std::lround(contentSize_.width * scale));
  int boxH = static_cast<int>(std::lround(contentSize_.height * scale));
  rect_ = Rect();  // nothing to show until an image is made
  if (boxW <= 0 || boxH <= 0) return;

  int strokePx = stroke_ ? static_cast<int>(std::ceil(strokeSize_)) : 0;
  int blurPx = shadow_ ? static_cast<int>(std::ceil(shadowBlur_)) : 0;
  int offX = shadow_ ? static_cast<int>(std::lround(shadowOffset_.x * scale)) : 0;
  int offY = shadow_ ? static_cast<int>(std::lround(-shadowOffset_.y * scale)) : 0;  // image rows go down
  // The same margin on all four sides, wide enough for the farthest effect. Stroke 2, blur 3 and a
  // shadow offset of (4, -6) pixels give 2 + 3 + 6 = 11, so a 100x40 box needs a 122x62 image.
  int pad = strokePx + blurPx + std::max(std::abs(offX), std::abs(offY));
  int w = boxW + 2 * pad, h = boxH + 2 * pad;
  auto show = [&](Texture* texture) {
    setTexture(texture);
    rect_ = Rect(0, 0, static_cast<float>(w), static_cast<float>(h));
    imageBox_ = Rect(-pad / scale, -pad / scale, w / scale, h / scale);
  };

  // Labels of the same text and look share one image through the texture cache (the letters of a
  // board: one image per letter instead of one per tile). The key holds everything the pixels
  // depend on, the text last.
  auto rgb = [](const Color3& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
  };
  // Uses the rounded pixel amounts, so strokes of 1.2 and 1.8 both count as 2 and share an image.
  // A new setting that affects the pixels must be added here, or labels that differ in it would
  // show each other's image.
  const std::string key = "label:" + fontName_ + " " + std::to_string(fontSize_) + " " + std::to_string(wrap) + " " +
                          std::to_string(boxW) + "x" + std::to_string(boxH) + " " +
                          std::to_string(static_cast<int>(hAlignment_)) +
                          std::to_string(static_cast<int>(vAlignment_)) + " " + rgb(fill_) + " " +
                          (strokePx > 0 ? rgb(strokeColor_) + "/" + std::to_string(strokePx) : "-") + " " +
                          (shadow_ ? std::to_string(offX) + "," + std::to_string(offY) + "/" + std::to_string(blurPx) +
                                         "/" + std::to_string(shadowOpacity_)
                                   : "-") +
                          " " + text_;
  TextureCache& textures = Engine::get().textures();
  if (Texture* shared = textures.textureForKey(key)) {
    show(shared);
    return;
  }
  TextLayout layout = Engine::get().fonts().layout(fontName_, fontSize_, text_, wrap);
  if (!layout.font) return;

  // Coverage of the glyphs, each line placed by the alignments inside the content box.
  Mask glyphs(w, h);
  int textH = layout.height();
  // Can be negative when the text is higher than the box; rows that then fall outside the image
  // are skipped below.
  int top = vAlignment_ == VerticalTextAlignment::Top      ? 0
            : vAlignment_ == VerticalTextAlignment::Center ? (boxH - textH) / 2
                                                           : boxH - textH;
  SDL_Color white{255, 255, 255, 255};
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    const std::string& line = layout.lines[i];
    // A blank line is not rendered but still takes up its height, as y0 counts from the line
    // index.
    if (line.empty()) continue;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(layout.font, line.c_str(), white);
    if (!raw) {
      logMessage(LogLevel::Error, "label", "cannot render \"%s\": %s", line.c_str(), TTF_GetError());
      continue;
    }
    // In RGBA32 the bytes lie in memory as r, g, b, a whatever the machine's byte order, so byte 3
    // of a pixel is its alpha. Only that byte is read; the white never reaches the image.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) continue;
    int lineW = rgba->w;
    int left = hAlignment_ == TextAlignment::Left     ? 0
               : hAlignment_ == TextAlignment::Center ? (boxW - lineW) / 2
                                                      : boxW - lineW;
    int x0 = pad + left, y0 = pad + top + static_cast<int>(i) * layout.lineSkip;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
      int ty = y0 + y;
      if (ty < 0 || ty >= h) continue;
      const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= w) continue;
        float a = row[x * 4 + 3] / 255.0f;
        float& dst = glyphs.ref(tx, ty);
        // Surfaces of neighbouring lines may overlap, and taking the larger value keeps one line's
        // empty margin from erasing another's glyphs.
        dst = std::max(dst, a);
      }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
  }

  Mask outline = stroke_ && strokePx > 0 ? dilate(glyphs, strokePx) : Mask(0, 0);
  // With a stroke the shadow is cast by the thickened shape. A 0x0 mask stands for no outline.
  const Mask& body = outline.w > 0 ? outline : glyphs;
  Mask shade = shadow_ ? boxBlur(body, blurPx) : Mask(0, 0);

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    logMessage(LogLevel::Error, "label", "cannot make a %dx%d image: %s", w, h, SDL_GetError());
    return;
  }
  SDL_LockSurface(surface);
  for (int y = 0; y < h; ++y) {
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    for (int x = 0; x < w; ++x) {
      Pixel p;
      // Painted back to front: shadow, outline, fill. The outline mask includes the inside of the
      // glyphs, so the soft edges of the fill blend into the stroke colour. Reading at x - offX
      // moves the shadow right: with an offset of 4, pixel 10 shows shade 6.
      if (shadow_) over(p, Color3(0, 0, 0), shade.at(x - offX, y - offY) * shadowOpacity_);
      if (outline.w > 0) over(p, strokeColor_, outline.at(x, y));
      over(p, fill_, glyphs.at(x, y));
      row[x * 4 + 0] = toByte(p.r);
      row[x * 4 + 1] = toByte(p.g);
      row[x * 4 + 2] = toByte(p.b);
      row[x * 4 + 3] = toByte(p.a);
    }
  }
  SDL_UnlockSurface(surface);

  // A new image every time: the one shown so far may be shared.
  Texture* texture = Texture::createFromSurface(surface, key);
  if (!texture) return;
  textures.addTexture(texture);
  show(texture);
}

void LabelTTF::draw(Renderer& renderer, const AffineTransform& toWorld, float opacity) {
  if (!renderer.presentsPixels()) return;
  renderIfNeeded();
  if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
  Color4 c{color_.r, color_.g, color_.b, static_cast<uint8_t>(std::lround(opacity_ * opacity))};
  if (c.a == 0) return;
  float x0 = imageBox_.minX(), x1 = imageBox_.maxX();
  // The ink shift moves the quad and not the pixels, so it is not part of the cache key.
  float y0 = imageBox_.minY() + inkShift_, y1 = imageBox_.maxY() + inkShift_;
  float tw = static_cast<float>(texture_->pixelsWide()), th = static_cast<float>(texture_->pixelsHigh());
  float u0 = rect_.minX() / tw, u1 = rect_.maxX() / tw;
  // Image row 0 is the top, so v0 goes with the upper corners at y1 and v1 with the lower ones.
  // Flips swap texture coordinates and leave the corners in place.
  float v0 = rect_.minY() / th, v1 = rect_.maxY() / th;
  if (flipX_) std::swap(u0, u1);
  if (flipY_) std::swap(v0, v1);
  Point bl = toWorld.apply(Point{x0, y0}), br = toWorld.apply(Point{x1, y0});
  Point tl = toWorld.apply(Point{x0, y1}), tr = toWorld.apply(Point{x1, y1});
  Vertex quad[6] = {{bl.x, bl.y, c, u0, v1}, {br.x, br.y, c, u1, v1}, {tl.x, tl.y, c, u0, v0},
                    {tl.x, tl.y, c, u0, v0}, {br.x, br.y, c, u1, v1}, {tr.x, tr.y, c, u1, v0}};
  renderer.drawTriangles(texture_.get(), quad, 6, blend_);
}
