// Checks the committed content against what the game reads: the picture table, its review
// record and its pictures (no two alike), the ids the achievements name, the titles, the sheets,
// particle files, sounds and fonts.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(ORVELLE_SOURCE_DIR) / "assets";

// A file that cannot be opened gives an empty string, not an error: readCsv then returns no rows
// and pngSize returns (0, 0), which the checks report. Binary mode keeps carriage returns visible
// to the table test.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Rows as the game's CSV reader makes them: lines split at line feeds (empty lines skipped),
// fields split at every comma, a trailing comma adding no field.
std::vector<std::vector<std::string>> readCsv(const fs::path& path) {
  std::vector<std::vector<std::string>> rows;
  std::string text = readFile(path);
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed ends at the end of the text; start then moves past the size
    // and the loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::vector<std::string> fields;
    size_t f = 0;
    for (;;) {
      size_t comma = line.find(',', f);
      if (comma == std::string::npos) {
        // "a,b," ends with f at the line's size, so it has two fields, while "a,,b" has three with
        // an empty one in the middle.
        if (f < line.size()) fields.push_back(line.substr(f));
        break;
      }
      fields.push_back(line.substr(f, comma - f));
      f = comma + 1;
    }
    rows.push_back(fields);
  }
  return rows;
}

// Number of UTF-8 characters, or -1 when the bytes are not well-formed UTF-8.
int utf8Length(const std::string& s) {
  int count = 0;
  for (size_t i = 0; i < s.size(); ++count) {
    auto c = static_cast<unsigned char>(s[i]);
    // The leading bits of the first byte give the length of the character. For ネ (E3 83 8D), E3 >>
    // 4 is 14, so it takes three bytes. A continuation byte in first place matches no pattern and
    // gives 0.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The second test catches a character cut off by the end of the string before its missing
    // bytes are read.
    if (n == 0 || i + n > s.size()) return -1;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return -1;
    i += n;
  }
  return count;
}

// Width and height from a PNG header, or (0, 0) when the file is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& path) {
  // 24 bytes are enough: an 8-byte signature, the length and name of the IHDR chunk (4 bytes
  // each), then width at offset 16 and height at 20. An empty or short file fails the size test.
  std::string head = readFile(path).substr(0, 24);
  if (head.size() < 24 || head.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](int at) {
    // PNG stores integers with the high byte first. Each char goes through uint8_t before it is
    // widened, because a signed char of 0x80 or more would otherwise spread ones into the higher
    // bytes.
    return (uint32_t(uint8_t(head[at])) << 24) | (uint32_t(uint8_t(head[at + 1])) << 16) |
           (uint32_t(uint8_t(head[at + 2])) << 8) | uint32_t(uint8_t(head[at + 3]));
  };
  return {be(16), be(20)};
}

// Picture ids of the gallery-set achievements, as the achievement table lists them.
const char* const kAchievementIds[] = {
    "0,103,104,689,1187",
    "220,218,1034,393",
    "67,370",
    "154,176",
    "582,592",
    "419,666,378,661,390",
    "293,411,609",
    "544,176,1102,562,184",
    "189,285",
    "230,461,1079,1165",
    "263,193,310,153",
    "763,377,463",
    "831,864,558,619",
    "199,6",
    "51,352,83,503,7",
    "133,76,204,197",
    "547,364,294",
    "975,1212,1142,887,601",
    "113,1210,413,46,107",
    "48,359,656",
    "357,352,360,504,708",
    "35,37,190,443,683",
    "509,605,49,659,846",
    "958,314,294,831",
    "18,21,23,398,773",
    "311,415,935",
    "74,67,22,210,26",
    "804,420,643,644,68",
    "1092,641",
    "990,124,1066,1054,622",
    "717,991,9,1099",
    "183,786,182,844",
    "36,300,217",
    "1092,57,58,468,1000",
    "468,40,224",
    "542,192,193,318,962",
    "242,14",
    "10,787,167",
    "34,1076,548,549",
    "868,673,676,703,1136",
    "846,477",
    "337,427,417,974",
    "668,449,670,1071",
    "1,1214,969,752",
    "1207,1019,1055,365",
    "765,310",
    "1109,664,2",
    "273,391,39,440",
    "879,6,910",
    "895,439,644,25",
    "249,254,257,265,981,337",
    "353,694,690",
    "1070,966",
    "966,1116,544",
    "795,1051,846",
    "1154,746,1194,635",
    "108,398",
    "1164",
    "64,63,238,1187",
    "81,704,1065",
    "902,831,809,918",
    "846,681,450,371",
    "921,646,1004",
    "125,136,187,583",
    "346,124,1166,279",
    "450,371,594",
    "804,68,210,42,1111",
    "419,82,684,66,352",
    "225,998,969,1214",
    "562,545,600",
    "10,997,876,13,1",
    "587,804,983,501",
    "509,602,1139,397",
    "202,205,1154,2,1109,33",
    "539,912,595,735,741",
    "972,87,185,403",
    "147,401,316,407,653",
    "164,165,482",
    "1038,1180,942,67",
    "1111,545,643,777,832",
    "244,1165,1166,907,660",
    "69,199,557,439",
    "586,585,572",
    "674,685,50",
    "58,57,43,42",
    "1082,1084,131",
    "1106,1214,998,969",
    "347,829,205,654,1158",
    "255,258,252,266,268",
    "430,882,221",
    "4,748,948",
};

