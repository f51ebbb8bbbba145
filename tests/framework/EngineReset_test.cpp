// Engine::reset gives a fresh engine in truth: the state kept outside the engine (the pool, the
// level loader's switches, the widget classes, the shuffles' caches, the search map) starts over.
#include <gtest/gtest.h>

#include <box2d/b2_world.h>

#include <sstream>
#include <string>

#include "AutoreleasePool.h"
#include "Engine.h"
#include "IntegerObject.h"
#include "LHWidgetProperties.h"
#include "LevelCustomClass.h"
#include "LevelLoader.h"
#include "MapSearchNode.h"
#include "Node.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "RefPtr.h"
#include "StringObject.h"

namespace {

std::string items(ObjectArray* array) {
  std::string text;
  for (size_t i = 0; i < array->count(); ++i) {
    if (auto* n = array->at<IntegerObject>(i)) text += std::to_string(n->getValue()) + " ";
    if (auto* s = array->at<StringObject>(i)) text += s->getString() + " ";
  }
  return text;
}

// What one engine's life shows, leaving behind what a game leaves: switches set, classes
// registered, a search map in place, an object pending in the pool.
std::string oneEngine(b2World* world) {
  static const int costs[4] = {1, 2, 3, 4};
  std::ostringstream seen;
  seen << "pending " << AutoreleasePool::shared().size() << "; stretch " << LevelLoader::isStretchingArt() << "; world "
       << (LevelLoader::activeWorld() != nullptr) << "; LHButton " << LevelCustomClass::isClassRegistered("LHButton")
       << "; map " << GetMap(1, 1) << "; ";
  RefPtr<LevelLoader> loader(LevelLoader::createFromString("{}", "first.plhs"));
  seen << "priority " << loader->defaultTouchPriority() << "; ";
  QZMath::setSeed(7);
  seen << "series " << items(QZMath::ShuffleSeriesStartAt(1, 6)) << "; grid "
       << items(QZMath::ShuffleMatrixStartXY(0, 2, 0, 1));

  LevelLoader::dontStretchArt();
  LevelLoader::setActiveWorld(world);
  registerLHWidgetProperties();
  SetSearchMap(SearchMap{costs, 2, 2});
  Node::create();  // autoreleased, not drained
  return seen.str();
}

TEST(EngineReset, TwoEnginesInARowBehaveIdentically) {
  b2World world(b2Vec2(0, -10));
  Engine::reset();
  const std::string first = oneEngine(&world);
  Engine::reset();
  const std::string second = oneEngine(&world);
  EXPECT_EQ(first, second);
  EXPECT_NE(first.find("pending 0; stretch 1; world 0; LHButton 0; map 999999; priority -1; "), std::string::npos)
      << first;
  Engine::reset();
}

}  // namespace
