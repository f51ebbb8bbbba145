// End-to-end runs of the real game in the `orvelle` binary, offscreen: launch to the main menu,
// Play, a word found with a swipe, the saved board after a relaunch, back to the menu, a whole
// level, the settings dialog's scheme switch; pictures of
// the game scene in both colour schemes and two languages, and of the menu in both designs.
// The scripts live in tests/e2e/scripts; the game's debug commands (tap-node, wait-play,
// swipe-word, solve-level, dump-board) come from platform/sdl/GameScriptCommands.h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <tuple>
#include <vector>

#include "E2eSupport.h"
#include "KeyValueStore.h"

using namespace e2e;

namespace {

// Letter colours of the two schemes (the game scene's presentation).
constexpr Color3 kDarkLetters{255, 231, 120};
constexpr Color3 kLightLetters{35, 60, 141};

std::string script(const std::string& name) { return std::string(ORVELLE_E2E_SCRIPTS) + "/" + name; }

/// The lines "key=value" of a dump-board file.
std::map<std::string, std::string> readDump(const std::string& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

/// "solved/total" → solved (−1 when it is not that form).
int solvedOf(const std::string& progress) {
  size_t slash = progress.find('/');
  if (slash == std::string::npos || slash == 0) return -1;
  return std::atoi(progress.substr(0, slash).c_str());
}

/// The share of pixels the predicate accepts.
double share(const Image& image, const std::function<bool(Color3)>& accept) {
  long hits = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (accept(image.pixel(x, y))) ++hits;
  long all = static_cast<long>(image.width()) * image.height();
  return all ? static_cast<double>(hits) / static_cast<double>(all) : 0.0;
}

/// Pixels within `tolerance` of the colour in the image rows [fromRow, toRow).
long countNearInRows(const Image& image, Color3 colour, int tolerance, int fromRow, int toRow) {
  long count = 0;
  for (int y = fromRow; y < toRow && y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (near(image.pixel(x, y), colour, tolerance)) ++count;
  return count;
}

int luminance(Color3 c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; }

/// Keeps a copy of a picture in the build's shots folder for people to look at.
void keepShot(const std::string& from, const std::string& name) {
  std::error_code ignored;
  std::filesystem::create_directories(ORVELLE_E2E_SHOTS, ignored);
  std::filesystem::copy_file(from, std::string(ORVELLE_E2E_SHOTS) + "/" + name,
                             std::filesystem::copy_options::overwrite_existing, ignored);
}

/// A game scene picture (640 × 960) in the light or the dark scheme: its background covers most
/// of the picture and its letter colour is drawn (with `exactLetters` false: letters of the
/// scheme's hue, dark blue or yellow, in the board's rows).
void expectScheme(const Image& image, bool light, bool exactLetters = true) {
  double dark = share(image, [](Color3 c) { return luminance(c) < 90; });
  double bright = share(image, [](Color3 c) { return luminance(c) > 190; });
  if (light) {
    EXPECT_GT(bright, 0.5) << "dark share " << dark;
    EXPECT_LT(dark, 0.2);
  } else {
    EXPECT_GT(dark, 0.5) << "bright share " << bright;
    EXPECT_LT(bright, 0.2);
  }
  if (exactLetters) {
    EXPECT_GT(image.countNear(light ? kLightLetters : kDarkLetters, 24), 2000);
  } else {
    long hued = 0;
    for (int y = 220; y < 840 && y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        Color3 c = image.pixel(x, y);
        hued += light ? (c.b > c.r + 50 && luminance(c) < 90) : (c.r > 200 && c.g > 150 && c.b < 140);
      }
    EXPECT_GT(hued, 2000);
  }
  // The yellow letters of the dark scheme do not show on the light one (the dark scheme's navy
  // background is close to the light letters, so the converse says nothing). Only the board's
  // rows are looked at: the pictures above it may hold any colour.
  if (light) EXPECT_LT(countNearInRows(image, kDarkLetters, 24, 220, 840), 200);
}

/// The SDL render drivers the pictures are checked with.
const char* const kRenderers[] = {"software", "opengl"};

class GameRun : public ::testing::Test {
 protected:
  /// Runs a script of tests/e2e/scripts, or one at a full path.
  RunResult play(const std::string& scriptName, std::vector<std::string> extra = {}) {
    const std::string path = scriptName.find('/') == std::string::npos ? script(scriptName) : scriptName;
    std::vector<std::string> args{"--data-dir", data(), "--seed", "7", "--script", path};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult result = runProgram(ORVELLE_PLAYER, args, dir, {{"SDL_RENDER_DRIVER", renderer}});
    EXPECT_EQ(result.exitCode, 0) << scriptName << " stderr:\n" << result.err;
    return result;
  }
  /// A picture's name in the shots folder: the software renderer's plain, the others' suffixed.
  std::string shotName(const std::string& name) const {
    return renderer == std::string("software") ? name + ".png" : name + "_" + renderer + ".png";
  }
  /// Draws with the renderer; false (the test skipped) when it cannot be used here.
  bool useRenderer(const char* name) {
    renderer = name;
    return renderer == std::string("software") || openGlAvailable();
  }
  /// Writes profile values before the first launch.
  void seedProfile(const std::function<void(KeyValueStore&)>& fill) {
    std::filesystem::create_directories(data());
    KeyValueStore store(data() + "/UserDefault.json");
    fill(store);
    ASSERT_TRUE(store.flush());
  }
  std::string data() const { return dir.file("data"); }
  std::string file(const std::string& name) const { return dir.file(name); }

  ScratchDir dir;
  const char* renderer = "software";
};

/// The game's runs with each renderer.
class GameRunOn : public GameRun, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    if (!useRenderer(GetParam())) GTEST_SKIP() << "no OpenGL drawing in this build";
  }
};

TEST_P(GameRunOn, PlayFindAWordRelaunchToTheSavedBoardAndBackToTheMenu) {
  play("game_first_visit.txt");
  Image menu(file("menu.png"));
  Image game(file("game.png"));
  Image found(file("found.png"));
  ASSERT_TRUE(menu.ok() && game.ok() && found.ok());
  keepShot(file("menu.png"), shotName("journey_menu"));
  keepShot(file("found.png"), shotName("journey_found"));
  EXPECT_GT(menu.distinctColours(), 200u);
  EXPECT_GT(game.distinctColours(), 200u);
  EXPECT_FALSE(game.samePixels(found)) << "finding a word changes the picture";

  auto before = readDump(file("before.txt"));
  auto after = readDump(file("found.txt"));
  ASSERT_FALSE(before["board"].empty());
  EXPECT_EQ(before["state"], "fsmWaitForTouch");
  EXPECT_EQ(solvedOf(before["progress"]), 0) << before["progress"];
  EXPECT_EQ(solvedOf(after["progress"]), 1) << after["progress"];
  // The found word's picture leaves the row on show; the letters it used are counted.
  std::string firstWord = before["shown"].substr(0, before["shown"].find(','));
  ASSERT_FALSE(firstWord.empty());
  EXPECT_EQ(("," + after["shown"] + ",").find("," + firstWord + ","), std::string::npos) << after["shown"];
  EXPECT_NE(before["board"], after["board"]) << "usage counts of the found word";
  // Going to the background saved the board as it was after the word.
  EXPECT_EQ(storedString(data(), "puzzleBoardString"), after["board"]);

  play("game_restore.txt");
  auto restored = readDump(file("restored.txt"));
  EXPECT_EQ(restored["board"], after["board"]);
  EXPECT_EQ(restored["progress"], after["progress"]);
  EXPECT_EQ(restored["shown"], after["shown"]);
  Image again(file("menu_again.png"));
  ASSERT_TRUE(again.ok());
  EXPECT_GT(again.distinctColours(), 200u);
}

TEST_P(GameRunOn, AJapaneseBoardComesBackAfterARelaunch) {
  seedProfile([](KeyValueStore& store) {
    store.setIntegerForKey("SubGameMode", 4);
    store.setBoolForKey("tutorialEnabled", false);
  });
  play("game_scene_shot.txt");  // quitting runs the background handler: the game is saved
  std::string first = readDump(file("board.txt"))["board"];
  ASSERT_FALSE(first.empty());
  play("game_scene_shot.txt");
  EXPECT_EQ(readDump(file("board.txt"))["board"], first);
}

TEST_P(GameRunOn, TheSettingsDialogSwitchesToTheLightScheme) {
  seedProfile([](KeyValueStore& store) { store.setBoolForKey("tutorialEnabled", false); });
  play("game_settings_light.txt");
  Image dark(file("dark.png"));
  Image settings(file("settings.png"));
  Image light(file("light.png"));
  ASSERT_TRUE(dark.ok() && settings.ok() && light.ok());
  keepShot(file("settings.png"), shotName("game_settings_dialog"));
  keepShot(file("light.png"), shotName("game_switched_light"));
  {
    SCOPED_TRACE("before the switch");
    expectScheme(dark, false);
  }
  EXPECT_FALSE(settings.samePixels(dark)) << "the back key opens the dialog";
  {
    SCOPED_TRACE("after the switch");
    expectScheme(light, true);
  }
  EXPECT_EQ(storedInt(data(), "controlType"), 1);
}

TEST_P(GameRunOn, AWholeLevelEndsInTheLevelOverDialogAndNextStartsTheSecond) {
  seedProfile([](KeyValueStore& store) { store.setBoolForKey("tutorialEnabled", false); });
  play("game_level_complete.txt");
  auto first = readDump(file("first.txt"));
  auto second = readDump(file("second.txt"));
  ASSERT_FALSE(first["board"].empty());
  EXPECT_EQ(solvedOf(second["progress"]), 0) << second["progress"];
  EXPECT_EQ(second["state"], "fsmWaitForTouch");
  EXPECT_NE(second["board"], first["board"]) << "a new board for the second level";
  Image dialog(file("levelover.png"));
  Image next(file("second.png"));
  ASSERT_TRUE(dialog.ok() && next.ok());
  keepShot(file("levelover.png"), shotName("game_level_over"));
  // The dialog's cream panel covers the middle of the board.
  EXPECT_GT(share(dialog, [](Color3 c) { return c.r > 240 && c.g > 240 && c.b > 220; }), 0.3);
  expectScheme(next, false);
  EXPECT_EQ(storedInt(data(), "puzzleGameLevel"), 2);
  EXPECT_EQ(storedInt(data(), "gamePlayed"), 1);
  EXPECT_GT(storedInt(data(), "totalHighScore"), 0);
}

struct SceneShot {
  const char* name;
  int language;  // the profile's SubGameMode: 1 English, 4 Japanese
  int scheme;    // the profile's controlType: 0 dark, 1 light
};

void PrintTo(const SceneShot& shot, std::ostream* out) { *out << shot.name; }

class GameSceneShot : public GameRun, public ::testing::WithParamInterface<std::tuple<SceneShot, const char*>> {
 protected:
  void SetUp() override {
    if (!useRenderer(std::get<1>(GetParam()))) GTEST_SKIP() << "no OpenGL drawing in this build";
  }
};

TEST_P(GameSceneShot, ShowsTheBoardInTheSchemeColours) {
  const SceneShot& shot = std::get<0>(GetParam());
  seedProfile([&](KeyValueStore& store) {
    store.setIntegerForKey("SubGameMode", shot.language);
    store.setIntegerForKey("controlType", shot.scheme);
    store.setBoolForKey("tutorialEnabled", false);
  });
  play("game_scene_shot.txt");
  Image image(file("game.png"));
  ASSERT_TRUE(image.ok());
  keepShot(file("game.png"), shotName(std::string("game_") + shot.name));
  EXPECT_EQ(image.width(), 640);
  EXPECT_EQ(image.height(), 960);
  EXPECT_GT(image.distinctColours(), 200u);

  expectScheme(image, shot.scheme != 0);

  // The board holds letters of the language: ASCII capitals in English, other characters in Japanese.
  std::string board = readDump(file("board.txt"))["board"];
  ASSERT_FALSE(board.empty());
  size_t nonAscii = 0;
  for (unsigned char c : board) nonAscii += c >= 0x80;
  if (shot.language == 1)
    EXPECT_EQ(nonAscii, 0u);
  else
    EXPECT_GT(nonAscii, 100u);
}

INSTANTIATE_TEST_SUITE_P(Schemes, GameSceneShot,
                         ::testing::Combine(::testing::Values(SceneShot{"en_dark", 1, 0}, SceneShot{"en_light", 1, 1},
                                                              SceneShot{"ja_dark", 4, 0}, SceneShot{"ja_light", 4, 1}),
                                            ::testing::ValuesIn(kRenderers)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

TEST_P(GameRunOn, MenuInBothDesigns) {
  for (bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "tall" : "ordinary");
    play("menu_shot.txt", tall ? std::vector<std::string>{"--tall"} : std::vector<std::string>{});
    Image image(file("menu.png"));
    ASSERT_TRUE(image.ok());
    keepShot(file("menu.png"), shotName(tall ? "menu_tall" : "menu"));
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), tall ? 1136 : 960);
    EXPECT_GT(image.distinctColours(), 200u);
    // The warm sunburst background behind the title board, the navy board itself.
    EXPECT_GT(share(image, [](Color3 c) { return c.r > 200 && c.g < 200 && c.b < 150; }), 0.3);
    const Size design(320, tall ? 568 : 480);
    Color3 board = image.at(Point(160, design.height - 60), design);
    EXPECT_LT(luminance(board), 80) << describe(board);
    EXPECT_GT(board.b, board.r) << describe(board);
  }
}

