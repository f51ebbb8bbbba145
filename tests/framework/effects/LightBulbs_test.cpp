// The light-bulb marquee over a level of 40 bulbs: collecting the ring, the lighting rules of the
// patterns, pattern timing, the random choice, pausing, stopping and the small or broken cases.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <box2d/b2_world.h>

#include "EffectTestSupport.h"
#include "FSM.h"
#include "LevelSprite.h"
#include "Log.h"
#include "QZLightBulbs.h"

namespace {

// Puts the marquee in a running scene together with the level that owns its bulbs. Tests either
// let the runner deliver frames or call fsmUpdate themselves to control the size of a tick.
class Marquee : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    world = std::make_unique<b2World>(b2Vec2(0, -10));
    loader.reset(LevelLoader::create("fx_bulbs.plhs"));
    ASSERT_TRUE(loader);
    loader->addObjectsToWorld(world.get(), scene.get());
    bulbs.reset(QZLightBulbs::initWithTilewright(loader.get(), "mm_bulbOn%d"));
    ASSERT_TRUE(bulbs);
    scene->addChild(bulbs.get());
  }
  // Runs even when an ASSERT has ended SetUp early, and one test drops the loader itself, hence
  // the null checks. The order matters: the marquee goes before the level it uses, and the bodies
  // are removed before the world is destroyed.
  void TearDown() override {
    if (bulbs && bulbs->getParent()) bulbs->removeFromParent();
    bulbs.reset();
    if (loader) loader->removeAllPhysics();
    loader.reset();
    world.reset();
    EffectTest::TearDown();
  }
  /// The lit bulbs, in ring order.
  std::vector<int> lit() const {
    // Frame 1 counts as lit and anything else as dark. Ring order means ascending indices, so the
    // result compares directly with range().
    std::vector<int> on;
    for (int i = 0; i < bulbs->getBulbCount(); ++i)
      if (bulbs->bulbFrame(i) == 1) on.push_back(i);
    return on;
  }
  /// Runs a pattern once with the first seed from `seed` on that makes `accept` true.
  void runPatternWhere(int pattern, const std::function<bool()>& accept, int seed = 1) {
    // A pattern draws its own parameters at random, such as its group size or duration. Instead of
    // setting them, this tries one seed after another until the draw suits the test. Stopping
    // before each try makes the pattern start afresh and draw again. The limit of 5000 ends the
    // search if the condition can't be met.
    for (;; ++seed) {
      ASSERT_LT(seed, 5000) << "no seed gives the wanted draw";
      QZMath::setSeed(seed);
      bulbs->stopPatterns();
      bulbs->runPattern(pattern, true);
      if (accept()) return;
    }
  }
  /// One tick long enough for exactly one step of any pattern (all intervals are at most 0.2 s
  /// but the toggles' 0.8 s and the slow flash's 0.7 s).
  void stepOnce(float dt = 0.25f) { bulbs->fsmUpdate(dt); }

  // Members are destroyed in reverse order, so the world comes first here.
  std::unique_ptr<b2World> world;  // outlives the loader
  RefPtr<LevelLoader> loader;
  RefPtr<QZLightBulbs> bulbs;
};

// Empty when `from` is greater than `to`, which the fill-and-clear test relies on at its last
// step.
std::vector<int> range(int from, int to) {  // from … to, both included
  std::vector<int> v;
  for (int i = from; i <= to; ++i) v.push_back(i);
  return v;
}

// Bulb names count from 1 and indices from 0, so index 39 is mm_bulbOn40. Collecting stops at the
// first missing number, so a gap in the level's names cuts off everything behind it.
TEST_F(Marquee, CollectsTheRingUpToTheFirstGapAndStartsDark) {
  EXPECT_EQ(bulbs->getBulbCount(), 40) << "mm_bulbOn42 lies after the gap at 41";
  EXPECT_EQ(bulbs->bulbAt(0)->getUniqueName(), "mm_bulbOn1");
  EXPECT_EQ(bulbs->bulbAt(39)->getUniqueName(), "mm_bulbOn40");
  EXPECT_EQ(bulbs->currentStateName(), "fsmStopPattern");
  runner.step(120);
  EXPECT_EQ(bulbs->currentStateName(), "fsmStopPattern") << "nothing moves until started";
  EXPECT_TRUE(lit().empty());
}

TEST_F(Marquee, OneLightLoopMovesAGroupOfFiveForward) {
  // The group size is random, so a seed that gives 5 is searched for to make the lit range known.
  runPatternWhere(1, [&] { return bulbs->getGroupSize() == 5; });
  ASSERT_EQ(bulbs->currentStateName(), "fsmOneLightLoop");
  bulbs->bulbAt(39)->setAnimationFrame(1);  // so that switching it off shows
  // The step count starts at 40, one full ring, so that k − 1 is a valid index at the first step.
  // Taken modulo 40, k = 40 lights 0 to 4 and clears 39, and k = 41 lights 1 to 5 and clears 0.
  // Two steps leave the count at 42.
  stepOnce();
  EXPECT_EQ(lit(), range(0, 4)) << "k = 40 lights 0 … 4 and switches off 39";
  stepOnce();
  EXPECT_EQ(lit(), range(1, 5)) << "then 1 … 5, bulb 0 off";
  EXPECT_EQ(bulbs->getStepCount(), 42);
}

