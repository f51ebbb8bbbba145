// Progress indicators and the slide bar on a fixture level: the bar's speed, decay and scissor
// box, the timer, the meter's angles, the radial's early report, the slide bar's clamping and
// its inverted direction. The window has two pixels per design point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Log.h"
#include "ProgressTimer.h"
#include "QZProgressBar.h"
#include "QZProgressMeter.h"
#include "QZProgressRadial.h"
#include "QZProgressTimer.h"
#include "QZSlideBar.h"
#include "WidgetTestSupport.h"

namespace {

// Compares with a tolerance of a thousandth, since the expected boxes are computed from float
// values and may differ in the last digits.
bool sameBox(const Rect& a, const Rect& b) {
  return std::fabs(a.origin.x - b.origin.x) < 1e-3f && std::fabs(a.origin.y - b.origin.y) < 1e-3f &&
         std::fabs(a.size.width - b.size.width) < 1e-3f && std::fabs(a.size.height - b.size.height) < 1e-3f;
}

// Every test gets the wg_progress level, a recorder for the clip boxes of the latest drawing and
// an empty journal, so the reports counted in a test are its own.
class Progress : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    recorder = &ScissorRecorder::install();
    loadScreen("wg_progress");
    screen->journal.clear();  // the decaying bar's first report of 0
  }
  /// True when this frame's drawing pushed the box (design points).
  bool drew(const Rect& box) const {
    // Looks for the box among all those recorded, because several widgets of the level clip in the
    // same frame and their order does not matter here.
    return std::any_of(recorder->boxes.begin(), recorder->boxes.end(), [&](const Rect& b) { return sameBox(b, box); });
  }
  ScissorRecorder* recorder = nullptr;
};

TEST_F(Progress, BarMovesAtItsSpeedAndReportsOnceAtTheTarget) {
  auto* bar = screen->sprite<QZProgressBar>("wg_bar");  // 200 × 20 at (110, 440); 0.5 per second
  ASSERT_NE(bar, nullptr);
  // The bar's left edge is 110 - 100 = 10 and its bottom 440 - 10 = 430; at two pixels per point
  // the region becomes (20, 860, 400, 40).
  EXPECT_TRUE(sameBox(bar->getClipRegion(), Rect(20, 860, 400, 40))) << "window pixels";
  // Beyond the range on purpose: the target is cut to 1.
  bar->setValue(1.5f);
  EXPECT_EQ(bar->getTargetValue(), 1.0f);
  runner.stepSeconds(1.0f);
  EXPECT_NEAR(bar->getShownValue(), 0.5f, 0.01f);
  // Offsets of 10 design points each: (400 − 2 × 20) × shown pixels wide.
  EXPECT_TRUE(drew(Rect(10, 430, 180 * bar->getShownValue() / 0.5f / 2, 10 * 2))) << "half filled";
  EXPECT_TRUE(screen->journal.empty());
  // At 0.5 per second the full way takes 2 s. After 1.95 s the bar is at about 0.975 and silent;
  // at 2.05 s it has arrived and reported.
  runner.stepSeconds(0.95f);
  EXPECT_TRUE(screen->journal.empty()) << "still moving";
  runner.stepSeconds(0.1f);
  EXPECT_EQ(bar->getShownValue(), 1.0f);
  EXPECT_EQ(screen->journal, std::vector<std::string>{"bar wg_bar 1.00"});
  EXPECT_FALSE(bar->isScheduled());
  // A full bar is drawn over its whole 200 points, not the 180 left between the offsets.
  EXPECT_TRUE(drew(Rect(10, 430, 200, 20))) << "full";

  bar->setValue(1);
  runner.stepSeconds(0.5f);
  EXPECT_EQ(screen->journal.size(), 1u) << "the current target changes nothing";
  bar->setValueInstantly(0);
  runner.step();
  EXPECT_TRUE(drew(Rect(10, 430, 0, 20))) << "empty";
}

