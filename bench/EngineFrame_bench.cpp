// One headless frame of a scene of 2 000 sprites, each running a repeating eased action.
#include <benchmark/benchmark.h>

#include "ActionEase.h"
#include "ActionInterval.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "GLView.h"
#include "HeadlessRunner.h"
#include "Scene.h"
#include "Sprite.h"
#include "Texture.h"

// Builds the scene once ahead of the timed loop, so that the figure covers repeated runner steps
// and not sprite creation.
static void BM_HeadlessFrame2000EasedSprites(benchmark::State& state) {
  HeadlessRunner runner;
  Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
  Engine::get().director().setContentScaleFactor(2.0f);
  Engine::get().files().addSearchPath(ORVELLE_SOURCE_DIR "/tests/engine/fixtures");
  Scene* scene = Scene::create();
  for (int i = 0; i < 2000; ++i) {
    Sprite* sprite = Sprite::create("dot.png");
    // The integer division picks the row of a 40 by 50 grid: sprite 1999 lands at (312, 441),
    // inside the 320 × 480 design area.
    sprite->setPosition(static_cast<float>(i % 40) * 8, static_cast<float>(i / 40) * 9);
    auto* there = EaseSineInOut::create(MoveBy::create(0.5f, Point(10, 5)));
    // Cancels the first move, so the endless repeat does not drift the sprites off their grid
    // places.
    auto* back = EaseSineInOut::create(MoveBy::create(0.5f, Point(-10, -5)));
    sprite->runAction(RepeatForever::create(Sequence::create({there, back})));
    scene->addChild(sprite);
  }
  Engine::get().director().runWithScene(scene);
  // An untimed step keeps first-frame work out of the measurement.
  runner.step();
  for (auto _ : state) runner.step();
  // Makes the reported rate count sprites, not frames; the 2000 must match the creation loop's
  // bound.
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_HeadlessFrame2000EasedSprites)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