TEST_F(Marquee, FillAndClearLightsTheRingThenClearsItInTheSameOrder) {
  // The 80 ticks of 0.1001 s below add up to 8.008 s. A shorter duration would end the pattern
  // before the ring is cleared.
  runPatternWhere(14, [&] { return bulbs->getPatternDuration() > 8.05f; });
  ASSERT_EQ(bulbs->currentStateName(), "fsmFillAndClear");
  for (int step = 1; step <= 40; ++step) {
    stepOnce(0.1001f);
    ASSERT_EQ(lit(), range(0, step - 1)) << "step " << step;
  }
  // Step 41 clears bulb 0 and leaves 1 to 39. Step 80 asks for range(40, 39), which is empty: the
  // whole ring is dark.
  for (int step = 41; step <= 80; ++step) {
    stepOnce(0.1001f);
    ASSERT_EQ(lit(), range(step - 40, 39)) << "step " << step;
  }
  EXPECT_EQ(bulbs->currentStateName(), "fsmFillAndClear");
}

TEST_F(Marquee, FillAndClearHalfBeginsWithTwentyDarkSteps) {
  // Leaves room for the 22 ticks below, about 2.2 s.
  runPatternWhere(16, [&] { return bulbs->getPatternDuration() > 2.5f; });
  ASSERT_EQ(bulbs->currentStateName(), "fsmFillAndClearHalf");
  for (int step = 1; step <= 20; ++step) {
    stepOnce(0.1001f);
    ASSERT_TRUE(lit().empty()) << "step " << step << " sets frame 0 on dark bulbs";
  }
  stepOnce(0.1001f);
  // The halves are bulbs 0 to 19 and 20 to 39. Both fill downward at the same pace: first 19 and
  // 39, then 18 and 38.
  EXPECT_EQ(lit(), (std::vector<int>{19, 39})) << "both halves fill from their high end";
  stepOnce(0.1001f);
  EXPECT_EQ(lit(), (std::vector<int>{18, 19, 38, 39}));
}

TEST_F(Marquee, EveryPatternKeepsToTheRingAndEndsAfterItsDuration) {
  LogCapture log;
  for (int pattern = 1; pattern <= QZLightBulbs::kPatternCount; ++pattern) {
    QZMath::setSeed(pattern);
    bulbs->runPattern(pattern, true);
    ASSERT_EQ(bulbs->currentStateName(), QZLightBulbs::stateNameForPattern(pattern));
    // Pattern 20 has a fixed length of 2 s; the others report the one they drew, between 8 s and
    // 12 s. The factor in the next check turns the lower limit into 0 for pattern 20.
    const float duration = pattern == 20 ? 2.0f : bulbs->getPatternDuration();
    EXPECT_GE(duration, 8.0f * (pattern != 20));
    EXPECT_LE(duration, 12.0f);
    int frames = 0;
    // The longest pattern needs 12 × 60 + 1 = 721 frames, so the limit of 1000 is reached only by
    // one that doesn't end.
    while (bulbs->currentStateName() != "fsmStopPattern" && frames < 1000) {
      runner.step();
      ++frames;
    }
    // The state is left on the first tick past the duration.
    EXPECT_EQ(frames, static_cast<int>(duration * 60) + 1) << "pattern " << pattern;
    EXPECT_TRUE(lit().empty()) << "a pattern run once ends dark";
  }
  EXPECT_FALSE(log.contains("no bulb")) << "every rule stays within the 40 bulbs";
  EXPECT_FALSE(log.contains("out of range"));
}

