// Level sprites at run time: custom classes by tag, animations, path movement, touch observers,
// removal and collisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <box2d/b2_body.h>

#include "AutoreleasePool.h"
#include "Engine.h"
#include "LevelBatch.h"
#include "LevelSprite.h"
#include "LevelTestSupport.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ObjectArray.h"
#include "PropertyDictionary.h"
#include "SpriteFrameCache.h"
#include "TouchDispatcher.h"
#include "TouchInfo.h"

namespace {

// A custom sprite class as a widget writes one; it records what the loader did with it.
struct Widget : LevelSprite {
  static std::vector<std::string>* journal;
  static Widget* spriteWithDictionary(PropertyDictionary* d) { return createWithDictionary<Widget>(d); }
  static Widget* batchSpriteWithDictionary(PropertyDictionary* d, LevelBatch* b) {
    Widget* w = createWithDictionary<Widget>(d, b);
    if (w) w->batched = true;
    return w;
  }
  void postInit() override {
    // Built and set up from the file, not yet placed nor known to the loader.
    journal->push_back(getUniqueName() + (getParent() || getParentLoader() ? ":placed" : ":fresh") +
                       (batched ? ":batch" : ""));
  }
  bool batched = false;
};
std::vector<std::string>* Widget::journal = nullptr;

// Counts notifications and touches for the tests.
struct Listener : RefCounted {
  void ended(RefCounted* object) { objects.push_back(object); }
  void began(TouchInfo* info) {
    events.push_back("began " + info->getSprite()->getUniqueName());
    points.push_back(info->getPoint());
  }
  void moved(TouchInfo* info) { events.push_back("moved " + info->getSprite()->getUniqueName()); }
  void endedTouch(TouchInfo* info) { events.push_back("ended " + info->getSprite()->getUniqueName()); }
  std::vector<RefCounted*> objects;
  std::vector<std::string> events;
  std::vector<Point> points;
};

const char* kRuntimeLevel = R"({
  "sheets": ["tw.pshs"],
  "paths": [{"name": "line", "points": [[0, 0], [60, 0], [60, 30]], "duration": 1.5},
            {"name": "ring", "points": [[0, 0], [30, 0], [30, 30], [0, 30]], "duration": 0.5, "closed": true}],
  "layers": [{"name": "MAIN_LAYER",
    "sprites": [
      {"name": "w1", "tag": 1, "sheet": "tw.pshs", "frame": "tw_box", "position": [50, 50]},
      {"name": "plain", "tag": 2, "sheet": "tw.pshs", "frame": "tw_box", "position": [150, 50]},
      {"name": "bulb", "tag": 3, "sheet": "tw.pshs", "frame": "tw_bulbOff", "position": [10, 10],
       "animation": {"name": "blink", "repeat": 2}},
      {"name": "mover", "sheet": "tw.pshs", "frame": "tw_ball", "path": {"name": "line", "start": false}},
      {"name": "looper", "sheet": "tw.pshs", "frame": "tw_ball", "path": {"name": "ring", "loop": true, "start": false}}
    ],
    "batches": [{"name": "b", "sheet": "tw.pshs", "sprites": [{"name": "w2", "tag": 1, "frame": "tw_ball"}]}]}]
})";

class RuntimeLevel : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    Widget::journal = &journal;
    listener.reset(new Listener());
    listener->release();
    ASSERT_NE(load(kRuntimeLevel), nullptr);
    loader->customSpriteRegistry().registerCustomSpriteClass<Widget>(1);
    loader->addObjectsToWorld(makeWorld(), scene.get());
    runner.step();
  }
  void TearDown() override {
    Engine::get().notifications().removeAllObservers(listener.get());
    LevelTest::TearDown();
  }
  LevelSprite* sprite(const char* name) { return loader->spriteWithUniqueName(name); }
  std::vector<std::string> journal;
  RefPtr<Listener> listener;
};

TEST_F(RuntimeLevel, TagsWithACustomClassAreBuiltThroughItsFactoriesThenPostInit) {
  EXPECT_EQ(journal, (std::vector<std::string>{"w1:fresh", "w2:fresh:batch"}));
  EXPECT_NE(dynamic_cast<Widget*>(sprite("w1")), nullptr);
  EXPECT_NE(dynamic_cast<Widget*>(sprite("w2")), nullptr);
  EXPECT_EQ(dynamic_cast<Widget*>(sprite("plain")), nullptr);
  EXPECT_EQ(sprite("w1")->getParentLoader(), loader.get());
  EXPECT_EQ(loader->customSpriteRegistry().registeredTags(), std::vector<int>{1});
}

