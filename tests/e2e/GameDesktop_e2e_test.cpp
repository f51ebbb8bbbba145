// The real game in the `orvelle` binary as a desktop program: the scripts shown in docs/, assets
// from a relative folder, the controls that reach the desktop (the web page, the settings through
// the "Menu" text, the developer button), a resized window, an early quit, and the X server
// closing the display in the middle of a game.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "E2eSupport.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

constexpr Color3 kBackground{21, 38, 89};  // the letterbox bars

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GameDesktop : public ::testing::Test {
 protected:
  RunResult play(const std::string& script, std::vector<std::string> extra = {},
                 const std::map<std::string, std::optional<std::string>>& environment = {}) {
    std::vector<std::string> args{"--data-dir", dir.file("data"), "--seed",
                                  "7",          "--script",       dir.write("script.txt", script)};
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram(ORVELLE_PLAYER, args, dir, environment);
  }
  ScratchDir dir;
};

// Play with the tutorial off: the menu, then the game scene in play.
const std::string kToThePlay =
    "wait 3s\ntap-node mm_btnPlay\nwait 0.5s\nassert scene HelpScene\ntap 160 38\nwait-play\n";

/// The blocks of docs/*.md fenced as ```orvelle-script, each with the file it came from.
std::vector<std::pair<std::string, std::string>> docScripts() {
  std::vector<std::pair<std::string, std::string>> scripts;
  const std::regex block("```orvelle-script\n([\\s\\S]*?)```");
  for (const auto& entry : fs::directory_iterator(fs::path(ORVELLE_SOURCE_DIR) / "docs")) {
    if (entry.path().extension() != ".md") continue;
    const std::string text = readText(entry.path().string());
    for (std::sregex_iterator it(text.begin(), text.end(), block), end; it != end; ++it)
      scripts.emplace_back(entry.path().filename().string(), (*it)[1].str());
  }
  return scripts;
}

TEST_F(GameDesktop, EveryScriptShownInTheDocsRuns) {
  auto scripts = docScripts();
  ASSERT_FALSE(scripts.empty()) << "docs/player.md shows an example script";
  for (const auto& [file, script] : scripts) {
    SCOPED_TRACE(file + ":\n" + script);
    ScratchDir fresh;  // a first run each time
    RunResult result =
        runProgram(ORVELLE_PLAYER,
                   {"--data-dir", fresh.file("data"), "--seed", "7", "--script", fresh.write("s.txt", script)}, fresh);
    EXPECT_EQ(result.exitCode, 0) << result.err;
  }
}

TEST_F(GameDesktop, ARelativeAssetsFolderFindsEveryKindOfAsset) {
  // The menu loads levels, sheets, fonts, sounds and the particle effects of its title.
  const std::string relative = fs::relative(fs::path(ORVELLE_SOURCE_DIR) / "assets", dir.path()).string();
  ASSERT_EQ(relative.rfind("../", 0), 0u) << relative;
  RunResult result = play("wait 3s\nscreenshot menu.png\n", {"--assets", relative});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.errLines("not found").size(), 0u) << result.err;
  EXPECT_EQ(result.errLines("[particles]").size(), 0u) << result.err;
  EXPECT_TRUE(Image(dir.file("menu.png")).ok());
}

