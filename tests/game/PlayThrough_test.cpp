// Whole levels played by touches alone, three in each language: every picture's word is found on
// the board and swiped; the scores, bonuses, totals, hints and solved counts are checked against
// a tally kept by the test itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "GameSceneSupport.h"
#include "IntegerObject.h"
#include "LevelSprite.h"
#include "QZString.h"

namespace {

// The parameter is the language number, 1 to 5. Each value runs the whole three-level game once.
class PlayThrough : public GameSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { prepare(GetParam(), false, 20 + GetParam()); }
};

TEST_P(PlayThrough, ThreeLevelsByTouchesAlone) {
  ASSERT_NE(start(), nullptr);
  Player* player = Player::sharedPlayer();
  std::map<int, int> solved;  // picture id → times found
  long total = 0;
  for (int level = 1; level <= 3; ++level) {
    // Level 1 is already under way after start(). Later levels are entered from the fsmLevelUp
    // state in which the previous pass of this loop ended.
    ASSERT_TRUE(level == 1 ? playUntilWaiting() : goToNextLevel()) << "level " << level;
    runner.stepSeconds(0.6f);
    EXPECT_EQ(player->gameLevel(), level);
    Gallery* gallery = board->getGallery();
    const int words = gallery->totalWords();
    EXPECT_GE(words, GameParams::sharedManager()->minWords);
    // Counts, for each board cell, how many earlier words ran over it. It is declared inside the
    // loop because coverings start again from zero with each level's new board.
    int usage[11][11] = {};
    int score = 0, bonus = 0, found = 0;
    while (gallery->picturesLeft() > 0) {
      // Also bounds the loop: if picturesLeft() failed to fall after a swipe, the test would stop
      // here.
      ASSERT_LT(found, words) << "more words than pictures";
      const std::string word = shownWords()[0];
      // Word and id are both read before the swipe, since a successful swipe takes the picture
      // away.
      const int id = gallery->shownAt(0).id;
      Point a, b;
      ASSERT_TRUE(swipeWord(word, &a, &b)) << word << " is not on the board";
      // The tally: 10 per letter, and 10 per letter for every earlier covering of its tiles.
      const int dx = (b.x > a.x) - (b.x < a.x), dy = (b.y > a.y) - (b.y < a.y);
      const int letters = QZString::lengthOf(word);
      int covered = 0;
      // dx and dy are each -1, 0 or 1, so this walk follows straight and diagonal words in either
      // direction. The post-increment adds the old count before booking this word. A 4-letter word
      // over two tiles used once before gives covered 2, hence score +40 and bonus +80.
      for (int k = 0; k < letters; ++k)
        covered += usage[static_cast<int>(a.x) + k * dx][static_cast<int>(a.y) + k * dy]++;
      score += 10 * letters;
      bonus += 10 * letters * covered;
      ++solved[id];
      ++found;
      // The running values are compared only while pictures are left. The last word completes the
      // level, which resets the level score, so the final figures are read from levelTally()
      // instead.
      if (gallery->picturesLeft() > 0) {
        ASSERT_FALSE(isShown(word)) << word << " was not taken";
        EXPECT_EQ(player->levelScore(), score);
        EXPECT_EQ(player->levelBonus(), bonus);
        EXPECT_EQ(board->progressLabelText(), std::to_string(found) + "/" + std::to_string(words));
      }
      runner.step(3);
    }
    EXPECT_EQ(found, words);
    EXPECT_EQ(state(), "fsmLevelUp");
    EXPECT_EQ(player->levelTally().levelScore, score) << "level " << level;
    EXPECT_EQ(player->levelTally().levelBonus, bonus) << "level " << level;
    total += score + bonus;
    EXPECT_EQ(player->totalHighScore, total);
    EXPECT_EQ(player->gamePlayed, level);
    // One hint per level on top of the first two, up to five: 3, 4 and 5 after levels 1, 2 and 3.
    EXPECT_EQ(player->gameHints, std::min(5, 2 + level));
  }
  EXPECT_EQ(player->gameLevel(), 4);
  for (const auto& [id, times] : solved) EXPECT_EQ(player->readGallerySolved(id), times) << "picture " << id;
  EXPECT_TRUE(Achievement::sharedManager()->isUnlocked(0));
  ASSERT_TRUE(goToNextLevel()) << "the fourth level starts";
}

// Languages count from 1, so index 0 is an unused filler. The names contain letters only because
// GoogleTest does not accept spaces or hyphens in test names.
std::string languageName(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"",         "English",   "TraditionalChinese", "SimplifiedChinese",
                                      "Japanese", "Indonesian"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, PlayThrough, ::testing::Values(1, 2, 3, 4, 5), languageName);

}  // namespace
