// The game scene through frames and touches: the state flow of a level, the snapping of swipes,
// two-tap entry, scoring, saving and restoring a game, hints, the back key and the colour scheme.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "../engine/ImageRecorder.h"
#include "CachedNode.h"
#include "FileUtils.h"
#include "GameSceneSupport.h"
#include "IntegerObject.h"
#include "KeypadDispatcher.h"
#include "LabelTTF.h"
#include "LevelLayer.h"
#include "LevelSprite.h"
#include "NotificationCenter.h"
#include "ObjectDictionary.h"
#include "QZButton.h"
#include "QZCSVFileReader.h"
#include "QZDialog.h"
#include "QZString.h"

#include "QZLabelTTF.h"

namespace {

using GameBoardFlow = GameSceneTest;

TEST_F(GameBoardFlow, AFreshLevelPassesInitAndReadyThenWaitsWithAFullBoard) {
  ASSERT_NE(start(), nullptr);
  EXPECT_EQ(state(), "fsmInit");
  // The waits bracket the changes of state: fsmInit lasts beyond 0.4 s and has ended by 0.6 s, and
  // the ready text is still there at 0.9 s and gone by 1.1 s. The margins leave room for the
  // length of a frame.
  runner.stepSeconds(0.4f);
  EXPECT_EQ(state(), "fsmInit");
  runner.stepSeconds(0.2f);
  EXPECT_EQ(state(), "fsmShowReady");
  ASSERT_NE(board->getTransitionWord(), nullptr);
  // Which of the five texts appears is left open, so the test asks only that it is one of them.
  const std::set<std::string> ready{"Taking pictures...", "Sorting photos...", "Checking\ndictionary...",
                                    "Please standby...", "One moment..."};
  EXPECT_TRUE(ready.count(board->getTransitionWord()->getString()));
  runner.stepSeconds(0.3f);
  EXPECT_EQ(state(), "fsmShowReady");
  runner.stepSeconds(0.2f);
  EXPECT_EQ(state(), "fsmWaitForTouch");
  EXPECT_EQ(board->getTransitionWord(), nullptr);

  GameParams* params = GameParams::sharedManager();
  Gallery* gallery = board->getGallery();
  // The number of words in a level is not fixed, it only lies between these two bounds. Tests that
  // need it read totalWords() from the gallery instead of assuming a number.
  EXPECT_GE(gallery->totalWords(), params->minWords);
  EXPECT_LE(gallery->totalWords(), params->wordCount);
  EXPECT_EQ(gallery->shownCount(), 6);
  EXPECT_EQ(board->progressLabelText(), "0/" + std::to_string(gallery->totalWords()));
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 11; ++y) {
      // The length counts characters, so a tile with a Chinese character also has length 1. The
      // model and the label on screen are separate copies of the letter and have to agree.
      ASSERT_EQ(QZString::lengthOf(board->boardModel().boardLetters[x][y]), 1) << x << "," << y;
      ASSERT_NE(board->tileLabelAt(x, y), nullptr);
      EXPECT_EQ(board->tileLabelAt(x, y)->getString(), board->boardModel().boardLetters[x][y]);
      EXPECT_EQ(board->boardModel().tileUsage[x][y], 0);
    }
  // Every picture's word is on the board.
  for (const std::string& w : gallery->shownWords()) EXPECT_TRUE(board->locateWord(w, nullptr, nullptr)) << w;
  // The pictures still waiting need their words on the board from the start, because the letters
  // are not laid out again when a picture moves into a slot.
  for (int i = 0; i < gallery->pendingCount(); ++i)
    EXPECT_TRUE(board->locateWord(gallery->pendingAt(i).word, nullptr, nullptr)) << gallery->pendingAt(i).word;

  // The board slides and turns into place in 0.5 s, with the background ring behind it.
  runner.stepSeconds(0.6f);
  EXPECT_EQ(board->getBoardNode()->getPosition(), QZUtil::sharedManager()->_QZccp(params->boardOrigin));
  EXPECT_EQ(board->getBoardNode()->getRotation(), 0);
  Node* mainLayer = board->getLoader()->layerWithUniqueName("MAIN_LAYER");
  ASSERT_NE(mainLayer, nullptr);
  EXPECT_NE(mainLayer->getChildByTag(GameBoard::kParticleTag), nullptr);
}

TEST_F(GameBoardFlow, ASwipedWordScoresAndItsPictureLeaves) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  Gallery* gallery = board->getGallery();
  const std::string word = shownWords()[2];
  // Read before the swipe: once the word has scored, slot 2 can hold another picture.
  const int id = gallery->shownAt(2).id;
  const int total = gallery->totalWords();
  Player* player = Player::sharedPlayer();

  Point a, b;
  ASSERT_TRUE(swipeWord(word, &a, &b));
  EXPECT_EQ(effectsPlayed("yes.mp3"), 1);
  // Ten points for each letter: a word of five letters gives 50. What crossings earn is kept
  // apart, in levelBonus().
  EXPECT_EQ(player->levelScore(), 10 * QZString::lengthOf(word));
  EXPECT_EQ(player->readGallerySolved(id), 1);
  EXPECT_EQ(gallery->picturesLeft(), total - 1);
  EXPECT_FALSE(isShown(word));
  // With more than six words a pending picture fills the free slot, so six remain. With six or
  // fewer nothing is pending and the number drops by one: a level of six words shows five.
  EXPECT_EQ(gallery->shownCount(), total > 6 ? 6 : total - 1);
  EXPECT_EQ(board->progressLabelText(), "1/" + std::to_string(total));
  EXPECT_EQ(board->lettersLabelText(), GameBoard::kTitleText);
  // The found word stays marked, and the mark is recorded.
  ASSERT_EQ(Selection::anchorList()->count(), 2u);
  // One word leaves two anchors, its first and last tile, written as seven characters each with
  // one "~" between them: 7 + 1 + 7 = 15.
  EXPECT_EQ(Selection::anchorListString().size(), 15u);
  EXPECT_EQ(board->getCurrentSelection(), nullptr);

  // A swipe that spells no picture's word plays "no" and changes nothing.
  const int score = player->levelScore();
  runner.swipe(board->touchPointOfTile(Point(0, 0)), board->touchPointOfTile(Point(0, 1)));
  if (!isShown(board->boardModel().boardLetters[0][0] + board->boardModel().boardLetters[0][1])) {
    EXPECT_EQ(effectsPlayed("no.mp3"), 1);
    EXPECT_EQ(player->levelScore(), score);
  }
}

