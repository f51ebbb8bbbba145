// Level files: whatever loads is built under a node on a running scene, with its bodies in a
// world, run for a few frames (animations, paths, physics) and taken down again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include <box2d/b2_world.h>

#include "AutoreleasePool.h"
#include "Director.h"
#include "Engine.h"
#include "FileUtils.h"
#include "FuzzSupport.h"
#include "HeadlessRunner.h"
#include "LevelLoader.h"
#include "Node.h"
#include "RefPtr.h"
#include "Scene.h"
#include "SpriteFrameCache.h"

namespace {
HeadlessRunner& runner() {
  static HeadlessRunner* r = [] {
    auto* made = new HeadlessRunner();  // kept for the process
    Engine::get().director().setContentScaleFactor(2.0f);
    Engine::get().files().addSearchPath(std::string(ORVELLE_SOURCE_DIR) + "/tests/tilewright/fixtures");
    LevelLoader::setStretchArt(false);
    Engine::get().director().runWithScene(Scene::create());
    made->step();
    return made;
  }();
  return *r;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::setUpOnce();
  HeadlessRunner& run = runner();
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    auto world = std::make_unique<b2World>(b2Vec2(0, -10));
    RefPtr<LevelLoader> loader(LevelLoader::createFromString(text, "fuzz.plhs"));
    if (loader) {
      RefPtr<Node> parent(Node::create());
      Engine::get().director().getRunningScene()->addChild(parent.get());
      loader->addObjectsToWorld(world.get(), parent.get());
      for (int frame = 0; frame < 5; ++frame) {
        world->Step(1.0f / 60, 4, 2);
        run.step();
      }
      parent->removeFromParentAndCleanup(true);
      loader->removeAllPhysics();
    }
    loader.reset();
    AutoreleasePool::shared().drain();
  }
  Engine::get().frames().removeUnusedSpriteFrames();
  return 0;
}
