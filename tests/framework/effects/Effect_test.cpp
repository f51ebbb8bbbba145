// The effect library: the two scene transitions (grid, mask, timing, callback), the shake, and
// the short-lived effects, each of which must leave nothing behind.
#include <gtest/gtest.h>

#include <box2d/b2_world.h>

#include <memory>
#include <vector>

#include "ActionInterval.h"
#include "EffectTestSupport.h"
#include "LabelBMFont.h"
#include "LevelSprite.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZEffect.h"
#include "StringObject.h"

namespace {

// A node whose member function the effects call.
struct Target : Node {
  // The new node belongs to the autorelease pool, so whoever calls this must retain it before the
  // pool is drained; the fixture does so with its RefPtr.
  static Target* make() {
    auto* t = new Target();
    t->autorelease();
    return t;
  }
  // Notes how often the effect called back and how opaque the mask was at that moment. The front
  // child is taken for the mask, so the value means something when the call comes before the mask
  // is removed. With no children the old value stays.
  void reached() {
    ++calls;
    if (!getChildren().empty()) maskOpacity = getChildren().front()->getOpacity();
  }
  int calls = 0;
  // Outside the opacity range 0 to 255, so a call that found no child can't pass for a transparent
  // mask.
  int maskOpacity = -1;
};

// Gives each test a node in the running scene to hang effects on. What an effect leaves behind
// then shows as children or running actions of that node.
class Effects : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    target.reset(Target::make());
    scene->addChild(target.get());
  }
  // The target leaves the scene and is released first, while the scene, the engine and the pool
  // that the base class cleans up are still there.
  void TearDown() override {
    target->removeFromParent();
    target.reset();
    EffectTest::TearDown();
  }
  // Collects the grid lines in child order, which puts the nine vertical ones before the
  // horizontal ones, so index 8 is the last vertical line. The pointers aren't retained: ask again
  // after stepping, since lines remove themselves.
  std::vector<LevelSprite*> lines() const {
    std::vector<LevelSprite*> found;
    for (Node* child : target->getChildren())
      if (auto* sprite = dynamic_cast<LevelSprite*>(child); sprite && sprite->getImageName() == "gp_greenLine")
        found.push_back(sprite);
    return found;
  }
  // Null once the mask has been removed, which the tests use to time its end.
  LevelSprite* mask() const {
    for (Node* child : target->getChildren())
      if (auto* sprite = dynamic_cast<LevelSprite*>(child); sprite && sprite->getImageName() == "fixPt") return sprite;
    return nullptr;
  }
  RefPtr<Target> target;
};

// On the 320 × 480 design a spacing of 32 gives 320 / 32 − 1 = 9 inner vertical lines and 480 / 32
// − 1 = 14 inner horizontal ones; the screen edges get none. The mask sits at the centre, (160,
// 240).
TEST_F(Effects, ExitGridDrawsLinesEvery32PointsOverAnInvisibleMask) {
  QZEffect::sharedManager()->sceneExitEffectWithTarget(target.get(), nullptr);
  LevelSprite* m = mask();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->getPosition(), Point(160, 240));
  EXPECT_EQ(m->getScaleX(), 17.0f);
  EXPECT_EQ(m->getScaleY(), 30.0f);
  EXPECT_EQ(m->getColor(), Color3(0, 0, 0));
  EXPECT_EQ(m->getZOrder(), 90);

  std::vector<Point> vertical, horizontal;
  for (LevelSprite* line : lines()) {
    EXPECT_EQ(line->getOpacity(), 0);
    EXPECT_EQ(line->getAnchorPoint(), Point(0.5f, 0));
    EXPECT_EQ(line->getScaleX(), 2.0f);
    (line->getRotation() == 90 ? horizontal : vertical).push_back(line->getPosition());
  }
  ASSERT_EQ(vertical.size(), 9u);
  for (size_t i = 0; i < vertical.size(); ++i) EXPECT_EQ(vertical[i], Point(32.0f * (i + 1), 0));
  ASSERT_EQ(horizontal.size(), 14u) << "y = 448 down to 32";
  for (size_t i = 0; i < horizontal.size(); ++i) EXPECT_EQ(horizontal[i], Point(0, 448.0f - 32 * i));

  // Lines light up 0.15 s apart: the ninth vertical one (delay 1.2 s) is still dark at 1.15 s.
  runner.stepSeconds(1.15f);
  EXPECT_GT(lines()[0]->getOpacity(), 250);
  EXPECT_EQ(lines()[8]->getOpacity(), 0);
}