TEST_F(GameBoardFlow, TwoTapsOnALineEnterAWordAndTwoTapsOffALineFail) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  const std::string word = shownWords()[0];
  Point a, b;
  ASSERT_TRUE(board->locateWord(word, &a, &b));
  runner.tap(board->touchPointOfTile(a));
  // The first tap enters nothing yet. Its tile is remembered as the pending tap, and the mark
  // stays as a sign that a second tap is expected.
  EXPECT_EQ(board->getPendingTap(), a);
  EXPECT_NE(board->getCurrentSelection(), nullptr) << "the first tap's mark stays";
  runner.tap(board->touchPointOfTile(b));
  // The tile (-1, -1) stands for no tile. It must be back after the second tap, or the next tap
  // would be taken as the end of another word.
  EXPECT_EQ(board->getPendingTap(), Point(-1, -1));
  EXPECT_FALSE(isShown(word));
  EXPECT_EQ(effectsPlayed("yes.mp3"), 1);

  // (0, 0) then (2, 1) lie on no line.
  runner.tap(board->touchPointOfTile(Point(0, 0)));
  runner.tap(board->touchPointOfTile(Point(2, 1)));
  // A failed entry uses up both taps as well: the pending tile is cleared and the player starts
  // again with a first tap.
  EXPECT_EQ(effectsPlayed("no.mp3"), 1);
  EXPECT_EQ(board->getPendingTap(), Point(-1, -1));
}

TEST_F(GameBoardFlow, SwipesSnapToTheEightLines) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  struct Case {
    Point start, finger, end;
  };
  // Tiles are (column, row), with rows counted downwards. The larger of the two distances gives
  // the length of the line. Where it is at most twice the smaller one, as with 4 and 2, the line
  // is a diagonal; at 5 and 2 it is already the row. A diagonal that would leave the board is cut:
  // from (9, 2), two steps would end in column 11, so it stops after one at (10, 3).
  const Case cases[] = {
      {{8, 8}, {10, 9}, {10, 10}},  // two columns and one row: a diagonal of two
      {{9, 2}, {10, 4}, {10, 3}},   // a diagonal cut to one step at the right edge
      {{1, 3}, {0, 1}, {0, 2}},     // cut at the left edge
      {{2, 5}, {5, 6}, {5, 5}},     // three columns and one row: the row
      {{2, 5}, {6, 7}, {6, 9}},     // four and two: a diagonal of four
      {{2, 5}, {7, 7}, {7, 5}},     // five and two: the row
      {{5, 1}, {6, 7}, {5, 7}},     // one column and six rows: the column
      {{5, 5}, {5, 5}, {5, 5}},     // back on the start tile
      {{4, 6}, {1, 9}, {1, 9}},     // down and left
      {{3, 3}, {0, 0}, {0, 0}},     // up and left
  };
  for (const Case& c : cases) {
    runner.touchDown(board->touchPointOfTile(c.start));
    // For the case that ends on its start tile the finger first goes one column to the right, here
    // to (6, 5), so the second move is a real return. In the other cases both moves go to the same
    // tile.
    runner.touchMove(board->touchPointOfTile(
        Point(c.finger.x == c.start.x && c.finger.y == c.start.y ? c.start.x + 1 : c.finger.x, c.finger.y)));
    runner.touchMove(board->touchPointOfTile(c.finger));
    EXPECT_EQ(board->getTouchEnd(), c.end)
        << "from " << c.start.x << "," << c.start.y << " to " << c.finger.x << "," << c.finger.y;
    runner.touchUp(Point(-30, -30));  // off the board: the entry ends without a pending tap
    runner.step();
  }
}

TEST_F(GameBoardFlow, ASwipeEndingOffTheBoardUsesTheLastSnappedTile) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  const std::string word = shownWords()[1];
  Point a, b;
  ASSERT_TRUE(board->locateWord(word, &a, &b));
  runner.touchDown(board->touchPointOfTile(a));
  runner.touchMove(board->touchPointOfTile(b));
  // The release point is on no tile, so the word can be completed only from the end that the last
  // move snapped to.
  runner.touchUp(Point(-30, -30));
  EXPECT_FALSE(isShown(word));

  // Without any snapped end, a release off the board fails.
  runner.touchDown(board->touchPointOfTile(Point(3, 3)));
  // There was no move after the touch, so there is no snapped end to fall back on and the entry
  // counts as a failed one.
  runner.touchUp(Point(-30, -30));
  EXPECT_EQ(effectsPlayed("no.mp3"), 1);
}

TEST_F(GameBoardFlow, TouchesAreNotClaimedOutsidePlayOrOffTheBoard) {
  start();
  runner.touchDown(board->touchPointOfTile(Point(3, 3)));
  // An unclaimed touch leaves no start tile behind. The release that follows belongs to no entry
  // and must not disturb the state either.
  EXPECT_EQ(board->getTouchStart(), Point(-1, -1)) << "fsmInit takes no touches";
  runner.touchUp(board->touchPointOfTile(Point(3, 3)));
  ASSERT_TRUE(playUntilWaiting());
  runner.touchDown(Point(160, 470));
  EXPECT_EQ(board->getCurrentSelection(), nullptr);
  runner.touchUp(Point(160, 470));
  // A second finger while one is down is ignored.
  runner.touchDown(board->touchPointOfTile(Point(3, 3)), 0);
  // The pointer is compared after the second finger comes down: the entry of the first finger must
  // go on with the same mark and the same start tile, not be replaced by an equal one.
  Selection* first = board->getCurrentSelection();
  runner.touchDown(board->touchPointOfTile(Point(6, 6)), 1);
  EXPECT_EQ(board->getCurrentSelection(), first);
  EXPECT_EQ(board->getTouchStart(), Point(3, 3));
  // The ignored finger is lifted first, while the first is still down, and the first finger then
  // ends its own entry.
  runner.touchUp(board->touchPointOfTile(Point(6, 6)), 1);
  runner.touchUp(board->touchPointOfTile(Point(3, 3)), 0);
}

// ---- scoring ----

struct ScoringCase {
  const char* what;
  int letters;
  std::vector<int> usage;  // the coverings of the word's tiles before it is found
  // The expected points for the letters and for the crossings; a pop-up is expected exactly in the
  // cases with a bonus.
  int score, bonus;
  bool popUp;
};

TEST_F(GameBoardFlow, ScoringCountsLettersAndEarlierCoverings) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  // In these cases the bonus is the word's score times the number of earlier coverings on its
  // tiles, added up. Five letters covered once each give 50 x 5 = 250, two of them give 50 x 2 =
  // 100, and one letter of three covered twice gives 30 x 2 = 60. Without coverings there is no
  // bonus.
  const ScoringCase cases[] = {
      {"no crossing", 4, {0, 0, 0, 0}, 40, 0, false},
      {"every letter covered once", 5, {1, 1, 1, 1, 1}, 50, 250, true},
      {"two crossings of one letter each", 5, {0, 1, 0, 1, 0}, 50, 100, true},
      {"one letter covered twice", 3, {0, 2, 0}, 30, 60, true},
  };
  Player* player = Player::sharedPlayer();
  Node* letters = GameParams::sharedManager()->lettersNode;
  for (const ScoringCase& c : cases) {
    player->setLevelScore(0);
    player->setLevelBonus(0);
    // The coverings are set by hand in row 4, so the case does not depend on how the words of this
    // level happen to cross.
    for (int i = 0; i < c.letters; ++i) board->boardModel().tileUsage[i][4] = c.usage[static_cast<size_t>(i)];
    const size_t children = letters->getChildrenCount();
    // Scoring takes the first and the last tile, both included, so a word of n letters from column
    // 0 ends in column n - 1.
    board->scoreUpdateOnLettersFromPos(Point(0, 4), Point(static_cast<float>(c.letters - 1), 4));
    EXPECT_EQ(player->levelScore(), c.score) << c.what;
    EXPECT_EQ(player->levelBonus(), c.bonus) << c.what;
    EXPECT_EQ(letters->getChildrenCount() > children, c.popUp) << c.what;
    for (int i = 0; i < c.letters; ++i)
      EXPECT_EQ(board->boardModel().tileUsage[i][4], c.usage[static_cast<size_t>(i)] + 1);
    // The whole row is cleared, not only the word's tiles, because the next case may be shorter or
    // longer and must find no coverings but its own.
    for (int i = 0; i < 11; ++i) board->boardModel().tileUsage[i][4] = 0;
  }
}