using Rows = std::vector<std::vector<std::string>>;

constexpr int kLanguages = 5;  // table fields 1 ... 5

// The word with katakana written as hiragana: ネコ and ねこ are one word to a player.
std::string foldKana(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    // Kana take three bytes in UTF-8, with a first byte of the form 1110xxxx. Other bytes are
    // copied one by one, which leaves ASCII and four-byte characters unchanged.
    if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
      char32_t cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
      // Katakana U+30A1 to U+30F6 lie 0x60 above their hiragana: ネ is U+30CD and becomes U+306D,
      // ね. The long vowel mark U+30FC is outside the range and stays as it is.
      if (cp >= 0x30A1 && cp <= 0x30F6) cp -= 0x60;
      out += {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
              static_cast<char>(0x80 | (cp & 0x3F))};
      // Skips the two continuation bytes; the loop's own step skips the first byte.
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}
// The order must match the table: the language at index l has its words in column l + 1.
// recordProblems relies on this to find a word from its language code, and the small-table test to
// build its record.
const char* const kRecordLanguages[kLanguages] = {"en", "zh_Hant", "zh_Hans", "ja", "id"};

// Problems of a picture table, one line each: the row layout, words that the board cannot hold
// (blanks, over 11 characters, wrong script), a word twice in a language (Japanese kana folded),
// more than 5 % empty fields in a language, and pictures that are missing or under 200 pixels.
std::vector<std::string> tableProblems(const Rows& rows, const fs::path& pics) {
  std::vector<std::string> out;
  auto at = [](size_t r, int col) { return "row " + std::to_string(r) + " column " + std::to_string(col) + ": "; };
  const std::regex latin("[A-Z]+");
  // One map per language, from a word to the row where it first appeared. emplace leaves an
  // existing entry alone, so the message for a repeated word names that first row.
  std::map<std::string, size_t> seen[kLanguages];
  size_t empty[kLanguages] = {};
  for (size_t r = 0; r < rows.size(); ++r) {
    // The first field must be the row's own index, so ids can be used directly as row numbers. A
    // row with the wrong layout is reported once and skipped, since the checks below index its
    // fields.
    if (rows[r].size() != 7 || rows[r][0] != std::to_string(r)) {
      out.push_back("row " + std::to_string(r) + ": not seven fields numbered by the row");
      continue;
    }
    for (int col = 1; col <= kLanguages; ++col) {
      const std::string& w = rows[r][col];
      if (w.empty()) {
        // Empty words are counted but kept out of the duplicate map, otherwise the second one in a
        // language would be reported as a repeated word.
        ++empty[col - 1];
        continue;
      }
      int len = utf8Length(w);
      if (w.find_first_of(" \t\"'.-") != std::string::npos)
        out.push_back(at(r, col) + "blank or punctuation in \"" + w + "\"");
      // Malformed UTF-8 has length -1 and is reported here too. The count is in characters: a word
      // of four kana has 12 bytes but passes.
      if (len < 1 || len > 11) out.push_back(at(r, col) + "\"" + w + "\" has " + std::to_string(len) + " characters");
      // Columns 1 and 5 take capital letters A to Z alone. For the other columns it is enough that
      // every byte has its high bit set, so one ASCII character fails the word, but Chinese and
      // Japanese are not told apart.
      bool script = col == 1 || col == 5 ? std::regex_match(w, latin)
                                         : std::all_of(w.begin(), w.end(), [](char c) { return (c & 0x80) != 0; });
      if (!script) out.push_back(at(r, col) + "\"" + w + "\" is not in the language's script");
      auto [it, fresh] = seen[col - 1].emplace(col == 4 ? foldKana(w) : w, r);
      if (!fresh) out.push_back(at(r, col) + "\"" + w + "\" is row " + std::to_string(it->second) + "'s word too");
    }
    char name[32];
    std::snprintf(name, sizeof name, "pic%04zu.png", r);
    auto [width, height] = pngSize(pics / name);
    // A missing file has size (0, 0), so the width test covers it as well.
    if (width < 200 || width != height)
      out.push_back(std::string(name) + " is missing, not square or under 200 pixels");
  }
  // Multiplying by 20 compares with 5 % in whole numbers. In a table of 20 rows, one empty word
  // gives 20 > 20 and passes; two give 40 > 20 and are reported.
  for (int l = 0; l < kLanguages; ++l)
    if (empty[l] * 20 > rows.size())
      out.push_back("column " + std::to_string(l + 1) + ": more than 5 % of the words are empty");
  return out;
}

