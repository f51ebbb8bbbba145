/*
 * Lays out text in a bitmap font as one child sprite per visible glyph. Creation stores the
 * settings and calls rebuild(), and the setters for text, width and alignment call it again when
 * their value really changes. rebuild() decodes the text, splits it at newlines, wraps and
 * measures the lines, then places the letters. The layout is worked out in font pixels; the
 * content scale factor enters only to convert the wrapping width and to turn positions and size
 * into points.
 */
#include "LabelBMFont.h"

#include <cmath>
#include <map>
#include <vector>

#include "Autoreleased.h"
#include "BitmapFont.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "FontCache.h"
#include "Log.h"
#include "Sprite.h"
#include "Texture.h"
#include "TextureCache.h"
#include "Utf8.h"

namespace {
using Line = std::vector<uint32_t>;

// Kerning is added before the glyph's own advance, and a character without a glyph adds no advance
// but still counts as the previous one. The placing loop in rebuild() steps the same way, so
// measured and drawn widths agree; change both together.
int advanceOf(const BitmapFont& font, const Line& line, size_t from, size_t to) {
  int x = 0;
  uint32_t prev = 0;
  for (size_t i = from; i < to; ++i) {
    if (prev) x += font.kerningAmount(prev, line[i]);
    if (const BitmapGlyph* g = font.glyph(line[i])) x += g->xadvance;
    prev = line[i];
  }
  return x;
}

bool isSpace(uint32_t c) { return c == ' ' || c == '\t'; }

// Breaks one line into lines no wider than `width` pixels, at spaces where possible.
void wrapLine(const BitmapFont& font, const Line& line, int width, std::vector<Line>& out) {
  size_t start = 0;
  while (start < line.size()) {
    size_t end = start;
    size_t lastSpace = std::string::npos;
    // The first character is taken whatever its width, so a box narrower than one glyph cannot
    // stall the loop.
    while (end < line.size() && (end == start || advanceOf(font, line, start, end + 1) <= width)) {
      if (isSpace(line[end])) lastSpace = end;
      ++end;
    }
    // The overflow fell inside a word, so go back to the last space. With 10-pixel glyphs and a
    // width of 50, "ab cdef" stops at 'e', returns to index 2 and gives "ab" and "cdef". A word
    // with no space before it is cut where it overflows.
    if (end < line.size() && !isSpace(line[end]) && lastSpace != std::string::npos && lastSpace > start)
      end = lastSpace;
    Line piece(line.begin() + static_cast<long>(start), line.begin() + static_cast<long>(end));
    while (!piece.empty() && isSpace(piece.back())) piece.pop_back();
    out.push_back(piece);
    start = end;
    while (start < line.size() && isSpace(line[start])) ++start;
  }
  // An empty paragraph still yields one line, so blank lines keep their height.
  if (line.empty()) out.push_back(line);
}
}  // namespace

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile) {
  return create(text, fntFile, 0, TextAlignment::Left);
}

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
  return initAutoreleased(new LabelBMFont(),
                          [&](auto& label) { return label.initWithString(text, fntFile, width, alignment); });
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextAlignment alignment) {
  if (!Node::init()) return false;
  font_ = Engine::get().fonts().bitmapFont(fntFile);
  if (!font_) return false;
  anchor_ = {0.5f, 0.5f};
  text_ = text;
  fntFile_ = fntFile;
  width_ = width > 0 ? width : 0;
  alignment_ = alignment;
  rebuild();
  return true;
}

void LabelBMFont::setString(const std::string& text) {
  // An unchanged text must not rebuild, since that would replace letters that callers may have
  // moved.
  if (text == text_) return;
  text_ = text;
  rebuild();
}

void LabelBMFont::setAlignment(TextAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  rebuild();
}

void LabelBMFont::setWidth(float width) {
  width = width > 0 ? width : 0;
  if (width == width_) return;
  width_ = width;
  rebuild();
}