TEST_F(GameBoardFlow, PopUpsStayWithinTheBoardWidth) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  Node* letters = GameParams::sharedManager()->lettersNode;
  // A new pop-up is appended to the letters node, so the last child is the one just shown. The
  // cast gives null if something else was added last.
  auto lastLabel = [&] { return dynamic_cast<LabelTTF*>(letters->getChildren().back()); };
  board->showPopUpWord("Bonus +1000", Point(2, 100), "", 0);
  LabelTTF* left = lastLabel();
  ASSERT_NE(left, nullptr);
  // The three pop-ups carry the same text and therefore have the same width, so this half width
  // serves for both edges.
  const float half = left->getContentSize().width * 0.5f;
  // Centred on x = 2 the text would run off the left edge, so its centre moves in until the text
  // just touches the edge. The same happens on the right, at 320 minus half the width; in the
  // middle the position is kept.
  EXPECT_FLOAT_EQ(left->getPositionX(), half);
  board->showPopUpWord("Bonus +1000", Point(318, 100), "", 0);
  EXPECT_FLOAT_EQ(lastLabel()->getPositionX(), 320 - half);
  board->showPopUpWord("Bonus +1000", Point(160, 100), "", 0);
  EXPECT_FLOAT_EQ(lastLabel()->getPositionX(), 160);
  // It rises and fades, then leaves.
  const size_t before = letters->getChildrenCount();
  runner.stepSeconds(3.2f);
  // The three pop-ups have removed themselves; nobody has to hold on to them or take them out.
  EXPECT_EQ(letters->getChildrenCount(), before - 3);
}

TEST_F(GameBoardFlow, ASecondTransitionWordReplacesTheFirst) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  board->hideTransitionWord();  // none shown: nothing
  board->showTransitionWord("one", Point(100, 100), "", 0);
  LabelTTF* first = board->getTransitionWord();
  board->showTransitionWord("two", Point(100, 100), "", 0);
  // At most one transition word exists at a time. Showing the second takes the first out of the
  // tree at once, without waiting for it to fade.
  EXPECT_EQ(first->getParent(), nullptr);
  EXPECT_EQ(board->getTransitionWord()->getString(), "two");
  board->hideTransitionWord();
  EXPECT_EQ(board->getTransitionWord(), nullptr);
}

// ---- the end of a level ----

TEST_F(GameBoardFlow, TheLastWordEndsTheLevelAndTheNextLevelFollows) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  Player* player = Player::sharedPlayer();
  Gallery* gallery = board->getGallery();
  const int total = gallery->totalWords();
  // The words are played until no picture is left. The guard ends the loop after 60 rounds, so a
  // level that fails to empty gives a failed check below instead of a test that hangs.
  for (int guard = 0; gallery->picturesLeft() > 0 && guard < 60; ++guard) {
    // Slot 0 is read again in each round, since a solved picture leaves it and another takes its
    // place.
    ASSERT_TRUE(swipeWord(shownWords()[0]));
    runner.step(2);
  }
  EXPECT_EQ(state(), "fsmLevelUp");
  EXPECT_EQ(player->gameLevel(), 2);
  EXPECT_EQ(player->gamePlayed, 1);
  // Finishing the level has brought the number of hints to 3; a player starts with 2, as the hint
  // tests further down show by ending at 1 after one hint.
  EXPECT_EQ(player->gameHints, 3);
  EXPECT_EQ(effectsPlayed("LevelCompleted.mp3"), 1);
  EXPECT_EQ(board->progressLabelText(), std::to_string(total) + "/" + std::to_string(total));
  EXPECT_TRUE(Achievement::sharedManager()->isUnlocked(0)) << "first game completed";

  // Background saves nothing now.
  Engine::get().notifications().postNotification(GameBoard::kSaveGameStateNotification);
  // Once the last word is found the saved board stays empty. A save made now would bring a
  // finished level back at the next start instead of the following one.
  EXPECT_EQ(player->levelBoardString(), "");

  // The capture begins after the last word, so the counts below belong to the end of this level.
  // The dialog has not opened after 1.9 s and has by 2.1 s.
  LogCapture log;
  runner.stepSeconds(1.9f);
  EXPECT_EQ(log.count("Show LO dialog"), 0);
  runner.stepSeconds(0.2f);
  EXPECT_EQ(log.count("Show LO dialog"), 1);
  EXPECT_FALSE(board->getBoardNode()->isVisible());
  runner.stepSeconds(1.0f);
  EXPECT_EQ(log.count("Show LO dialog"), 1) << "the dialog opens once";

  // The dialog stands the state machine still; its button leads to the next level.
  EXPECT_EQ(state(), "fsmLevelUp");
  ASSERT_TRUE(goToNextLevel());
  // The gallery object is the same one in the next level, only filled again, so the pointer taken
  // at the start of the test still gives the new total.
  EXPECT_EQ(board->progressLabelText(), "0/" + std::to_string(gallery->totalWords()));
  EXPECT_TRUE(board->getBoardNode()->isVisible());
}

// ---- saving and restoring ----

