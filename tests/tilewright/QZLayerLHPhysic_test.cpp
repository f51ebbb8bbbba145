// The level layer: the four loading steps, binding by tag, physics sub-steps and tick, show and
// hide by position, the tall-screen move, teardown, and LayerNoAd's factors and back key.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_world.h>

#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "KeypadDispatcher.h"
#include "LayerNoAd.h"
#include "LevelSprite.h"
#include "LevelTestSupport.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZUtil.h"
#include "StringObject.h"

namespace {

// A stand-in widget: records its building and binding in a journal.
std::vector<std::string> journal;

// The tag is a template argument, so each tag gets a distinct type and a dynamic_cast can tell
// which class the loader chose for a sprite. All of them write to the one journal, which therefore
// shows the order across tags.
template <int Tag>
struct FakeWidget : LevelSprite {
  static FakeWidget* spriteWithDictionary(PropertyDictionary* d) {
    journal.push_back("build " + std::to_string(Tag));
    return createWithDictionary<FakeWidget>(d);
  }
  // This factory writes nothing to the journal, so a widget built inside a batch would show up
  // there only when it is bound.
  static FakeWidget* batchSpriteWithDictionary(PropertyDictionary* d, LevelBatch* b) {
    return createWithDictionary<FakeWidget>(d, b);
  }
  // The entry holds the sprite's name as well as the tag, because two sprites may share a tag, as
  // tw_ok and tw_cancel do. Taking void* lets one fake stand for widgets with different receiver
  // types.
  void setDelegate(void* receiver) {
    journal.push_back("bind " + std::to_string(Tag) + " " + getUniqueName());
    delegate = receiver;
  }
  // Stays null unless setDelegate is called, which is how a widget registered without a receiver
  // is recognised.
  void* delegate = nullptr;
};

struct TestScreen : LayerNoAd {
  // The pool holds the only reference on return, so the caller must take its own before the pool
  // drains.
  static TestScreen* make() {
    auto* screen = new TestScreen();
    screen->init();
    screen->autorelease();
    return screen;
  }
  void keyBackClicked() override { ++backKeys; }
  int backKeys = 0;
};

class LevelLayerTest : public LevelTest {
 protected:
  // The journal and the registered widget classes are shared by the whole program, so both are
  // cleared here; otherwise entries and fakes from one test would reach the next.
  void SetUp() override {
    LevelTest::SetUp();
    journal.clear();
    QZLayerLHPhysic::resetWidgetClasses();
  }
  // The screen leaves the stage first, since leaving is what releases its loader and world, and
  // only then is the last reference held here dropped. The parent is checked because a test may
  // have removed the screen itself. The base class comes last, as it resets the active world.
  void TearDown() override {
    if (screen && screen->getParent()) screen->removeFromParent();
    screen.reset();
    QZLayerLHPhysic::resetWidgetClasses();
    LevelTest::TearDown();
  }
  /// A screen on stage with the level loaded in its four steps.
  TestScreen* loadScreen(const char* level = "tw_layer") {
    screen.reset(TestScreen::make());
    scene->addChild(screen.get());
    screen->loadLevel(level);
    return screen.get();
  }
  // Needs a level that loaded: after a failed load getLoader() is null and this would dereference
  // it.
  LevelSprite* sprite(const char* name) { return screen->getLoader()->spriteWithUniqueName(name); }
  // Keeps the screen alive after it is removed from the scene, so a test can still look at its
  // loader and world.
  RefPtr<TestScreen> screen;
};

TEST_F(LevelLayerTest, StepTakesFixedSubStepsAndFoldsASmallRemainder) {
  // With a step of 1/60 s, the last case stops after 25 sub-steps, about 0.417 s, and the other
  // 0.583 s are never simulated.
  struct Case {
    float dt;
    std::vector<float> subSteps;
  } cases[] = {
      {0.05f, {1 / 60.0f, 1 / 60.0f, 0.05f - 2 / 60.0f}},  // the third just under 1/60
      {0.0175f, {0.0175f}},                                // 1/60 would leave 0.00083 < 1/600
      {1.0f, std::vector<float>(25, 1 / 60.0f)},           // the rest is dropped
  };
  for (const Case& c : cases) {
    RefPtr<QZLayerLHPhysic> layer(QZLayerLHPhysic::create());
    // Step 1 alone already provides the world. No frames are run in this test, so the direct call
    // to step is all that advances it.
    layer->lhStep1LoadLevel("tw_layer");
    b2BodyDef def;
    def.type = b2_dynamicBody;
    b2Body* body = layer->getWorld()->CreateBody(&def);
    b2CircleShape shape;
    shape.m_radius = 0.5f;
    body->CreateFixture(&shape, 1.0f);  // alone in the world: it falls freely
    layer->step(c.dt);
    // Box2D integrates velocity, then position, once per sub-step.
    float v = 0, y = 0;
    for (float h : c.subSteps) {
      v += h * -10.0f;
      y += h * v;
    }
    EXPECT_NEAR(body->GetLinearVelocity().y, v, 1e-4) << c.dt;
    // Velocity depends only on the total time, so it is the position that reveals how the time was
    // divided. For 0.0175 s, one sub-step gives y = -0.0030625, while 1/60 plus the remainder
    // would give about -0.0029236, well outside the tolerance.
    EXPECT_NEAR(body->GetPosition().y, y, 1e-5) << c.dt;
  }
}

TEST_F(LevelLayerTest, StepsRegisterWidgetsInTheirOrderAndBindThemByTag) {
  journal.clear();
  // The fakes are registered before the level loads, and in an order unlike the one expected
  // below, so the tags must come out in the layer's own order and not in that of these calls.
  QZLayerLHPhysic::registerWidgetClass(qzWidgetClass<FakeWidget<1>, void>(1));
  QZLayerLHPhysic::registerWidgetClass(qzWidgetClass<FakeWidget<12>, void>(12));
  QZLayerLHPhysic::registerWidgetClass(qzWidgetClass<FakeWidget<2>, void>(2));
  QZLayerLHPhysic::registerWidgetClass(qzWidgetClass<FakeWidget<7>, void>(7));
  QZLayerLHPhysic::registerWidgetClass(qzWidgetClass<FakeWidget<5>>(5));  // a label: no receiver
  loadScreen();
  // All twelve widget tags, in step 2's order (the framework's own classes and the fakes).
  EXPECT_EQ(screen->getLoader()->customSpriteRegistry().registeredTags(),
            (std::vector<int>{9, 8, 10, 11, 3, 4, 7, 2, 1, 6, 5, 12}));
  // Building follows the file; binding follows the tags 1, 7, 3, 2, 9, 8, 10, 11, 6, 12.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"build 1", "build 1", "build 2", "build 7", "build 5", "build 12", "bind 1 tw_ok",
                                      "bind 1 tw_cancel", "bind 7 tw_score", "bind 2 tw_sound", "bind 12 tw_items"}));
  EXPECT_EQ(static_cast<FakeWidget<1>*>(sprite("tw_ok"))->delegate, static_cast<void*>(screen.get()));
  EXPECT_EQ(dynamic_cast<FakeWidget<5>*>(sprite("tw_caption"))->delegate, nullptr);
  EXPECT_EQ(dynamic_cast<FakeWidget<1>*>(sprite("tw_panel")), nullptr);
}

