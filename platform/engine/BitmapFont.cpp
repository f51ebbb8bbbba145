/*
 * Reads the text form of a BMFont description into page, glyph and kerning tables. parse() takes
 * the input line by line, has splitLine() cut each into a tag and key=value pairs, and picks the
 * table to fill by the tag; lines with other tags are ignored. A font is returned only if a common
 * line and at least one usable char line were seen. Text layout can then query glyph() and
 * kerningAmount().
 */
#include "BitmapFont.h"

#include <cstdlib>
#include <sstream>

#include "AssetName.h"
#include "Log.h"

namespace {
// One line "tag key=value key="quoted value" ..." as its tag and pairs.
struct Line {
  std::string tag;
  std::map<std::string, std::string> values;
  // The fallback covers a missing key only; a value that is present but not numeric becomes 0
  // through atoi.
  int integer(const char* key, int fallback = 0) const {
    auto it = values.find(key);
    return it == values.end() ? fallback : std::atoi(it->second.c_str());
  }
  std::string text(const char* key) const {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
};

// For example, "char id=65 x=10" gives the tag "char" with id = "65" and x = "10". A key without
// "=" gets an empty value, and a repeated key keeps its last value.
Line splitLine(const std::string& raw) {
  Line line;
  size_t i = 0, n = raw.size();
  auto skipSpaces = [&] {
    while (i < n && (raw[i] == ' ' || raw[i] == '\t' || raw[i] == '\r')) ++i;
  };
  skipSpaces();
  while (i < n && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') line.tag += raw[i++];
  while (true) {
    skipSpaces();
    if (i >= n) break;
    std::string key;
    while (i < n && raw[i] != '=' && raw[i] != ' ' && raw[i] != '\t') key += raw[i++];
    std::string value;
    if (i < n && raw[i] == '=') {
      ++i;
      // Quotes let a value contain spaces, as in a face name; without a closing quote the value
      // runs to the end of the line.
      if (i < n && raw[i] == '"') {
        ++i;
        while (i < n && raw[i] != '"') value += raw[i++];
        if (i < n) ++i;
      } else {
        while (i < n && raw[i] != ' ' && raw[i] != '\t' && raw[i] != '\r') value += raw[i++];
      }
    }
    if (!key.empty()) line.values[key] = value;
  }
  return line;
}
}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& folder,
                                              const std::string& name) {
  auto font = std::make_shared<BitmapFont>();
  bool sawCommon = false;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    Line line = splitLine(raw);
    if (line.tag == "info") {
      font->face = line.text("face");
      font->size = line.integer("size");
    } else if (line.tag == "common") {
      sawCommon = true;
      font->lineHeight = line.integer("lineHeight");
      font->base = line.integer("base");
      font->scaleW = line.integer("scaleW");
      font->scaleH = line.integer("scaleH");
    } else if (line.tag == "page") {
      std::string file = line.text("file");
      // The folder is joined as it is, so it must end with its separator. A refused file name only
      // leaves its page out; parsing goes on.
      if (!file.empty() && isConfinedAssetName(file, name)) font->pages[line.integer("id")] = folder + file;
    } else if (line.tag == "char") {
      BitmapGlyph g;
      // The default of -1 tells a missing id from a real id of 0.
      int id = line.integer("id", -1);
      if (id < 0) continue;
      g.id = static_cast<uint32_t>(id);
      g.rect = Rect(static_cast<float>(line.integer("x")), static_cast<float>(line.integer("y")),
                    static_cast<float>(line.integer("width")), static_cast<float>(line.integer("height")));
      g.xoffset = line.integer("xoffset");
      g.yoffset = line.integer("yoffset");
      g.xadvance = line.integer("xadvance");
      g.page = line.integer("page");
      font->glyphs[g.id] = g;
    } else if (line.tag == "kerning") {
      int first = line.integer("first", -1), second = line.integer("second", -1);
      if (first >= 0 && second >= 0)
        font->kerning[{static_cast<uint32_t>(first), static_cast<uint32_t>(second)}] = line.integer("amount");
    }
  }
  if (!sawCommon || font->glyphs.empty()) {
    logMessage(LogLevel::Error, "fonts", "%s is not a BMFont text file (no common line or no char line)", name.c_str());
    return nullptr;
  }
  // Keeps the line height positive: a missing height with size 32 becomes 32, and with size -32 it
  // becomes 1.
  if (font->lineHeight <= 0) font->lineHeight = font->size > 0 ? font->size : 1;
  return font;
}

const BitmapGlyph* BitmapFont::glyph(uint32_t id) const {
  auto it = glyphs.find(id);
  return it == glyphs.end() ? nullptr : &it->second;
}

// The order of the pair matters: an amount stored for (65, 86) is not found for (86, 65), which
// gives 0 unless it has its own line.
int BitmapFont::kerningAmount(uint32_t first, uint32_t second) const {
  auto it = kerning.find({first, second});
  return it == kerning.end() ? 0 : it->second;
}