TEST_F(GameBoardFlow, BackgroundSavesAndReEntryRestoresWithFoundWordsMarked) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  Player* player = Player::sharedPlayer();
  Point a, b;
  ASSERT_TRUE(swipeWord(shownWords()[0], &a, &b));
  // Lets the solved picture leave and the next one settle before the state is copied.
  runner.stepSeconds(1.5f);

  // The letters, coverings and lists are copied out because start() below builds a new board, and
  // the old one cannot be asked after that.
  std::string letters[11][11];
  int usage[11][11];
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 11; ++y) {
      letters[x][y] = board->boardModel().boardLetters[x][y];
      usage[x][y] = board->boardModel().tileUsage[x][y];
    }
  const std::vector<std::string> shown = shownWords();
  const int left = board->getGallery()->picturesLeft();
  const int total = board->getGallery()->totalWords();
  const std::string anchors = Selection::anchorListString();
  const int score = player->levelScore(), bonus = player->levelBonus();
  ASSERT_GT(score, 0);

  Engine::get().notifications().postNotification(GameBoard::kSaveGameStateNotification);
  // The notification is the same one that entering the background posts, so this goes through the
  // board's own handler. Board, marks and picture lists are saved separately, and a restore needs
  // them to belong together.
  EXPECT_EQ(player->levelBoardString(), board->boardModel().boardString());
  EXPECT_EQ(player->readSelectionAnchorList(), anchors);
  EXPECT_EQ(player->readGalleryList("Total"), std::to_string(total));

  // The app is closed and started again: a new profile from the store and a new scene.
  Player::purgeSharedPlayer();
  // The pointer is fetched again, since the old profile object is gone. A board string that is not
  // empty proves that the save had reached the store and was not merely in memory.
  player = Player::sharedPlayer();
  ASSERT_NE(player->levelBoardString(), "");
  LogCapture log;
  start();
  runner.stepSeconds(0.55f);
  EXPECT_EQ(state(), "fsmWaitForTouch") << "a saved level skips the ready text";
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 11; ++y) {
      EXPECT_EQ(board->boardModel().boardLetters[x][y], letters[x][y]);
      EXPECT_EQ(board->boardModel().tileUsage[x][y], usage[x][y]);
    }
  // The order counts too: each picture has to come back into the slot it was in.
  EXPECT_EQ(shownWords(), shown);
  EXPECT_EQ(board->getGallery()->picturesLeft(), left);
  // The progress is worked out from total and left: with 19 words and 18 pictures left the label
  // reads 1/19 again.
  EXPECT_EQ(board->progressLabelText(), std::to_string(total - left) + "/" + std::to_string(total));
  EXPECT_EQ(Selection::anchorListString(), anchors);
  int marks = 0;
  ASSERT_NE(board->getFoundMarks(), nullptr);
  // The layer may hold other children than marks, so only those that are a Selection are counted.
  for (Node* child : board->getFoundMarks()->getChildren())
    if (auto* mark = dynamic_cast<Selection*>(child)) {
      ++marks;
      EXPECT_EQ(mark->getZOrder(), Selection::kFoundZOrder);
      EXPECT_EQ(mark->bar()->getColor(), Selection::foundStyle(false).colour);
    }
  EXPECT_EQ(marks, 1);
  // The board string is cleared once it has been restored. If it stayed, a later start could
  // return to this old state after the player has moved on.
  EXPECT_EQ(player->levelBoardString(), "") << "the save is used up";
  EXPECT_EQ(player->levelScore(), score) << "the words found before the save keep their score";
  EXPECT_EQ(player->levelBonus(), bonus);
}

TEST_F(GameBoardFlow, ASavedLevelWithoutScoreShowsTheReadyTextThenRestores) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  const std::string letters00 = board->boardModel().boardLetters[0][0];
  // No word has been found, so the save holds a score of 0. This is what sets the test apart from
  // the one above, where a score led straight to play.
  board->saveGameState();
  Player::purgeSharedPlayer();
  start();
  runner.stepSeconds(0.55f);
  EXPECT_EQ(state(), "fsmShowReady");
  ASSERT_TRUE(playUntilWaiting());
  // The board is drawn from the save although the ready text was shown; the text does not mean
  // that a new level is being made.
  EXPECT_EQ(board->boardModel().boardLetters[0][0], letters00);
}

TEST_F(GameBoardFlow, ADamagedSaveStartsTheLevelAfresh) {
  struct Damage {
    const char* what;
    void (*apply)(Player*);
  };
  // Each entry damages one part of a save that is otherwise sound: the pending ids, the shown ids,
  // the total or the board text. Any one of them is enough to make the save unusable, because a
  // board without its matching pictures could not be finished.
  const Damage damages[] = {
      {"non-numeric picture id", [](Player* p) { p->saveGalleryList("0012~00x5", "PicID"); }},
      {"picture id outside the table", [](Player* p) { p->saveGalleryList("99999", "PicIDShown"); }},
      {"total below the pictures left", [](Player* p) { p->saveGalleryList("1", "Total"); }},
      {"board string cut short", [](Player* p) { p->setLevelBoardString(p->levelBoardString().substr(0, 300)); }},
  };
  for (const Damage& d : damages) {
    start();
    ASSERT_TRUE(playUntilWaiting());
    runner.stepSeconds(0.6f);
    // One word is found before saving, so progress exists that a fresh start must not keep:
    // afterwards no picture is solved and no mark is left.
    ASSERT_TRUE(swipeWord(shownWords()[0]));
    board->saveGameState();
    Player* player = Player::sharedPlayer();
    const std::string saved = player->levelBoardString();
    // The damage goes into the profile in memory, and the profile is not purged here, so the next
    // start() reads exactly this text.
    d.apply(player);
    LogCapture log;
    start();
    ASSERT_TRUE(playUntilWaiting()) << d.what;
    EXPECT_TRUE(log.contains("the saved game cannot be restored")) << d.what;
    // A different board text shows that new letters were laid out and that the saved board was not
    // shown with other pictures.
    EXPECT_NE(board->boardModel().boardString(), saved) << d.what;
    EXPECT_EQ(board->getGallery()->picturesLeft(), board->getGallery()->totalWords()) << d.what;
    EXPECT_EQ(Selection::anchorList()->count(), 0u) << d.what;
    // The fresh level is played and saved as usual.
    player->setLevelBoardString("");
  }
}

// One broken entry of the found-word marks used to throw the whole saved level away (a 2/19 game
// came back as a fresh 0/18): the broken entry is skipped and the game restored.
TEST_F(GameBoardFlow, ABrokenFoundWordMarkIsSkippedAndTheGameRestored) {
  struct Damage {
    const char* what;
    std::string (*apply)(const std::string& anchors);
    // The number of marks that must come back out of the two that were saved.
    int marks;
  };
  // Two found words save four entries in 31 characters, with the separator between the pairs at
  // index 15. Dropping the character at index 4, or putting a letter in front, breaks the first
  // entry; its partner is then useless and one mark remains. Doubling the separator, adding a lone
  // fifth entry or adding 5000 separators touches neither pair, so both marks return.
  const Damage damages[] = {
      {"a token of six characters", [](const std::string& a) { return a.substr(0, 4) + a.substr(5); }, 1},
      {"a letter in a token", [](const std::string& a) { return "x" + a.substr(1); }, 1},
      {"an empty entry", [](const std::string& a) { return a.substr(0, 15) + "~~" + a.substr(16); }, 2},
      {"an odd entry at the end", [](const std::string& a) { return a + "~014,304"; }, 2},
      {"beyond the length limit", [](const std::string& a) { return a + std::string(5000, '~'); }, 2},
  };
  for (const Damage& d : damages) {
    start();
    ASSERT_TRUE(playUntilWaiting());
    runner.stepSeconds(0.6f);
    ASSERT_TRUE(swipeWord(shownWords()[0]));
    ASSERT_TRUE(swipeWord(shownWords()[1]));
    board->saveGameState();
    Player* player = Player::sharedPlayer();
    const std::string saved = player->levelBoardString();
    const int left = board->getGallery()->picturesLeft();
    player->saveSelectionAnchorList(d.apply(player->readSelectionAnchorList()));
    LogCapture log;
    start();
    ASSERT_TRUE(playUntilWaiting()) << d.what;
    // Unlike the picture lists, the marks are only decoration on a restored board: their damage is
    // logged, but it must not cost the player the level.
    EXPECT_FALSE(log.contains("the saved game cannot be restored")) << d.what;
    EXPECT_TRUE(log.contains("anchor list is damaged")) << d.what;
    EXPECT_EQ(board->boardModel().boardString(), saved) << d.what;
    EXPECT_EQ(board->getGallery()->picturesLeft(), left) << d.what;
    // Each mark that was restored puts its two anchors back into the list, so the next save writes
    // a sound text again.
    EXPECT_EQ(Selection::anchorList()->count(), 2u * d.marks) << d.what;
    // Without a saved board the next round starts with a new level instead of restoring this one.
    player->setLevelBoardString("");
  }
}

