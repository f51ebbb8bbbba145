// Labels and counters on a fixture level: the score counter's steps of 9ⁿ every 0.1 s and its
// single report, the item counter's copies and effects, the labels' text, colour and opacity.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LabelBMFont.h"
#include "LabelTTF.h"
#include "Log.h"
#include "ParticleSystem.h"
#include "QZItemCounter.h"
#include "QZLabelBMFont.h"
#include "QZLabelTTF.h"
#include "QZScoreCounter.h"
#include "WidgetTestSupport.h"

namespace {

// Every test starts from a newly loaded level, so the counters hold their initial values and the
// journal has no reports from another test.
class Counters : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    loadScreen("wg_counters");
  }
  /// The counter's label texts as they change, frame by frame, until it stops counting.
  struct Run {
    // Runs parallel to frames: entry i of one belongs to entry i of the other.
    std::vector<std::string> texts;
    std::vector<int> frames;  // the frame of each change
  };
  // Call it after setValue(); a counter at rest gives an empty run. The limit of 600 frames, 10 s,
  // makes a count that does not end fail in the checks instead of hanging.
  Run count(QZScoreCounter* counter) {
    Run run;
    std::string last = text(counter);
    for (int frame = 1; frame <= 600 && counter->isCounting(); ++frame) {
      runner.step();
      if (text(counter) != last) {
        last = text(counter);
        run.texts.push_back(last);
        run.frames.push_back(frame);
      }
    }
    return run;
  }
  // A counter shows its number through one of two label types; a counter with neither gives an
  // empty text.
  static std::string text(QZScoreCounter* counter) {
    if (LabelTTF* ttf = counter->getTTFLabel()) return ttf->getString();
    if (LabelBMFont* bm = counter->getBMFontLabel()) return bm->getString();
    return "";
  }
};

TEST_F(Counters, ScoreCounterCountsUpInStepsOfPowersOfNineAndReportsOnce) {
  auto* score = screen->sprite<QZScoreCounter>("wg_score");
  ASSERT_NE(score, nullptr);
  ASSERT_NE(score->getTTFLabel(), nullptr);
  EXPECT_EQ(text(score), "0");
  score->setValue(100);
  Run run = count(score);
  // Each step is the largest power of nine that still fits the rest: 100 takes 81, the remaining
  // 19 takes 9, then 10 takes 9 and 1 takes 1.
  EXPECT_EQ(run.texts, (std::vector<std::string>{"81", "90", "99", "100"}));
  // At 60 frames a second, 6 frames are 0.1 s. The comparison starts with the second change, so
  // the wait before the first is not tested.
  for (size_t i = 1; i < run.frames.size(); ++i)
    EXPECT_EQ(run.frames[i] - run.frames[i - 1], 6) << "one step each 0.1 s";
  EXPECT_EQ(screen->lines("score"), std::vector<std::string>{"score wg_score 100"});
  EXPECT_EQ(sounds().size(), 4u) << "the sound once per step";
  // One more second of frames, in which a repeated report would show up.
  runner.stepSeconds(1);
  EXPECT_EQ(screen->lines("score").size(), 1u);
}

TEST_F(Counters, ScoreCounterCountsDownWithoutPassingItsTarget) {
  auto* total = screen->sprite<QZScoreCounter>("wg_total");  // bitmap font, localised numbers, style 2
  ASSERT_NE(total->getBMFontLabel(), nullptr);
  EXPECT_EQ(text(total), "1,000");
  total->setValue(0);
  // Collected from getValue() instead of the label, whose text has thousands separators such as
  // "1,000".
  std::vector<long> values;
  long last = total->getValue();
  while (total->isCounting()) {
    runner.step();
    if (total->getValue() != last) values.push_back(last = total->getValue());
  }
  ASSERT_FALSE(values.empty());
  // 1000 − 729 = 271. The next power, 81, fits three times and gives 190, 109 and 28; then nines
  // lead to 19, 10 and 1, and a last single step to 0.
  EXPECT_EQ(values.front(), 271) << "a first step of 729";
  EXPECT_EQ(values[1], 190) << "then 81";
  for (size_t i = 1; i < values.size(); ++i) EXPECT_LT(values[i], values[i - 1]);
  for (long v : values) EXPECT_GE(v, 0);
  EXPECT_EQ(values.back(), 0);
  EXPECT_EQ(text(total), "0");
  EXPECT_EQ(screen->lines("score"), std::vector<std::string>{"score wg_total 0"});
  for (Node* letter : total->getBMFontLabel()->getChildren())
    EXPECT_EQ(letter->getAnchorPoint().y, 0.5f) << "style 2 settles the letters at the end";
}