TEST_F(Effects, ExitWithoutCallbackRemovesEverythingOnTime) {
  QZEffect::sharedManager()->sceneExitEffectWithTarget(target.get(), nullptr);
  // 9 vertical lines, 14 horizontal lines and the mask.
  ASSERT_EQ(target->getChildrenCount(), 24u);
  // The lines with delay 0 end at 3.2 s and the next pair at 0.15 + 3.2 = 3.35 s, so at 3.25 s
  // exactly two of the 23 are gone.
  runner.stepSeconds(3.25f);
  EXPECT_EQ(lines().size(), 21u) << "the first vertical and horizontal lines (delay 0) go after 3.2 s";
  // stepSeconds moves on from the current time, so the difference is passed to arrive at 4.95 s,
  // just before the mask is due to go.
  runner.stepSeconds(4.95f - 3.25f);
  EXPECT_NE(mask(), nullptr);
  EXPECT_EQ(mask()->getOpacity(), 255) << "black from 2 s on";
  runner.stepSeconds(0.1f);
  EXPECT_EQ(mask(), nullptr) << "the mask goes 5 s after the start";
  runner.stepSeconds(0.15f);  // the last horizontal line: delay 13 × 0.15 s + 3.2 s = 5.15 s
  EXPECT_EQ(target->getChildrenCount(), 0u);
  EXPECT_EQ(target->calls, 0);
}

TEST_F(Effects, ExitCallsTheTargetWhenTheScreenIsBlack) {
  QZEffect::sharedManager()->sceneExitEffectWithTarget(target.get(), selector_void(Target::reached));
  // The call is due 2 s after the start. Stopping at 1.95 s and again at 2.05 s brackets it.
  runner.stepSeconds(1.95f);
  EXPECT_EQ(target->calls, 0);
  runner.stepSeconds(0.1f);
  EXPECT_EQ(target->calls, 1);
  EXPECT_EQ(target->maskOpacity, 255);
  // Brings the time to 5.25 s, past the last line's end at 5.15 s, to show that the call isn't
  // repeated and that a callback doesn't hold up the removal.
  runner.stepSeconds(3.2f);
  EXPECT_EQ(target->calls, 1);
  EXPECT_EQ(target->getChildrenCount(), 0u);
}

TEST_F(Effects, EntryFadesAnOpaqueGridAwayThenCalls) {
  QZEffect::sharedManager()->sceneEnterEffectWithTarget(target.get(), selector_void(Target::reached));
  ASSERT_NE(mask(), nullptr);
  EXPECT_EQ(mask()->getOpacity(), 255);
  for (LevelSprite* line : lines()) EXPECT_EQ(line->getOpacity(), 255);
  // The next pair of lines lasts until 0.15 + 0.2 = 0.35 s, so at 0.25 s 23 − 2 = 21 remain.
  runner.stepSeconds(0.25f);
  EXPECT_EQ(lines().size(), 21u) << "the first vertical and horizontal lines fade in 0.2 s and go";
  runner.stepSeconds(2.05f - 0.25f);
  EXPECT_EQ(target->calls, 1);
  // Recorded inside the callback, when the mask had faded out completely but was still a child of
  // the target.
  EXPECT_EQ(target->maskOpacity, 0);
  EXPECT_EQ(mask(), nullptr) << "removed right after the call";
  runner.stepSeconds(0.2f);  // the last line: delay 1.95 s + 0.2 s
  EXPECT_EQ(target->getChildrenCount(), 0u);
}

