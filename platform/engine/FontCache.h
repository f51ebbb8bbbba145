#pragma once
// TrueType faces by font name, open fonts by face and pixel size, text layout, and parsed
// bitmap fonts. Everything here works without a window or a renderer.
//
// The font table "fonts.json" (read through the asset search paths on first use) maps the
// names the game uses to font files:
//   {"faces": {"Helvetica": {"file": "Comfortaa-Bold.ttf"}, ...},
//    "cjk": {"file": "/usr/share/.../NotoSansCJK-Bold.ttc", "family": "Noto Sans CJK JP:style=Bold",
//            "index": {"ja": 0, "ko": 1, "zh-Hans": 2, "zh-Hant": 3}}}
// A file is a bare asset name or an absolute path; when it is missing, fontconfig resolves the
// entry's "family" (or the font name itself); a name outside the table is matched by fontconfig,
// and the default sans face is the last resort. Text with a character above U+2E7F (CJK, kana,
// full-width forms) always uses the "cjk" face, with the collection face picked by the language hint.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

struct BitmapFont;
typedef struct _TTF_Font TTF_Font;

/// A font file and the face inside it (collections hold several).
struct FontFace {
  std::string file;
  long index = 0;
  bool operator==(const FontFace& o) const = default;
};

/// Lines of text laid out in one font, in pixels.
struct TextLayout {
  TTF_Font* font = nullptr;  ///< owned by the font cache; null when no font could be opened
  FontFace face;
  int pixelSize = 0;
  std::vector<std::string> lines;
  std::vector<int> widths;  ///< pixel width of each line
  int lineSkip = 0;         ///< pixels from one line to the next
  int width = 0;            ///< the widest line
  int height() const { return lineSkip * static_cast<int>(lines.size()); }
};

class FontCache {
 public:
  FontCache();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  /// Chooses the face of a CJK collection: "ja", "ko", "zh-Hans", "zh-Hant" (others: Japanese).
  void setLanguageHint(const std::string& language);
  const std::string& getLanguageHint() const { return language_; }
  /// Closes every font and forgets the table and parsed bitmap fonts (re-read on next use).
  void reload();

  /// The face that draws the text in the named font.
  FontFace faceFor(const std::string& fontName, const std::string& text);
  /// The face of the font at a pixel size, opened on first use (the cache owns it); null (logged) on failure.
  TTF_Font* open(const FontFace& face, int pixelSize);
  /// The font for the name and text at a size in design points (rasterised at size × content scale).
  TTF_Font* font(const std::string& fontName, float size, const std::string& text);
  /// Splits the text at "\n" and wraps each line to wrapWidth pixels (0: no wrapping); break at
  /// the last space that fits, else between characters.
  TextLayout layout(const std::string& fontName, float size, const std::string& text, int wrapWidth = 0);
  /// The pixel size used for a size in design points.
  static int pixelSizeFor(float size);
  /// True when the UTF-8 text has a character above U+2E7F.
  static bool needsCjkFace(const std::string& utf8);

  /// The parsed bitmap font (".fnt"), read on first use and kept; null (logged) when unreadable.
  std::shared_ptr<const BitmapFont> bitmapFont(const std::string& fntFile);

  size_t openFontCount() const { return fonts_.size(); }

 private:
  struct Entry {
    std::string file;
    std::string family;
    long index = 0;
  };
  void loadTable();
  FontFace resolve(const Entry& entry, const std::string& name);
  FontFace defaultFace();

  bool tableLoaded_ = false;
  bool ttfStarted_ = false;
  std::string language_ = "en";
  std::map<std::string, Entry> entries_;
  bool hasCjk_ = false;
  Entry cjk_;
  std::map<std::string, long> cjkIndex_;
  std::map<std::string, FontFace> resolved_;  // by font name
  bool cjkResolved_ = false;
  FontFace cjkFace_;
  bool defaultResolved_ = false;
  FontFace default_;
  std::map<std::tuple<std::string, long, int>, TTF_Font*> fonts_;
  std::set<std::tuple<std::string, long, int>> failed_;  // logged once, then the default face
  std::map<std::string, std::shared_ptr<const BitmapFont>> bitmapFonts_;
};