TEST_F(Counters, SmallDifferencesStepByOneAndInstantValuesStopTheCount) {
  auto* score = screen->sprite<QZScoreCounter>("wg_score");
  score->setValueInstantly(5);
  score->setValue(12);
  // The distance of 7 is below 9, so the step is 9⁰ = 1 and all seven values are shown.
  EXPECT_EQ(count(score).texts, (std::vector<std::string>{"6", "7", "8", "9", "10", "11", "12"}));
  // Drops the report of the finished count, so that the empty journal at the end speaks for the
  // calls below alone.
  screen->journal.clear();

  score->setValue(12);
  EXPECT_FALSE(score->isCounting()) << "the current target changes nothing";
  score->setValue(500);
  runner.stepSeconds(0.25f);
  ASSERT_TRUE(score->isCounting());
  // Interrupts a count on its way to 500. The extra second afterwards shows that the old target
  // neither resumes nor gets reported.
  score->setValueInstantly(40);
  EXPECT_EQ(text(score), "40");
  EXPECT_FALSE(score->isCounting());
  runner.stepSeconds(1);
  EXPECT_TRUE(screen->journal.empty()) << "setValueInstantly sends no report";
}

TEST_F(Counters, ItemCounterShowsAndHidesItsCopies) {
  auto* stars = screen->sprite<QZItemCounter>("wg_stars");
  ASSERT_NE(stars, nullptr);
  ASSERT_EQ(stars->getMaxValue(), 5);
  EXPECT_EQ(stars->getOpacity(), 0) << "the counter's own image is hidden";
  auto visible = [&] {
    std::vector<bool> v;
    for (int i = 0; i < 5; ++i) v.push_back(stars->getItem(i)->isVisible());
    return v;
  };
  EXPECT_EQ(visible(), (std::vector<bool>{true, false, false, false, false}));
  // The copies are laid out by item width plus offset: 28 + 4 = 32 points from one to the next.
  EXPECT_FLOAT_EQ(stars->getItem(1)->getPositionX() - stars->getItem(0)->getPositionX(), 32) << "28 points + offset 4";

  stars->setValue(3);
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(screen->lines("items"), std::vector<std::string>{"items wg_stars 3"});
  EXPECT_EQ(sounds(), std::vector<std::string>{"spark.mp3"});
  stars->setValue(3);
  // Setting the value it already has sends no second report.
  EXPECT_EQ(screen->lines("items").size(), 1u);
  stars->setValue(0);
  EXPECT_EQ(visible(), (std::vector<bool>(5, false)));
  EXPECT_EQ(screen->lines("items"), (std::vector<std::string>{"items wg_stars 3", "items wg_stars 0"}));

  // Items change at once, as with setValue(), but the journal stays at two lines.
  stars->setValueInstantly(2);
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, false, false, false}));
  EXPECT_EQ(screen->lines("items").size(), 2u);
}

TEST_F(Counters, ItemCounterKeepsItsValueWithinItsItems) {
  auto* stars = screen->sprite<QZItemCounter>("wg_stars");
  LogCapture log;
  stars->setValue(9);
  // Values are clamped to the range 0 … 5 instead of being refused: 9 becomes 5 and −2 becomes 0,
  // with one log message for each.
  EXPECT_EQ(stars->getValue(), 5);
  stars->setValue(-2);
  EXPECT_EQ(stars->getValue(), 0);
  EXPECT_EQ(log.count("outside 0"), 2);
}

TEST_F(Counters, ItemCounterStyleTwoShrinksAnItemAwayWithAStarBurst) {
  auto* hints = screen->sprite<QZItemCounter>("wg_hints");  // style 2, right to left
  Sprite* last = hints->getItem(2);
  // Right to left, so the item with the highest index stands furthest to the left. It is also the
  // first to go when the value drops.
  EXPECT_LT(last->getPositionX(), hints->getItem(0)->getPositionX());
  hints->setValue(2);
  EXPECT_TRUE(last->isVisible()) << "the item swells first";
  int bursts = 0;
  // The burst is recognised by its type and its z order of 90 among the screen's direct children,
  // not among the counter's.
  for (Node* child : screen->getChildren())
    if (dynamic_cast<ParticleSystem*>(child) && child->getZOrder() == 90) ++bursts;
  EXPECT_EQ(bursts, 1) << "the burst goes beside the level's layer";
  runner.stepSeconds(0.9f);
  EXPECT_FALSE(last->isVisible());
  // Scale and opacity are put back once the item is hidden; otherwise its next appearance would
  // start from the shrunken state.
  EXPECT_FLOAT_EQ(last->getScaleX(), 1.0f) << "ready to appear again";
  EXPECT_EQ(last->getOpacity(), 255);
  hints->setValue(3);
  runner.stepSeconds(0.9f);
  EXPECT_TRUE(last->isVisible());
  EXPECT_NEAR(last->getScaleX(), 1.0f, 1e-4);
}