// Problems of the review record against the table: every row needs one verdict per language,
// on the picture the table shows and with the word the table holds; a row with a new picture
// keeps no word of its old one (its verdicts are all new-picture or empty).
std::vector<std::string> recordProblems(const Rows& table, const Rows& record) {
  std::vector<std::string> out;
  const std::set<std::string> verdicts = {"pass", "mended", "new-picture", "empty", "kept"};
  std::map<std::pair<size_t, std::string>, int> count;
  // Collects the different verdicts of a row over its languages, for the new-picture rule after
  // the loop.
  std::map<size_t, std::set<std::string>> rowVerdicts;
  for (size_t i = 1; i < record.size(); ++i) {  // line 0 is the header
    const auto& v = record[i];
    std::string where = "record line " + std::to_string(i + 1) + ": ";
    // The digit test comes before stoul, which throws on text without a number. Eight fields are
    // required because the picture is read from v[7].
    if (v.size() < 8 || v[0].empty() || v[0].find_first_not_of("0123456789") != std::string::npos) {
      out.push_back(where + "not a verdict line");
      continue;
    }
    size_t row = std::stoul(v[0]);
    const auto* lang = std::find(std::begin(kRecordLanguages), std::end(kRecordLanguages), v[1]);
    // A line that fails here is not counted as a verdict. Its row and language, if valid, can
    // therefore also show up below with 0 verdicts.
    if (row >= table.size() || lang == std::end(kRecordLanguages) || !verdicts.count(v[2])) {
      out.push_back(where + "bad row, language or verdict");
      continue;
    }
    ++count[{row, v[1]}];
    rowVerdicts[row].insert(v[2]);
    // The position in kRecordLanguages plus one is the table column: "ja" is at index 3, so its
    // word is in column 4.
    const std::string& word = table[row][1 + (lang - std::begin(kRecordLanguages))];
    if (v[3] != word) out.push_back(where + "the word " + v[3] + " is not the table's " + word);
    // Works in both directions: an empty word with the verdict pass is reported, and so is the
    // verdict empty on a word that exists.
    if ((v[2] == "empty") != word.empty()) out.push_back(where + "an empty word needs the verdict empty");
    // The record holds the bare code, such as 1F431, and the table holds it with a prefix, as
    // emoji:1F431.
    if ("emoji:" + v[7] != table[row][6]) out.push_back(where + "the picture is not the table's");
  }
  // A new-picture verdict in one language rules out pass, mended and kept in the row's other
  // languages, because those verdicts would keep words chosen for the old picture. An empty word
  // depends on no picture and may stay.
  for (const auto& [row, seen] : rowVerdicts)
    if (seen.count("new-picture") &&
        !std::all_of(seen.begin(), seen.end(), [](const std::string& v) { return v == "new-picture" || v == "empty"; }))
      out.push_back("row " + std::to_string(row) + ": a new picture keeps a word of the old one");
  // Goes through the table rather than the record, so rows with no verdict at all are found.
  // Looking up a missing pair in count creates it with 0, which the message then prints.
  for (size_t r = 0; r < table.size(); ++r)
    for (const char* lang : kRecordLanguages)
      if (count[{r, lang}] != 1)
        out.push_back("row " + std::to_string(r) + " " + lang + ": " + std::to_string(count[{r, lang}]) + " verdicts");
  return out;
}

// A perceptual hash of a picture as it shows on the white card: the signs of the 16 x 16 lowest
// frequencies of the brightness (a 64 x 64 DCT) against their median, and the mean colour of a
// 4 x 4 grid. Two pictures are near-duplicates when their hashes differ in at most 32 of 256
// bits and no grid cell differs by more than 64 in a colour channel.
struct PictureHash {
  // Bit k * 16 + l holds vertical frequency k and horizontal frequency l. The grid is stored row
  // by row with red, green and blue means from 0 to 255. ok stays false when the picture could not
  // be loaded or converted.
  std::bitset<256> bits;
  std::array<std::array<float, 3>, 16> grid{};
  bool ok = false;
};