// ---- the board in a picture ----

/// The letters of a dump-board "board=" line (an 11 × 11 board, column by column) and their
/// usage counts, which follow them.
struct BoardDump {
  std::vector<std::string> tokens;
  bool ok() const { return tokens.size() >= 242; }
  const std::string& letter(int x, int y) const { return tokens[static_cast<size_t>(x * 11 + y)]; }
  int usage(int x, int y) const { return std::atoi(tokens[static_cast<size_t>(121 + x * 11 + y)].c_str()); }
};

BoardDump parseBoard(const std::string& text) {
  BoardDump dump;
  std::stringstream in(text);
  std::string token;
  while (std::getline(in, token, '~')) dump.tokens.push_back(token);
  return dump;
}

struct Tile {
  int x = 0, y = 0;
};

/// Where an (ASCII) word lies on the board: its first and last tiles; false when it is not there.
bool findOnBoard(const BoardDump& board, const std::string& word, Tile& first, Tile& last) {
  const int n = static_cast<int>(word.size());
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 11; ++y)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          if (dx == 0 && dy == 0) continue;
          const int ex = x + (n - 1) * dx, ey = y + (n - 1) * dy;
          if (ex < 0 || ey < 0 || ex > 10 || ey > 10) continue;
          bool match = true;
          for (int k = 0; k < n && match; ++k) match = board.letter(x + k * dx, y + k * dy) == word.substr(k, 1);
          if (match) {
            first = {x, y};
            last = {ex, ey};
            return true;
          }
        }
  return false;
}