TEST_F(Effects, ANullTargetIsLoggedAndBuildsNothing) {
  LogCapture log;
  QZEffect::sharedManager()->sceneExitEffectWithTarget(nullptr, nullptr);
  QZEffect::sharedManager()->sceneEnterEffectWithTarget(nullptr, nullptr);
  QZEffect::sharedManager()->callFuncWithDelay(nullptr, nullptr, 1);
  // Three calls, three messages: every entry point has to check the target before it builds
  // anything.
  EXPECT_EQ(log.count("Target can't be NULL"), 3);
}

TEST_F(Effects, ShakeMakesElevenMovesAndEndsAtTheOrigin) {
  // A position away from the origin, to show that the shake doesn't keep it: the node jumps to (0,
  // 0) at once, even before the delay is over, and ends there too.
  target->setPosition(Point(7, 9));
  QZEffect::sharedManager()->shakeScreen(target.get(), 6, 0.5f, 0.2f);
  EXPECT_EQ(target->getPosition(), Point(0, 0));
  auto* shake = dynamic_cast<Sequence*>(target->getActionByTag(QZEffect::kShakeActionTag));
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->getActions().size(), 1u + 11u + 1u) << "delay, 11 moves, back to (0, 0)";
  // The 0.2 s delay plus eleven moves of 0.05 s come to 0.75 s, or 45 frames.
  EXPECT_NEAR(shake->getDuration(), 0.2f + 11 * 0.05f, 1e-5);
  bool moved = false;
  // 40 frames stay inside those 45, so both limits are checked while the shake is on. The ten
  // frames after the loop carry it past its end.
  for (int frame = 0; frame < 40; ++frame) {
    runner.step();
    EXPECT_LE(std::abs(target->getPositionX()), 6.0f);
    EXPECT_LE(std::abs(target->getPositionY()), 6.0f);
    moved = moved || target->getPosition() != Point(0, 0);
  }
  EXPECT_TRUE(moved);
  runner.step(10);
  EXPECT_EQ(target->getPosition(), Point(0, 0));
  EXPECT_EQ(target->numberOfRunningActions(), 0u);
}

TEST_F(Effects, ASecondShakeReplacesTheFirst) {
  QZEffect::sharedManager()->shakeScreen(target.get(), 10, 2, 0);
  runner.step(10);
  QZEffect::sharedManager()->shakeScreen(target.get(), 4, 0.1f, 0);
  EXPECT_EQ(target->getPosition(), Point(0, 0));
  EXPECT_EQ(target->numberOfRunningActions(), 1u);
  // Long enough for the 0.1 s shake but far short of the first one's 2 s. Had the first merely
  // been covered up, it would still be running here.
  runner.stepSeconds(0.2f);
  EXPECT_EQ(target->getPosition(), Point(0, 0));
  EXPECT_EQ(target->numberOfRunningActions(), 0u) << "the long shake does not come back";
}