TEST_F(LevelLayerTest, WidgetsReachTheirLayersGuiFlagThroughTheReceiverLink) {
  loadScreen();
  // The conversion yields the QZButtonDelegate base of the screen. The lookup gets only that
  // pointer and must find the flag of the layer behind it.
  QZButtonDelegate* receiver = screen.get();
  EXPECT_TRUE(QZLayerLHPhysic::isGuiEnabledFor(receiver));
  screen->gameWillPause();
  EXPECT_FALSE(QZLayerLHPhysic::isGuiEnabledFor(receiver));
  screen->gameWillResume();
  EXPECT_TRUE(screen->isGuiEnabled());
  EXPECT_EQ(LevelLoader::activeWorld(), screen->getWorld());
  screen->QZguiDisable();
  EXPECT_FALSE(screen->isGuiEnabled());
  screen->QZguiEnable();
  EXPECT_TRUE(screen->isGuiEnabled());
}

TEST_F(LevelLayerTest, ShowAndHideMoveByFourThousandPoints) {
  loadScreen();
  LevelSprite* panel = sprite("tw_panel");
  LevelSprite* far = sprite("tw_far");
  // The cases run in sequence on the same sprites, each starting from where the last one left
  // them. Hiding subtracts 4000 from both coordinates, so (100, 50) becomes (-3900, -3950).
  struct Case {
    bool show;
    Point panel;
  } cases[] = {
      {false, Point(-3900, -3950)},  // hide
      {false, Point(-3900, -3950)},  // hide again: no change
      {true, Point(100, 50)},        // show brings it back
      {true, Point(100, 50)},        // show again: no change
  };
  for (const Case& c : cases) {
    if (c.show)
      screen->QZShowUIElements("tw_panel", "tw_far", nullptr);
    else
      screen->QZHideUIElements("tw_panel", "tw_far", nullptr);
    EXPECT_EQ(panel->getPosition(), c.panel);
    EXPECT_EQ(far->getPosition(), Point(-3000, 100));  // only one coordinate is far out
    EXPECT_TRUE(panel->isVisible());
  }
  panel->setVisible(false);
  screen->QZHideUIElement("tw_panel");
  EXPECT_TRUE(panel->isVisible());  // hiding is by position: the sprite is made visible

  LogCapture log;
  // The panel is still hidden at this point. An unknown name is logged and skipped, and the names
  // after it are still handled, so the panel comes back.
  screen->QZShowUIElements("nope", "tw_panel", nullptr);
  screen->QZHideUIElement("gone");
  EXPECT_TRUE(log.contains("QZShowUIElements: uniqueName nope not found"));
  EXPECT_TRUE(log.contains("QZHideUIElements: uniqueName gone not found"));
  EXPECT_EQ(panel->getPosition(), Point(100, 50));
}

