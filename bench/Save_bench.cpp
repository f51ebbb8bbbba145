// One save of the game in progress, as the game makes it when a word is found: the whole profile
// of a player 40 levels in (the stored members, 97 achievement flags, the solved counts of 1 215
// pictures, scores, lists and a board) written atomically (temporary file, fsync, rename, fsync
// of the folder) into a fresh data folder. BM_SaveOnTheFrame is what the frame pays (the profile
// put into the store and the values copied for the writer thread); BM_SaveToTheDevice the whole
// save, waited for as the end of the frame does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine.h"
#include "Player.h"

namespace {

void runSaves(benchmark::State& state, bool onTheFrameOnly) {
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
    if (onTheFrameOnly) state.PauseTiming();
    Engine::get().finishBackgroundWrites();
    if (onTheFrameOnly) state.ResumeTiming();
  }
  state.counters["file_bytes"] =
      static_cast<double>(std::filesystem::file_size(std::string(folder) + "/UserDefault.json"));
  Player::purgeSharedPlayer();
  Engine::reset();
  std::filesystem::remove_all(folder);
  unsetenv("ORVELLE_DATA_DIR");
}
void BM_SaveOnTheFrame(benchmark::State& state) { runSaves(state, true); }
void BM_SaveToTheDevice(benchmark::State& state) { runSaves(state, false); }
BENCHMARK(BM_SaveOnTheFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SaveToTheDevice)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