// Shrinks the picture to 64 x 64 on white, transforms its brightness for the bits and averages its
// colours for the grid. The result does not depend on the source's resolution beyond sampling
// differences.
PictureHash hashPicture(const fs::path& path) {
  PictureHash h;
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) return h;
  // RGBA32 puts the bytes in memory as red, green, blue, alpha on every platform, so the loop
  // below can read p[0] to p[3] whatever format the file had.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return h;
  constexpr int N = 64, K = 16;
  const int w = rgba->w, hgt = rgba->h;
  std::vector<std::array<double, 3>> small(N * N);
  for (int y = 0; y < N; ++y)
    for (int x = 0; x < N; ++x) {  // box filter over the source pixels of one cell, on white
      std::array<double, 3> sum{};
      int n = 0;
      // Integer bounds split the source without gaps or overlaps: at 256 pixels a cell is 4 high,
      // so y = 5 covers rows 20 to 23. When the source has fewer than 64 rows or columns, some
      // cells get no pixel and are set to white.
      for (int sy = y * hgt / N; sy < (y + 1) * hgt / N; ++sy)
        for (int sx = x * w / N; sx < (x + 1) * w / N; ++sx, ++n) {
          // Rows are addressed through pitch, since SDL may pad them beyond four bytes per pixel.
          const auto* p = static_cast<const uint8_t*>(rgba->pixels) + sy * rgba->pitch + sx * 4;
          double a = p[3] / 255.0;
          // Blends each pixel over white by its alpha. A fully transparent pixel adds 255 to each
          // channel, so a colour stored under it has no effect on the hash.
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a + 255 * (1 - a);
        }
      for (int c = 0; c < 3; ++c) small[y * N + x][c] = n ? sum[c] / n : 255;
    }
  SDL_FreeSurface(rgba);
  std::vector<double> lum(N * N), cosTable(K * N), rowsDct(K * N), dct(K * K);
  // The weights add up to 1, so brightness keeps the 0 to 255 range of the channels.
  for (int i = 0; i < N * N; ++i) lum[i] = 0.299 * small[i][0] + 0.587 * small[i][1] + 0.114 * small[i][2];
  // Cosines of the DCT-II without its scale factors; row k holds frequency k sampled at the 64
  // cell centres. Both passes below share the table.
  for (int k = 0; k < K; ++k)
    for (int n = 0; n < N; ++n) cosTable[k * N + n] = std::cos(M_PI * (2 * n + 1) * k / (2.0 * N));
  // The transform is separable, so this pass runs down the columns and the next one along the
  // rows. Together they take 65,536 + 16,384 multiplications instead of about a million for the
  // direct double sum.
  for (int k = 0; k < K; ++k)
    for (int x = 0; x < N; ++x) {
      double s = 0;
      for (int y = 0; y < N; ++y) s += cosTable[k * N + y] * lum[y * N + x];
      rowsDct[k * N + x] = s;
    }
  for (int k = 0; k < K; ++k)
    for (int l = 0; l < K; ++l) {
      double s = 0;
      for (int x = 0; x < N; ++x) s += rowsDct[k * N + x] * cosTable[l * N + x];
      dct[k * K + l] = s;
    }
  // Leaves out dct[0], the sum of all brightness, which says nothing about shape. That leaves 255
  // values, so index 127 is the exact middle, with 127 on either side.
  std::vector<double> ac(dct.begin() + 1, dct.end());
  std::nth_element(ac.begin(), ac.begin() + ac.size() / 2, ac.end());
  const double median = ac[ac.size() / 2];
  // dct[0] still gets bit 0, although it had no part in the median. Comparing with the median sets
  // about half of the bits, whatever the contrast of the picture.
  for (int i = 0; i < K * K; ++i) h.bits[i] = dct[i] > median;
  for (int cy = 0; cy < 4; ++cy)
    for (int cx = 0; cx < 4; ++cx)
      for (int c = 0; c < 3; ++c) {
        double s = 0;
        for (int y = cy * 16; y < cy * 16 + 16; ++y)
          for (int x = cx * 16; x < cx * 16 + 16; ++x) s += small[y * N + x][c];
        // Each grid cell covers 16 x 16 of the small picture's cells, hence the division by 256.
        h.grid[cy * 4 + cx][c] = static_cast<float>(s / 256);
      }
  h.ok = true;
  return h;
}

// Both tests are needed: brightness patterns can agree for the same shape in another colour, and
// mean colours can agree for different shapes. The bit count comes first and settles clearly
// different pairs without the grid.
bool nearDuplicates(const PictureHash& a, const PictureHash& b) {
  if ((a.bits ^ b.bits).count() > 32) return false;
  for (int i = 0; i < 16; ++i)
    for (int c = 0; c < 3; ++c)
      if (std::fabs(a.grid[i][c] - b.grid[i][c]) > 64) return false;
  return true;
}

// Picture pairs the hash takes for near-duplicates that differ clearly in colour (checked by eye).
const std::set<std::pair<size_t, size_t>> kDifferInColour = {
    {153, 1138},   // red and brown heart
    {1151, 1152},  // orange and yellow heart
};

// Holds the picture table for the tests that use this fixture. It is read once, before the first
// of them, and shared, so a test must not change rows_.
class Gallery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rows_ = readCsv(kAssets / "tables" / "gallery.csv"); }
  static Rows rows_;
};
Rows Gallery::rows_;

const fs::path kRecord = fs::path(ORVELLE_SOURCE_DIR) / "tools" / "content" / "review" / "record.csv";

TEST_F(Gallery, TableWordsAndPicturesFitTheGame) {
  std::string raw = readFile(kAssets / "tables" / "gallery.csv");
  EXPECT_EQ(raw.find('\r'), std::string::npos) << "carriage returns would end up in the last field";
  EXPECT_EQ(raw.find('\\'), std::string::npos) << "the reader turns a backslash into a line break";
  // The highest id in kAchievementIds is 1214, and rows count from 0, so the achievements alone
  // need 1215 rows.
  EXPECT_GE(rows_.size(), 1215u);
  for (const std::string& p : tableProblems(rows_, kAssets / "pics")) ADD_FAILURE() << p;
  EXPECT_TRUE(fs::exists(kAssets / "pics" / "NotoColorEmoji-LICENSE.txt"));
}

TEST_F(Gallery, ReviewRecordCoversEveryRowAndLanguage) {
  for (const std::string& p : recordProblems(rows_, readCsv(kRecord))) ADD_FAILURE() << p;
}

