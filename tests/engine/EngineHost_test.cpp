// The host rules every backend shares: one finger, the back key, background and foreground.
#include "EngineHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application.h"
#include "Director.h"
#include "Engine.h"
#include "Layer.h"
#include "Log.h"
#include "Scene.h"
#include "TouchDispatcher.h"

namespace {

using Events = std::vector<std::string>;

/// Writes what reaches the game into one list: touches, the back key, the lifecycle handlers.
class RecordingApp : public Application {
 public:
  explicit RecordingApp(Events* events) : events_(events) {}
  bool applicationDidFinishLaunching() override { return true; }
  void applicationDidEnterBackground() override { events_->push_back("background"); }
  void applicationWillEnterForeground() override { events_->push_back("foreground"); }

 private:
  Events* events_;
};

// Positions become text such as {10,20}, so a whole sequence compares as a list of strings.
// Touches, back key and lifecycle handlers write to the same list, which makes their order part of
// the check.
struct RecordingFinger : TouchDelegate {
  explicit RecordingFinger(Events* events) : events(events) {}
  std::string at(Touch* t) const { return pointToIntString(t->getLocation()); }
  bool touchBegan(Touch* t) override {
    events->push_back("began " + at(t));
    return true;
  }
  void touchMoved(Touch* t) override { events->push_back("moved " + at(t)); }
  void touchEnded(Touch* t) override { events->push_back("ended " + at(t)); }
  void touchCancelled(Touch* t) override { events->push_back("cancelled " + at(t)); }
  Events* events;
};

class BackKeyLayer : public Layer {
 public:
  explicit BackKeyLayer(Events* events) : events_(events) {}
  void keyBackClicked() override { events_->push_back("back"); }

 private:
  Events* events_;
};

/// One host event: a touch (down, move, up, cancel) of finger `id` at (x, y), or a key or
/// lifecycle event.
struct Step {
  enum Kind { Down, Move, Up, Cancel, Back, Background, Foreground } kind;
  int id = 0;
  float x = 0, y = 0;
};

Step down(float x, float y, int id = 0) { return {Step::Down, id, x, y}; }
Step move(float x, float y, int id = 0) { return {Step::Move, id, x, y}; }
Step up(float x, float y, int id = 0) { return {Step::Up, id, x, y}; }

// A cancel passes only the finger id, so the position recorded for it does not come from the step.
void apply(EngineHost& host, const Step& step) {
  switch (step.kind) {
    case Step::Down: host.touchBegan(Point(step.x, step.y), step.id); break;
    case Step::Move: host.touchMoved(Point(step.x, step.y), step.id); break;
    case Step::Up: host.touchEnded(Point(step.x, step.y), step.id); break;
    case Step::Cancel: host.touchCancelled(step.id); break;
    case Step::Back: host.backKey(); break;
    case Step::Background: host.enterBackground(); break;
    case Step::Foreground: host.enterForeground(); break;
  }
}

class EngineHostTest : public ::testing::Test {
 protected:
  // The reset comes first, because the delegate and the scene must go into the engine the test
  // will use. The application is not launched here: a test that needs it calls app.run() itself,
  // and the lifecycle rules depend on when it does.
  void SetUp() override {
    Engine::reset();
    Engine::get().touch().addTargetedDelegate(&finger, 0, true);
    auto* layer = new BackKeyLayer(&events);
    layer->init();
    layer->setKeypadEnabled(true);
    Scene* scene = Scene::create();
    scene->addChild(layer);
    layer->release();
    Engine::get().director().runWithScene(scene);
    host.frame(1.0f / 60);
  }
  void TearDown() override {
    // The dispatcher was handed the address of a fixture member, so it must let go of it before
    // the fixture is destroyed.
    Engine::get().touch().removeDelegate(&finger);
    Engine::reset();
  }

