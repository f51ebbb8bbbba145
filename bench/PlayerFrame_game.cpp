// The whole-frame benchmark over the real game: the main menu with its marquee and particles,
// then the game scene in play (the board shown, waiting for a swipe). Each run keeps its saves in
// a fresh temporary folder (removed at exit) whose profile has the tutorial off, so that Play
// leads straight to the game scene and the user's own saves are never touched.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GameApplication.h"
#include "KeyValueStore.h"
#include "PlayerFrame.h"

namespace {

std::string makeDataDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orvelle-bench-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return "";
  std::string dir = buffer.data();
  KeyValueStore store(dir + "/UserDefault.json");
  store.setBoolForKey("tutorialEnabled", false);
  store.flush();
  return dir;
}

/// Set before main(), so that the player's store opens in it; every run (each renderer runs the
/// program anew) gets its own folder.
const std::string kDataDir = [] {
  std::string dir = makeDataDir();
  if (!dir.empty()) {
    setenv("ORVELLE_DATA_DIR", dir.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      if (const char* made = std::getenv("ORVELLE_DATA_DIR")) std::filesystem::remove_all(made, ignored);
    });
  }
  return dir;
}();

}  // namespace

std::unique_ptr<Application> makeBenchApplication() { return std::make_unique<GameApplication>(); }

std::vector<BenchScreen> benchScreens() {
  return {
      // The loading screen hands over to the menu; the marquee and the particles are running.
      {"main_menu", "wait 3s\nassert scene MainMenu\n"},
      // Play (the button's centre), the ready pause and the board sliding in.
      {"game_scene", "tap 160 160\nwait 0.5s\nassert scene GameBoard\nwait 4s\n"},
  };
}
