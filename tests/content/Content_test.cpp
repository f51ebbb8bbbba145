// Checks the committed content against what the game reads: the picture table and its
// pictures, the ids the achievements name, the titles, the sheets, particle files, sounds and fonts.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kAssets = fs::path(ORVELLE_SOURCE_DIR) / "assets";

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
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    std::vector<std::string> fields;
    size_t f = 0;
    for (;;) {
      size_t comma = line.find(',', f);
      if (comma == std::string::npos) {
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
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return -1;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return -1;
    i += n;
  }
  return count;
}

// Width and height from a PNG header, or (0, 0) when the file is no PNG.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& path) {
  std::string head = readFile(path).substr(0, 24);
  if (head.size() < 24 || head.compare(1, 3, "PNG") != 0) return {0, 0};
  auto be = [&](int at) {
    return (uint32_t(uint8_t(head[at])) << 24) | (uint32_t(uint8_t(head[at + 1])) << 16) |
           (uint32_t(uint8_t(head[at + 2])) << 8) | uint32_t(uint8_t(head[at + 3]));
  };
  return {be(16), be(20)};
}

// Picture ids of the gallery-set achievements, as the achievement table lists them.
const char* const kAchievementIds[] = {
    "0,103,104,689,1187", "220,218,1034,393", "67,370", "154,176", "582,592", "419,666,378,661,390",
    "293,411,609", "544,176,1102,562,184", "189,285", "230,461,1079,1165", "263,193,310,153",
    "763,377,463", "831,864,558,619", "199,6", "51,352,83,503,7", "133,76,204,197", "547,364,294",
    "975,1212,1142,887,601", "113,1210,413,46,107", "48,359,656", "357,352,360,504,708",
    "35,37,190,443,683", "509,605,49,659,846", "958,314,294,831", "18,21,23,398,773", "311,415,935",
    "74,67,22,210,26", "804,420,643,644,68", "1092,641", "990,124,1066,1054,622", "717,991,9,1099",
    "183,786,182,844", "36,300,217", "1092,57,58,468,1000", "468,40,224", "542,192,193,318,962",
    "242,14", "10,787,167", "34,1076,548,549", "868,673,676,703,1136", "846,477", "337,427,417,974",
    "668,449,670,1071", "1,1214,969,752", "1207,1019,1055,365", "765,310", "1109,664,2",
    "273,391,39,440", "879,6,910", "895,439,644,25", "249,254,257,265,981,337", "353,694,690",
    "1070,966", "966,1116,544", "795,1051,846", "1154,746,1194,635", "108,398", "1164",
    "64,63,238,1187", "81,704,1065", "902,831,809,918", "846,681,450,371", "921,646,1004",
    "125,136,187,583", "346,124,1166,279", "450,371,594", "804,68,210,42,1111", "419,82,684,66,352",
    "225,998,969,1214", "562,545,600", "10,997,876,13,1", "587,804,983,501", "509,602,1139,397",
    "202,205,1154,2,1109,33", "539,912,595,735,741", "972,87,185,403", "147,401,316,407,653",
    "164,165,482", "1038,1180,942,67", "1111,545,643,777,832", "244,1165,1166,907,660",
    "69,199,557,439", "586,585,572", "674,685,50", "58,57,43,42", "1082,1084,131",
    "1106,1214,998,969", "347,829,205,654,1158", "255,258,252,266,268", "430,882,221", "4,748,948",
};

class Gallery : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { rows_ = readCsv(kAssets / "tables" / "gallery.csv"); }
  static std::vector<std::vector<std::string>> rows_;
};
std::vector<std::vector<std::string>> Gallery::rows_;

TEST_F(Gallery, RowsHaveSevenFieldsNumberedByIndex) {
  std::string raw = readFile(kAssets / "tables" / "gallery.csv");
  EXPECT_EQ(raw.find('\r'), std::string::npos) << "carriage returns would end up in the last field";
  EXPECT_EQ(raw.find('\\'), std::string::npos) << "the reader turns a backslash into a line break";
  EXPECT_EQ(raw.find('\t'), std::string::npos) << "the reader turns a tab into a space";
  ASSERT_GE(rows_.size(), 1215u);
  for (size_t r = 0; r < rows_.size(); ++r) {
    ASSERT_EQ(rows_[r].size(), 7u) << "row " << r;
    EXPECT_EQ(rows_[r][0], std::to_string(r)) << "column 0 is the picture number";
    EXPECT_FALSE(rows_[r][6].empty()) << "row " << r << " has no source";
  }
}