void LabelBMFont::setColor(const Color3& color) {
  Node::setColor(color);
  for (Node* child : getChildren()) child->setColor(color);
}

void LabelBMFont::setOpacity(uint8_t opacity) {
  Node::setOpacity(opacity);
  for (Node* child : getChildren()) child->setOpacity(opacity);
}

void LabelBMFont::rebuild() {
  removeAllChildrenWithCleanup(true);
  if (!font_) return;
  const BitmapFont& font = *font_;
  float scale = Engine::get().director().getContentScaleFactor();

  std::vector<Line> paragraphs(1);
  for (uint32_t c : decodeUtf8(text_)) {
    if (c == '\n')
      paragraphs.emplace_back();
    else if (c != '\r')
      paragraphs.back().push_back(c);
  }
  // 100 points at a scale of 2 wrap at 200 pixels; a width that rounds to 0 pixels does not wrap.
  int wrap = width_ > 0 ? static_cast<int>(std::lround(width_ * scale)) : 0;
  std::vector<Line> lines;
  for (const Line& p : paragraphs) {
    if (wrap > 0)
      wrapLine(font, p, wrap, lines);
    else
      lines.push_back(p);
  }
  std::vector<int> widths;
  int widest = 0;
  for (const Line& line : lines) {
    widths.push_back(advanceOf(font, line, 0, line.size()));
    widest = std::max(widest, widths.back());
  }
  int boxW = wrap > 0 ? wrap : widest;
  int boxH = font.lineHeight * static_cast<int>(lines.size());

  std::map<int, Texture*> pages;
  auto pageTexture = [&](int page) -> Texture* {
    auto it = pages.find(page);
    if (it != pages.end()) return it->second;
    Texture* texture = nullptr;
    auto file = font.pages.find(page);
    if (file != font.pages.end()) {
      TextureCache& cache = Engine::get().textures();
      texture = Engine::get().files().isFileExist(file->second) ? cache.addImage(file->second) : nullptr;
      if (!texture) {
        // The page beside the font was not found: look for its bare name in the search paths.
        auto slash = file->second.rfind('/');
        texture = cache.addImage(slash == std::string::npos ? file->second : file->second.substr(slash + 1));
      }
    } else {
      logMessage(LogLevel::Warning, "label", "%s has no page %d", fntFile_.c_str(), page);
    }
    // A failed lookup is stored as null too, so a missing page is searched for once per rebuild
    // and not for each letter.
    pages[page] = texture;
    return texture;
  };

  int index = 0;
  for (size_t li = 0; li < lines.size(); ++li) {
    const Line& line = lines[li];
    int x = alignment_ == TextAlignment::Left     ? 0
            : alignment_ == TextAlignment::Center ? (boxW - widths[li]) / 2
                                                  : boxW - widths[li];
    int top = static_cast<int>(li) * font.lineHeight;
    uint32_t prev = 0;
    for (uint32_t c : line) {
      if (prev) x += font.kerningAmount(prev, c);
      prev = c;
      const BitmapGlyph* g = font.glyph(c);
      if (!g) continue;
      if (g->rect.size.width > 0 && g->rect.size.height > 0) {
        if (Texture* texture = pageTexture(g->page)) {
          if (Sprite* letter = Sprite::createWithTexture(texture, g->rect)) {
            float cx = x + g->xoffset + g->rect.size.width / 2;
            // Glyph offsets run down from the line's top while node y runs up, hence the
            // subtraction. With boxH 40, top 0, yoffset 4 and height 20 the centre lies at 40 - 14
            // = 26.
            float cy = boxH - (top + g->yoffset + g->rect.size.height / 2);
            letter->setPosition(cx / scale, cy / scale);
            letter->setColor(color_);
            letter->setOpacity(opacity_);
            addChild(letter, 0, index);
          }
        }
      }
      x += g->xadvance;
      // Glyphs without ink, such as a space, use up an index too; newlines and characters the font
      // lacks do not.
      ++index;
    }
  }
  setContentSize(Size(boxW / scale, boxH / scale));
}
