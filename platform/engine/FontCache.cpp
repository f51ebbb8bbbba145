/*
 * Turns a font name and a text into an open SDL_ttf font, and lays text out with it. faceFor picks
 * a file and face index from the table, the assets or fontconfig; open then turns that face and a
 * pixel size into a cached TTF_Font. Table, faces, fonts and bitmap fonts are loaded on demand and
 * kept until reload() or destruction. Font pointers handed out, including the one in a TextLayout,
 * are valid only that long.
 */
#include "FontCache.h"

#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif
#include <json/json.h>

#include <cmath>
#include <cstdlib>

#include "BitmapFont.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "JsonDocument.h"
#include "Log.h"
#include "Utf8.h"

namespace {
// Ignores the case of the name; the extensions passed in must be lower case.
bool hasFontExtension(const std::string& name) {
  auto ends = [&](const char* ext) {
    std::string e(ext);
    if (name.size() < e.size()) return false;
    for (size_t i = 0; i < e.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[name.size() - e.size() + i])) != e[i]) return false;
    return true;
  };
  return ends(".ttf") || ends(".otf") || ends(".ttc");
}

bool isCollection(const std::string& file) {
  return file.size() > 4 &&
         (file.compare(file.size() - 4, 4, ".ttc") == 0 || file.compare(file.size() - 4, 4, ".TTC") == 0);
}

// The best scalable face fontconfig has for the pattern ("Noto Sans CJK JP:style=Bold", "sans").
// The browser build has no fontconfig: its font table names every file.
#ifdef __EMSCRIPTEN__
bool fontconfigMatch(const std::string&, FontFace&) { return false; }
#else
// Fontconfig answers with its closest face, so true does not mean that the named family is
// installed. `out` is written only on success.
bool fontconfigMatch(const std::string& pattern, FontFace& out) {
  // Started once per process; its configuration is freed at exit.
  static bool started = [] {
    if (FcInit() != FcTrue) return false;
    std::atexit(FcFini);
    return true;
  }();
  if (!started) return false;
  FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!request) return false;
  FcPatternAddBool(request, FC_SCALABLE, FcTrue);
  // The user's configuration and then the defaults must be filled in before FcFontMatch, which
  // expects a completed pattern.
  FcConfigSubstitute(nullptr, request, FcMatchPattern);
  FcDefaultSubstitute(request);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, request, &result);
  FcPatternDestroy(request);
  if (!match) return false;
  FcChar8* file = nullptr;
  int index = 0;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
  if (ok) {
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    // The string belongs to `match`, so it is copied before the pattern is destroyed.
    out.file = reinterpret_cast<const char*>(file);
    out.index = index;
  }
  FcPatternDestroy(match);
  return ok;
}
#endif

// Keeps the trailing slash, so a file name can be appended directly; a bare name gives "".
std::string folderOf(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
}  // namespace

FontCache::FontCache() = default;

FontCache::~FontCache() {
  // Fonts must be closed while SDL_ttf is still running, hence before TTF_Quit.
  for (auto& entry : fonts_) TTF_CloseFont(entry.second);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

void FontCache::setLanguageHint(const std::string& language) { language_ = language; }

// SDL_ttf stays started and the language hint is kept. Bitmap fonts still held by a caller live on
// through their shared pointers.
void FontCache::reload() {
  for (auto& entry : fonts_) TTF_CloseFont(entry.second);
  fonts_.clear();
  entries_.clear();
  cjkIndex_.clear();
  resolved_.clear();
  bitmapFonts_.clear();
  failed_.clear();
  hasCjk_ = cjkResolved_ = defaultResolved_ = tableLoaded_ = false;
}

void FontCache::loadTable() {
  if (tableLoaded_) return;
  // Set before reading, so a missing or broken table is reported once and not retried for each
  // text until reload().
  tableLoaded_ = true;
  FileUtils& files = Engine::get().files();
  if (!files.isFileExist("fonts.json")) {
    logMessage(LogLevel::Warning, "fonts", "no font table fonts.json: every font comes from fontconfig");
    return;
  }
  auto text = files.readFile("fonts.json");
  if (!text) return;
  std::optional<Json::Value> document = parseJsonDocument(*text, "fonts", "fonts.json");
  if (!document) return;
  const Json::Value& root = *document;
  // Accepts the object form or a plain string, which is taken as the file. Other values give an
  // empty entry, which resolve() treats as a font known by name alone.
  auto readEntry = [](const Json::Value& v) {
    Entry e;
    if (v.isObject()) {
      if (v["file"].isString()) e.file = v["file"].asString();
      if (v["family"].isString()) e.family = v["family"].asString();
      if (v["index"].isIntegral()) e.index = v["index"].asInt();
    } else if (v.isString()) {
      e.file = v.asString();
    }
    return e;
  };
  const Json::Value& faces = root["faces"];
  if (faces.isObject()) {
    for (const auto& name : faces.getMemberNames()) entries_[name] = readEntry(faces[name]);
  }
  const Json::Value& cjk = root["cjk"];
  if (cjk.isObject()) {
    hasCjk_ = true;
    cjk_ = readEntry(cjk);
    // For this entry "index" is a map from language to face, so the choice is left to cjkIndex_ in
    // faceFor.
    cjk_.index = 0;
    if (cjk["index"].isObject()) {
      for (const auto& lang : cjk["index"].getMemberNames())
        if (cjk["index"][lang].isIntegral()) cjkIndex_[lang] = cjk["index"][lang].asInt();
    }
  }
}

// Looked up once and then shared by failed lookups in resolve() and failed opens in open(). The
// fixed path is not checked here; if it cannot be opened either, open() returns null.
FontFace FontCache::defaultFace() {
  if (!defaultResolved_) {
    defaultResolved_ = true;
    if (!fontconfigMatch("sans-serif", default_)) {
#ifdef __EMSCRIPTEN__
      default_ = {Engine::get().files().fullPathForFilename("DejaVuSans.ttf"), 0};
#else
      logMessage(LogLevel::Error, "fonts", "fontconfig has no sans face");
      default_ = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0};
#endif
    }
  }
  return default_;
}

