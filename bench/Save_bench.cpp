// One save of the game in progress, as the game makes it when a word is found: the whole profile
// of a player 40 levels in (the stored members, 97 achievement flags, the solved counts of 1 215
// pictures, scores, lists and a board) written atomically (temporary file, fsync, rename, fsync
// of the folder) into a fresh data folder.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine.h"
#include "Player.h"

namespace {

void BM_SaveOfAPlayedProfile(benchmark::State& state) {
  char folder[] = "/tmp/orvelle-save-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  setenv("ORVELLE_DATA_DIR", folder, 1);
  Engine::reset();
  Player::purgeSharedPlayer();
  Player* p = Player::sharedPlayer();
  p->gameMode = Player::kPuzzleMode;
  p->puzzleGameLevel = 40;
  p->totalHighScore = 123456;
  std::string board;
  for (int k = 0; k < 242; ++k) board += (k ? "~" : "") + std::string(k < 121 ? "W" : "1");
  p->puzzleBoardString = board;
  for (int row = 0; row < 97; row += 2) p->unlockAchievement(row);
  for (int id = 0; id < 1215; ++id) p->increseGallerySolved(id);
  for (int level = 1; level <= 40; ++level) p->saveLevelScore(level, 300 + level);
  p->saveSelectionAnchorList("014,304~130,304~043,014~043,130");
  p->saveGalleryList("18", "Total");
  for (auto _ : state) {
    p->puzzleLevelScore += 10;
    benchmark::DoNotOptimize(p->savePlayer());
  }
  state.counters["file_bytes"] =
      static_cast<double>(std::filesystem::file_size(std::string(folder) + "/UserDefault.json"));
  Player::purgeSharedPlayer();
  Engine::reset();
  std::filesystem::remove_all(folder);
  unsetenv("ORVELLE_DATA_DIR");
}
BENCHMARK(BM_SaveOfAPlayedProfile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