// A picture table updated since the save can leave a picture of the saved level without a word in
// the player's language. That picture leaves the level; the board, the other pictures, the marks
// and the score of the words found come back (the whole level used to start afresh).
TEST_F(GameBoardFlow, APictureWithoutAWordAfterATableUpdateLeavesAndTheGameIsRestored) {
  namespace fs = std::filesystem;
  // The test is going to edit the table, so it works on a copy in the temporary folder. The folder
  // becomes a search path before start(), so that the level is drawn from the copy too.
  const fs::path tables = fs::path(dir_.path()) / "tables";
  fs::create_directories(tables);
  fs::copy_file(fs::path(ORVELLE_SOURCE_DIR) / "assets/tables/gallery.csv", tables / "gallery.csv");
  Engine::get().files().addSearchPath(tables.string() + "/");
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  ASSERT_TRUE(swipeWord(shownWords()[0]));
  Gallery* gallery = board->getGallery();
  ASSERT_GT(gallery->pendingCount(), 0);
  // Copied, because the gallery it comes from is replaced by the next start(). A pending picture
  // is chosen so that the slots on show can be compared without a gap.
  const PendingPicture gone = gallery->pendingAt(0);
  const std::string kept = shownWords()[1];
  const int total = gallery->totalWords();
  const int found = total - gallery->picturesLeft();
  board->saveGameState();
  Player* player = Player::sharedPlayer();
  const std::string saved = player->levelBoardString();
  const int score = player->levelScore();
  ASSERT_GT(score, 0);

  // The table update: the picture's row loses its English word.
  std::ifstream in(tables / "gallery.csv");
  std::string table, line;
  // The comma belongs to the search text: without it the id 1 would also match the rows 10, 11 and
  // so on.
  const std::string row = std::to_string(gone.id) + ",";
  while (std::getline(in, line)) {
    // Only the line that begins with the id is changed: the id and its comma stay, and the word
    // right after them is cut out. A row "12,CAT,..." becomes "12,,...". The row itself stays, so
    // the ids of the other pictures do not shift.
    if (line.rfind(row, 0) == 0) line = row + line.substr(row.size() + gone.word.size());
    table += line + "\n";
  }
  in.close();
  // The temporary stream is closed at the end of this statement, so the whole table is on disk
  // before it is read again. The input stream had to be closed first because both use the same
  // file.
  std::ofstream(tables / "gallery.csv") << table;
  // The parsed table is cached. Without the purge the restored level would still find the old
  // word, and the case would not be tested at all.
  QZCSVFileReader::sharedManager()->purgeCache();
  Player::purgeSharedPlayer();
  player = Player::sharedPlayer();

  LogCapture log;
  start();
  runner.stepSeconds(0.55f);
  // A word had been found, so the score is above 0 and the restored level goes straight to play.
  EXPECT_EQ(state(), "fsmWaitForTouch");
  EXPECT_FALSE(log.contains("the saved game cannot be restored"));
  EXPECT_TRUE(log.contains("saved picture " + std::to_string(gone.id) + " has no word in language 1"));
  gallery = board->getGallery();
  EXPECT_EQ(board->boardModel().boardString(), saved);
  // With 19 words, one of them found, the save has 18 pictures left. The picture without a word
  // goes from both numbers: 18 words, 17 left, still one found, and the label reads 1/18.
  EXPECT_EQ(gallery->totalWords(), total - 1);
  EXPECT_EQ(gallery->totalWords() - gallery->picturesLeft(), found) << "the words found stay found";
  EXPECT_EQ(board->progressLabelText(), std::to_string(found) + "/" + std::to_string(total - 1));
  EXPECT_TRUE(isShown(kept));
  EXPECT_EQ(player->levelScore(), score);
  EXPECT_EQ(Selection::anchorList()->count(), 2u);
}

// ---- hints ----

TEST_F(GameBoardFlow, AHintSpellsAPictureAndCostsOne) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  Player* player = Player::sharedPlayer();
  const std::string word = shownWords()[3];
  RefPtr<ObjectDictionary> ask(ObjectDictionary::create());
  // The request carries the word of the picture, not its id or slot; the board looks the word up
  // among its letters.
  ask->setObject(StringObject::create(word), "picName");
  Engine::get().notifications().postNotification(Gallery::kHintNotification, ask.get());
  EXPECT_EQ(player->gameHints, 1);
  // A hint plays the word for the player: the picture leaves and the letters score ten points
  // each, just as after a swipe.
  EXPECT_FALSE(isShown(word));
  EXPECT_EQ(player->levelScore(), 10 * QZString::lengthOf(word));

  // A word that is not on the board costs nothing; neither does any hint without hints.
  ask->setObject(StringObject::create("NOT ON BOARD"), "picName");
  Engine::get().notifications().postNotification(Gallery::kHintNotification, ask.get());
  EXPECT_EQ(player->gameHints, 1);
  player->gameHints = 0;
  ask->setObject(StringObject::create(shownWords()[0]), "picName");
  Engine::get().notifications().postNotification(Gallery::kHintNotification, ask.get());
  EXPECT_EQ(player->gameHints, 0);
  // Without hints the request has no effect at all: the picture stays and the number does not go
  // below zero.
  EXPECT_TRUE(isShown(shownWords()[0]));
}