TEST_F(Marquee, RandomChoicesNeverRepeatAndNeverPickTheFastFlash) {
  bulbs->runPattern(20, true);
  // The last random choice is kept for the whole class, not per marquee, and may stem from an
  // earlier test. It is therefore compared with its own earlier value, not with a fixed number.
  const int before = QZLightBulbs::lastRandomPattern();
  bulbs->stopPatterns();
  bulbs->runPattern(7, true);
  EXPECT_EQ(QZLightBulbs::lastRandomPattern(), before) << "a number asked for is not a random choice";

  bulbs->startPatterns();
  std::set<int> seen;
  int previous = QZLightBulbs::lastRandomPattern();
  seen.insert(previous);
  // The fixture's fixed seed makes these draws the same on every run, and 400 of them are plenty
  // for all 19 allowed patterns to turn up.
  for (int i = 0; i < 400; ++i) {
    stepOnce(13);  // past any duration: the next pattern is drawn
    const int now = bulbs->getPatternId();
    ASSERT_EQ(now, QZLightBulbs::lastRandomPattern());
    ASSERT_NE(now, previous) << "draw " << i;
    ASSERT_NE(now, 20);
    ASSERT_EQ(bulbs->currentStateName(), QZLightBulbs::stateNameForPattern(now));
    seen.insert(now);
    previous = now;
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
}

TEST_F(Marquee, AStepIntervalBelowOneFrameAdvancesOneStepPerFrame) {
  // A step interval under 1/60 s would be due more than once per frame. The marquee still makes a
  // single step per update, so the frame rate limits its speed.
  runPatternWhere(1, [&] { return bulbs->getStepInterval() < 1 / 60.0f; });
  const int k = bulbs->getStepCount();
  for (int frame = 1; frame <= 30; ++frame) {
    runner.step();
    ASSERT_EQ(bulbs->getStepCount(), k + frame);
  }
}

TEST_F(Marquee, APausedLevelFreezesTheMarquee) {
  bulbs->runPattern(20, false);
  runner.step(10);
  const int k = bulbs->getStepCount();
  const float t = bulbs->getFSM()->getElapsed();
  loader->setPaused(true);
  // 300 frames are 5 s, well over pattern 20's 2 s, so a marquee that kept counting time would
  // have left the state. The ten frames before and after the pause stay within those 2 s.
  runner.step(300);
  EXPECT_EQ(bulbs->getStepCount(), k);
  EXPECT_EQ(bulbs->getFSM()->getElapsed(), t);
  EXPECT_EQ(bulbs->currentStateName(), "fsmFlashAllFast");
  loader->setPaused(false);
  runner.step(10);
  EXPECT_GT(bulbs->getStepCount(), k);
}

TEST_F(Marquee, TheMarqueeKeepsItsLevelAsLongAsItRuns) {
  bulbs->runPattern(1, false);
  runner.step(5);
  loader->removeAllPhysics();
  loader.reset();   // the level layer lets go of its level (a scene pushed over the menu)
  runner.step(30);  // under AddressSanitizer: no read of a freed level
  // About 35 frames, or 0.6 s, have passed, far less than the 8 s a pattern lasts at least, so the
  // same state must still be active. The marquee has to hold its own reference to the level for
  // this to work.
  EXPECT_EQ(bulbs->currentStateName(), QZLightBulbs::stateNameForPattern(1));
  EXPECT_GT(bulbs->getStepCount(), 0);
}

TEST_F(Marquee, StopSwitchesEverythingOffAtAnyTime) {
  bulbs->runPattern(9, false);  // flash-and-off starts with every bulb lit
  EXPECT_EQ(lit().size(), 40u);
  runner.step(20);
  // Takes effect at once: the state and the bulbs are checked without another frame. The 60 frames
  // afterwards show that no pattern starts again by itself.
  bulbs->stopPatterns();
  EXPECT_EQ(bulbs->currentStateName(), "fsmStopPattern");
  EXPECT_TRUE(lit().empty());
  runner.step(60);
  EXPECT_TRUE(lit().empty());
}

TEST_F(Marquee, RepeatingGoesOnWithARandomPattern) {
  bulbs->runPattern(20, false);
  // Two seconds are 120 frames, and the state is left on the tick after them. As the pattern
  // wasn't run once only, the next one is drawn instead of stopping.
  runner.step(121);
  EXPECT_TRUE(bulbs->isRepeatingPatterns());
  EXPECT_NE(bulbs->currentStateName(), "fsmStopPattern");
  EXPECT_NE(bulbs->getPatternId(), 20);
  EXPECT_EQ(bulbs->getPatternId(), QZLightBulbs::lastRandomPattern());
}

TEST_F(Marquee, AnUnknownPatternLeavesItDarkUntilStopped) {
  LogCapture log;
  bulbs->runPattern(25, true);
  EXPECT_EQ(bulbs->currentStateName(), "fsmStartPattern");
  EXPECT_TRUE(log.contains("no pattern 25"));
  runner.step(30);
  EXPECT_TRUE(lit().empty());
  // The marquee is still waiting in the start state, and asking for the state it is already in
  // does nothing. It has to be stopped first before a new start draws a pattern.
  bulbs->startPatterns();
  EXPECT_EQ(bulbs->currentStateName(), "fsmStartPattern") << "already in that state: ignored";
  bulbs->stopPatterns();
  bulbs->startPatterns();
  EXPECT_NE(bulbs->getPatternId(), 0);
  EXPECT_EQ(bulbs->currentStateName(), QZLightBulbs::stateNameForPattern(bulbs->getPatternId()));
}

// With three bulbs or none the marquee is still created, so callers needn't handle null, but both
// ways of starting leave it stopped. The index arithmetic modulo the bulb count is thus not
// reached with a count of 0.
TEST_F(Marquee, TooFewBulbsStayDarkInsteadOfDividingByZero) {
  LogCapture log;
  for (const char* pattern : {"few_bulb%d", "nothing%d"}) {
    RefPtr<QZLightBulbs> small(QZLightBulbs::initWithTilewright(loader.get(), pattern));
    ASSERT_TRUE(small);
    scene->addChild(small.get());
    small->startPatterns();
    small->runPattern(1, false);
    runner.step(30);
    EXPECT_EQ(small->currentStateName(), "fsmStopPattern") << pattern;
    small->removeFromParent();
  }
  EXPECT_TRUE(log.contains("3 bulbs named few_bulb%d found"));
  EXPECT_TRUE(log.contains("0 bulbs named nothing%d found"));
}

}  // namespace