TEST_F(Progress, BarDecaysItsTargetReportingEveryFrame) {
  auto* decay = screen->sprite<QZProgressBar>("wg_decay");  // style 3, decay 0.1 per second
  screen->journal.clear();
  decay->setValue(0.5f);
  runner.step();
  // One frame is a sixtieth of a second, so the target falls from 0.5 to about 0.4983.
  EXPECT_NEAR(decay->getTargetValue(), 0.5f - 0.1f / 60, 1e-5);
  runner.stepSeconds(1.0f);
  EXPECT_NEAR(decay->getTargetValue(), 0.4f, 0.003f);
  EXPECT_TRUE(drew(Rect(10, 390, 200, 20 * decay->getShownValue()))) << "style 3 fills from the bottom";
  // From 0.5 at 0.1 per second the target needs 5 s to reach 0; about 5.5 s have now passed.
  runner.stepSeconds(4.5f);
  EXPECT_FALSE(decay->isScheduled());
  EXPECT_EQ(decay->getTargetValue(), 0.0f);
  EXPECT_EQ(decay->getShownValue(), 0.0f);
  const auto reports = screen->lines("bar wg_decay");
  // Five seconds at 60 frames make 300 reports. The small range leaves room for rounding in the
  // last frames.
  EXPECT_GE(reports.size(), 299u);
  EXPECT_LE(reports.size(), 303u);
  EXPECT_EQ(reports.back(), "bar wg_decay 0.00");
  // At 0 the bar has stopped, so another second must add no report.
  runner.stepSeconds(1);
  EXPECT_EQ(screen->lines("bar wg_decay").size(), reports.size());
}

/// A receiver that takes the bar off the level when it hears the value.
struct BarRemover : QZProgressBarDelegate {
  void QZProgressBarValueChanged(float, std::string) override {
    ++reports;
    if (bar) bar->removeSelf();
    // Cleared right after the removal, so a further report would be counted but would not touch
    // the bar again.
    bar = nullptr;
  }
  LevelSprite* bar = nullptr;
  int reports = 0;
};

TEST_F(Progress, AReceiverMayRemoveADecayingBarOnItsReport) {
  auto* decay = screen->sprite<QZProgressBar>("wg_decay");
  BarRemover remover;
  remover.bar = decay;
  decay->setDelegate(&remover);
  decay->setValue(0.5f);
  // A decaying bar left in place would report on each of these three frames, so a count of 1 shows
  // that its updates ended with the removal.
  runner.step(3);
  EXPECT_EQ(remover.reports, 1);
  EXPECT_EQ(screen->sprite("wg_decay"), nullptr);
}

TEST_F(Progress, NotImplementedBarStylesAssertOnEveryFrameAndDrawWhole) {
  // Swaps the fixture's screen for another level; the recorder installed in SetUp stays in use.
  screen->removeFromParent();
  loadScreen("wg_barStyles");  // styles 1 and 2, a quarter full
  LogCapture log;
  runner.step(3);
  // One message per frame and bar: three frames, three messages for each style.
  EXPECT_EQ(log.count("QZProgressBarMiddleToBothSides not yet implemented"), 3);
  EXPECT_EQ(log.count("QZProgressBarRightToLeft not yet implemented"), 3);
  // A quarter full would be 50 points wide; the full 200 shows that these styles ignore the value
  // when they clip.
  EXPECT_TRUE(drew(Rect(10, 430, 200, 20)));
  EXPECT_TRUE(drew(Rect(10, 390, 200, 20)));
}

TEST_F(Progress, TimerFillsInItsSecondsReportingEveryFrame) {
  auto* timer = screen->sprite<QZProgressTimer>("wg_timer");  // 30 s, increasing
  ASSERT_NE(timer, nullptr);
  timer->setPaused(false);
  runner.stepSeconds(15);
  EXPECT_NEAR(timer->getValue(), 15, 0.02f);
  // The fill is cut to whole pixels before it is halved to points. At 15 of 30 s that is 400 × 0.5
  // = 200 pixels, or 100 points.
  EXPECT_TRUE(drew(Rect(10, 350, std::trunc(400 * timer->getValue() / 30) / 2, 20)));
  // Runs 0.1 s past the limit to show that the value is held at exactly 30.
  runner.stepSeconds(15.1f);
  EXPECT_EQ(timer->getValue(), 30);
  const size_t reports = screen->lines("timer").size();
  // 30 s at 60 frames a second, with two reports of leeway.
  EXPECT_NEAR(static_cast<double>(reports), 1800, 2);
  EXPECT_EQ(screen->lines("timer").back(), "timer wg_timer 30.00");
  runner.stepSeconds(1);
  EXPECT_EQ(screen->lines("timer").size(), reports) << "stopped at the limit";

  timer->setValue(45);
  EXPECT_EQ(timer->getValue(), 30) << "kept within max seconds";
  timer->setValue(10);
  timer->setPaused(true);
  runner.stepSeconds(1);
  EXPECT_EQ(timer->getValue(), 10);
}