TEST_F(RuntimeLevel, AnimationStepsByItsDelayAndStopsAfterItsRepetitions) {
  LevelSprite* bulb = sprite("bulb");
  ASSERT_EQ(bulb->numberOfAnimationFrames(), 3);
  EXPECT_TRUE(bulb->isAnimationPlaying());
  std::vector<int> frames;
  for (int i = 0; i < 48; ++i) {  // 0.8 s at 0.1 s a frame
    frames.push_back(bulb->getAnimationFrame());
    runner.step();
  }
  // One step has already run in SetUp; 6 frames = two runs of the three frames, then it stops.
  EXPECT_EQ(frames[0], 0);
  EXPECT_EQ(frames[6], 1);
  EXPECT_EQ(frames[12], 2);
  EXPECT_EQ(frames[18], 0);
  EXPECT_EQ(frames[47], 2);
  EXPECT_FALSE(bulb->isAnimationPlaying());
  EXPECT_TRUE(bulb->isFrameDisplayed(Engine::get().frames().spriteFrameByName("tw_ball")));

  bulb->setAnimationFrame(1);
  EXPECT_TRUE(bulb->isFrameDisplayed(Engine::get().frames().spriteFrameByName("tw_bulbOn")));
  LogCapture log;
  bulb->setAnimationFrame(3);
  EXPECT_EQ(bulb->getAnimationFrame(), 1);
  EXPECT_TRUE(log.contains("animation frame 3 out of range"));
  EXPECT_FALSE(bulb->prepareAnimationNamed("nope", "tw.pshs"));
  EXPECT_TRUE(log.contains("no animation nope in sheet tw.pshs"));
}

TEST_F(RuntimeLevel, PathMovementRunsAtConstantSpeedAndPostsItsEndOnce) {
  Engine::get().notifications().addObserver(listener.get(), selector_object(Listener::ended),
                                            kLevelSpritePathMovementEnded);
  LevelSprite* mover = sprite("mover");
  mover->startPathMovement();
  EXPECT_EQ(mover->getPosition(), Point(0, 0));
  runner.step(60);  // 1 s of 1.5 s: 60 of the 90 points
  EXPECT_NEAR(mover->getPositionX(), 60, 1e-3);
  EXPECT_NEAR(mover->getPositionY(), 0, 1e-3);
  EXPECT_TRUE(listener->objects.empty());
  runner.step(15);
  EXPECT_NEAR(mover->getPositionY(), 15, 1e-3);
  runner.step(15);
  EXPECT_EQ(mover->getPosition(), Point(60, 30));
  runner.step(60);
  ASSERT_EQ(listener->objects.size(), 1u);
  EXPECT_EQ(listener->objects[0], mover);
  EXPECT_FALSE(mover->isPathMoving());

  // A looping movement on a closed path goes round and never ends.
  LevelSprite* looper = sprite("looper");
  loader->startAllPaths();
  EXPECT_TRUE(looper->isPathMoving());
  runner.step(15);  // 0.25 s of 0.5 s: half way round the 120-point square
  EXPECT_NEAR(looper->getPositionX(), 30, 1e-3);
  EXPECT_NEAR(looper->getPositionY(), 30, 1e-3);
  runner.step(22);  // 0.6167 s: past the start again, 28 points along the first side
  EXPECT_NEAR(looper->getPositionX(), 28, 1e-2);
  EXPECT_NEAR(looper->getPositionY(), 0, 1e-3);
  runner.step(120);
  EXPECT_EQ(std::count(listener->objects.begin(), listener->objects.end(), looper), 0);
  EXPECT_TRUE(looper->isPathMoving());
}

TEST_F(RuntimeLevel, APausedLoaderFreezesPathsAndAnimations) {
  LevelSprite* mover = sprite("mover");
  LevelSprite* bulb = sprite("bulb");
  mover->startPathMovement();
  runner.step(30);
  Point at = mover->getPosition();
  int frame = bulb->getAnimationFrame();
  loader->setPaused(true);
  EXPECT_TRUE(loader->isPaused());
  runner.step(40);
  EXPECT_EQ(mover->getPosition(), at);
  EXPECT_EQ(bulb->getAnimationFrame(), frame);
  loader->setPaused(false);
  runner.step(10);
  EXPECT_GT(mover->getPositionX(), at.x);
}