// Changes the value while an effect is still running. Whatever was cut off, the last value set
// must decide whether the item shows, and its scale and opacity must end normal.
TEST_F(Counters, AnItemTakenBackWhileItShrinksEndsShownAtItsOwnSize) {
  auto* hints = screen->sprite<QZItemCounter>("wg_hints");  // style 2
  Sprite* last = hints->getItem(2);
  hints->setValue(2);
  runner.stepSeconds(0.3f);  // half swollen
  hints->setValue(3);
  runner.stepSeconds(2);
  EXPECT_TRUE(last->isVisible());
  EXPECT_NEAR(last->getScaleX(), 1.0f, 1e-4);
  EXPECT_NEAR(last->getScaleY(), 1.0f, 1e-4);
  EXPECT_EQ(last->getOpacity(), 255);
  hints->setValue(2);
  runner.stepSeconds(0.6f);  // shrinking
  // Two changes of mind within 0.1 s, the first in the middle of shrinking: neither effect may
  // take a half-shrunken size for the item's own.
  hints->setValue(3);
  runner.stepSeconds(0.1f);
  hints->setValue(2);
  runner.stepSeconds(2);
  EXPECT_FALSE(last->isVisible());
  EXPECT_NEAR(last->getScaleX(), 1.0f, 1e-4) << "ready to appear again";
  EXPECT_EQ(last->getOpacity(), 255);
  hints->setValue(3);
  runner.stepSeconds(0.3f);
  // Arrives while the item is still appearing. The 2 s afterwards give that effect time to show
  // the item again if it had not been stopped.
  hints->setValueInstantly(2);
  runner.stepSeconds(2);
  EXPECT_FALSE(last->isVisible()) << "an instant value is not undone by the effect in flight";
  EXPECT_NEAR(last->getScaleX(), 1.0f, 1e-4);
}

TEST_F(Counters, AnItemCounterWithoutItsPropertySetOnlyLogs) {
  // The level loaded by SetUp() is discarded and loaded again under a log capture, because the
  // message is written during loading.
  screen.reset();
  scene->removeAllChildren();
  LogCapture log;
  loadScreen("wg_counters");
  EXPECT_TRUE(log.contains("Assign User Class: LHItemCounter to wg_noClass in Tilewright"));
  EXPECT_EQ(log.count("Assign User Class: LHItemCounter"), 1) << "no assertion follows";
  EXPECT_EQ(screen->sprite("wg_noClass")->getChildrenCount(), 0u);
}

TEST_F(Counters, LabelsShowTheirTextInTheSpritesColourAndOpacity) {
  auto* title = screen->sprite<QZLabelTTF>("wg_title");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(title->getLabel(), nullptr);
  EXPECT_EQ(title->getLabel()->getString(), "Hello");
  EXPECT_EQ(title->getLabel()->getColor(), (Color3{40, 60, 140}));
  // The label widget answers for its label, while the qualified call on the next line reads the
  // node's own opacity. The two must stay apart: setOpacity() reaches the label and the
  // placeholder remains at 0.
  EXPECT_EQ(title->getOpacity(), 200) << "the label's opacity";
  EXPECT_EQ(title->Node::getOpacity(), 0) << "the placeholder image is hidden";
  EXPECT_EQ(title->getLabel()->getAnchorPoint(), Point(0, 0.65f)) << "alignment 0";
  title->setString("Bye");
  EXPECT_EQ(title->getLabel()->getString(), "Bye");
  title->setColor(Color3{1, 2, 3});
  EXPECT_EQ(title->getLabel()->getColor(), (Color3{1, 2, 3}));
  title->setOpacity(90);
  EXPECT_EQ(title->getLabel()->getOpacity(), 90);
  EXPECT_EQ(title->Node::getOpacity(), 0);
  title->setFontSize(30);
  EXPECT_EQ(title->getLabel()->getFontSize(), 30);

  auto* bm = screen->sprite<QZLabelBMFont>("wg_bmTitle");
  ASSERT_NE(bm->getLabel(), nullptr);
  EXPECT_EQ(bm->getLabel()->getString(), "Score");
  // The alignment number picks the horizontal anchor, 0 for the left edge and 1 for the right, so
  // the text grows away from that edge. The height of 0.65 is the same for both label types.
  EXPECT_EQ(bm->getLabel()->getAnchorPoint(), Point(1, 0.65f)) << "alignment 2";
  EXPECT_EQ(bm->getLabel()->getAlignment(), TextAlignment::Right);
  bm->setString("Level 3");
  EXPECT_EQ(bm->getLabel()->getString(), "Level 3");
  EXPECT_GT(bm->getContentSize().width, 0);
}

}  // namespace