TEST_F(Gallery, NoTwoPicturesAreNearDuplicates) {
  std::vector<PictureHash> hashes;
  char name[32];
  for (size_t r = 0; r < rows_.size(); ++r) {
    std::snprintf(name, sizeof name, "pic%04zu.png", r);
    // Unreadable pictures are pushed too, so that a hash's index stays equal to its row number.
    hashes.push_back(hashPicture(kAssets / "pics" / name));
    EXPECT_TRUE(hashes.back().ok) << name << " cannot be read";
  }
  std::set<std::pair<size_t, size_t>> allowedSeen;
  // Compares each pair once, with a < b; 1215 pictures make 737,505 pairs. The entries of
  // kDifferInColour must therefore have the smaller row first, or the lookup below would miss
  // them.
  for (size_t a = 0; a < hashes.size(); ++a)
    for (size_t b = a + 1; b < hashes.size(); ++b) {
      // Pictures that failed to load were reported above. Their hashes are all zero, so two of
      // them would otherwise count as near-duplicates.
      if (!hashes[a].ok || !hashes[b].ok || !nearDuplicates(hashes[a], hashes[b])) continue;
      if (kDifferInColour.count({a, b})) {
        allowedSeen.insert({a, b});
        continue;
      }
      ADD_FAILURE() << "pictures " << a << " (" << rows_[a][1] << ") and " << b << " (" << rows_[b][1]
                    << ") look alike: " << (hashes[a].bits ^ hashes[b].bits).count() << " of 256 bits differ";
    }
  // A listed pair is recorded just when it still passes for a near-duplicate, so the two sets
  // differ as soon as an entry is out of use.
  EXPECT_EQ(allowedSeen, kDifferInColour) << "an allowed pair no longer looks alike: drop it from the list";
}

TEST(PictureHashes, TellACopyAndARecolouringFromADifferentPicture) {
  fs::path dir = fs::temp_directory_path() / "orvelle_picture_hash";
  fs::create_directories(dir);
  // Paints a 256 x 256 picture, saves it as PNG and hashes the file, so the test goes through the
  // same loading and conversion as the real pictures.
  auto save = [&](const char* name, auto paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        uint32_t rgba = paint(x, y);
        auto* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        // Colours are written 0xRRGGBBAA and taken apart from the top byte: 0xE02020FF gives red
        // 224, green 32, blue 32 and alpha 255. The value 0 is transparent and hashes as white.
        for (int c = 0; c < 4; ++c) p[c] = static_cast<uint8_t>(rgba >> (24 - 8 * c));
      }
    EXPECT_EQ(IMG_SavePNG(s, (dir / name).string().c_str()), 0);
    SDL_FreeSurface(s);
    return hashPicture(dir / name);
  };
  auto disc = [](uint32_t colour, int cx) {
    return [=](int x, int y) { return (x - cx) * (x - cx) + (y - 128) * (y - 128) < 90 * 90 ? colour : 0u; };
  };
  PictureHash red = save("red.png", disc(0xE02020FF, 128));
  PictureHash redAgain = save("red2.png", disc(0xE02020FF, 128));
  // Differs from the first red by 16, 8 and 8 in the three channels, well below the limit of 64.
  PictureHash nearlyRed = save("red3.png", disc(0xD02828FF, 128));
  // The same shape as the red disc, but red falls from 224 to 32. That is 192 in the cells the
  // disc fills, so the colour grid has to tell the two apart.
  PictureHash blue = save("blue.png", disc(0x2040E0FF, 128));
  // With its centre at x = 60 and a radius of 90, the disc is cut off by the left edge, so shape
  // as well as position changes.
  PictureHash moved = save("moved.png", disc(0xE02020FF, 60));
  PictureHash bar = save("bar.png", [](int x, int y) { return y > 100 && y < 156 ? 0xE02020FFu : 0u; });
  ASSERT_TRUE(red.ok && blue.ok && moved.ok && bar.ok);
  // Nothing has written none.png, so this covers the path where loading fails.
  EXPECT_FALSE(hashPicture(dir / "none.png").ok);
  EXPECT_TRUE(nearDuplicates(red, redAgain));
  EXPECT_TRUE(nearDuplicates(red, nearlyRed));
  EXPECT_FALSE(nearDuplicates(red, blue)) << "a clear change of colour is a different picture";
  EXPECT_FALSE(nearDuplicates(red, moved));
  EXPECT_FALSE(nearDuplicates(red, bar));
  fs::remove_all(dir);
}

