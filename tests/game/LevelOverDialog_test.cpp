/*
 * Checks the level-over dialog frame by frame, first on a bare host and then above a running game
 * board. The host tests write a finished level into the shared player profile, open the dialog
 * from it, step frames and read back state names, counters and sprite visibility. Order matters
 * there: the profile is filled and the level completed before the dialog is created, and a test
 * that opens several dialogs calls prepare before each further one. The game tests instead swipe
 * words until the level ends and let the board open the dialog itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "FSM.h"
#include "FileUtils.h"
#include "GameSceneSupport.h"
#include "LabelTTF.h"
#include "LevelOverDialog.h"
#include "Log.h"
#include "ObjectArray.h"
#include "QZLabelTTF.h"
#include "QZParticleFirework.h"
#include "QZScoreCounter.h"

namespace {

class LevelOver : public DialogTest {
 protected:
  /// Completes a level of those values in the profile and opens the dialog on the host, as the
  /// game does.
  LevelOverDialog* open(int total, int level, int score, int bonus, bool hintAwarded) {
    // The setters must come before levelCompleted, and that before the dialog is created, because
    // the dialog shows the result of the completed level.
    Player* p = Player::sharedPlayer();
    p->gameMode = Player::kPuzzleMode;
    p->totalHighScore = total;
    p->setGameLevel(level);
    p->setLevelScore(score);
    p->setLevelBonus(bonus);
    // The award is steered through the hint count: with 0 hints there is room for one more, while
    // a player already at kMaxHints gets none.
    p->gameHints = hintAwarded ? 0 : Player::kMaxHints;
    p->levelCompleted();
    LevelOverDialog* dialog = LevelOverDialog::initWithTarget(host, selector_object(DialogHost::dialogClosed));
    // A null dialog is passed on to the caller instead of being added to the host.
    if (dialog) host->addChild(dialog, 200);
    return dialog;
  }
  // Gives -1 for a missing counter, which no expected score equals, so a missing counter cannot
  // pass for a zero.
  long shown(const char* counter) const {
    auto* c = dynamic_cast<QZScoreCounter*>(sprite(counter));
    return c ? c->getValue() : -1;
  }
  bool visible(const char* name) const {
    LevelSprite* s = sprite(name);
    return s && s->isVisible();
  }
  std::string titleShown() const {
    auto* label = dynamic_cast<QZLabelTTF*>(sprite("title"));
    return label ? label->getString() : "?";
  }
  static std::string titleRow(int row) {
    return QZCSVFileReader::readFile("Titles", true)->at<ObjectArray>(row)->at<StringObject>(0)->getString();
  }
};

// One frame of the tally as the player sees it.
struct TallyFrame {
  std::string state;
  long total, level, bonus;
  bool hints;
};

TEST_F(LevelOver, TheTallyCountsLevelThenBonusIntoTheTotalThenShowsTheHint) {
  struct Case {
    int score, bonus, hint;
  };
  // The cases cover both amounts, each amount alone, neither, and larger amounts without a hint.
  // In the first, the total goes from 1000 through 1120 to 1150.
  for (Case c : {Case{120, 30, 1}, Case{120, 0, 1}, Case{0, 40, 1}, Case{0, 0, 0}, Case{2500, 730, 0}}) {
    SCOPED_TRACE("score " + std::to_string(c.score) + " bonus " + std::to_string(c.bonus));
    prepare(false);
    LevelOverDialog* dialog = open(1000, 3, c.score, c.bonus, c.hint);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(host->isGuiEnabled()) << "the screen beneath is paused";

    std::vector<TallyFrame> frames;
    // Records twelve seconds at 60 frames a second before checking anything. Each sample is taken
    // ahead of the step, so entry 0 is the dialog as it opened.
    for (int i = 0; i < 60 * 12; ++i) {
      frames.push_back({dialog->getFSM()->getCurrentStateName(), shown("totalScore"), shown("levelScore"),
                        shown("bonusScore"), visible("lo_hint") && visible("hintAwarded")});
      runner.step();
    }

    // Nothing moves during the first 1.5 s.
    for (int i = 0; i < 89; ++i) {
      EXPECT_EQ(frames[i].state, "fsmInit") << i;
      EXPECT_EQ(frames[i].total, 1000);
      EXPECT_EQ(frames[i].level, c.score);
      EXPECT_EQ(frames[i].bonus, c.bonus);
      EXPECT_FALSE(frames[i].hints);
    }
    // The bonus does not move before the level score is in; nothing moves back; the three
    // always add up to the final total.
    const long final = 1000 + c.score + c.bonus;
    std::vector<std::string> phases;
    for (size_t i = 0; i < frames.size(); ++i) {
      const TallyFrame& f = frames[i];
      // Runs of the same state collapse to one entry, so a state entered a second time would show
      // up as an extra phase and fail the comparison below.
      if (phases.empty() || phases.back() != f.state) phases.push_back(f.state);
      if (f.level > 0) {
        EXPECT_EQ(f.bonus, c.bonus) << i;
      }
      if (f.level > 0 || f.bonus > 0) {
        EXPECT_FALSE(f.hints) << i;
      }
      // Points move within a single frame: with 1000, 120 and 30, a frame showing 1050 in the
      // total must show 70 and 30 in the others.
      EXPECT_EQ(f.total + f.level + f.bonus, final) << i;
      if (i > 0) {
        EXPECT_GE(f.total, frames[i - 1].total);
        EXPECT_LE(f.level, frames[i - 1].level);
        EXPECT_LE(f.bonus, frames[i - 1].bonus);
      }
    }
    // An amount of zero skips its counting state, so a level with neither goes straight from
    // fsmInit to fsmShowAwardedHints. That last state is entered even when no hint was awarded.
    std::vector<std::string> expected = {"fsmInit"};
    if (c.score > 0) expected.push_back("fsmIncreaseLevelScore");
    if (c.bonus > 0) expected.push_back("fsmIncreaseBonusScore");
    expected.push_back("fsmShowAwardedHints");
    EXPECT_EQ(phases, expected);
    const TallyFrame& last = frames.back();
    EXPECT_EQ(last.total, final);
    EXPECT_EQ(last.level, 0);
    EXPECT_EQ(last.bonus, 0);
    EXPECT_EQ(last.hints, c.hint == 1) << "awarded hints blink and then stay; none stay hidden";
    EXPECT_TRUE(host->closedWith.empty());
  }
}

TEST_F(LevelOver, AwardedHintSpritesBlinkForTwoSecondsThenStay) {
  open(0, 1, 0, 0, 1);
  // With both scores at zero nothing is counted, so just past the 1.5 s wait the dialog is already
  // about to blink the hint.
  runner.stepSeconds(1.55f);
  ASSERT_FALSE(visible("lo_hint"));
  bool seenShown = false, seenHiddenAfterShown = false;
  // 118 frames are just under two seconds, which keeps the loop inside the blinking. Hidden frames
  // count only after a shown one, since the sprite starts hidden.
  for (int i = 0; i < 118; ++i) {
    runner.step();
    if (visible("lo_hint"))
      seenShown = true;
    else if (seenShown)
      seenHiddenAfterShown = true;
  }
  EXPECT_TRUE(seenShown && seenHiddenAfterShown) << "it blinks";
  runner.stepSeconds(0.2f);
  EXPECT_TRUE(visible("lo_hint"));
  EXPECT_TRUE(visible("hintAwarded"));
  runner.stepSeconds(3.0f);
  EXPECT_TRUE(visible("lo_hint"));
}

TEST_F(LevelOver, TitlesComeThreeLevelsARowAndBlinkOnANewOne) {
  for (int level : {1, 3, 4, 5, 6, 7}) {
    SCOPED_TRACE("level " + std::to_string(level));
    prepare(false);
    LevelOverDialog* dialog = open(0, level, 10, 0, 0);
    // Integer division gives levels 1 to 3 row 0, levels 4 to 6 row 1 and level 7 row 2.
    EXPECT_EQ(titleShown(), titleRow((level - 1) / 3));
    EXPECT_EQ(dialog->getTitleText(), titleShown());
    bool blinked = false;
    for (int i = 0; i < 130; ++i) {
      runner.step();
      blinked = blinked || !visible("title");
    }
    // A remainder of 1 marks the first level of a row, here 1, 4 and 7. The 130 frames above last
    // a little over two seconds, so the title has to be steady again by now.
    EXPECT_EQ(blinked, level % 3 == 1);
    EXPECT_TRUE(visible("title"));
  }
}

TEST_F(LevelOver, LevelsBeyondTheTableShowItsLastTitle) {
  // A table of ten titles in place of the game's.
  QZCSVFileReader::sharedManager()->purgeCache();
  Engine::get().files().addSearchPath(std::string(ORVELLE_SOURCE_DIR) + "/tests/game/fixtures/titles10");
  // Level 27 gives row 26 / 3 = 8 and level 28 gives row 9, the last of ten. Level 31 would give
  // row 10 and is held at 9, as is 300.
  for (int level : {27, 28, 29, 31, 300}) {
    prepare(false);
    open(0, level, 10, 0, 0);
    EXPECT_EQ(titleShown(), level == 27 ? "Title 8" : "Title 9") << level;
  }
  // The reader is shared, so the fixture's rows are dropped from its cache again.
  QZCSVFileReader::sharedManager()->purgeCache();
  // Levels below 1 are held at the first row.
  EXPECT_EQ(LevelOverDialog::titleRowForLevel(0, 10), 0);
  EXPECT_EQ(LevelOverDialog::titleRowForLevel(-7, 10), 0);
  EXPECT_EQ(LevelOverDialog::titleRowForLevel(28, 10), 9);
}

TEST_F(LevelOver, NextClosesAtAnyTimeAndTheFireworkPlaysBehind) {
  LevelOverDialog* dialog = open(1000, 3, 500, 40, 1);
  QZParticleFirework* firework = nullptr;
  for (Node* child : dialog->getChildren())
    if (auto* f = dynamic_cast<QZParticleFirework*>(child)) firework = f;
  ASSERT_NE(firework, nullptr);
  EXPECT_EQ(firework->getZOrder(), -10);
  EXPECT_FLOAT_EQ(firework->getDuration(), 15);

  runner.stepSeconds(1.7f);  // mid-tally
  ASSERT_EQ(dialog->getFSM()->getCurrentStateName(), "fsmIncreaseLevelScore");
  ASSERT_TRUE(tapSprite("lo_btnNext"));
  runner.stepSeconds(0.4f);  // the button's clicked effect
  EXPECT_EQ(host->closedWith, std::vector<std::string>{"lo_btnNext"});
  // The dialog is still to be removed when the callback runs, so a few frames pass before the host
  // is searched for it.
  runner.step(2);
  EXPECT_TRUE(dialogsOnHost<LevelOverDialog>().empty()) << "taken down after the callback";
  EXPECT_TRUE(host->isGuiEnabled());
  runner.stepSeconds(1.0f);
  EXPECT_EQ(host->closedWith.size(), 1u);
}

TEST_F(LevelOver, OtherButtonsAndCountersChangeNothing) {
  LevelOverDialog* dialog = open(100, 2, 50, 20, 0);
  // Calls the handlers directly, during the initial wait, with an unknown button name and with
  // counter values that must not move the tally on.
  dialog->QZButtonClickedForUniqueName("lo_other");
  dialog->QZScoreCounterValueChanged(0, "totalScore");
  dialog->QZScoreCounterValueChanged(5, "levelScore");
  runner.step(2);
  EXPECT_TRUE(host->closedWith.empty());
  EXPECT_EQ(dialog->getFSM()->getCurrentStateName(), "fsmInit");
}

TEST_F(LevelOver, TheTallyStandsStillWhileTheDialogsLoaderIsPaused) {
  LevelOverDialog* dialog = open(0, 1, 90, 0, 0);
  dialog->getLoader()->setPaused(true);
  // Three seconds are twice the initial wait, so an unpaused dialog would have started counting.
  runner.stepSeconds(3.0f);
  EXPECT_EQ(dialog->getFSM()->getCurrentStateName(), "fsmInit");
  EXPECT_EQ(shown("levelScore"), 90);
  dialog->getLoader()->setPaused(false);
  // No frame ran before the pause, so the whole 1.5 s wait is still ahead after resuming.
  runner.stepSeconds(1.6f);
  EXPECT_EQ(dialog->getFSM()->getCurrentStateName(), "fsmIncreaseLevelScore");
}

TEST_F(LevelOver, AsksForARatingOnEveryFifthGame) {
  // The completed level counts the game before the dialog opens.
  Player* p = Player::sharedPlayer();
  // Completing the level raises 3 to 4, which asks for nothing; the second half raises 4 to 5 and
  // gets the one request.
  p->gamePlayed = 3;
  open(0, 4, 10, 0, 0);
  EXPECT_EQ(rateRequests, 0);
  prepare(false);
  p = Player::sharedPlayer();
  p->gamePlayed = 4;
  open(0, 5, 10, 0, 0);
  EXPECT_EQ(rateRequests, 1);
}

TEST_F(LevelOver, TheLevelFitsTheTallScreen) {
  prepare(true);
  open(0, 1, 10, 0, 1);
  runner.step();
  // The 480-high design sits 44 points up; the backdrop still covers the whole screen.
  EXPECT_NEAR(onScreen("lo_panel").y, 284, 0.5);
  LevelSprite* bg = sprite("bg");
  ASSERT_NE(bg, nullptr);
  Rect box = bg->boundingBox();
  // The corners are converted through the parent because boundingBox is in the parent's
  // coordinates, while the limits are those of the 320 by 568 screen.
  Point low = bg->getParent()->convertToWorldSpace(Point(box.minX(), box.minY()));
  Point high = bg->getParent()->convertToWorldSpace(Point(box.maxX(), box.maxY()));
  EXPECT_LE(low.y, 0);
  EXPECT_GE(high.y, 568);
  EXPECT_LE(low.x, 0);
  EXPECT_GE(high.x, 320);
  EXPECT_NEAR(onScreen("lo_btnNext").y, 114 + 44, 0.5);
}

// ---- over the game scene ----

class LevelOverInGame : public GameSceneTest {
 protected:
  std::vector<LevelOverDialog*> dialogs() const {
    std::vector<LevelOverDialog*> found;
    for (Node* child : board->getChildren())
      if (auto* d = dynamic_cast<LevelOverDialog*>(child)) found.push_back(d);
    return found;
  }
  long shown(const char* counter) const {
    auto* c = dynamic_cast<QZScoreCounter*>(runner.findNodeByName(counter));
    return c ? c->getValue() : -1;
  }
};

TEST_F(LevelOverInGame, OpensExactlyOnceTwoSecondsAfterTheLastWordAndNextStartsTheNextLevel) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  Player* player = Player::sharedPlayer();
  Gallery* gallery = board->getGallery();
  // The guard ends the loop after 60 words, so a gallery that never empties fails the state check
  // instead of hanging the test.
  for (int guard = 0; gallery->picturesLeft() > 0 && guard < 60; ++guard) {
    ASSERT_TRUE(swipeWord(shownWords()[0]));
    runner.step(2);
  }
  ASSERT_EQ(state(), "fsmLevelUp");
  const int levelScore = player->levelTally().levelScore;
  ASSERT_GT(levelScore, 0);

  // 1.9 s and then 0.2 s more bracket the two-second delay from both sides.
  runner.stepSeconds(1.9f);
  EXPECT_TRUE(dialogs().empty());
  runner.stepSeconds(0.2f);
  ASSERT_EQ(dialogs().size(), 1u);
  LevelOverDialog* dialog = dialogs()[0];
  EXPECT_EQ(dialog->getZOrder(), 200);
  EXPECT_FALSE(board->isActive()) << "the scene is paused under the dialog";
  EXPECT_EQ(shown("levelScore"), levelScore);
  // On opening the total is the one from the tally; after counting it must equal totalHighScore,
  // which the level's points are already part of.
  EXPECT_EQ(shown("totalScore"), player->levelTally().totalScore);

  runner.stepSeconds(6.0f);
  EXPECT_EQ(dialogs().size(), 1u) << "the dialog opens once";
  EXPECT_EQ(state(), "fsmLevelUp");
  EXPECT_EQ(shown("totalScore"), player->totalHighScore) << "the tally has added the level";
  EXPECT_EQ(shown("levelScore"), 0);

  LevelSprite* next = dynamic_cast<LevelSprite*>(runner.findNodeByName("lo_btnNext"));
  ASSERT_NE(next, nullptr);
  runner.tap(next->getParent()->convertToWorldSpace(next->getPosition()));
  runner.stepSeconds(0.5f);
  EXPECT_TRUE(dialogs().empty());
  EXPECT_TRUE(board->isActive());
  ASSERT_TRUE(playUntilWaiting(600));
  EXPECT_EQ(player->gameLevel(), 2);
  EXPECT_EQ(board->progressLabelText(), "0/" + std::to_string(gallery->totalWords()));
  EXPECT_TRUE(dialogs().empty());
}

// The level's number shows during play and on the level-over ribbon; the finished level's count
// ("19/19") goes with its board and does not show while the next level gets ready.
TEST_F(LevelOverInGame, TheLevelNumberShowsAndTheOldCountGoesWithTheBoard) {
  // Hides the fixture's shown, which reads counters, and returns the text held by the inner label.
  auto shown = [&](const char* name) {
    auto* label = dynamic_cast<QZLabelTTF*>(runner.findNodeByName(name));
    return label && label->getLabel() ? label->getLabel()->getString() : std::string("(none)");
  };
  start();
  ASSERT_TRUE(playUntilWaiting());
  EXPECT_EQ(shown("level"), "Level 1");
  Gallery* gallery = board->getGallery();
  for (int guard = 0; gallery->picturesLeft() > 0 && guard < 60; ++guard) {
    ASSERT_TRUE(swipeWord(shownWords()[0]));
    runner.step(2);
  }
  // The full count is still on show here, because the dialog's two-second delay has not run out.
  EXPECT_EQ(board->progressLabelText(),
            std::to_string(gallery->totalWords()) + "/" + std::to_string(gallery->totalWords()));
  runner.stepSeconds(2.1f);
  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_EQ(shown("lo_lblHeader"), "Level 1 Complete!");
  EXPECT_EQ(board->progressLabelText(), "");
  runner.stepSeconds(6.0f);
  LevelSprite* next = dynamic_cast<LevelSprite*>(runner.findNodeByName("lo_btnNext"));
  ASSERT_NE(next, nullptr);
  runner.tap(next->getParent()->convertToWorldSpace(next->getPosition()));
  runner.stepSeconds(0.5f);
  // Between closing the dialog and the new board being ready, the level number has already moved
  // on while the count stays empty.
  EXPECT_EQ(board->progressLabelText(), "");
  EXPECT_EQ(shown("level"), "Level 2");
  ASSERT_TRUE(playUntilWaiting(600));
  EXPECT_EQ(board->progressLabelText(), "0/" + std::to_string(gallery->totalWords()));
}

}  // namespace