TEST_F(Effects, ShortLivedEffectsLeaveNothingBehind) {
  QZEffect* fx = QZEffect::sharedManager();
  struct Case {
    const char* name;
    std::function<void()> start;
    float lifetime;  // seconds after which nothing may be left
    bool exact;      // and not before (particle lives vary)
  };
  const Case cases[] = {
      {"showPopUpScore", [&] { fx->showPopUpScore(target.get(), Point(100, 100), 120, 0.3f); }, 0.3f + 1.4f, true},
      {"tileDestory", [&] { fx->tileDestory(target.get(), Point(50, 50)); }, 2.0f, false},
      {"bomb", [&] { fx->bomb(target.get(), Point(50, 50)); }, 2.5f, false},
      {"effectSuper", [&] { fx->effectSuper(target.get(), Point(60, 200)); }, 1.1f, true},
      {"shootLaserOnNode short", [&] { fx->shootLaserOnNode(target.get(), Point(0, 0), Point(30, 40), 0.2f, 0.5f); },
       0.7f, true},
      {"shootLaserOnNode long", [&] { fx->shootLaserOnNode(target.get(), Point(0, 0), Point(0, 200), 0.1f, 1); }, 1.1f,
       true},
      {"lightning", [&] { fx->lightning(target.get(), Point(10, 10), Point(100, 300), 0.2f, 0.5f); }, 0.7f, true},
      {"wormHole", [&] { fx->wormHole(target.get(), Point(160, 240), 0.5f); }, 0.5f + 3.8f, true},
      {"gemDust", [&] { fx->gemDust(target.get(), Point(20, 20), Point(300, 400)); }, 5.0f, true},
  };
  LogCapture log;
  for (const Case& c : cases) {
    c.start();
    EXPECT_GT(target->getChildrenCount(), 0u) << c.name;
    runner.stepSeconds(c.lifetime - 0.05f);
    if (c.exact) EXPECT_GT(target->getChildrenCount(), 0u) << c.name << " is still on";
    runner.stepSeconds(0.1f);
    EXPECT_EQ(target->getChildrenCount(), 0u) << c.name;
    // Clears what a failed case left behind, so that one failure doesn't spread to the cases after
    // it.
    target->removeAllChildren();
  }
  EXPECT_FALSE(log.contains("not found")) << "every file the effects name is in the assets";
}

TEST_F(Effects, PopUpScoreShowsTheNumberAndRises) {
  QZEffect::sharedManager()->showPopUpScore(target.get(), Point(100, 100), 250, 0.5f);
  auto* label = dynamic_cast<LabelBMFont*>(target->getChildren().front());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), "250");
  EXPECT_EQ(label->getZOrder(), 999);
  EXPECT_FALSE(label->isVisible());
  EXPECT_EQ(label->getScaleX(), 1.8f);
  // Just past the 0.5 s delay, when the label has become visible.
  runner.stepSeconds(0.55f);
  EXPECT_TRUE(label->isVisible());
  // Now at 1.55 s, before the label's end at 0.5 + 1.4 = 1.9 s, so the pointer taken at the start
  // is still valid. The label has risen from y = 100 to 150.
  runner.stepSeconds(1.0f);
  EXPECT_NEAR(label->getPositionY(), 150, 0.01f);
  EXPECT_LT(label->getScaleX(), 1.8f);
}

TEST_F(Effects, LaserBeyondItsLengthTravelsThenShrinksIntoTheEnd) {
  // 64-point beam, 200 points to go in 1 s: grows for 0.242 s, travels 136 points, shrinks.
  QZEffect::sharedManager()->shootLaserOnNode(target.get(), Point(0, 0), Point(0, 200), 0, 1);
  auto* laser = dynamic_cast<LevelSprite*>(target->getChildren().front());
  ASSERT_NE(laser, nullptr);
  EXPECT_EQ(laser->getRotation(), 0.0f) << "pointing up, toward the end";
  EXPECT_EQ(laser->getScaleY(), 0.0f);
  // Growing and shrinking each take 64 of 200 + 64 = 264 points, or 0.242 s, and the travel
  // between them 136 / 264 = 0.515 s. At 0.25 s the beam is therefore fully grown and has just
  // begun to travel.
  runner.stepSeconds(0.25f);
  EXPECT_EQ(laser->getScaleY(), 1.0f) << "full length";
  // At 0.8 s the travel is over (0.242 + 0.515 = 0.758 s) and the beam is shrinking. It is now
  // anchored at the end point and turned by 180°, so that it shrinks toward the end rather than
  // back to the start.
  runner.stepSeconds(0.55f);
  EXPECT_EQ(laser->getPosition(), Point(0, 200));
  EXPECT_EQ(laser->getRotation(), 180.0f) << "turned back toward the start";
  EXPECT_GT(laser->getScaleY(), 0.0f);
}