TEST_F(LevelLayerTest, TallScreenMovesNamedSpritesAndTheirBodies) {
  RefPtr<ObjectArray> names(ObjectArray::create());
  // The unknown name stands in the middle, so the floor moves only if the loop carries on past it.
  for (const char* n : {"tw_title", "missing", "tw_floor"}) names->addObject(StringObject::create(n));

  Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
  QZUtil::sharedManager()->transformationInit();
  loadScreen();
  screen->moveLHSpritesVerticalForAspectSixteenNine(names.get(), -0.6f);
  EXPECT_EQ(sprite("tw_title")->getPosition(), Point(160, 400));  // ordinary design: nothing moves

  // The size changes with the level already loaded, so the move has to go by the screen at the
  // time of the call.
  Engine::get().view().setDesignResolutionSize(320, 568, ResolutionPolicy::ExactFit);
  QZUtil::sharedManager()->transformationInit();
  LogCapture log;
  screen->moveLHSpritesVerticalForAspectSixteenNine(names.get(), -0.6f);
  // A null list changes nothing: the title below has moved only once.
  screen->moveLHSpritesVerticalForAspectSixteenNine(nullptr, -0.6f);
  EXPECT_TRUE(log.contains("moveUpLHSpritesForAspectSixteenNine: uniqueName missing not found"));
  // The tall screen has 568 - 480 = 88 extra points, half of which is 44. A factor of -0.6 moves a
  // sprite down by 26.4, so the title goes from 400 to 373.6.
  EXPECT_FLOAT_EQ(sprite("tw_title")->getPositionY(), 400 - 0.6f * 44);
  LevelSprite* floor = sprite("tw_floor");
  EXPECT_FLOAT_EQ(floor->getPositionY(), 100 - 0.6f * 44);
  // Bodies are in metres at 32 points each: 73.6 points is 2.3 m. Had the body stayed behind, the
  // next tick would pull the sprite back to it.
  EXPECT_NEAR(floor->getBody()->GetPosition().y * 32, 100 - 0.6f * 44, 1e-3);
  EXPECT_FALSE(floor->bodyFollowsTransform());  // switched on for the move only
  runner.step();                                // the tick leaves the floor where its body now is
  EXPECT_NEAR(floor->getPositionY(), 100 - 0.6f * 44, 1e-3);

  // Leaves the shared manager with the ordinary size, so that a later test does not start with the
  // tall screen's values.
  Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
  QZUtil::sharedManager()->transformationInit();
}

TEST_F(LevelLayerTest, TickMovesSpritesAfterTheirBodiesUnlessTheLevelIsPaused) {
  loadScreen();
  LevelSprite* ball = sprite("tw_ball");
  b2Body* body = ball->getBody();
  runner.step(30);
  EXPECT_LT(ball->getPositionY(), 300);
  EXPECT_NEAR(ball->getPositionY(), body->GetPosition().y * 32, 1e-3);

  screen->getLoader()->setPaused(true);
  // Sprite and body are both recorded, since a pause must stop the simulation itself and not just
  // the copying of positions to sprites.
  Point at = ball->getPosition();
  b2Vec2 bodyAt = body->GetPosition();
  runner.step(30);
  EXPECT_EQ(ball->getPosition(), at);
  EXPECT_EQ(body->GetPosition(), bodyAt);

  screen->getLoader()->setPaused(false);
  runner.step();
  EXPECT_LT(ball->getPositionY(), at.y);
}