// The table and record checks on a small table with one fault in each case.
TEST(GalleryChecks, FindEachFaultOfASmallTable) {
  fs::path pics = fs::temp_directory_path() / "orvelle_gallery_checks";
  fs::create_directories(pics);
  auto writePng = [&](size_t id, uint32_t size) {  // the size check reads only the PNG header
    // The explicit length of 16 keeps the zero bytes, at which a plain C string would end. With
    // the two sizes appended, the file has exactly the 24 bytes pngSize asks for.
    std::string head("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {size, size})
      for (int s = 24; s >= 0; s -= 8) head.push_back(static_cast<char>((v >> s) & 0xFF));
    char name[32];
    std::snprintf(name, sizeof name, "pic%04zu.png", id);
    // Opening the stream empties an existing file, so a second call replaces the picture's size.
    std::ofstream(pics / name, std::ios::binary) << head;
  };
  auto utf8 = [](char32_t c) {  // three-byte characters only: Han and kana
    return std::string{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (c & 0x3F))};
  };
  // The record starts with a header line because recordProblems skips index 0.
  Rows table, record = {{"row", "lang", "verdict", "word", "was", "reason", "guesses", "picture"}};
  for (size_t r = 0; r < 20; ++r) {
    // One letter per row, A to T, keeps the words of a column distinct: row 4 has CATE and row 9
    // has CATJ, which the cases below name.
    std::string latin(1, static_cast<char>('A' + r));
    table.push_back({std::to_string(r), "CAT" + latin, utf8(0x4E00 + r), utf8(0x4E80 + r), utf8(0x30A2 + r),
                     "KUCING" + latin, "emoji:1F431"});
    // Puts the verdict for row r and language l at index 1 + 5 * r + l of the record. The cases
    // below depend on this order.
    for (int l = 0; l < kLanguages; ++l)
      record.push_back({std::to_string(r), kRecordLanguages[l], "pass", table[r][l + 1], "", "", "", "1F431"});
    writePng(r, 256);
  }
  // The unchanged table and record must give no problems, otherwise a case could find its message
  // without its fault. Comparing with an empty list prints whatever problems there are.
  ASSERT_EQ(tableProblems(table, pics), std::vector<std::string>{});
  ASSERT_EQ(recordProblems(table, record), std::vector<std::string>{});

  // make puts the fault into copies of the table and record, or into the picture folder; found is
  // a piece of text that some problem line must contain.
  struct Case {
    const char* fault;
    std::function<void(Rows&, Rows&)> make;
    const char* found;
  };
  // Record indices follow 1 + 5 * row + language: v[12] is row 2 in zh_Hant, v[46] is row 9 in
  // English, and v[16] to v[19] are row 3 without Indonesian, whose pass then clashes with the new
  // picture.
  const Case cases[] = {
      {"a missing picture", [&](Rows&, Rows&) { fs::remove(pics / "pic0003.png"); }, "pic0003.png is missing"},
      {"an 80-pixel picture", [&](Rows&, Rows&) { writePng(4, 80); },
       "pic0004.png is missing, not square or under 200"},
      {"a word twice", [](Rows& t, Rows&) { t[5][1] = t[4][1]; }, "\"CATE\" is row 4's word too"},
      {"a Japanese word twice in two scripts", [](Rows& t, Rows&) { t[2][4] = "ネコ", t[3][4] = "ねこ"; },
       "\"ねこ\" is row 2's word too"},
      {"twelve letters", [](Rows& t, Rows&) { t[6][5] = "KUCINGKUCING"; }, "\"KUCINGKUCING\" has 12 characters"},
      {"a blank", [](Rows& t, Rows&) { t[7][1] = "ICE CREAM"; }, "blank or punctuation in \"ICE CREAM\""},
      {"a Latin letter in Japanese", [](Rows& t, Rows&) { t[7][4] = "TV"; }, "\"TV\" is not in the language's script"},
      {"two empty words of twenty", [](Rows& t, Rows&) { t[1][4] = t[2][4] = ""; }, "column 4: more than 5 %"},
      {"a verdict missing", [](Rows&, Rows& v) { v.erase(v.begin() + 12); }, "row 2 zh_Hant: 0 verdicts"},
      {"a verdict twice", [](Rows&, Rows& v) { v.push_back(v[1]); }, "row 0 en: 2 verdicts"},
      {"a verdict on another word", [](Rows& t, Rows&) { t[9][1] = "KITTEN"; },
       "the word CATJ is not the table's KITTEN"},
      {"an empty word passed", [](Rows& t, Rows& v) { t[9][1] = v[46][3] = ""; },
       "an empty word needs the verdict empty"},
      {"a verdict on another picture", [](Rows& t, Rows&) { t[3][6] = "emoji:1F408"; },
       "the picture is not the table's"},
      {"an unknown verdict", [](Rows&, Rows& v) { v[8][2] = "maybe"; }, "bad row, language or verdict"},
      {"a new picture with an old word",
       [](Rows&, Rows& v) { v[16][2] = v[17][2] = v[18][2] = v[19][2] = "new-picture"; },
       "row 3: a new picture keeps a word of the old one"},
  };
  for (const Case& c : cases) {
    // Fresh copies keep the fault of one case out of the next.
    Rows t = table, v = record;
    c.make(t, v);
    std::vector<std::string> problems = tableProblems(t, pics);
    std::vector<std::string> more = recordProblems(t, v);
    problems.insert(problems.end(), more.begin(), more.end());
    // Other problems may turn up beside the expected one and are ignored. Copying CATE into row 5,
    // for example, also makes that row disagree with its record.
    bool found = std::any_of(problems.begin(), problems.end(),
                             [&](const std::string& p) { return p.find(c.found) != std::string::npos; });
    EXPECT_TRUE(found) << c.fault << ": no problem says \"" << c.found << "\"";
    // The picture files are shared by the cases, so they are all written again. This brings back
    // the deleted pic0003.png and the 80-pixel pic0004.png.
    for (size_t r = 0; r < 20; ++r) writePng(r, 256);
  }
  fs::remove_all(pics);
}

