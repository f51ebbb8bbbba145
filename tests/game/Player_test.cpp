/*
 * Checks the player profile and the key-value store behind it. Tests set members in memory, call
 * savePlayer() to write them, then drop the singleton so that the next sharedPlayer() loads a new
 * profile from the store. Where the data must survive a restart, dir_.restart() comes between the
 * save and the reload. Gallery counts, achievements, level stars and the local top ten take
 * another path: they can be read back without a save. Level accessors work on the puzzle or zen
 * members according to gameMode, so tests choose the mode before using them.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../framework/TempDataDir.h"
#include "Engine.h"
#include "GLView.h"
#include "KeyValueStore.h"
#include "Log.h"
#include "Player.h"
#include "QZStorage.h"
#include "QZUtil.h"

namespace {

// Every test starts from an empty store in its own folder and a profile loaded from it.
class Profile : public ::testing::Test {
 protected:
  // dir_ is constructed before SetUp runs, so the first sharedPlayer() of a test already loads
  // from the new folder.
  void SetUp() override { Player::purgeSharedPlayer(); }
  // Runs before dir_ is destroyed, so no profile loaded from this folder is left for the next
  // test.
  void TearDown() override { Player::purgeSharedPlayer(); }
  // Drops members that were not saved. Treat pointers obtained before the call as stale and use
  // the returned one.
  Player* fresh() {
    Player::purgeSharedPlayer();
    return Player::sharedPlayer();
  }
  KeyValueStore& store() { return Engine::get().store(); }
  TempDataDir dir_;
};

TEST_F(Profile, FirstRunDefaults) {
  Player* p = Player::sharedPlayer();
  EXPECT_EQ(p->gameMode, 0);
  EXPECT_EQ(p->subGameMode, 1);
  EXPECT_TRUE(p->isHintOn);
  EXPECT_EQ(p->musicVolume, 1.0f);
  EXPECT_EQ(p->sfxVolume, 1.0f);
  EXPECT_EQ(p->hintInterval, 0.5f);
  EXPECT_TRUE(p->tutorialEnabled);
  for (int v : {p->totalHighScore, p->totalStars, p->totalZenScore, p->puzzleGameLevel, p->zenGameLevel, p->zenBoardId,
                p->gameHints, p->puzzleLevelScore, p->zenLevelScore, p->levelStars, p->gameID, p->fbGiftCount,
                p->gamePlayed, p->tutorialStep, p->controlType, p->rateRequestTime()})
    EXPECT_EQ(v, 0);
  for (bool b : {p->isGameRated, p->isFacebookPosted, p->isHelpShown, p->isPowerSaving}) EXPECT_FALSE(b);
  EXPECT_EQ(p->puzzleBoardString, "");
  EXPECT_EQ(p->zenBoardString, "");
  // Repeated calls return the same object until it is purged.
  EXPECT_EQ(Player::sharedPlayer(), p);
}

TEST_F(Profile, LevelCompletedBooksTheLevel) {
  Player* p = Player::sharedPlayer();
  // The mode comes first: the setters below write to the puzzle members only because it is 1.
  p->gameMode = 1;
  p->totalHighScore = 1000;
  p->setGameLevel(3);
  p->setLevelScore(120);
  p->setLevelBonus(30);
  p->setLevelBoardString("board");
  p->levelStars = 2;
  p->gameHints = 2;
  p->gamePlayed = 6;
  // The tally keeps the total from before the level, 1000, while the profile moves on to 1000 +
  // 120 + 30 = 1150. The tally is also where the finished level's number and scores remain, since
  // the profile's own level and score have changed by then.
  p->levelCompleted();
  EXPECT_EQ(p->levelTally().totalScore, 1000);
  EXPECT_EQ(p->levelTally().level, 3);
  EXPECT_EQ(p->levelTally().levelScore, 120);
  EXPECT_EQ(p->levelTally().levelBonus, 30);
  EXPECT_EQ(p->totalHighScore, 1150);
  EXPECT_EQ(p->gameLevel(), 4);
  EXPECT_EQ(p->puzzleLevelScore, 0);
  EXPECT_EQ(p->levelBoardString(), "");
  EXPECT_EQ(p->levelStars, 0);
  EXPECT_EQ(p->gamePlayed, 7);
  EXPECT_EQ(p->gameHints, 3);
  EXPECT_EQ(p->puzzleLevelBonus, 30) << "the bonus is left for the board to zero";

  ASSERT_TRUE(p->savePlayer());
  dir_.restart();
  Player* back = fresh();
  EXPECT_EQ(back->totalHighScore, 1150);
  EXPECT_EQ(back->puzzleGameLevel, 4);
  EXPECT_EQ(back->gamePlayed, 7);
}

TEST_F(Profile, HintsAreAwardedUpToFive) {
  struct Case {
    int before, after;
    bool awarded;
  };
  // One hint is added below five and none from five upwards. A count already above the limit, such
  // as 9, is kept and not cut down to five.
  for (const Case& c : {Case{0, 1, true}, Case{4, 5, true}, Case{5, 5, false}, Case{9, 9, false}}) {
    Player* p = fresh();
    p->gameMode = 1;
    p->gameHints = c.before;
    p->levelCompleted();
    EXPECT_EQ(p->gameHints, c.after) << c.before;
    EXPECT_EQ(p->levelTally().hintAwarded, c.awarded) << c.before;
  }
}

TEST_F(Profile, ModeAccessorsPickTheCurrentModesMember) {
  Player* p = Player::sharedPlayer();
  p->gameMode = 1;
  p->setGameLevel(7);
  p->setLevelScore(70);
  EXPECT_EQ(p->puzzleGameLevel, 7);
  EXPECT_EQ(p->zenGameLevel, 0);
  EXPECT_EQ(p->puzzleLevelScore, 70);
  p->gameMode = 2;
  EXPECT_EQ(p->gameLevel(), 0);
  p->setGameLevel(9);
  p->setLevelBoardString("zen");
  EXPECT_EQ(p->zenGameLevel, 9);
  EXPECT_EQ(p->puzzleGameLevel, 7);
  EXPECT_EQ(p->zenBoardString, "zen");

  LogCapture log;
  p->gameMode = 0;
  EXPECT_EQ(p->gameLevel(), 9) << "without a mode the zen members are used";
  EXPECT_TRUE(log.contains("Player gameMode not initalized"));
  // Without this, the next check could match the message logged by gameLevel() above.
  log.clear();
  p->levelCompleted();
  EXPECT_TRUE(log.contains("Player gameMode not initalized"));
  // levelCompleted() falls back to the zen members as well, so the 9 set earlier becomes 10.
  EXPECT_EQ(p->zenGameLevel, 10);
}

TEST_F(Profile, ResetsFollowTheMode) {
  struct Case {
    int mode;
    bool puzzleCleared, zenCleared;
  };
  // Modes 1 and 2 clear only their own members; mode 0, no mode chosen, clears both sets.
  for (const Case& c : {Case{1, true, false}, Case{2, false, true}, Case{0, true, true}}) {
    Player* p = fresh();
    p->puzzleBoardString = "p";
    p->puzzleLevelScore = 5;
    p->levelStars = 1;
    p->zenBoardString = "z";
    p->zenLevelScore = 6;
    p->zenBoardId = 3;
    p->puzzleLevelBonus = 4;
    p->gameMode = c.mode;
    p->resetLevelParms();
    EXPECT_EQ(p->puzzleBoardString.empty() && p->puzzleLevelScore == 0 && p->levelStars == 0, c.puzzleCleared)
        << c.mode;
    EXPECT_EQ(p->zenBoardString.empty() && p->zenLevelScore == 0 && p->zenBoardId == 0, c.zenCleared) << c.mode;
    // The level bonus survives this reset in each of the three modes.
    EXPECT_EQ(p->puzzleLevelBonus, 4);
  }

  Player* p = fresh();
  p->gameMode = 1;
  p->subGameMode = 4;
  p->totalHighScore = 500;
  p->gameHints = 3;
  p->puzzleGameLevel = 8;
  p->isGameRated = true;
  p->sfxVolume = 0.2f;
  p->controlType = 1;
  p->tutorialEnabled = false;
  // Goes back to the first-run values with two kinds of exception: fbGiftCount becomes 20, not the
  // 0 of a first run, and the high score and hints stay as they are.
  p->resetTotalParms();
  EXPECT_EQ(p->gameMode, 0);
  EXPECT_EQ(p->subGameMode, 1);
  EXPECT_EQ(p->puzzleGameLevel, 0);
  EXPECT_FALSE(p->isGameRated);
  EXPECT_EQ(p->fbGiftCount, 20);
  EXPECT_EQ(p->sfxVolume, 1.0f);
  EXPECT_EQ(p->controlType, 0);
  EXPECT_TRUE(p->tutorialEnabled);
  EXPECT_EQ(p->totalHighScore, 500);
  EXPECT_EQ(p->gameHints, 3);
  EXPECT_FALSE(store().hasKey("GameMode")) << "nothing is saved";
}

TEST_F(Profile, SaveRestartLoadRoundTripThroughTheStoreFile) {
  Player* p = Player::sharedPlayer();
  p->totalHighScore = 123456;
  p->totalStars = 7;
  p->totalZenScore = 8;
  p->puzzleGameLevel = 12;
  p->zenGameLevel = 3;
  p->zenBoardId = 4;
  p->gameHints = 5;
  p->puzzleLevelScore = 340;
  p->zenLevelScore = 20;
  p->levelStars = 2;
  // Mixes a three-byte UTF-8 character with separators and braces, which must all come back
  // unchanged. The ~ also ends the last hex escape; a digit or a letter from A to F there would be
  // read as part of it.
  p->puzzleBoardString = "ABC\xE7\x8C\xAB~{1,2}";
  p->zenBoardString = "zen";
  p->gameMode = 1;
  p->subGameMode = 4;
  p->isGameRated = true;
  p->isFacebookPosted = true;
  p->isHelpShown = true;
  p->isHintOn = false;
  p->isPowerSaving = true;
  p->fbGiftCount = 17;
  p->gamePlayed = 41;
  p->musicVolume = 0.3f;
  p->sfxVolume = 0.6f;
  p->hintInterval = 1.5f;
  p->tutorialEnabled = false;
  p->tutorialStep = 2;
  p->controlType = 1;
  // Set to a non-zero value so that the 0 read after the reload proves it was not saved.
  p->setRateRequestTime(99);
  p->increseGallerySolved(42);
  p->saveGalleryList("1~2~3", "PicID");
  p->savePlayer();
  // The file may still be being written after savePlayer(), so the check for its existence and the
  // restart have to wait for this.
  Engine::get().finishBackgroundWrites();  // as the end of the frame does
  // Taken from the members in memory and compared after the restart with the gameID that the save
  // put into the store.
  int hash = p->genHashValue();
  ASSERT_TRUE(std::filesystem::exists(dir_.storeFile()));

  dir_.restart();
  Player* q = fresh();
  EXPECT_EQ(q->totalHighScore, 123456);
  EXPECT_EQ(q->totalStars, 7);
  EXPECT_EQ(q->totalZenScore, 8);
  EXPECT_EQ(q->puzzleGameLevel, 12);
  EXPECT_EQ(q->zenGameLevel, 3);
  EXPECT_EQ(q->zenBoardId, 4);
  EXPECT_EQ(q->gameHints, 5);
  EXPECT_EQ(q->puzzleLevelScore, 340);
  EXPECT_EQ(q->zenLevelScore, 20);
  EXPECT_EQ(q->levelStars, 2);
  EXPECT_EQ(q->puzzleBoardString, "ABC\xE7\x8C\xAB~{1,2}");
  EXPECT_EQ(q->zenBoardString, "zen");
  EXPECT_EQ(q->gameID, hash);
  EXPECT_EQ(q->gameMode, 1);
  EXPECT_EQ(q->subGameMode, 4);
  EXPECT_TRUE(q->isGameRated && q->isFacebookPosted && q->isHelpShown && q->isPowerSaving);
  EXPECT_FALSE(q->isHintOn);
  EXPECT_EQ(q->fbGiftCount, 17);
  EXPECT_EQ(q->gamePlayed, 41);
  // Compared exactly, although 0.3 and 0.6 have no exact binary form: the stored text or bytes
  // must restore the very same float.
  EXPECT_EQ(q->musicVolume, 0.3f);
  EXPECT_EQ(q->sfxVolume, 0.6f);
  EXPECT_EQ(q->hintInterval, 1.5f);
  EXPECT_FALSE(q->tutorialEnabled);
  EXPECT_EQ(q->tutorialStep, 2);
  EXPECT_EQ(q->controlType, 1);
  EXPECT_EQ(q->rateRequestTime(), 0) << "never stored";
  EXPECT_EQ(q->readGallerySolved(42), 1) << "family keys reach the file with the save";
  EXPECT_EQ(q->readGalleryList("PicID"), "1~2~3");

  // The stored keys are the profile's documented names.
  for (const char* k : {"totalHighScore", "QZgameID", "GameMode", "SubGameMode", "puzzleBoardString", "gallery0042",
                        "galleryListPicID", "sfxVolume", "tutorialEnabled", "controlType"})
    EXPECT_TRUE(store().hasKey(k)) << k;
}

TEST_F(Profile, IntegrityValueIsRecomputedAtEverySave) {
  Player* p = Player::sharedPlayer();
  p->totalHighScore = 10;
  p->puzzleGameLevel = 2;
  p->savePlayer();
  int first = store().getIntegerForKey("QZgameID");
  EXPECT_EQ(first, p->genHashValue());
  EXPECT_NE(first, 0);

  store().setIntegerForKey("QZgameID", 5);  // an edit in the store
  // Brings the edited value to the file, from which the restarted store reads it.
  store().flush();
  dir_.restart();
  Player* q = fresh();
  EXPECT_EQ(q->gameID, 5);
  EXPECT_EQ(q->totalHighScore, 10) << "a mismatch changes nothing";
  q->savePlayer();
  // The members are the same as at the first save, so saving replaces the edited 5 with the same
  // value as before.
  EXPECT_EQ(store().getIntegerForKey("QZgameID"), first);

  // The value depends on each of the six members and on their order.
  Player* r = fresh();
  // The reload brought back 10 and 2 from the store. Clearing them makes all six mixed members
  // zero, the state that base stands for.
  r->totalHighScore = r->puzzleGameLevel = 0;
  const int base = r->genHashValue();
  for (int* member : {&r->totalHighScore, &r->totalStars, &r->puzzleGameLevel, &r->zenGameLevel, &r->puzzleLevelScore,
                      &r->zenLevelScore}) {
    *member = 1;
    EXPECT_NE(r->genHashValue(), base);
    *member = 0;
  }
  // The same 1 is placed first in totalHighScore and then in totalStars. A plain sum would give
  // equal values for both; the check demands different ones.
  r->totalHighScore = 1;
  int one = r->genHashValue();
  r->totalHighScore = 0;
  r->totalStars = 1;
  EXPECT_NE(r->genHashValue(), one);
  // These two members are changed and left so, while the six mixed ones return to zero. The value
  // must therefore equal base again.
  r->totalZenScore = 77;
  r->gamePlayed = 3;
  r->totalStars = 0;
  EXPECT_EQ(r->genHashValue(), base) << "other members are not mixed in";
  // Arguments near both ends of the 32-bit range must still give a result that is not negative.
  EXPECT_GE(Player::hashNumber(-2147483647L, 2147483628L), 0);
}

TEST_F(Profile, LocalTopTenKeepsTheBestScoresHighestFirst) {
  Player* p = Player::sharedPlayer();
  // The return value is the position taken, 0 to 9, or -1 when the score is not entered. Zero and
  // negative scores are refused even while the table is empty, and an empty position reads as 0.
  EXPECT_EQ(p->saveLocalLBScore(0, 1), -1);
  EXPECT_EQ(p->saveLocalLBScore(-5, 1), -1);
  EXPECT_EQ(p->loadLocalLBScore(0), 0);
  EXPECT_EQ(p->saveLocalLBScore(100, 1), 0);
  EXPECT_EQ(p->saveLocalLBScore(100, 2), 0) << "an equal score goes above";
  EXPECT_EQ(p->loadLocalLBLevel(0), 2);
  EXPECT_EQ(p->loadLocalLBLevel(1), 1);
  EXPECT_EQ(p->saveLocalLBScore(50, 3), 2);
  EXPECT_EQ(p->saveLocalLBScore(300, 4), 0);
  // The table holds 300, 100, 100 and 50 at this point, so these six fill it to exactly ten. Each
  // score is saved with itself as the level, which lets a later check tell whether levels move
  // along with their scores.
  for (int s : {90, 80, 70, 60, 40, 30}) p->saveLocalLBScore(s, s);
  std::vector<int> scores;
  for (int i = 0; i < 10; ++i) scores.push_back(p->loadLocalLBScore(i));
  EXPECT_EQ(scores, (std::vector<int>{300, 100, 100, 90, 80, 70, 60, 50, 40, 30}));
  EXPECT_EQ(p->saveLocalLBScore(10, 9), -1) << "below ten stored scores";
  // 35 beats only the last entry, 30, which drops out, so the new score takes position 9.
  EXPECT_EQ(p->saveLocalLBScore(35, 9), 9);
  EXPECT_EQ(p->loadLocalLBScore(9), 35);
  // Position 3 holds the score 90, whose level was also 90.
  EXPECT_EQ(p->loadLocalLBLevel(3), 90);
  EXPECT_TRUE(std::regex_match(p->loadLocalLBDate(0), std::regex(R"(\d{4}-\d{2}-\d{2})"))) << p->loadLocalLBDate(0);
  // Positions are written into the keys with two digits, from 00 to 09.
  EXPECT_TRUE(store().hasKey("LOCAL_LB_SCORE_09") && store().hasKey("LOCAL_LB_DATE_00"));
}

TEST_F(Profile, ClearGameSaveEmptiesListsAtOnceAndBoardsWithTheNextSave) {
  Player* p = Player::sharedPlayer();
  p->gameMode = 1;
  p->puzzleBoardString = "board";
  p->zenBoardString = "zen";
  p->totalHighScore = 9;
  p->saveSelectionAnchorList("{0,0}~{3,3}");
  for (const char* name : {"Total", "PicIDShown", "PicID"}) p->saveGalleryList("1~2", name);
  p->savePlayer();

  p->clearGameSave();
  EXPECT_EQ(p->puzzleBoardString, "");
  EXPECT_EQ(store().getStringForKey("puzzleBoardString"), "board") << "boards reach the store with the save";
  // The default "x" would come back if the key were absent, so this shows that the key is still
  // there with its text emptied.
  EXPECT_EQ(store().getStringForKey("selectionAnchorTag", "x"), "");
  for (const char* name : {"galleryListTotal", "galleryListPicIDShown", "galleryListPicID"})
    EXPECT_EQ(store().getStringForKey(name, "x"), "") << name;
  EXPECT_EQ(p->totalHighScore, 9);
  p->savePlayer();
  EXPECT_EQ(store().getStringForKey("puzzleBoardString"), "");
  EXPECT_EQ(store().getStringForKey("zenBoardString"), "");
}

TEST_F(Profile, KeyFamilies) {
  Player* p = Player::sharedPlayer();
  // The count goes up in the store at once, without savePlayer(). The picture number is padded to
  // four digits in the key: 7 gives gallery0007.
  p->increseGallerySolved(7);
  p->increseGallerySolved(7);
  EXPECT_EQ(p->readGallerySolved(7), 2);
  EXPECT_EQ(store().getIntegerForKey("gallery0007"), 2);
  EXPECT_FALSE(p->isAchievementUnlocked(12));
  p->unlockAchievement(12);
  EXPECT_TRUE(p->isAchievementUnlocked(12));
  EXPECT_TRUE(store().getBoolForKey("achievement0012"));
  p->saveLevelScore(3, 450);
  EXPECT_EQ(store().getIntegerForKey("levelScore0003"), 450);
  EXPECT_EQ(p->readLevelScore(3), 450);

  EXPECT_FALSE(p->checkStageCompleted(1));
  // The first stage spans levels 1 to 1000 and needs a star in each. Nothing is saved beyond 1000,
  // so the second stage stays incomplete.
  for (int level = 1; level <= 1000; ++level) p->saveLevelStars(level, 1);
  EXPECT_TRUE(p->checkStageCompleted(1));
  EXPECT_FALSE(p->checkStageCompleted(2));
  // A single level without stars is enough to make the stage incomplete again.
  p->saveLevelStars(1000, 0);
  EXPECT_FALSE(p->checkStageCompleted(1));
  EXPECT_TRUE(store().hasKey("levelStars0999"));
}

// Kept outside the test because the hook is a plain function pointer, which cannot carry a
// capturing lambda.
int rateRequests = 0;
void countRateRequest() { ++rateRequests; }

TEST_F(Profile, RatingIsRequestedEveryFifthLevelUntilRated) {
  Engine::get().view().setDesignResolutionSize(320, 480, ResolutionPolicy::ExactFit);
  // The hook is shared by the whole process. It is remembered here and put back below, or later
  // tests would keep calling the counter.
  void (*original)() = QZUtil::rateAppRequest;
  QZUtil::rateAppRequest = countRateRequest;
  Player* p = Player::sharedPlayer();
  struct Case {
    int played;
    bool rated;
    int requests;
  };
  // A request needs both a multiple of five and an unrated game: 10 and 15 ask, 11 is no multiple,
  // and 5 is stopped by the rating.
  for (const Case& c : {Case{10, false, 1}, Case{11, false, 0}, Case{5, true, 0}, Case{15, false, 1}}) {
    rateRequests = 0;
    p->gamePlayed = c.played;
    p->isGameRated = c.rated;
    QZUtil::sharedManager()->checkAndRateApp();
    EXPECT_EQ(rateRequests, c.requests) << c.played << (c.rated ? " rated" : "");
  }
  QZUtil::rateAppRequest = original;
  // The last case left 15 levels played and no rating, so this call does get as far as the
  // restored hook.
  QZUtil::sharedManager()->checkAndRateApp();  // the real bridge without a VM: a silent no-op
}

}  // namespace

namespace {
// Counters near the int limit saturate: they used to overflow (UndefinedBehaviorSanitizer stopped
// the game; a release build wrapped the total score to a large negative number).
TEST_F(Profile, CountersSaturateAtTheIntLimit) {
  Player* p = Player::sharedPlayer();
  p->gameMode = Player::kPuzzleMode;
  p->gamePlayed = INT_MAX;
  p->setGameLevel(INT_MAX);
  // Only 5 below the limit, while the level adds 100 + 1000, so the sum has to stop at INT_MAX.
  // The level and the games played start at the limit itself, where even adding one would
  // overflow.
  p->totalHighScore = INT_MAX - 5;
  p->setLevelScore(100);
  p->setLevelBonus(1000);
  p->levelCompleted();
  EXPECT_EQ(p->gamePlayed, INT_MAX);
  EXPECT_EQ(p->gameLevel(), INT_MAX);
  EXPECT_EQ(p->totalHighScore, INT_MAX);
  // Written straight to the store, since the solved count is kept there and not in a member.
  store().setIntegerForKey("gallery0042", INT_MAX);
  p->increseGallerySolved(42);
  EXPECT_EQ(p->readGallerySolved(42), INT_MAX);
}
}  // namespace
