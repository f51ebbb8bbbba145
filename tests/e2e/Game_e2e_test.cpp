// End-to-end runs of the real game in the `orvelle` binary, offscreen: launch to the main menu,
// Play, a word found with a swipe, the saved board after a relaunch, back to the menu, a whole
// level, the settings dialog's scheme switch; pictures of
// the game scene in both colour schemes and two languages, and of the menu in both designs.
// The scripts live in tests/e2e/scripts; the game's debug commands (tap-node, wait-play,
// swipe-word, solve-level, dump-board) come from platform/sdl/GameScriptCommands.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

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

class GameRun : public ::testing::Test {
 protected:
  RunResult play(const std::string& scriptName, std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--data-dir", data(), "--seed", "7", "--script", script(scriptName)};
    args.insert(args.end(), extra.begin(), extra.end());
    RunResult result = runProgram(ORVELLE_PLAYER, args, dir);
    EXPECT_EQ(result.exitCode, 0) << scriptName << " stderr:\n" << result.err;
    return result;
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
};

TEST_F(GameRun, PlayFindAWordRelaunchToTheSavedBoardAndBackToTheMenu) {
  play("game_first_visit.txt");
  Image menu(file("menu.png"));
  Image game(file("game.png"));
  Image found(file("found.png"));
  ASSERT_TRUE(menu.ok() && game.ok() && found.ok());
  keepShot(file("menu.png"), "journey_menu.png");
  keepShot(file("found.png"), "journey_found.png");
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

TEST_F(GameRun, AJapaneseBoardComesBackAfterARelaunch) {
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

TEST_F(GameRun, TheSettingsDialogSwitchesToTheLightScheme) {
  seedProfile([](KeyValueStore& store) { store.setBoolForKey("tutorialEnabled", false); });
  play("game_settings_light.txt");
  Image dark(file("dark.png"));
  Image settings(file("settings.png"));
  Image light(file("light.png"));
  ASSERT_TRUE(dark.ok() && settings.ok() && light.ok());
  keepShot(file("settings.png"), "game_settings_dialog.png");
  keepShot(file("light.png"), "game_switched_light.png");
  {
    SCOPED_TRACE("before the switch");
    expectScheme(dark, false);
  }
  EXPECT_FALSE(settings.samePixels(dark)) << "the back key opens the dialog";
  {
    SCOPED_TRACE("after the switch");
    // The letters are given the scheme's colour both as fill and as node colour here, which
    // darkens them beyond a fresh launch's; only their hue is checked.
    expectScheme(light, true, false);
  }
  EXPECT_EQ(storedInt(data(), "controlType"), 1);
}

TEST_F(GameRun, AWholeLevelEndsInTheLevelOverDialogAndNextStartsTheSecond) {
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
  keepShot(file("levelover.png"), "game_level_over.png");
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

class GameSceneShot : public GameRun, public ::testing::WithParamInterface<SceneShot> {};

TEST_P(GameSceneShot, ShowsTheBoardInTheSchemeColours) {
  const SceneShot& shot = GetParam();
  seedProfile([&](KeyValueStore& store) {
    store.setIntegerForKey("SubGameMode", shot.language);
    store.setIntegerForKey("controlType", shot.scheme);
    store.setBoolForKey("tutorialEnabled", false);
  });
  play("game_scene_shot.txt");
  Image image(file("game.png"));
  ASSERT_TRUE(image.ok());
  keepShot(file("game.png"), std::string("game_") + shot.name + ".png");
  EXPECT_EQ(image.width(), 640);
  EXPECT_EQ(image.height(), 960);
  EXPECT_GT(image.distinctColours(), 200u);

  expectScheme(image, shot.scheme != 0);

  // The board holds letters of the language: ASCII capitals in English, other characters in Japanese.
  std::string board = readDump(file("board.txt"))["board"];
  ASSERT_FALSE(board.empty());
  size_t nonAscii = 0;
  for (unsigned char c : board) nonAscii += c >= 0x80;
  if (shot.language == 1) EXPECT_EQ(nonAscii, 0u);
  else EXPECT_GT(nonAscii, 100u);
}

INSTANTIATE_TEST_SUITE_P(Schemes, GameSceneShot,
                         ::testing::Values(SceneShot{"en_dark", 1, 0}, SceneShot{"en_light", 1, 1},
                                           SceneShot{"ja_dark", 4, 0}, SceneShot{"ja_light", 4, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameRun, MenuInBothDesigns) {
  for (bool tall : {false, true}) {
    SCOPED_TRACE(tall ? "tall" : "ordinary");
    play("menu_shot.txt", tall ? std::vector<std::string>{"--tall"} : std::vector<std::string>{});
    Image image(file("menu.png"));
    ASSERT_TRUE(image.ok());
    keepShot(file("menu.png"), tall ? "menu_tall.png" : "menu.png");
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

}  // namespace