  // Declared before the finger and the application, which take its address when they are built.
  Events events;
  RecordingFinger finger{&events};
  RecordingApp app{&events};
  EngineHost host;
};

TEST_F(EngineHostTest, EventSequencesGiveThePlayersOutcome) {
  // Without the launch the host ignores background and foreground, and the rows that expect those
  // entries would fail.
  ASSERT_EQ(app.run(), 0);
  const Step back{Step::Back}, background{Step::Background}, foreground{Step::Foreground};
  struct Case {
    const char* what;
    std::vector<Step> steps;
    Events outcome;
    bool heldAfter = false;
  };
  // A cancelled entry carries the last position of the held touch: in the first row the move to
  // (15, 20) gives cancelled {15,20}, and the lift at (30, 20) adds nothing. In the row with ids,
  // finger 3 is held, so the cancel for 0 leaves no entry, the one for 3 is recorded, and the lift
  // of 3 then finds no finger down.
  const Case cases[] = {
      {"a held finger is cancelled before the background handler runs; its lift is ignored",
       {down(10, 20), move(15, 20), background, up(30, 20), foreground},
       {"began {10,20}", "moved {15,20}", "cancelled {15,20}", "background", "foreground"}},
      {"a second background is ignored, so one foreground brings the game back",
       {background, background, foreground, foreground},
       {"background", "foreground"}},
      {"a foreground without a background is ignored",
       {foreground, background, foreground},
       {"background", "foreground"}},
      {"the back key during a touch leaves the touch held",
       {down(10, 20), back, move(40, 20), up(50, 20)},
       {"began {10,20}", "back", "moved {40,20}", "ended {50,20}"}},
      {"a second finger is ignored, its moves and lift too",
       {down(10, 20, 0), down(90, 90, 1), move(95, 90, 1), up(95, 90, 1), move(12, 20, 0), up(14, 20, 0)},
       {"began {10,20}", "moved {12,20}", "ended {14,20}"}},
      {"the held finger going down again cancels the held touch and begins anew",
       {down(10, 20), down(30, 40), up(30, 40)},
       {"began {10,20}", "cancelled {10,20}", "began {30,40}", "ended {30,40}"}},
      {"a cancel ends the touch; only the held finger's id cancels",
       {down(10, 20, 3), {Step::Cancel, 0}, {Step::Cancel, 3}, up(10, 20, 3)},
       {"began {10,20}", "cancelled {10,20}"}},
      {"a finger may go down in the background and is held after the foreground",
       {background, down(10, 20), foreground},
       {"background", "began {10,20}", "foreground"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    events.clear();
    for (const Step& step : c.steps) apply(host, step);
    EXPECT_EQ(events, c.outcome);
    EXPECT_EQ(host.touchHeld(), c.heldAfter);
    EXPECT_FALSE(host.inBackground());
    // All rows share one host, so a touch left by one would leak into the next. Only the last row
    // ends with a finger held, and its id is 0, so cancelling 0 is enough. An entry added here
    // comes after the comparison, and the clear at the start of a following row would wipe it.
    host.touchCancelled(0);  // the next case starts with no finger down
  }
}

TEST_F(EngineHostTest, TouchesWithNoFingerDownAreLoggedAndIgnored) {
  LogCapture log;
  host.touchMoved(Point(1, 1));
  host.touchEnded(Point(1, 1));
  host.touchCancelled();
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.contains("move without a finger down is ignored"));
  EXPECT_TRUE(log.contains("up without a finger down is ignored"));
}

TEST_F(EngineHostTest, LifecycleEventsWaitForTheLaunch) {
  host.touchBegan(Point(10, 20));
  host.enterBackground();  // the application exists but has not launched
  host.enterForeground();
  // The host would also be out of the background if both calls had taken effect; the single entry
  // in the list shows that neither did.
  EXPECT_EQ(events, (Events{"began {10,20}"}));
  EXPECT_FALSE(host.inBackground());
  EXPECT_TRUE(host.touchHeld()) << "an ignored background cancels nothing";
  ASSERT_EQ(app.run(), 0);
  // The same call now counts: it first cancels the touch held since before the launch, at {10,20},
  // and then the handler runs.
  host.enterBackground();
  EXPECT_TRUE(host.inBackground());
  EXPECT_EQ(events, (Events{"began {10,20}", "cancelled {10,20}", "background"}));
}

}  // namespace