TEST_F(Progress, MeterTurnsBetweenItsAngles) {
  auto* meter = screen->sprite<QZProgressMeter>("wg_meter");  // −90 … 90, bounce in 0.5 s
  ASSERT_NE(meter, nullptr);
  // Anchored at the middle of its lower edge, so the needle turns about its foot.
  EXPECT_EQ(meter->getAnchorPoint(), Point(0.5f, 0));
  EXPECT_FLOAT_EQ(meter->getRotation(), -90);
  // The value is spread evenly over the angles: -90 + 0.5 × 180 = 0.
  EXPECT_FLOAT_EQ(meter->calculateDegreeFromValue(0.5f), 0);
  meter->setValue(0.5f);
  // Reported inside setValue, before the needle has started to turn.
  EXPECT_EQ(screen->journal, std::vector<std::string>{"meter wg_meter 0.50"});
  runner.stepSeconds(0.55f);
  EXPECT_NEAR(meter->getRotation(), 0, 1e-3);
  meter->setValue(0.5f);
  EXPECT_EQ(screen->journal.size(), 1u);
  // Cut to 1, hence the 90 degrees and not a turn far past the end.
  meter->setValue(7);
  runner.stepSeconds(0.55f);
  EXPECT_NEAR(meter->getRotation(), 90, 1e-3);
  meter->setValueInstantly(0.25f);
  EXPECT_FLOAT_EQ(meter->getRotation(), -45);
  // Two reports in all, for 0.5 and for the cut 7. Setting the same value again and setting one
  // instantly added none.
  EXPECT_EQ(screen->journal.size(), 2u);
}

TEST_F(Progress, RadialReportsBeforeItsFillMoves) {
  auto* radial = screen->sprite<QZProgressRadial>("wg_radial");  // 1 per second
  ASSERT_NE(radial->getRadialNode(), nullptr);
  // The sprite itself is transparent; the fill is shown by its radial node, whose percentage is
  // 100 times the value.
  EXPECT_EQ(radial->getOpacity(), 0);
  radial->setValue(0.5f);
  EXPECT_EQ(screen->journal, std::vector<std::string>{"radial wg_radial 0.50"});
  EXPECT_EQ(radial->getRadialNode()->getPercentage(), 0);
  runner.stepSeconds(0.25f);
  EXPECT_NEAR(radial->getRadialNode()->getPercentage(), 25, 0.5f);
  // 0.55 s at 1 per second would lead to 55, so the fill has to stop at its target of 50.
  runner.stepSeconds(0.3f);
  EXPECT_FLOAT_EQ(radial->getRadialNode()->getPercentage(), 50);
  EXPECT_EQ(screen->journal.size(), 1u);
  radial->setValueInstantly(0.2f);
  EXPECT_FLOAT_EQ(radial->getRadialNode()->getPercentage(), 20);
}

TEST_F(Progress, SlideBarKeepsItsKnobOnTheTrackAndReportsOnRelease) {
  auto* volume = screen->sprite<QZSlideBar>("wg_volume");  // 200 wide at x 160, offsets 10 and −10
  LevelSprite* knob = screen->sprite("wg_knob");
  ASSERT_EQ(volume->getKnob(), knob);
  // The track runs from 60 to 260. The offsets 10 and -10 move the ends of the knob's path to 70
  // and 250, a way of 180 points.
  EXPECT_FLOAT_EQ(volume->leftEnd(), 70);
  EXPECT_FLOAT_EQ(volume->rightEnd(), 250);
  EXPECT_FLOAT_EQ(knob->getPositionX(), 160) << "default value 0.5";
  // From the bar's left edge at 60 to the knob at 160, so 100 points wide.
  EXPECT_TRUE(drew(Rect(60, 193, 100, 14))) << "the filled part follows the knob";

  struct Drag {
    float to;
    float knobX;
    const char* report;
  };
  // The first two drags go beyond the ends and are held at 250 and 70. The third gives (115 - 70)
  // / 180 = 0.25.
  const Drag drags[] = {
      {400, 250, "slide wg_volume 1.00"}, {-50, 70, "slide wg_volume 0.00"}, {115, 115, "slide wg_volume 0.25"}};
  for (const Drag& d : drags) {
    screen->journal.clear();
    // Starts at the knob's present place, since each drag leaves it somewhere else.
    runner.touchDown(knob->getPosition());
    runner.touchMove(Point(d.to, 230));
    EXPECT_FLOAT_EQ(knob->getPositionX(), d.knobX);
    // The finger is at height 230, but the knob stays on its track at 200.
    EXPECT_FLOAT_EQ(knob->getPositionY(), 200);
    EXPECT_TRUE(screen->journal.empty()) << "nothing until the release";
    runner.touchUp(Point(d.to, 230));
    EXPECT_EQ(screen->journal, std::vector<std::string>{d.report});
  }
  volume->setValue(3);
  EXPECT_EQ(volume->getValue(), 1);
  EXPECT_FLOAT_EQ(knob->getPositionX(), 250);
  volume->setVisible(false);
  EXPECT_FALSE(knob->isVisible());
}