TEST_F(Gallery, WordsFitTheBoardInEveryLanguage) {
  const std::regex latin("[A-Z]+");
  for (size_t r = 0; r < rows_.size(); ++r) {
    for (int col = 1; col <= 5; ++col) {
      const std::string& w = rows_[r][col];
      int len = utf8Length(w);
      EXPECT_GE(len, 1) << "row " << r << " column " << col << " is empty or not UTF-8";
      EXPECT_LE(len, 11) << "row " << r << " column " << col << ": " << w;
      EXPECT_EQ(w.find_first_of(" \"'.-"), std::string::npos) << "row " << r << ": " << w;
      if (col == 1 || col == 5) {
        EXPECT_TRUE(std::regex_match(w, latin)) << "row " << r << " column " << col << ": " << w;
      } else {
        for (unsigned char c : w) EXPECT_GE(c, 0x80) << "row " << r << " column " << col << ": " << w;
      }
    }
  }
}

TEST_F(Gallery, NoWordRepeatsWithinALanguage) {
  for (int col = 1; col <= 5; ++col) {
    std::map<std::string, size_t> seen;
    for (size_t r = 0; r < rows_.size(); ++r) {
      auto [it, fresh] = seen.emplace(rows_[r][col], r);
      EXPECT_TRUE(fresh) << "column " << col << ": \"" << rows_[r][col] << "\" in rows " << it->second
                         << " and " << r;
    }
  }
}

TEST_F(Gallery, EveryRowHasItsPicture) {
  char name[32];
  for (size_t r = 0; r < rows_.size(); ++r) {
    std::snprintf(name, sizeof name, "pic%04zu.png", r);
    auto [w, h] = pngSize(kAssets / "pics" / name);
    EXPECT_GT(w, 0u) << name << " is missing or not a PNG";
    EXPECT_EQ(w, h) << name;
  }
  EXPECT_TRUE(fs::exists(kAssets / "pics" / "NotoColorEmoji-LICENSE.txt"));
}

TEST_F(Gallery, EveryAchievementIdHasAllFiveWords) {
  size_t checked = 0;
  for (const char* list : kAchievementIds) {
    std::stringstream ss(list);
    for (std::string id; std::getline(ss, id, ',');) {
      size_t row = std::stoul(id);
      ASSERT_LT(row, rows_.size()) << "achievement id " << row << " is past the table";
      for (int col = 1; col <= 5; ++col) EXPECT_FALSE(rows_[row][col].empty()) << "id " << row;
      ++checked;
    }
  }
  EXPECT_EQ(sizeof kAchievementIds / sizeof *kAchievementIds, 91u);
  EXPECT_GT(checked, 300u);
}

TEST(Titles, ThirtyOrMoreOneFieldRows) {
  auto rows = readCsv(kAssets / "tables" / "Titles.csv");
  ASSERT_GE(rows.size(), 30u);
  std::set<std::string> seen;
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 1u);
    EXPECT_TRUE(seen.insert(row[0]).second) << row[0];
    EXPECT_LE(row[0].size(), 24u) << row[0] << " is too long for the dialog";
  }
}