TEST_F(RuntimeLevel, TouchObserversTakeTouchesByPriorityAndSwallowing) {
  // Two overlapping 16 x 16 sprites around (50, 50).
  LevelSprite* low = sprite("w1");
  LevelSprite* high = sprite("plain");
  high->setPosition(Point(52, 50));
  Listener* l = listener.get();
  low->registerTouchBeganObserver(l, &Listener::began);
  low->registerTouchMovedObserver(l, &Listener::moved);
  low->registerTouchEndedObserver(l, &Listener::endedTouch);
  high->registerTouchBeganObserver(l, &Listener::began);
  high->registerTouchEndedObserver(l, &Listener::endedTouch);
  low->setTouchPriority(-5);
  high->setTouchPriority(-3);

  // Not swallowing: both claim, the lower priority first.
  runner.touchDown(Point(51, 51));
  runner.touchMove(Point(52, 52));
  runner.touchUp(Point(70, 90));  // the end goes to the claimers wherever it is
  EXPECT_EQ(l->events, (std::vector<std::string>{"began w1", "began plain", "moved w1", "ended w1", "ended plain"}));
  EXPECT_EQ(l->points[0], Point(51, 51));

  // Swallowing: the first claimer keeps the touch; a hidden sprite still claims it.
  l->events.clear();
  low->setSwallowTouches(true);
  low->setVisible(false);
  runner.tap(Point(51, 51));
  EXPECT_EQ(l->events, (std::vector<std::string>{"began w1", "ended w1"}));

  // A touch beginning outside the sprite is not claimed.
  l->events.clear();
  runner.tap(Point(100, 100));
  EXPECT_TRUE(l->events.empty());

  // Priorities swapped: now the other sprite is first.
  l->events.clear();
  high->setTouchPriority(-9);
  runner.tap(Point(51, 51));
  EXPECT_EQ(l->events.front(), "began plain");

  // Without observers the sprite takes no touches.
  l->events.clear();
  low->removeTouchObserver();
  high->removeTouchObserver();
  EXPECT_FALSE(Engine::get().touch().hasDelegate(low));
  runner.tap(Point(51, 51));
  EXPECT_TRUE(l->events.empty());
}

TEST_F(RuntimeLevel, HitTestFollowsTheSpritesTransform) {
  LevelSprite* s = sprite("plain");  // 16 x 16 at (150, 50)
  EXPECT_TRUE(s->isTouchedAtPoint(Point(157, 57)));
  EXPECT_FALSE(s->isTouchedAtPoint(Point(159, 50)));
  s->setRotation(45);
  EXPECT_TRUE(s->isTouchedAtPoint(Point(160, 50)));  // a corner now points right
  EXPECT_FALSE(s->isTouchedAtPoint(Point(157, 57)));
  s->setVisible(false);
  EXPECT_TRUE(s->isTouchedAtPoint(Point(150, 50)));
}

TEST_F(RuntimeLevel, SpritesOffStageTakeNoTouches) {
  LevelSprite* s = sprite("plain");
  s->registerTouchBeganObserver(listener.get(), &Listener::began);
  EXPECT_TRUE(Engine::get().touch().hasDelegate(s));
  RefPtr<LevelSprite> keep(s);
  Node* parent = s->getParent();
  s->removeFromParentAndCleanup(false);
  EXPECT_FALSE(Engine::get().touch().hasDelegate(s));
  parent->addChild(s);
  EXPECT_TRUE(Engine::get().touch().hasDelegate(s));
}

TEST_F(RuntimeLevel, CreatedSpritesGetUniqueNamesAndRemovalFreesEverything) {
  LevelSprite* a = loader->createSpriteWithName("tw_bulbOn", "tw", "tw.pshs");
  LevelSprite* b = loader->createSpriteWithName("tw_bulbOn", "tw", "tw.pshs");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getUniqueName(), "tw_bulbOn");
  EXPECT_EQ(b->getUniqueName(), "tw_bulbOn_2");
  EXPECT_EQ(a->getImageName(), "tw_bulbOn");
  EXPECT_EQ(a->getSheetFile(), "tw.pshs");
  EXPECT_EQ(a->getParentLoader(), loader.get());
  EXPECT_EQ(a->getContentSize(), Size(16, 16));
  EXPECT_EQ(a->getTouchPriority(), loader->defaultTouchPriority());
  EXPECT_EQ(loader->spriteWithUniqueName("tw_bulbOn_2"), b);
  {
    LogCapture log;
    EXPECT_EQ(loader->createSpriteWithName("x", "nope", "nope.pshs"), nullptr);
    EXPECT_TRUE(log.contains("sheet file nope.pshs: missing or unreadable"));
    // The line names the sprite and the sheet (its format once read an argument never passed).
    EXPECT_TRUE(log.contains(": no sprite x made: sheet nope.pshs cannot be read"));
  }

  scene->addChild(a);
  a->registerTouchBeganObserver(listener.get(), &Listener::began);
  a->setUniqueName("renamed");
  EXPECT_EQ(loader->spriteWithUniqueName("renamed"), a);
  EXPECT_EQ(loader->spriteWithUniqueName("tw_bulbOn"), nullptr);
  RefPtr<LevelSprite> keep(a);
  a->removeSelf();
  EXPECT_EQ(a->getParent(), nullptr);
  EXPECT_EQ(a->getParentLoader(), nullptr);
  EXPECT_EQ(loader->spriteWithUniqueName("renamed"), nullptr);
  EXPECT_FALSE(Engine::get().touch().hasDelegate(a));
  EXPECT_EQ(keep->retainCount(), 2u);  // ours and the autorelease pool's
}