TEST_F(GameBoardFlow, TouchingAnEnlargedPicturesBadgeSpendsAHint) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  Gallery* gallery = board->getGallery();
  auto* frame = gallery->shownAt(2).frame.get();
  const std::string word = shownWords()[2];
  // A point a little below the slot's position, which falls on the picture.
  const Point at = gallery->positionOfPicAt(2) - Point(0, 20);
  // The first tap comes while the pictures are still on their way, and the gallery ignores it. The
  // same tap works after the 0.6 s wait, so only the moment was wrong and not the place.
  runner.tap(at);
  EXPECT_EQ(frame->getScale(), 1) << "busy while the pictures fly in";
  runner.stepSeconds(0.6f);
  runner.tap(at);
  runner.stepSeconds(0.3f);
  EXPECT_FLOAT_EQ(frame->getScale(), 2.5f);
  Node* plate = frame->getChildByTag(Gallery::kTagFirstLetterPlate);
  ASSERT_NE(plate, nullptr);
  EXPECT_TRUE(plate->isVisible());
  auto* badge = dynamic_cast<LevelSprite*>(frame->getChildByTag(Gallery::kTagHintBadge));
  ASSERT_NE(badge, nullptr);
  // The badge sits inside a frame enlarged 2.5 times. Converting its centre through the node tree
  // takes that scale into account; the badge's own position would miss it on screen.
  const Point badgeAt =
      badge->convertToWorldSpace(Point(badge->getContentSize().width / 2, badge->getContentSize().height / 2));
  runner.tap(badgeAt);
  EXPECT_EQ(Player::sharedPlayer()->gameHints, 1);
  EXPECT_FALSE(isShown(word));
}

TEST_F(GameBoardFlow, WithoutHintsAnEnlargedPictureHasNoBadgeAndShrinksBack) {
  // Set before start(), so the level never has a hint to offer.
  Player::sharedPlayer()->gameHints = 0;
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  Gallery* gallery = board->getGallery();
  auto* frame = gallery->shownAt(0).frame.get();
  runner.tap(gallery->positionOfPicAt(0) - Point(0, 20));
  runner.stepSeconds(0.3f);
  EXPECT_FLOAT_EQ(frame->getScale(), 2.5f);
  // With this anchor the upper edge stays where it is and the picture grows downwards, with a
  // fifth of its width to the left and the rest to the right. That suits slot 0, which is the one
  // nearest the left edge.
  EXPECT_EQ(frame->getAnchorPoint(), Point(0.2f, 1));
  EXPECT_EQ(frame->getChildByTag(Gallery::kTagHintBadge), nullptr);
  // About four seconds after the tap the picture has gone back by itself, without a second touch,
  // and the plate with the first letter is hidden again.
  runner.stepSeconds(3.7f);
  EXPECT_FLOAT_EQ(frame->getScale(), 1);
  EXPECT_FALSE(frame->getChildByTag(Gallery::kTagFirstLetterPlate)->isVisible());
}

// ---- back key and settings ----

TEST_F(GameBoardFlow, BackKeyOpensTheSettingsDuringPlayAndLeavesOnTheSecondPress) {
  start();
  runner.backKey();
  EXPECT_FALSE(board->isBackKeyDialogShown()) << "nothing during fsmInit";
  runner.stepSeconds(0.55f);
  ASSERT_EQ(state(), "fsmShowReady");
  runner.backKey();
  EXPECT_FALSE(board->isBackKeyDialogShown()) << "nothing during fsmShowReady";
  ASSERT_TRUE(playUntilWaiting());
  runner.backKey();
  EXPECT_TRUE(board->isBackKeyDialogShown());
  // Saving comes with the first press, before the player has chosen anything, so leaving on the
  // second press loses nothing.
  EXPECT_NE(Player::sharedPlayer()->levelBoardString(), "") << "the game was saved";
  runner.step(2);
  // The state of the level does not change under the dialog, so play can go on from the same point
  // when it is closed.
  EXPECT_EQ(state(), "fsmWaitForTouch");
  runner.backKey();
  runner.step(2);
  ASSERT_NE(runner.runningScene(), nullptr);
  EXPECT_EQ(runner.runningScene()->getName(), "stubMainMenu");
}

// The found words' marks are drawn into their image when a word is found and when the scheme
// switches, and only shown from it on the frames between; the live mark stays out of it.
TEST_F(GameBoardFlow, FoundMarksAreDrawnIntoTheirImageOnlyWhenTheyChange) {
  // The recorder takes the renderer's place before the board is built. It counts how often an
  // image is drawn anew and how often a finished one is merely shown.
  ImageRecorder& renderer = installRenderer<ImageRecorder>();
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);  // the board has slid in
  const std::vector<std::string> words = shownWords();
  ASSERT_GE(words.size(), 2u);
  ASSERT_TRUE(swipeWord(words[0]));
  runner.step();
  // Both counts are taken one frame after the first word, when its mark is already in the image.
  // From here on an idle board may only show the image, once in each of the 60 frames.
  const int renders = renderer.renders;
  const int shows = renderer.shows;
  runner.step(60);
  EXPECT_EQ(renderer.renders, renders) << "an idle board";
  EXPECT_EQ(renderer.shows, shows + 60);

  ASSERT_TRUE(swipeWord(words[1]));
  runner.step();
  // The swipe moved the live mark through several positions and ended in one new found mark.
  // Exactly one more drawing proves that the moves did not touch the image.
  EXPECT_EQ(renderer.renders, renders + 1) << "the second word, not the live mark's moves";
  const DrawList& marks = renderer.lists.at(board->getFoundMarks());
  // One run means that the parts of both marks go out in a single batch.
  ASSERT_EQ(marks.runs().size(), 1u);
  // Four triangles have 12 corners, so a mark of three parts takes 36 and two marks take 72.
  EXPECT_EQ(marks.vertices().size(), 2u * 3 * 12) << "two marks of three parts of four triangles";
  Player::sharedPlayer()->controlType = 1;
  // The handler gets the name of the button that closed the dialog. Here it is called directly,
  // with the setting already changed, as if the player had chosen the scheme and then closed the
  // dialog.
  board->gameSettingsDialogClosed(StringObject::create("st_btnCancel"));
  runner.step(30);
  EXPECT_EQ(renderer.renders, renders + 2) << "the scheme's switch";
}

TEST_F(GameBoardFlow, TheSchemeIsAppliedAgainWhenTheSettingsClose) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  LevelLoader* loader = board->getLoader();
  // The sprites of the scheme not in use are moved far off to the left rather than made invisible,
  // so the test goes by their position. isVisible() would not tell the two schemes apart here.
  auto shown = [&](const char* name) { return loader->spriteWithUniqueName(name)->getPositionX() > -2000; };
  EXPECT_TRUE(shown("gp_bgDark"));
  EXPECT_FALSE(shown("gp_bgLight"));
  EXPECT_EQ(board->tileLabelAt(4, 4)->getFontFillColor(), Color3(255, 231, 120));

  Player::sharedPlayer()->controlType = 1;
  board->gameSettingsDialogClosed(StringObject::create("st_btnCancel"));
  // The background, the base and the two buttons exist once for each scheme. They have to change
  // together, or parts of both schemes would lie on top of each other.
  for (const char* name : {"gp_bgLight", "gp_baseLight", "gp_btnLightScore", "gp_btnLightSt"})
    EXPECT_TRUE(shown(name)) << name;
  for (const char* name : {"gp_bgDark", "gp_baseDark", "gp_btnDarkScore", "gp_btnDarkSt"})
    EXPECT_FALSE(shown(name)) << name;
  for (int x = 0; x < 11; ++x)
    for (int y = 0; y < 11; ++y) {
      EXPECT_EQ(board->tileLabelAt(x, y)->getFontFillColor(), Color3(35, 60, 141));
      // As on a board built in this scheme: a node colour would tint the fill a second time.
      EXPECT_EQ(board->tileLabelAt(x, y)->getColor(), Color3(255, 255, 255));
    }
  EXPECT_EQ(loader->spriteWithUniqueName("score")->getColor(), Color3(35, 60, 141));
  EXPECT_EQ(loader->spriteWithUniqueName("menu")->getColor(), Color3(35, 60, 141));
  // The text for the letters being entered has a colour of its own in this scheme, not that of the
  // tiles.
  EXPECT_EQ(board->getLettersLabel()->getColor(), Color3(0, 0, 0));
  EXPECT_EQ(state(), "fsmWaitForTouch") << "the board is not rebuilt";

  // The same handler also receives the button for the main menu, and this name leaves the scene
  // instead of going back to play.
  board->gameSettingsDialogClosed(StringObject::create("st_btnMainMenu"));
  runner.step(2);
  EXPECT_EQ(runner.runningScene()->getName(), "stubMainMenu");
}