TEST_F(Gallery, AtMostFortyFlagsAndShortLatinWords) {
  size_t flags = 0;
  for (const auto& row : rows_)  // a flag is a pair of regional indicator symbols, 1F1E6 ... 1F1FF
    if (std::regex_match(row[6], std::regex("emoji:1F1[EF][0-9A-F]-1F1[EF][0-9A-F]"))) ++flags;
  EXPECT_LE(flags, 40u);
  for (int col : {1, 5}) {  // English and Indonesian lists must stay short enough to pack a board
    // Size in bytes equals the number of letters here, because the table check allows these two
    // columns A to Z alone.
    size_t letters = 0, words = 0;
    for (const auto& row : rows_)
      if (!row[col].empty()) letters += row[col].size(), ++words;
    // A column without words gives 0 / 0, which is NaN and fails the comparison, so an empty table
    // does not pass.
    EXPECT_LE(static_cast<double>(letters) / words, 6.0) << "column " << col;
  }
}

TEST_F(Gallery, EveryAchievementIdHasAllFiveWords) {
  size_t checked = 0;
  for (const char* list : kAchievementIds) {
    std::stringstream ss(list);
    for (std::string id; std::getline(ss, id, ',');) {
      size_t row = std::stoul(id);
      // Stops the test on an id past the end, since the next line indexes the table with it.
      ASSERT_LT(row, rows_.size()) << "achievement id " << row << " is past the table";
      for (int col = 1; col <= 5; ++col) EXPECT_FALSE(rows_[row][col].empty()) << "id " << row;
      // Counts an id each time it is listed; 846, for one, stands in several lists.
      ++checked;
    }
  }
  // Guards the copied list itself: a dropped line changes the count, and the total below shows
  // that the lists really were split into ids.
  EXPECT_EQ(sizeof kAchievementIds / sizeof *kAchievementIds, 91u);
  EXPECT_GT(checked, 300u);
}

TEST(Titles, ThirtyOrMoreOneFieldRows) {
  auto rows = readCsv(kAssets / "tables" / "Titles.csv");
  ASSERT_GE(rows.size(), 30u);
  std::set<std::string> seen;
  for (const auto& row : rows) {
    // A comma inside a title would split it into two fields. An empty table is caught by the row
    // count above.
    ASSERT_EQ(row.size(), 1u);
    EXPECT_TRUE(seen.insert(row[0]).second) << row[0];
    // The limit is in bytes, so a character outside ASCII counts more than once.
    EXPECT_LE(row[0].size(), 24u) << row[0] << " is too long for the dialog";
  }
}

// Every sheet parses, its frames lie inside its texture, frame names are unique across sheets,
// animations name existing frames, and the frames the game's code names exist.
TEST(Sheets, FramesLieInsideTheirTextures) {
  // Maps a frame name to the first sheet that has it, so a second sheet with the same name fails
  // to insert and both can be named.
  std::map<std::string, std::string> owner;
  std::map<std::string, std::set<std::string>> animations;
  for (const auto& entry : fs::directory_iterator(kAssets / "sheets")) {
    if (entry.path().extension() != ".pshs") continue;
    Json::Value doc;
    std::istringstream in(readFile(entry.path()));
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << entry.path() << errors;
    std::string sheet = entry.path().stem().string();
    // The texture is looked up beside the sheet. A missing one has width 0, and the test stops
    // there because the frame bounds would mean nothing.
    auto [tw, th] = pngSize(kAssets / "sheets" / doc["texture"].asString());
    ASSERT_GT(tw, 0u) << sheet << ": texture missing";
    for (const auto& name : doc["frames"].getMemberNames()) {
      const Json::Value& rect = doc["frames"][name]["rect"];
      ASSERT_EQ(rect.size(), 4u) << name;
      EXPECT_GE(rect[0].asInt(), 0);
      EXPECT_GE(rect[1].asInt(), 0);
      // A rectangle is x, y, width, height. A frame may touch the edge: x = 100 with width 28 fits
      // a texture 128 wide.
      EXPECT_LE(rect[0].asUInt() + rect[2].asUInt(), tw) << name;
      EXPECT_LE(rect[1].asUInt() + rect[3].asUInt(), th) << name;
      EXPECT_TRUE(owner.emplace(name, sheet).second) << name << " is in " << owner[name] << " and " << sheet;
    }
    for (const auto& anim : doc["animations"].getMemberNames()) {
      animations[sheet].insert(anim);
      // An animation may use frames of its own sheet alone; a frame name from another sheet fails.
      for (const auto& f : doc["animations"][anim]["frames"]) EXPECT_TRUE(doc["frames"].isMember(f.asString())) << f;
    }
  }
  const std::map<std::string, std::string> named = {{"gp_picFrame", "gp"},
                                                    {"gp_firstLetterPlate", "gp"},
                                                    {"gp_hint", "gp"},
                                                    {"gp_markRound", "gp"},
                                                    {"gp_markRoundPlain", "gp"},
                                                    {"gp_markStraight", "gp"},
                                                    {"gp_markStraightPlain", "gp"},
                                                    {"gp_blueLaser", "gp"},
                                                    {"gp_wordsBallGlow", "gp"},
                                                    {"gp_lightning1", "gp"},
                                                    {"gp_lightningBolt1", "gp"},
                                                    {"fixPt", "dl"},
                                                    {"gp_greenLine", "dl"},
                                                    {"ac_line", "ac"},
                                                    {"db_item", "debug"},
                                                    {"gp_bgLight", ""},
                                                    {"gp_bgDark", ""},
                                                    {"gp_baseLight", ""},
                                                    {"gp_baseDark", ""},
                                                    {"gp_btnLightScore", ""},
                                                    {"gp_btnDarkScore", ""},
                                                    {"gp_btnLightSt", ""},
                                                    {"gp_btnDarkSt", ""},
                                                    {"mm_bulbOn", ""},
                                                    {"mm_bulbOff", ""}};
  for (const auto& [frame, sheet] : named) {
    // Checked before owner[frame] is read, since indexing a map with an unknown name would add an
    // empty entry.
    ASSERT_TRUE(owner.count(frame)) << frame << " is in no sheet";
    // An entry without a sheet name asks just that some sheet has the frame.
    if (!sheet.empty()) {
      EXPECT_EQ(owner[frame], sheet) << frame;
    }
  }
  EXPECT_TRUE(animations["gp"].count("lightning"));
  EXPECT_TRUE(animations["gp"].count("lightningBolt"));
  EXPECT_TRUE(animations["mm"].count("mm_bulbOn"));
  // These pictures are files of their own rather than frames, so a readable PNG header with a
  // width above 0 is what is asked of them.
  for (const char* single : {"mm_whiteStar.png", "ac_popup.png", "gp_effectSuper.png"})
    EXPECT_GT(pngSize(kAssets / "sheets" / single).first, 0u) << single;
}