TEST_F(Progress, ASlideBarUnderADialogIgnoresDrags) {
  LevelSprite* knob = screen->sprite("wg_knob");
  screen->gameWillPause();  // what a dialog does to the screen beneath it
  runner.touchDown(knob->getPosition());
  runner.touchMove(Point(220, 230));
  runner.touchUp(Point(220, 230));
  EXPECT_FLOAT_EQ(knob->getPositionX(), 160);
  EXPECT_TRUE(screen->journal.empty());
  // The same kind of drag works after the resume, which shows that the pause was what held the
  // first one back.
  screen->gameWillResume();
  runner.touchDown(knob->getPosition());
  runner.touchMove(Point(115, 230));
  runner.touchUp(Point(115, 230));
  EXPECT_EQ(screen->journal, std::vector<std::string>{"slide wg_volume 0.25"});
}

/// A receiver that takes the radial off the level when it hears the value.
struct RadialRemover : QZProgressRadialDelegate {
  void QZProgressRadialValueChanged(float, std::string) override {
    ++reports;
    if (radial) radial->removeSelf();
    // Dropped after the removal, so another report could not reach for the radial again.
    radial = nullptr;
  }
  LevelSprite* radial = nullptr;
  int reports = 0;
};

TEST_F(Progress, AReceiverMayRemoveARadialOnItsReport) {
  auto* radial = screen->sprite<QZProgressRadial>("wg_radial");
  RadialRemover remover;
  remover.radial = radial;
  radial->setDelegate(&remover);
  // The radial reports from within setValue, so the removal happens while that call is still
  // running.
  radial->setValue(0.5f);  // under AddressSanitizer: no use of the freed radial after the report
  runner.step(3);
  EXPECT_EQ(remover.reports, 1);
  EXPECT_EQ(screen->sprite("wg_radial"), nullptr);
}

TEST_F(Progress, AnInvertedSlideBarCountsFromTheRight) {
  auto* reversed = screen->sprite<QZSlideBar>("wg_reversed");  // 60 … 260
  LevelSprite* knob = reversed->getKnob();
  EXPECT_FALSE(knob->isVisible()) << "the knob shows with its bar";
  reversed->setVisible(true);
  // The inverted bar reads (260 - x) / 200, so the knob starts at 260, and the drag to 110 gives
  // 150 / 200 = 0.75.
  EXPECT_FLOAT_EQ(knob->getPositionX(), 260) << "value 0 sits at the right end";
  runner.touchDown(knob->getPosition());
  runner.touchMove(Point(110, 120));
  runner.touchUp(Point(110, 120));
  EXPECT_EQ(screen->journal, std::vector<std::string>{"slide wg_reversed 0.75"});
  LogCapture log;
  runner.step(2);
  EXPECT_EQ(log.count("QZProgressBarRightToLeft not yet implemented"), 2) << "every frame";
}