// The whole road by touches: the settings button, the light scheme, the close button.
TEST_F(GameBoardFlow, ChoosingTheLightSchemeInTheSettingsRecoloursTheBoard) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  // Finds the node by name and taps its centre in screen coordinates, wherever the layout has put
  // it. A failed ASSERT leaves only the lambda, so the test goes on with its next line.
  auto tapNode = [&](const char* name) {
    Node* node = runner.findNodeByName(name);
    ASSERT_NE(node, nullptr) << name;
    const Size size = node->getContentSize();
    runner.tap(node->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
  };
  tapNode("gp_btnDarkSt");
  runner.stepSeconds(1.0f);
  // The board takes no input while the dialog is open and becomes active again only after it has
  // closed.
  EXPECT_FALSE(board->isActive());
  EXPECT_NE(Player::sharedPlayer()->levelBoardString(), "") << "opening the settings saves the game";
  tapNode("st_lightColor");
  runner.stepSeconds(0.3f);
  // The choice is written to the profile at the tap on the scheme. The letters are checked after
  // the dialog has closed, which is when the board applies it.
  EXPECT_EQ(Player::sharedPlayer()->controlType, 1);
  tapNode("st_btnCancel");
  runner.stepSeconds(1.0f);
  EXPECT_TRUE(board->isActive());
  EXPECT_EQ(board->tileLabelAt(0, 0)->getFontFillColor(), Color3(35, 60, 141));
  EXPECT_GT(board->getLoader()->spriteWithUniqueName("gp_bgLight")->getPositionX(), -2000);
  EXPECT_EQ(state(), "fsmWaitForTouch");
}

TEST_F(GameBoardFlow, TheSettingsButtonOpensOnlyDuringPlay) {
  start();
  LogCapture log;
  // Called before the level is ready, the button does nothing. No save in the log means that the
  // dialog was not opened, because opening it saves the game first.
  board->QZButtonClickedForUniqueName("gp_btnDarkSt");
  EXPECT_EQ(log.count("saveGameState"), 0);
  ASSERT_TRUE(playUntilWaiting());
  EXPECT_EQ(log.count("saveGameState"), 1) << "a new board is saved as it shows";
  // The save made by the new board itself is wiped from the log, so that the next count belongs to
  // the button alone.
  log.clear();
  board->QZButtonClickedForUniqueName("gp_btnLightSt");
  EXPECT_EQ(log.count("saveGameState"), 1);
  EXPECT_NE(Player::sharedPlayer()->levelBoardString(), "");
  // A name the board does not know adds no save: the count stays at the 1 from the button before.
  board->QZButtonClickedForUniqueName("gp_other");
  EXPECT_EQ(log.count("saveGameState"), 1);
}

TEST_F(GameBoardFlow, LongLinesShrinkTheLettersInChineseAndJapaneseOnly) {
  struct Case {
    int language, letters;
    float size;
  };
  // Up to seven letters the size is 22. In languages 2, 3 and 4 each further letter takes two
  // points away: 8 letters give 20, 9 give 18, 10 give 16 and 11 give 14. Languages 1 and 5 stay
  // at 22 even with 10 and 11 letters.
  const Case cases[] = {{1, 10, 22}, {5, 11, 22}, {2, 7, 22}, {2, 8, 20}, {3, 9, 18}, {4, 10, 16}, {4, 11, 14}};
  for (const Case& c : cases) {
    // Each case prepares the game anew, since the letters and words of a level belong to the
    // language it was made in.
    prepare(c.language, false);
    start();
    ASSERT_TRUE(playUntilWaiting());
    runner.touchDown(board->touchPointOfTile(Point(0, 3)));
    // A move along row 3 from column 0 to column n - 1 covers n letters. They need not spell a
    // word, because the label shows what is being covered while the finger is down.
    runner.touchMove(board->touchPointOfTile(Point(static_cast<float>(c.letters - 1), 3)));
    auto* label = dynamic_cast<QZLabelTTF*>(board->getLettersLabel());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(QZString::lengthOf(board->lettersLabelText()), c.letters);
    EXPECT_FLOAT_EQ(label->getFontSize(), c.size) << "language " << c.language << ", " << c.letters << " letters";
    EXPECT_EQ(label->getOpacity(), 255);
    runner.touchUp(Point(-30, -30));
    // The label is shared by the title and the entry, so size, opacity and text all have to go
    // back when the entry ends. Otherwise the title would keep the small size of a long line.
    EXPECT_FLOAT_EQ(label->getFontSize(), 22);
    EXPECT_EQ(label->getOpacity(), 80);
    EXPECT_EQ(label->getString(), GameBoard::kTitleText);
  }
}

// ---- two-tap entry in both designs ----

class TwoTapEntry : public GameSceneTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The parameter chooses the design: false for the ordinary one, true for the tall one. The tests
  // therefore take their touch points from the board and do not use fixed coordinates.
  void SetUp() override { prepare(1, GetParam()); }
};