// The node's own scale, 0.8, is the goal: the effect remembers it, sets the node to 0 and grows it
// back. The largest scale of all frames is kept, because a brief overshoot wouldn't show in the
// final value.
TEST_F(Effects, BounceScaleGrowsToTheScaleWithoutOvershoot) {
  target->setScale(0.8f);
  target->setVisible(false);
  QZEffect::sharedManager()->easeBounceScale(target.get(), 0.1f);
  EXPECT_EQ(target->getScaleX(), 0.0f);
  float top = 0;
  for (int frame = 0; frame < 30; ++frame) {
    runner.step();
    top = std::max(top, target->getScaleX());
  }
  EXPECT_TRUE(target->isVisible());
  EXPECT_EQ(target->getScaleX(), 0.8f);
  EXPECT_LE(top, 0.8f);

  QZEffect::sharedManager()->easeBounceScaleReverse(target.get(), 0);
  runner.stepSeconds(0.25f);
  EXPECT_FALSE(target->isVisible());
  // The scale must come back after hiding, since the growing effect takes its goal from the node;
  // a node left at 0 would have nothing to grow to.
  EXPECT_EQ(target->getScaleX(), 0.8f) << "hidden, then its scale restored";
}

TEST_F(Effects, PopDownAndSlideMoveLevelSpritesBackIntoPlace) {
  // Declared before the loader so that it is destroyed after it: the sprites' bodies live in this
  // world.
  b2World world(b2Vec2(0, -10));
  RefPtr<LevelLoader> loader(LevelLoader::createFromString(
      R"({"sprites": [{"name": "fx_a", "sheet": "mm.pshs", "frame": "mm_bulbOff", "position": [100, 200]},
                      {"name": "fx_b", "sheet": "mm.pshs", "frame": "mm_bulbOff", "position": [150, 200]}]})",
      "fx_move.plhs"));
  ASSERT_TRUE(loader);
  loader->addObjectsToWorld(&world, target.get());
  RefPtr<ObjectArray> names(ObjectArray::create());
  // The unknown name stands in the middle, so fx_b shows that the effect logs it and carries on
  // with the rest of the list.
  for (const char* name : {"fx_a", "fx_missing", "fx_b"}) names->addObject(StringObject::create(name));

  LogCapture log;
  QZEffect::sharedManager()->popDownLHSpritesWithAnimationLH(loader.get(), names.get(), 40, 0.5f, 0.2f);
  EXPECT_TRUE(log.contains("popDownLHSpritesWithAnimationLH: uniqueName fx_missing not found"));
  LevelSprite* a = loader->spriteWithUniqueName("fx_a");
  LevelSprite* b = loader->spriteWithUniqueName("fx_b");
  // The sprites jump 40 points up at once and come back to y = 200 within 0.5 + 0.2 = 0.7 s. The
  // slide below starts 40 points under their place instead, at 160.
  EXPECT_EQ(a->getPosition(), Point(100, 240));
  EXPECT_EQ(b->getPosition(), Point(150, 240));
  runner.stepSeconds(0.75f);
  EXPECT_EQ(a->getPosition(), Point(100, 200));

  QZEffect::sharedManager()->slideVerticalLHSpritesWithAnimationLH(loader.get(), names.get(), 40, 0.5f, 0);
  EXPECT_TRUE(log.contains("slideDownLHSpritesWithAnimationLH: uniqueName fx_missing not found"));
  EXPECT_EQ(b->getPosition(), Point(150, 160));
  runner.stepSeconds(0.55f);
  EXPECT_EQ(b->getPosition(), Point(150, 200));
  // Takes the bodies out while the world still exists.
  loader->removeAllPhysics();
}

}  // namespace
