#pragma once
// A bitmap font in the AngelCode BMFont text format: lines "info", "common", "page", "char"
// and "kerning" of key=value pairs; all metrics are in pixels of the page images.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Geometry.h"

struct BitmapGlyph {
  uint32_t id = 0;
  Rect rect;  ///< pixels of the page, origin top left
  int xoffset = 0, yoffset = 0, xadvance = 0;
  int page = 0;
};

struct BitmapFont {
  std::string face;
  int size = 0;
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0, scaleH = 0;
  std::map<int, std::string> pages;  ///< page id to image file (as found beside the font, or a bare name)
  std::unordered_map<uint32_t, BitmapGlyph> glyphs;
  std::map<std::pair<uint32_t, uint32_t>, int> kerning;

  /// Parses the text of a ".fnt" file; page files are resolved against `folder` (ends with "/"
  /// or is empty). Null (logged with `name`) when the text holds no "common" line or no glyph.
  static std::shared_ptr<BitmapFont> parse(const std::string& text, const std::string& folder, const std::string& name);
  /// The glyph of a character, or null.
  const BitmapGlyph* glyph(uint32_t id) const;
  /// The kerning between two characters (0 when none).
  int kerningAmount(uint32_t first, uint32_t second) const;
};