TEST_P(TwoTapEntry, AStrayTapShowsItselfAndGivesWayToTheNextSwipe) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  const std::string word = shownWords()[0];
  Point a, b;
  ASSERT_TRUE(board->locateWord(word, &a, &b));
  // Five columns and two rows away: on no line with the word's first letter.
  const Point stray(static_cast<float>((static_cast<int>(a.x) + 5) % 11),
                    static_cast<float>((static_cast<int>(a.y) + 2) % 11));

  // Wrapping round at 11 keeps the tile on the board and still off the lines. The column differs
  // by 5 or, wrapped, by 6, and the row by 2 or, wrapped, by 9, so no distance is zero and the two
  // are never equal. From (8, 10), for example, the stray tile is (2, 1).
  runner.tap(board->touchPointOfTile(stray));
  // A pending tap does not run out: two seconds later it is still waiting for its partner.
  runner.stepSeconds(2);
  EXPECT_EQ(board->getPendingTap(), stray);
  // Holds the mark beyond its time on the board, so that its parent can still be asked for after
  // the swipe has removed it.
  RefPtr<Selection> mark(board->getCurrentSelection());
  ASSERT_NE(mark.get(), nullptr) << "the pending tap is marked";
  EXPECT_TRUE(mark->startCap()->isVisible());
  EXPECT_EQ(mark->startCap()->getPosition(), board->positionOfTileAt(stray));

  ASSERT_TRUE(swipeWord(word)) << "the swipe is an entry of its own";
  EXPECT_FALSE(isShown(word));
  EXPECT_EQ(effectsPlayed("yes.mp3"), 1);
  // The swipe drops the pending tap silently. Had the tap been joined with the start of the swipe,
  // an entry on no line would have failed with a sound.
  EXPECT_EQ(effectsPlayed("no.mp3"), 0);
  EXPECT_EQ(board->getPendingTap(), Point(-1, -1));
  EXPECT_EQ(mark->getParent(), nullptr) << "the pending tap's mark went with it";

  // A second tap on the pending tile takes the tap back.
  runner.tap(board->touchPointOfTile(stray));
  runner.tap(board->touchPointOfTile(stray));
  // Two taps on one tile cancel each other. They are not an entry of one letter, so neither sound
  // is played.
  EXPECT_EQ(board->getPendingTap(), Point(-1, -1));
  EXPECT_EQ(board->getCurrentSelection(), nullptr);
  EXPECT_EQ(effectsPlayed("no.mp3"), 0);
}

// Without a pointer: the arrows move the cursor, Enter marks the first and then the last letter.
TEST_P(TwoTapEntry, TheKeyboardCursorEntersAWordWithTwoPressesOfEnter) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  KeypadDispatcher& keys = Engine::get().keypad();
  const std::string word = shownWords()[0];
  Point a, b;
  ASSERT_TRUE(board->locateWord(word, &a, &b));
  // Moves first along the columns and then along the rows, one tile for each key press, reading
  // the cursor again each time. It works only once the cursor is shown, because the first press
  // does not move it.
  auto moveTo = [&](Point tile) {
    while (board->getCursorTile().x < tile.x) ASSERT_TRUE(keys.dispatchKey(NavigationKey::Right));
    while (board->getCursorTile().x > tile.x) ASSERT_TRUE(keys.dispatchKey(NavigationKey::Left));
    while (board->getCursorTile().y < tile.y) ASSERT_TRUE(keys.dispatchKey(NavigationKey::Down));
    while (board->getCursorTile().y > tile.y) ASSERT_TRUE(keys.dispatchKey(NavigationKey::Up));
  };
  EXPECT_EQ(board->getCursorTile(), Point(-1, -1));
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Left));
  // The press of Left has no direction yet: it only brings the cursor up on the first tile.
  EXPECT_EQ(board->getCursorTile(), Point(0, 0)) << "the first press shows the cursor";
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Up));
  EXPECT_EQ(board->getCursorTile(), Point(0, 0)) << "the cursor stays on the board";
  moveTo(a);
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Enter));
  // Enter goes the same way as a tap, so the first press sets the pending tile and the second
  // completes the word between the two.
  EXPECT_EQ(board->getPendingTap(), a);
  moveTo(b);
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Enter));
  runner.step();
  EXPECT_FALSE(isShown(word));
  EXPECT_EQ(effectsPlayed("yes.mp3"), 1);
  // The cursor stays on the last letter after the word has scored, so the player goes on from
  // there.
  EXPECT_EQ(board->getCursorTile(), b);

  // The settings dialog over the board takes the keys: Tab moves its focus, Enter presses the
  // focused button; the board's cursor stays.
  board->keyBackClicked();
  runner.stepSeconds(1.0f);
  QZDialog* settings = nullptr;
  // The dialog is a child of the board. It is searched for by type, since the board gives no
  // access to it here.
  for (Node* child : board->getChildren())
    if (auto* d = dynamic_cast<QZDialog*>(child)) settings = d;
  ASSERT_NE(settings, nullptr);
  std::vector<std::string> order;
  // Tab is pressed until the close button has the focus. Twelve presses are the limit, so a button
  // that cannot be reached ends in the check below and not in an endless loop.
  for (int i = 0; i < 12 && (order.empty() || order.back() != "st_btnCancel"); ++i) {
    ASSERT_TRUE(keys.dispatchKey(NavigationKey::Next));
    ASSERT_NE(settings->focusedButton(), nullptr);
    order.push_back(settings->focusedButton()->getUniqueName());
  }
  ASSERT_EQ(order.back(), "st_btnCancel") << "Tab reaches the close button";
  EXPECT_TRUE(settings->focusedButton()->isFocused());
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Previous));
  // Going back one step from the close button must lead to the button noted just before it, so
  // both directions follow the same order. The Tab after this returns to the close button for the
  // Enter below.
  EXPECT_EQ(settings->focusedButton()->getUniqueName(), order.size() > 1 ? order[order.size() - 2] : order.back());
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Next));
  // None of the keys sent to the dialog has reached the board: its cursor is still on the last
  // letter.
  EXPECT_EQ(board->getCursorTile(), b);
  ASSERT_TRUE(keys.dispatchKey(NavigationKey::Enter));
  runner.stepSeconds(1.5f);
  EXPECT_TRUE(board->isActive()) << "Enter on the close button closed the dialog";
  EXPECT_TRUE(keys.dispatchKey(NavigationKey::Right));
  // The arrows move the board's cursor again. A word may end in column 10, the last one, and there
  // the cursor cannot go further right.
  EXPECT_EQ(board->getCursorTile(), b + Point(b.x < 10 ? 1 : 0, 0));
}

// The names replace the index of the parameter, so a failure tells at once which design it belongs
// to.
INSTANTIATE_TEST_SUITE_P(Designs, TwoTapEntry, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Tall" : "Ordinary"); });

// ---- the tall design ----

class TallGameBoard : public GameSceneTest {
 protected:
  // Same language as the other tests, only with the tall design, so differences come from the
  // layout alone.
  void SetUp() override { prepare(1, true); }
};

TEST_F(TallGameBoard, TheBoardAndItsBaseSitLowerAndTouchesFindTheirTiles) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  GameParams* params = GameParams::sharedManager();
  EXPECT_FLOAT_EQ(params->boardOrigin.y, 35.5f);
  LevelSprite* base = board->getLoader()->spriteWithUniqueName("gp_baseDark");
  // The board's centre on screen: 35.5 + 44 + 159.5.
  EXPECT_FLOAT_EQ(base->getPositionY(), 239.0f);
  // The first slot sits 14 points below the upper edge of the 568-point design: the pictures
  // follow the top of the screen while the board is placed from the bottom.
  EXPECT_EQ(board->getGallery()->positionOfPicAt(0), Point(34, 554));
  runner.stepSeconds(0.6f);
  const std::string word = shownWords()[0];
  // A swipe that scores proves that the way from a touch to a tile uses the same lower origin as
  // the drawing. If only one of them had moved, the touches would land on other letters.
  ASSERT_TRUE(swipeWord(word));
  EXPECT_FALSE(isShown(word));
}

}  // namespace