// Tries the entry's file, then fontconfig with the family or else the name, then the default face.
// The entry's index counts only when its own file is found; a fontconfig match brings its own
// index.
FontFace FontCache::resolve(const Entry& entry, const std::string& name) {
  FontFace face;
  if (!entry.file.empty()) {
    std::string path = Engine::get().files().fullPathForFilename(entry.file);
    if (!path.empty()) return {path, entry.index};
    logMessage(LogLevel::Warning, "fonts", "font file %s of %s not found", entry.file.c_str(), name.c_str());
  }
  const std::string& pattern = entry.family.empty() ? name : entry.family;
  if (!pattern.empty() && fontconfigMatch(pattern, face)) return face;
  return defaultFace();
}

FontFace FontCache::faceFor(const std::string& fontName, const std::string& text) {
  loadTable();
  // One character above the limit sends the whole text to the CJK face, whatever font was named.
  if (needsCjkFace(text)) {
    if (!cjkResolved_) {
      cjkResolved_ = true;
      if (!hasCjk_) {
        // Without a table entry: Debian's Noto CJK collection through fontconfig.
        cjk_ = Entry{"", "Noto Sans CJK JP:style=Bold", 0};
        cjkIndex_ = {{"ja", 0}, {"ko", 1}, {"zh-Hans", 2}, {"zh-Hant", 3}};
      }
      cjkFace_ = resolve(cjk_, "cjk");
      // A face that is not a collection has no faces to choose from.
      if (!isCollection(cjkFace_.file)) cjkIndex_.clear();
    }
    FontFace face = cjkFace_;
    if (!cjkIndex_.empty()) {
      // The index is chosen on each call and not stored in cjkFace_, so a new language hint works
      // without reload(). With the built-in map "zh-Hant" gives 3, while "en" is not listed and
      // falls to "ja", 0. If "ja" is missing too, the first key in sorted order is used.
      auto it = cjkIndex_.find(language_);
      if (it == cjkIndex_.end()) it = cjkIndex_.find("ja");
      face.index = it != cjkIndex_.end() ? it->second : cjkIndex_.begin()->second;
    }
    return face;
  }
  auto cached = resolved_.find(fontName);
  if (cached != resolved_.end()) return cached->second;
  FontFace face;
  auto it = entries_.find(fontName);
  if (it != entries_.end()) {
    // The table goes first, so it can redirect even a name that is itself an asset file. Only then
    // is the name tried as a font file, and last as a fontconfig pattern.
    face = resolve(it->second, fontName);
  } else if (hasFontExtension(fontName) && Engine::get().files().isFileExist(fontName)) {
    face = {Engine::get().files().fullPathForFilename(fontName), 0};
  } else {
    face = resolve(Entry{}, fontName);
  }
  resolved_[fontName] = face;
  return face;
}

TTF_Font* FontCache::open(const FontFace& face, int pixelSize) {
  if (face.file.empty() || pixelSize <= 0) return nullptr;
  // Each pixel size is a separate font: one face at 20 and at 40 pixels makes two entries.
  auto key = std::make_tuple(face.file, face.index, pixelSize);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      logMessage(LogLevel::Error, "fonts", "cannot start SDL_ttf: %s", TTF_GetError());
      return nullptr;
    }
    ttfStarted_ = true;
  }
  // A face that failed before goes straight to the default, without another attempt or log line.
  if (failed_.count(key)) {
    FontFace fallback = defaultFace();
    return fallback == face ? nullptr : open(fallback, pixelSize);
  }
  TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
  if (!font) {
    logMessage(LogLevel::Error, "fonts", "cannot open font %s (face %ld): %s", face.file.c_str(), face.index,
               TTF_GetError());
    failed_.insert(key);
    FontFace fallback = defaultFace();
    // The recursion goes at most one level deep: if the default face fails too, the inner call
    // finds fallback equal to face and returns null. The fallback font is cached under its own
    // key, not under the failed one.
    return fallback == face ? nullptr : open(fallback, pixelSize);
  }
  TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  fonts_[key] = font;
  return font;
}