TEST_F(LevelLayerTest, LeavingTheStageReleasesLoaderAndWorld) {
  loadScreen();
  screen->gameWillResume();
  // A dialog above it resumes the screen beneath before it leaves: the active world stays.
  RefPtr<TestScreen> dialog(TestScreen::make());
  scene->addChild(dialog.get(), 200);
  // Steps 1 and 3 are enough to give the dialog a loader and a world of its own.
  dialog->lhStep1LoadLevel("tw_layer");
  dialog->lhStep3LoadObjects();
  dialog->gameWillResume();
  screen->gameWillResume();
  dialog->removeFromParent();
  EXPECT_EQ(dialog->getLoader(), nullptr);
  EXPECT_EQ(dialog->getWorld(), nullptr);
  EXPECT_EQ(LevelLoader::activeWorld(), screen->getWorld());

  RefPtr<LevelSprite> ball(sprite("tw_ball"));
  // This time the world being released is the active one, so the active world must become null as
  // well. The ball outlives its loader through the reference above, and its body pointer must be
  // cleared with the world.
  screen->removeFromParent();
  EXPECT_EQ(screen->getLoader(), nullptr);
  EXPECT_EQ(screen->getWorld(), nullptr);
  EXPECT_EQ(LevelLoader::activeWorld(), nullptr);
  EXPECT_EQ(ball->getBody(), nullptr);
  runner.step(2);  // nothing is left to tick
}

TEST_F(LevelLayerTest, AMissingLevelIsLoggedAndTheLayerStillRuns) {
  LogCapture log;
  loadScreen("no_such_level");
  EXPECT_TRUE(log.contains("level file no_such_level.plhs: missing or unreadable"));
  EXPECT_EQ(screen->getLoader(), nullptr);
  ASSERT_NE(screen->getWorld(), nullptr);
  EXPECT_TRUE(screen->isGuiEnabled());
  runner.step(3);
  screen->QZShowUIElement("tw_panel");
  EXPECT_TRUE(log.contains("QZShowUIElements: uniqueName tw_panel not found"));

  // Clears the messages of the first load, so the next check can only be met by the long name,
  // which at 251 characters is one over the limit.
  log.clear();
  std::string longName(251, 'x');
  screen->lhStep1LoadLevel(longName.c_str());
  EXPECT_TRUE(log.contains("level name longer than 250 characters"));
  EXPECT_EQ(screen->getLoader(), nullptr);
}

TEST_F(LevelLayerTest, LayerNoAdKeepsScaleFactorsAndTakesTheBackKey) {
  loadScreen();
  EXPECT_EQ(screen->getWindowSize(), Size(320, 480));
  EXPECT_EQ(screen->getInitialWindowSize(), Size(320, 480));
  EXPECT_FLOAT_EQ(screen->getPixelScaleX(), 2);
  EXPECT_FLOAT_EQ(screen->getPixelScaleMin(), 2);
  EXPECT_FLOAT_EQ(screen->getPointScaleY(), 1);
  EXPECT_EQ(screen->scaledPointFromActualPoint(Point(10, 20)), Point(10, 20));
  runner.backKey();
  EXPECT_EQ(screen->backKeys, 1);

  Engine::get().view().setDesignResolutionSize(320, 568, ResolutionPolicy::ExactFit);
  // Created after the size change, so its factors come from the tall screen: the vertical point
  // scale is 568 / 480, about 1.183, and the horizontal one stays 1, which is also the minimum. A
  // y of 480 therefore maps to 568 while x keeps its 10.
  RefPtr<LayerNoAd> tall(LayerNoAd::create());
  EXPECT_FLOAT_EQ(tall->getPointScaleY(), 568.0f / 480);
  EXPECT_FLOAT_EQ(tall->getPixelScaleY(), 2 * 568.0f / 480);
  EXPECT_FLOAT_EQ(tall->getPointScaleMin(), 1);
  EXPECT_EQ(tall->actualPointFromScaledPoint(Point(10, 480)), Point(10, 568));
  Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
}

}  // namespace