// Every sheet parses, its frames lie inside its texture, frame names are unique across sheets,
// animations name existing frames, and the frames the game's code names exist.
TEST(Sheets, FramesLieInsideTheirTextures) {
  std::map<std::string, std::string> owner;
  std::map<std::string, std::set<std::string>> animations;
  for (const auto& entry : fs::directory_iterator(kAssets / "sheets")) {
    if (entry.path().extension() != ".pshs") continue;
    Json::Value doc;
    std::istringstream in(readFile(entry.path()));
    std::string errors;
    ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &doc, &errors)) << entry.path() << errors;
    std::string sheet = entry.path().stem().string();
    auto [tw, th] = pngSize(kAssets / "sheets" / doc["texture"].asString());
    ASSERT_GT(tw, 0u) << sheet << ": texture missing";
    for (const auto& name : doc["frames"].getMemberNames()) {
      const Json::Value& rect = doc["frames"][name]["rect"];
      ASSERT_EQ(rect.size(), 4u) << name;
      EXPECT_GE(rect[0].asInt(), 0);
      EXPECT_GE(rect[1].asInt(), 0);
      EXPECT_LE(rect[0].asUInt() + rect[2].asUInt(), tw) << name;
      EXPECT_LE(rect[1].asUInt() + rect[3].asUInt(), th) << name;
      EXPECT_TRUE(owner.emplace(name, sheet).second) << name << " is in " << owner[name] << " and " << sheet;
    }
    for (const auto& anim : doc["animations"].getMemberNames()) {
      animations[sheet].insert(anim);
      for (const auto& f : doc["animations"][anim]["frames"]) EXPECT_TRUE(doc["frames"].isMember(f.asString())) << f;
    }
  }
  const std::map<std::string, std::string> named = {
      {"gp_picFrame", "gp"},      {"gp_firstLetterPlate", "gp"}, {"gp_hint", "gp"},
      {"gp_markRound", "gp"},     {"gp_markRoundPlain", "gp"},   {"gp_markStraight", "gp"},
      {"gp_markStraightPlain", "gp"}, {"gp_blueLaser", "gp"},    {"gp_wordsBallGlow", "gp"},
      {"gp_lightning1", "gp"},    {"gp_lightningBolt1", "gp"},   {"fixPt", "dl"},
      {"gp_greenLine", "dl"},     {"ac_line", "ac"},             {"db_item", "debug"},
      {"gp_bgLight", ""},         {"gp_bgDark", ""},             {"gp_baseLight", ""},
      {"gp_baseDark", ""},        {"gp_btnLightScore", ""},      {"gp_btnDarkScore", ""},
      {"gp_btnLightSt", ""},      {"gp_btnDarkSt", ""},          {"mm_bulbOn", ""},
      {"mm_bulbOff", ""}};
  for (const auto& [frame, sheet] : named) {
    ASSERT_TRUE(owner.count(frame)) << frame << " is in no sheet";
    if (!sheet.empty()) {
      EXPECT_EQ(owner[frame], sheet) << frame;
    }
  }
  EXPECT_TRUE(animations["gp"].count("lightning"));
  EXPECT_TRUE(animations["gp"].count("lightningBolt"));
  EXPECT_TRUE(animations["mm"].count("mm_bulbOn"));
  for (const char* single : {"mm_whiteStar.png", "ac_popup.png", "gp_effectSuper.png"})
    EXPECT_GT(pngSize(kAssets / "sheets" / single).first, 0u) << single;
}

TEST(Assets, SoundsParticlesAndFontsArePresent) {
  for (const char* s : {"UIClick.mp3", "yes.mp3", "no.mp3", "LevelCompleted.mp3", "spark.mp3"})
    EXPECT_GT(fs::exists(kAssets / "sounds" / s) ? fs::file_size(kAssets / "sounds" / s) : 0u, 500u) << s;
  const std::regex texture("<key>textureFileName</key>\\s*<string>([^<]+)</string>");
  for (const char* p : {"whiteRing", "fireworkTail", "fireworkExplode1", "fireworkExplode2", "fireworkExplode3",
                        "gemDust", "RectStarTransition", "smoke", "explosingYellowStarsInRoundSmall",
                        "tileDestory", "explosion2"}) {
    std::string xml = readFile(kAssets / "particles" / (std::string(p) + ".plist"));
    std::smatch m;
    ASSERT_TRUE(std::regex_search(xml, m, texture)) << p;
    EXPECT_GT(pngSize(kAssets / "particles" / m[1].str()).first, 0u) << p << ": " << m[1];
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
  ASSERT_TRUE(std::regex_search(fnt, page, std::regex("page id=0 file=\"([^\"]+)\""))) << "no page line";
  EXPECT_GT(pngSize(kAssets / "fonts" / page[1].str()).first, 0u);
  for (char c = '0'; c <= '9'; ++c)
    EXPECT_NE(fnt.find("char id=" + std::to_string(int(c)) + " "), std::string::npos) << c;
}

// Assets are found by bare file name through several folders, so a name may live in one only.
TEST(Assets, FileNamesAreUniqueAcrossSearchFolders) {
  std::map<std::string, fs::path> seen;
  for (const char* dir : {"", "levels", "sheets", "pics", "sounds", "particles", "fonts", "tables"}) {
    fs::path folder = kAssets / dir;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      auto [it, fresh] = seen.emplace(entry.path().filename().string(), entry.path());
      EXPECT_TRUE(fresh) << entry.path() << " and " << it->second;
    }
  }
}

}  // namespace