TEST_F(RuntimeLevel, EveryLoaderPutsItsSpritesAheadOfTheLoadersBefore) {
  RefPtr<LevelLoader> later(LevelLoader::createFromString(R"({"sprites": [{"name": "d"}]})", "dialog.plhs"));
  EXPECT_EQ(later->defaultTouchPriority(), loader->defaultTouchPriority() - 1);
  RefPtr<LevelLoader> fixed(LevelLoader::createFromString(R"({"touchPriority": 4})", "fixed.plhs"));
  EXPECT_EQ(fixed->defaultTouchPriority(), 4);
}

const char* kCollisionLevel = R"({
  "layers": [{"name": "MAIN_LAYER", "sprites": [
    {"name": "ball", "tag": 7, "size": [10, 10], "position": [100, 40], "body": {"type": "dynamic", "fixtures": [{"shape": "circle"}]}},
    {"name": "floor", "tag": 8, "size": [200, 10], "position": [100, 10], "body": {}}
  ]}]})";

TEST_F(LevelTest, CollisionCallbacksSeeTheSpritesAndMayRemoveThem) {
  ASSERT_NE(load(kCollisionLevel), nullptr);
  loader->addObjectsToWorld(makeWorld(), scene.get());
  loader->useLevelCollisionHandling();
  std::vector<std::string> seen;
  loader->collisions().registerBeginCollision(8, 7, [&](const LevelContact& c) {
    seen.push_back(c.spriteA->getUniqueName() + "+" + c.spriteB->getUniqueName());
    c.spriteB->removeSelf();  // inside the step: the body goes later
  });
  for (int i = 0; i < 120 && seen.empty(); ++i) world->Step(1.0f / 60, 8, 8);
  EXPECT_EQ(seen, std::vector<std::string>{"floor+ball"});
  EXPECT_EQ(loader->spriteWithUniqueName("ball"), nullptr);
  EXPECT_EQ(world->GetBodyCount(), 2);  // still there during the step
  runner.step();
  EXPECT_EQ(world->GetBodyCount(), 1);
  for (int i = 0; i < 10; ++i) world->Step(1.0f / 60, 8, 8);
  EXPECT_EQ(seen.size(), 1u);
}

// The last reference to the loader goes inside a collision callback: the world still calls the
// loader's contact listener for that contact, and the loader must not stay with the scheduler.
TEST_F(LevelTest, ALoaderReleasedInsideACollisionCallbackLeavesNothingBehind) {
  ASSERT_NE(load(kCollisionLevel), nullptr);
  loader->addObjectsToWorld(makeWorld(), scene.get());
  loader->useLevelCollisionHandling();
  bool hit = false;
  loader->collisions().registerBeginCollision(8, 7, [&](const LevelContact& c) {
    hit = true;
    c.spriteB->removeSelf();            // a body waits for the end of the step
    AutoreleasePool::shared().drain();  // the pool's reference from create
    loader.reset();                     // the last one
  });
  for (int i = 0; i < 120 && !hit; ++i) world->Step(1.0f / 60, 8, 8);
  ASSERT_TRUE(hit);
  EXPECT_EQ(world->GetBodyCount(), 2) << "the bodies stay with the world";
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext())
    EXPECT_EQ(body->GetUserData().pointer, 0u) << "no body points at a sprite any more";
  runner.step(3);  // no flush of the gone loader's bodies is called
  for (int i = 0; i < 10; ++i) world->Step(1.0f / 60, 8, 8);
}

}  // namespace