TEST_F(GameDesktop, TheGlobeButtonOpensTheWebPageOnTheDesktop) {
  // SDL_OpenURL hands the address to xdg-open: a stand-in on the PATH writes it down.
  const std::string bin = dir.file("bin");
  fs::create_directories(bin);
  const std::string opened = dir.file("opened.txt");
  std::ofstream(bin + "/xdg-open") << "#!/bin/sh\necho \"$1\" >> '" << opened << "'\n";
  fs::permissions(bin + "/xdg-open", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  RunResult result = play("wait 3s\ntap-node mm_btnQZ\nwait 1s\n", {}, {{"PATH", bin + ":" + (path ? path : "")}});
  EXPECT_EQ(result.exitCode, 0) << result.err;
  // The opener runs detached from the player: give it a moment.
  for (int i = 0; i < 50 && !fs::exists(opened); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(readText(opened), "https://orvelle.org/\n");
}

TEST_F(GameDesktop, TheMenuTextOpensTheSettingsAsTheGearDoes) {
  RunResult result =
      play(kToThePlay + "assert-node st_panel absent\ntap 250 18\nwait 1s\nassert-node st_panel shown\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

TEST_F(GameDesktop, TheDeveloperButtonShowsOnlyWithTheOption) {
  EXPECT_EQ(play(kToThePlay + "assert-node test_show hidden\n").exitCode, 0);
  RunResult developer = play(kToThePlay + "assert-node test_show shown\n", {"--developer"});
  EXPECT_EQ(developer.exitCode, 0) << developer.err;
}

TEST_F(GameDesktop, QuittingBeforeTheFirstFrameReleasesEverything) {
  // Under LeakSanitizer the objects made at launch and never drained failed this run.
  RunResult result = play("quit\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

/// An X server of its own (Xvfb) on a free display number; none when Xvfb is not installed, and
/// none in sanitizer runs (E2eSupport then picks the dummy video driver: Mesa's X drivers leak).
class XServer {
 public:
  XServer() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && std::string(driver) == "dummy") return;
    if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) return;
    for (int number = 90 + static_cast<int>(getpid() % 50); number < 200 && pid_ <= 0; ++number) {
      if (fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
      display_ = ":" + std::to_string(number);
      pid_ = fork();
      if (pid_ == 0) {
        int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", "800x1200x24", "-nolisten", "tcp", nullptr);
        _exit(127);
      }
      for (int i = 0; i < 100 && !ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!ready()) stop();
    }
  }
  ~XServer() { stop(); }
  bool running() const { return pid_ > 0; }
  const std::string& display() const { return display_; }
  bool ready() const { return fs::exists("/tmp/.X11-unix/X" + display_.substr(1)); }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

/// A menu picture of a window widened to 1000 × 960: 180 px bars either side of the 640 px design,
/// in the background colour, and the menu between them.
void expectLetterboxedMenu(const std::string& path) {
  Image wide(path);
  ASSERT_TRUE(wide.ok());
  EXPECT_EQ(wide.width(), 1000);
  EXPECT_EQ(wide.height(), 960);
  for (int x : {0, 90, 179, 820, 999})
    for (int y : {0, 480, 959}) EXPECT_PRED3(near, wide.pixel(x, y), kBackground, 2) << x << "," << y;
  for (int x : {181, 500, 818}) EXPECT_FALSE(near(wide.pixel(x, 900), kBackground, 30)) << x;
}

const std::string kWidenTheMenu = "wait 3s\nwindow 1000 960\nwait 2\nscreenshot wide.png\n";

TEST_F(GameDesktop, AWiderWindowShowsTheWholeDesignBetweenBars) {
  RunResult result = play(kWidenTheMenu);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  expectLetterboxedMenu(dir.file("wide.png"));
}

TEST_F(GameDesktop, AWiderRealWindowShowsTheWholeDesignBetweenBarsWithOpenGl) {
  // The offscreen driver keeps its OpenGL surface at the first size: a real window here.
  XServer x;
  if (!x.running()) GTEST_SKIP() << "no Xvfb (or a sanitizer run)";
  RunResult result =
      play(kWidenTheMenu, {}, {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x.display()}, {"SDL_RENDER_DRIVER", "opengl"}});
  ASSERT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.errLines("renderer opengl").size(), 1u) << result.err;
  expectLetterboxedMenu(dir.file("wide.png"));
  fs::create_directories(ORVELLE_E2E_SHOTS);
  fs::copy_file(dir.file("wide.png"), std::string(ORVELLE_E2E_SHOTS) + "/letterbox_opengl.png",
                fs::copy_options::overwrite_existing);
}

TEST_F(GameDesktop, TheXServerClosingTheDisplaySavesTheFoundWord) {
  XServer x;
  if (!x.running()) GTEST_SKIP() << "no Xvfb (or a sanitizer run)";
  // A word is found, then the game waits in a real window until the server goes away.
  const std::string script = kToThePlay + "swipe-word 0\nwait 1s\ndump-board found.txt\nwait 3600s\n";
  const std::string found = dir.file("found.txt");
  RunResult result;
  std::thread player([&] { result = play(script, {}, {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", x.display()}}); });
  for (int i = 0; i < 600 && !fs::exists(found); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(fs::exists(found)) << "the word was not found in time";
  // The window has the game's icon.
  std::string icon = dir.file("icon.txt");
  std::system(("DISPLAY=" + x.display() + " xprop -name Orvelle _NET_WM_ICON > " + icon + " 2>&1").c_str());
  x.stop();
  player.join();
  EXPECT_NE(readText(icon).find("Icon (128 x 128)"), std::string::npos) << readText(icon);
  EXPECT_EQ(result.errLines("the X server closed the display").size(), 1u) << result.err;
  std::smatch progress;
  const std::string dump = readText(found);
  ASSERT_TRUE(std::regex_search(dump, progress, std::regex("progress=1/")));
  std::string board = dump.substr(dump.find("board=") + 6);
  board = board.substr(0, board.find('\n'));
  EXPECT_EQ(storedString(dir.file("data"), "puzzleBoardString"), board) << "the board after the word is saved";
}

}  // namespace