/// The design point where a finger touches a tile of the 11 × 11 board (320 × 480 design: the
/// board's lower left corner at (1.5, 57), tiles of 29 points).
Point tilePoint(Tile t) { return Point(1.5f + 29 * t.x + 14.5f, 57 + 29 * (10 - t.y) + 14.5f); }

/// The pixel of a 640 × 960 picture at a design point moved by (dx, dy) pixels.
Color3 pixelNear(const Image& image, Point design, float dx, float dy) {
  return image.pixel(static_cast<int>(std::lround(design.x * 2 + dx)),
                     static_cast<int>(std::lround(960 - design.y * 2 + dy)));
}

/// Relative luminance of an sRGB colour.
double relativeLuminance(Color3 c) {
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Color3 a, Color3 b) {
  const double la = relativeLuminance(a), lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// The spread of luminance along the mark from `end` (a tile centre where a cap meets the bar),
/// from 6 pixels into the cap to 6 pixels into the bar, 19 pixels to either side of the mark's
/// axis: the smaller of the two sides' (a seam crosses the whole mark; a letter's stroke may
/// reach one side). A seam shows as a dip.
int spreadAcrossJoint(const Image& image, Point end, Point other) {
  const float ax = (other.x - end.x) * 2, ay = -(other.y - end.y) * 2;
  const float length = std::sqrt(ax * ax + ay * ay);
  const float dx = ax / length, dy = ay / length;
  int spread = 255;
  for (float side : {-19.0f, 19.0f}) {
    int lowest = 255, highest = 0;
    for (int t = -6; t <= 6; ++t) {
      const int l = luminance(pixelNear(image, end, -dy * side + dx * t, dx * side + dy * t));
      lowest = std::min(lowest, l);
      highest = std::max(highest, l);
    }
    spread = std::min(spread, highest - lowest);
  }
  return spread;
}

/// Pixels that differ between two pictures of the same size in the rows [fromRow, toRow); the
/// first one's place and colours go to `first`.
long differentPixelsInRows(const Image& a, const Image& b, int fromRow, int toRow, std::string& first) {
  long count = 0;
  for (int y = fromRow; y < toRow && y < a.height() && y < b.height(); ++y)
    for (int x = 0; x < a.width() && x < b.width(); ++x) {
      const Color3 p = a.pixel(x, y), q = b.pixel(x, y);
      if (p.r == q.r && p.g == q.g && p.b == q.b) continue;
      if (count++ == 0)
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + describe(p) + " vs " + describe(q);
    }
  return count;
}

/// The words on show of a dump, in order.
std::vector<std::string> shownWords(const std::map<std::string, std::string>& dump) {
  std::vector<std::string> words;
  std::stringstream in(dump.count("shown") ? dump.at("shown") : "");
  std::string word;
  while (std::getline(in, word, ',')) words.push_back(word);
  return words;
}

// The live mark (orange) and the found mark, straight and diagonal, are one even band where the
// round caps meet the stretched bar: no see-through seam (OpenGL samples the sheet filtered).
TEST_P(GameRunOn, MarksShowNoSeamWhereTheCapsMeetTheBar) {
  seedProfile([](KeyValueStore& store) { store.setBoolForKey("tutorialEnabled", false); });
  play("game_scene_shot.txt");
  auto dump = readDump(file("board.txt"));
  BoardDump board = parseBoard(dump["board"]);
  ASSERT_TRUE(board.ok()) << dump["board"];
  // A straight and a diagonal word of those on show, swiped with the finger held at the end.
  std::vector<std::pair<Tile, Tile>> words;
  bool straight = false, diagonal = false;
  for (const std::string& word : shownWords(dump)) {
    Tile a, b;
    if (!findOnBoard(board, word, a, b)) continue;
    const bool slanted = a.x != b.x && a.y != b.y;
    if ((slanted && diagonal) || (!slanted && straight)) continue;
    (slanted ? diagonal : straight) = true;
    words.push_back({a, b});
  }
  // Lines of the live mark that need no word: along a row and along a diagonal.
  const std::pair<Tile, Tile> lines[] = {{{1, 8}, {6, 8}}, {{2, 1}, {7, 6}}};
  std::ostringstream text;
  text << "wait 3s\ntap-node mm_btnPlay\nwait 0.5s\nwait-play\nwait 1s\n";
  auto press = [&](std::pair<Tile, Tile> line, const std::string& shot) {
    const Point a = tilePoint(line.first), b = tilePoint(line.second);
    text << "down " << a.x << " " << a.y << "\nwait 1\nmove " << (a.x + b.x) / 2 << " " << (a.y + b.y) / 2
         << "\nwait 1\nmove " << b.x << " " << b.y << "\nwait 2\nscreenshot " << shot << "\nup " << b.x << " " << b.y
         << "\nwait 2s\n";
  };
  for (size_t i = 0; i < 2; ++i) press(lines[i], "line" + std::to_string(i) + ".png");
  for (size_t i = 0; i < words.size(); ++i) press(words[i], "word" + std::to_string(i) + ".png");
  text << "screenshot found.png\nquit\n";
  ScratchDir fresh;
  dir.write("marks.txt", text.str());
  std::filesystem::remove_all(data());
  seedProfile([](KeyValueStore& store) { store.setBoolForKey("tutorialEnabled", false); });
  play(file("marks.txt"));

  auto check = [&](const std::string& name, std::pair<Tile, Tile> line) {
    Image image(file(name));
    ASSERT_TRUE(image.ok()) << name;
    const Point a = tilePoint(line.first), b = tilePoint(line.second);
    // The seam measured 25-57; a letter seen through the mark gives up to 8.
    constexpr int kMostSpread = 12;
    EXPECT_LE(spreadAcrossJoint(image, a, b), kMostSpread) << name << " at the first tile";
    EXPECT_LE(spreadAcrossJoint(image, b, a), kMostSpread) << name << " at the last tile";
  };
  for (size_t i = 0; i < 2; ++i) check("line" + std::to_string(i) + ".png", lines[i]);
  for (size_t i = 0; i < words.size(); ++i) check("word" + std::to_string(i) + ".png", words[i]);
  for (size_t i = 0; i < words.size(); ++i) {
    SCOPED_TRACE("found mark " + std::to_string(i));
    check("found.png", words[i]);
  }
  Image live(file("line0.png"));
  if (live.ok()) keepShot(file("line0.png"), shotName("mark_live"));
}

// Found words stand out of the tiles (3 : 1 or more) in both schemes, and their letters read
// through the mark (3 : 1 or more).
TEST_P(GameRunOn, FoundMarksStandOutOfTheTilesAndTheirLettersReadThroughThem) {
  for (int scheme : {0, 1}) {
    SCOPED_TRACE(scheme ? "light" : "dark");
    std::filesystem::remove_all(data());
    seedProfile([&](KeyValueStore& store) {
      store.setBoolForKey("tutorialEnabled", false);
      store.setIntegerForKey("controlType", scheme);
    });
    play("game_found_shot.txt");
    Image image(file("found.png"));
    ASSERT_TRUE(image.ok());
    keepShot(file("found.png"), shotName(scheme ? "found_light" : "found_dark"));
    auto dump = readDump(file("found.txt"));
    BoardDump board = parseBoard(dump["board"]);
    ASSERT_TRUE(board.ok());
    Tile marked{-1, -1}, plain{-1, -1};
    for (int x = 0; x < 11; ++x)
      for (int y = 0; y < 11; ++y) (board.usage(x, y) > 0 ? marked : plain) = Tile{x, y};
    ASSERT_GE(marked.x, 0);
    ASSERT_GE(plain.x, 0);
    // Beside the letter, inside the tile.
    const Color3 mark = pixelNear(image, tilePoint(marked), 0, 19);
    const Color3 tile = pixelNear(image, tilePoint(plain), 0, 19);
    EXPECT_GE(contrast(mark, tile), 3.0) << "mark " << describe(mark) << " on tile " << describe(tile);
    double letter = 1;
    for (int dy = -10; dy <= 10; ++dy)
      for (int dx = -10; dx <= 10; ++dx)
        letter = std::max(letter, contrast(pixelNear(image, tilePoint(marked), dx, dy), mark));
    EXPECT_GE(letter, 3.0) << "the letter on the mark " << describe(mark);
  }
}

// The same scheme looks the same however it was reached: a board switched to a scheme in the
// settings and a board launched in it give the same pixels, both ways round.
TEST_P(GameRunOn, ASchemeSwitchedInTheSettingsLooksAsAFreshLaunchInIt) {
  for (int scheme : {1, 0}) {
    SCOPED_TRACE(scheme ? "to light" : "to dark");
    const std::string prefix = "wait 3s\ntap-node mm_btnPlay\nwait 0.5s\nwait-play\nwait 1s\nswipe-word 0\nwait 2s\n";
    dir.write("switch.txt", prefix + "key back\nwait 1s\ntap-node " + (scheme ? "st_lightColor" : "st_darkColor") +
                                "\nwait 0.5s\ntap-node st_btnCancel\nwait 2s\nscreenshot switched.png\nquit\n");
    dir.write("fresh.txt", prefix + "wait 2.5s\nscreenshot fresh.png\nquit\n");
    for (const char* run : {"switch.txt", "fresh.txt"}) {
      std::filesystem::remove_all(data());
      const int start = run == std::string("switch.txt") ? 1 - scheme : scheme;
      seedProfile([&](KeyValueStore& store) {
        store.setBoolForKey("tutorialEnabled", false);
        store.setIntegerForKey("controlType", start);
      });
      play(file(run));
    }
    Image switched(file("switched.png")), fresh(file("fresh.png"));
    ASSERT_TRUE(switched.ok() && fresh.ok());
    keepShot(file("switched.png"), shotName(scheme ? "switched_light" : "switched_dark"));
    keepShot(file("fresh.png"), shotName(scheme ? "fresh_light" : "fresh_dark"));
    // The board with its found mark; the background's drifting particles above it differ.
    std::string first;
    EXPECT_EQ(differentPixelsInRows(switched, fresh, 215, 850, first), 0) << "first at " << first;
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, GameRunOn, ::testing::ValuesIn(kRenderers),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