int FontCache::pixelSizeFor(float size) {
  float scale = Engine::get().director().getContentScaleFactor();
  // Rounds to the nearest pixel, halves upward: size 13 at scale 1.5 is 19.5 and becomes 20. The
  // lower limit of 1 keeps tiny sizes from being refused by open().
  int pixels = static_cast<int>(std::lround(size * scale));
  return pixels < 1 ? 1 : pixels;
}

TTF_Font* FontCache::font(const std::string& fontName, float size, const std::string& text) {
  return open(faceFor(fontName, text), pixelSizeFor(size));
}

bool FontCache::needsCjkFace(const std::string& utf8) {
  for (uint32_t cp : decodeUtf8(utf8))
    if (cp > 0x2E7F && cp != 0xFFFD) return true;
  return false;
}

namespace {
// Width 0 also stands for a missing font or a failed measurement; wrapParagraph then sees the text
// as fitting and ends.
int lineWidth(TTF_Font* font, const std::string& line) {
  if (!font || line.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
  return w;
}

// A string of spaces alone becomes empty from either side.
void trimSpaces(std::string& s, bool front) {
  if (front) {
    size_t n = s.find_first_not_of(' ');
    s.erase(0, n == std::string::npos ? s.size() : n);
  } else {
    size_t n = s.find_last_not_of(' ');
    s.erase(n == std::string::npos ? 0 : n + 1);
  }
}

// Splits one paragraph into lines no wider than `wrap` pixels.
void wrapParagraph(TTF_Font* font, std::string rest, int wrap, std::vector<std::string>& lines) {
  while (true) {
    // An empty paragraph still adds one empty line, so blank lines in the text keep their height.
    if (rest.empty() || lineWidth(font, rest) <= wrap) {
      lines.push_back(rest);
      return;
    }
    std::vector<size_t> cuts = utf8Boundaries(rest);
    // The longest prefix (in characters) that fits; at least one character per line.
    size_t lo = 1, hi = cuts.size() - 1;
    // Binary search over character counts, where cuts[n] is the byte length of the first n
    // characters. The midpoint rounds up because with lo 1 and hi 2 rounding down would test 1
    // forever. A count of 1 is accepted untested, so a character wider than the wrap width still
    // gets a line.
    while (lo < hi) {
      size_t mid = (lo + hi + 1) / 2;
      if (lineWidth(font, rest.substr(0, cuts[mid])) <= wrap)
        lo = mid;
      else
        hi = mid - 1;
    }
    size_t bytes = cuts[lo];
    // The cut fell inside a word, so it moves back to the last space. If "one tw" is what fits of
    // "one two", the cut goes from 6 to 3 and the lines are "one" and "two". A space at position 0
    // is not used, as it would cut nothing off and the loop would not advance.
    if (bytes < rest.size() && rest[bytes] != ' ') {
      size_t space = rest.rfind(' ', bytes - 1);
      if (space != std::string::npos && space > 0) bytes = space;
    }
    std::string line = rest.substr(0, bytes);
    trimSpaces(line, false);
    lines.push_back(line);
    rest.erase(0, bytes);
    trimSpaces(rest, true);
    // Only spaces were left after the cut, so no extra empty line is added.
    if (rest.empty()) return;
  }
}
}  // namespace

// An empty text gives one empty line, and "a\n" gives two. Without a font the text is still split
// at line breaks, but not wrapped, and its widths and height are 0.
TextLayout FontCache::layout(const std::string& fontName, float size, const std::string& text, int wrapWidth) {
  TextLayout out;
  out.face = faceFor(fontName, text);
  out.pixelSize = pixelSizeFor(size);
  out.font = open(out.face, out.pixelSize);
  out.lineSkip = out.font ? TTF_FontLineSkip(out.font) : 0;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string paragraph = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Drops the carriage return of a "\r\n" line end, which would otherwise be measured and drawn.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
    if (wrapWidth > 0 && out.font)
      wrapParagraph(out.font, paragraph, wrapWidth, out.lines);
    else
      out.lines.push_back(paragraph);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Measured after wrapping, so widths[i] belongs to lines[i].
  for (const auto& line : out.lines) {
    int w = lineWidth(out.font, line);
    out.widths.push_back(w);
    if (w > out.width) out.width = w;
  }
  return out;
}

std::shared_ptr<const BitmapFont> FontCache::bitmapFont(const std::string& fntFile) {
  auto it = bitmapFonts_.find(fntFile);
  if (it != bitmapFonts_.end()) return it->second;
  FileUtils& files = Engine::get().files();
  std::string path = files.fullPathForFilename(fntFile);
  std::shared_ptr<const BitmapFont> font;
  if (path.empty()) {
    logMessage(LogLevel::Warning, "fonts", "bitmap font not found: %s", fntFile.c_str());
  } else if (auto text = files.readFile(path)) {
    // The parser is also given the folder in which the file was found.
    font = BitmapFont::parse(*text, folderOf(path), fntFile);
  }
  // Only a parsed font is kept. A failure is tried and logged again on the next call, so a file
  // that appears later is picked up.
  if (font) bitmapFonts_[fntFile] = font;
  return font;
}