TEST(Assets, SoundsParticlesAndFontsArePresent) {
  // file_size throws for a missing file, so existence is tested first and a missing sound counts
  // as 0 bytes. The size limit also rejects empty or stub files.
  for (const char* s : {"UIClick.mp3", "yes.mp3", "no.mp3", "LevelCompleted.mp3", "spark.mp3"})
    EXPECT_GT(fs::exists(kAssets / "sounds" / s) ? fs::file_size(kAssets / "sounds" / s) : 0u, 500u) << s;
  // Captures the file name from the string that follows the key in the plist; \s* allows the line
  // break and indentation between the two.
  const std::regex texture("<key>textureFileName</key>\\s*<string>([^<]+)</string>");
  for (const char* p :
       {"whiteRing", "fireworkTail", "fireworkExplode1", "fireworkExplode2", "fireworkExplode3", "gemDust",
        "RectStarTransition", "smoke", "explosingYellowStarsInRoundSmall", "tileDestory", "explosion2"}) {
    std::string xml = readFile(kAssets / "particles" / (std::string(p) + ".plist"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, texture)) << p;
    EXPECT_GT(pngSize(kAssets / "particles" / m[1].str()).first, 0u) << p << ": " << m[1];
    // The texture has to be a separate file, so the key for image data embedded in the plist must
    // not occur.
    EXPECT_EQ(xml.find("textureImageData"), std::string::npos) << p;
  }
  Json::Value fonts;
  std::istringstream in(readFile(kAssets / "fonts" / "fonts.json"));
  std::string errors;
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &fonts, &errors)) << errors;
  for (const char* face : {"ArialRoundedMTBold", "Helvetica"}) {
    std::string file = fonts["faces"][face]["file"].asString();
    EXPECT_TRUE(fs::exists(kAssets / "fonts" / file)) << face << " -> " << file;
  }
  std::string fnt = readFile(kAssets / "fonts" / "DiogenesOutline.fnt");
  std::smatch page;
  // The font description names its glyph picture on the page line, and that picture must lie
  // beside it as a PNG.
  ASSERT_TRUE(std::regex_search(fnt, page, std::regex("page id=0 file=\"([^\"]+)\""))) << "no page line";
  EXPECT_GT(pngSize(kAssets / "fonts" / page[1].str()).first, 0u);
  // Characters are listed by decimal code: '0' is looked for as "char id=48 ". The space at the
  // end keeps 48 from matching a longer id such as 480.
  for (char c = '0'; c <= '9'; ++c)
    EXPECT_NE(fnt.find("char id=" + std::to_string(int(c)) + " "), std::string::npos) << c;
}

// Assets are found by bare file name through several folders, so a name may live in one only.
TEST(Assets, FileNamesAreUniqueAcrossSearchFolders) {
  std::map<std::string, fs::path> seen;
  for (const char* dir : {"", "levels", "sheets", "pics", "sounds", "particles", "fonts", "tables"}) {
    fs::path folder = kAssets / dir;
    // A search folder that doesn't exist is skipped without a failure.
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      // Subfolders are passed over. The first entry of the list is the assets folder itself, whose
      // subfolders have their own turns.
      if (!entry.is_regular_file()) continue;
      // The map keeps the first path found for a name, so a clash reports both places.
      auto [it, fresh] = seen.emplace(entry.path().filename().string(), entry.path());
      EXPECT_TRUE(fresh) << entry.path() << " and " << it->second;
    }
  }
}

}  // namespace
