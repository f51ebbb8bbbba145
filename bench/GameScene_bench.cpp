// One headless frame (1/60 s) of the game scene during play: the board shown with its six
// pictures and the background ring, either idle or with a finger at work — words swiped letter by
// letter (a move every frame, found words scoring with their effects and pop-ups, pictures
// leaving and coming in) and, once one picture is left, lines that spell nothing fading out.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Director.h"
#include "Engine.h"
#include "FSM.h"
#include "GLView.h"
#include "Gallery.h"
#include "GameBoard.h"
#include "GameParams.h"
#include "HeadlessRunner.h"
#include "LevelLoader.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZMath.h"
#include "QZUtil.h"
#include "Scene.h"
#include "StringObject.h"

namespace {

// The store goes to a folder of its own, not the user's.
void useScratchStore() {
  static std::string folder = [] {
    char pattern[] = "/tmp/orvelle-bench-XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  setenv("ORVELLE_DATA_DIR", folder.c_str(), 1);
}

// A game scene waiting for touches at level 1 in the language, seeded.
GameBoard* startGame(HeadlessRunner& runner, int language) {
  Engine::get().director().setContentScaleFactor(2.0f);
  Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
  QZUtil::sharedManager()->transformationInit();
  LevelLoader::dontStretchArt();
  Player::purgeSharedPlayer();
  Player* player = Player::sharedPlayer();
  player->gameMode = Player::kPuzzleMode;
  player->subGameMode = language;
  player->setGameLevel(1);
  player->gameHints = 2;
  GameParams::sharedManager()->init();
  GameParams::sharedManager()->gameModeInitialized = 1;
  QZMath::ShuffleMatrixStartXY(0, 0, 0, 0);
  QZMath::ShuffleSeriesStartAt(0, 0);
  QZMath::setSeed(5);
  Scene* scene = GameBoard::scene();
  Engine::get().director().runWithScene(scene);
  runner.step();
  auto* board = dynamic_cast<GameBoard*>(scene->getChildren()[0]);
  runner.stepUntil([&] { return board->getFSM()->getCurrentStateName() == "fsmWaitForTouch"; }, 600);
  runner.stepSeconds(1.0f);  // the board and pictures in place
  return board;
}

// A finger that swipes one straight line a tile per frame, then lifts.
struct Finger {
  std::vector<Point> path;
  size_t next = 0;
  bool down = false;
};

void plan(GameBoard* board, Finger& finger, int& wrongLines) {
  finger = Finger();
  Gallery* gallery = board->getGallery();
  Point a, b;
  const bool word =
      gallery->picturesLeft() > 1 && gallery->shownCount() > 0 && board->locateWord(gallery->shownAt(0).word, &a, &b);
  if (!word) {
    // A line from the left edge that spells no picture's word (the board is checked on release).
    const int row = wrongLines++ % 11;
    a = Point(0, static_cast<float>(row));
    b = Point(1, static_cast<float>(row));
  }
  const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
  const int n = std::max(std::abs(static_cast<int>(b.x - a.x)), std::abs(static_cast<int>(b.y - a.y)));
  for (int k = 0; k <= n; ++k)
    finger.path.push_back(
        board->touchPointOfTile(Point(a.x + static_cast<float>(k * dx), a.y + static_cast<float>(k * dy))));
}

void frameWithFinger(HeadlessRunner& runner, GameBoard* board, Finger& finger, int& wrongLines) {
  if (finger.path.empty() || (!finger.down && finger.next >= finger.path.size())) plan(board, finger, wrongLines);
  if (!finger.down) {
    runner.touchDown(finger.path[0]);
    finger.down = true;
    finger.next = 1;
  } else if (finger.next < finger.path.size()) {
    runner.touchMove(finger.path[finger.next++]);
  } else {
    runner.touchUp(finger.path.back());
    finger.down = false;
  }
  runner.step();
}

}  // namespace

static void BM_GameSceneIdleFrame(benchmark::State& state) {
  useScratchStore();
  HeadlessRunner runner;
  startGame(runner, static_cast<int>(state.range(0)));
  for (auto _ : state) runner.step();
}
BENCHMARK(BM_GameSceneIdleFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

static void BM_GameSceneFrameWhileSwiping(benchmark::State& state) {
  useScratchStore();
  HeadlessRunner runner;
  GameBoard* board = startGame(runner, static_cast<int>(state.range(0)));
  Finger finger;
  int wrongLines = 0;
  for (auto _ : state) frameWithFinger(runner, board, finger, wrongLines);
  state.counters["picturesLeft"] = board->getGallery()->picturesLeft();
}
BENCHMARK(BM_GameSceneFrameWhileSwiping)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