TEST_F(Progress, AKnobOutlivingItsSlideBarNoLongerCallsIt) {
  // Held from before the bar's removal, so the knob can be touched after the bar is gone.
  RefPtr<LevelSprite> knob(screen->sprite("wg_knob"));
  ASSERT_TRUE(knob->hasTouchObserver());
  screen->sprite<QZSlideBar>("wg_volume")->removeSelf();
  runner.step(2);  // the bar is gone with the frame's pool
  // The bar has to take its observer off the knob when it goes; otherwise the drag below would
  // call a bar that no longer exists.
  EXPECT_FALSE(knob->hasTouchObserver());
  runner.touchDown(knob->getPosition());
  runner.touchMove(Point(200, 230));
  runner.touchUp(Point(200, 230));
  EXPECT_TRUE(screen->journal.empty());
}

}  // namespace

namespace {

TEST_F(Progress, ClipRegionsFollowTheLevelOffsetOfATallScreen) {
  screen->removeFromParent();
  Engine::get().view().setFrameSize(640, 1136);
  Engine::get().view().setDesignResolutionSize(320, 568, ResolutionPolicy::ExactFit);
  // Recomputes the level's placement for the new height and must come before loadScreen. The
  // offset is (568 - 480) / 2 = 44.
  QZUtil::sharedManager()->transformationInit();
  loadScreen("wg_progress");  // the 480-high design sits 44 points up
  auto* bar = screen->sprite<QZProgressBar>("wg_bar");
  bar->setValueInstantly(1);
  runner.step();
  EXPECT_TRUE(drew(Rect(10, 430 + 44, 200, 20)));
  EXPECT_TRUE(drew(Rect(60, 193 + 44, 100, 14))) << "the slide bar";
  // The view and QZUtil's manager are shared, so the usual design size goes back in and the
  // placement is computed again for the tests that follow.
  Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
  QZUtil::sharedManager()->transformationInit();
}

}  // namespace

namespace {

// Sprites in a batch show their value by horizontal scale instead of a clip box. The anchor moves
// to the left edge so that they shrink towards it, and the position moves from 160 to 60 to keep
// that edge in place.
TEST_F(Progress, BatchedBarsAndTimersAreScaledFromTheirLeftEdge) {
  screen->removeFromParent();
  loadScreen("wg_batch");
  auto* bar = screen->sprite<QZProgressBar>("wg_batchBar");  // 200 wide at x 160: left edge 60
  auto* timer = screen->sprite<QZProgressTimer>("wg_batchTimer");
  ASSERT_NE(bar->getBatch(), nullptr);
  EXPECT_EQ(bar->getAnchorPoint(), Point(0, 0.5f));
  EXPECT_FLOAT_EQ(bar->getPositionX(), 60);
  EXPECT_FLOAT_EQ(bar->getScaleX(), 5) << "half of the base scale 10";
  bar->setValue(1);
  runner.stepSeconds(0.6f);
  EXPECT_FLOAT_EQ(bar->getScaleX(), 10);
  EXPECT_EQ(timer->getAnchorPoint(), Point(0, 0.5f));
  EXPECT_FLOAT_EQ(timer->getPositionX(), 60) << "the left edge stays where it was";
  EXPECT_FLOAT_EQ(timer->getScaleX(), 5);
  // Batched sprites push no box, so a second one here would mean that one of them still clips.
  EXPECT_EQ(recorder->boxes.size(), 1u) << "only the unbatched bar of the level clips";
}

TEST_F(Progress, StyleThreeFlashesBetweenTheOldAndTheNewValue) {
  screen->removeFromParent();
  loadScreen("wg_batch");
  auto* flash = screen->sprite<QZProgressBar>("wg_flash");
  runner.step();
  ASSERT_EQ(flash->getShownValue(), 0.2f);
  flash->setValue(0.8f);
  runner.step();
  std::vector<float> shown;
  // Seven samples 0.2 s apart catch the switching back and forth, which starts and ends on the new
  // value. Rounding to tenths removes the float noise before the comparison.
  for (int i = 0; i < 7; ++i) {
    runner.stepSeconds(0.2f);
    shown.push_back(std::round(flash->getShownValue() * 10) / 10);
  }
  EXPECT_EQ(shown, (std::vector<float>{0.8f, 0.2f, 0.8f, 0.2f, 0.8f, 0.2f, 0.8f}));
  // The flashes are display alone: the journal holds the starting value and the new one, with
  // nothing for the switches between.
  EXPECT_EQ(screen->lines("bar wg_flash"), (std::vector<std::string>{"bar wg_flash 0.20", "bar wg_flash 0.80"}));
}

}  // namespace
