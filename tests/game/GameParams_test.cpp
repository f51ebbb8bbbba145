/*
 * Checks how GameParams derives board size, word counts and board origin from a level and a
 * language. The tests share one GameParams instance, so the fixture runs init() before and after
 * each of them. Engine and Player are global too, and the tests that alter them put them back
 * themselves.
 */
#include <gtest/gtest.h>

#include "../framework/TempDataDir.h"
#include "Engine.h"
#include "GLView.h"
#include "GameParams.h"
#include "Log.h"
#include "Player.h"

namespace {

class GameParamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params = GameParams::sharedManager();
    ASSERT_NE(params, nullptr);
    params->init();
    // Must follow init(), which sets this flag back to 0; with 0, setting a level logs an
    // assertion.
    params->gameModeInitialized = 1;
  }
  void TearDown() override { params->init(); }
  GameParams* params = nullptr;
};

TEST_F(GameParamsTest, WordCountsFollowTheLanguage) {
  struct Case {
    int language, minWords, wordCount;
  };
  for (Case c : {Case{1, 18, 21}, Case{2, 30, 40}, Case{3, 30, 40}, Case{4, 30, 40}, Case{5, 16, 20}}) {
    params->setGameLevelForLanguage(3, c.language);
    EXPECT_EQ(params->language, c.language);
    EXPECT_EQ(params->minWords, c.minWords) << c.language;
    EXPECT_EQ(params->wordCount, c.wordCount) << c.language;
    EXPECT_EQ(params->rows, 11);
    EXPECT_EQ(params->cols, 11);
    EXPECT_EQ(params->tileSize, 29.0f);
    EXPECT_EQ(params->halfTile, 14.5f);
  }
  // An unknown language keeps the counts of the call before.
  params->setGameLevelForLanguage(3, 5);
  params->setGameLevelForLanguage(3, 9);
  EXPECT_EQ(params->language, 9);
  EXPECT_EQ(params->minWords, 16);
  EXPECT_EQ(params->wordCount, 20);
}

TEST_F(GameParamsTest, BoardOriginOnTheNormalAndTheTallScreen) {
  Engine::reset();
  params->setGameLevelForLanguage(1, 1);
  // Eleven tiles of 29 take 319 of the 320 width, and half of the 1 left over gives x = 0.5.
  EXPECT_EQ(params->boardOrigin, Point(0.5f, 55.5f));
  Engine::get().view().setDesignResolutionSize(320, 568, ResolutionPolicy::ExactFit);
  params->setGameLevelForLanguage(1, 1);
  EXPECT_EQ(params->boardOrigin, Point(0.5f, 35.5f));
  // Drops the tall view, because the next test expects the normal origin without resetting the
  // engine itself.
  Engine::reset();
}

TEST_F(GameParamsTest, WithoutAGameModeTheAssertionIsLoggedAndTheParametersStillSet) {
  params->gameModeInitialized = 0;
  // Has to exist before the call below to catch its message.
  LogCapture log;
  params->setGameLevelForLanguage(1, 4);
  EXPECT_TRUE(log.contains("gameMode not initialized"));
  EXPECT_EQ(params->minWords, 30);
  EXPECT_EQ(params->boardOrigin, Point(0.5f, 55.5f));
}

TEST_F(GameParamsTest, SetGameLevelTakesTheLanguageFromTheProfile) {
  TempDataDir dir;
  Player::purgeSharedPlayer();
  Player::sharedPlayer()->subGameMode = 4;  // chosen in the menu, not saved yet
  params->setGameLevel(2);
  // Languages 2, 3 and 4 all give 40 words, so only this check shows that 4 was used.
  EXPECT_EQ(params->language, 4);
  EXPECT_EQ(params->wordCount, 40);
  Player::purgeSharedPlayer();
}

TEST_F(GameParamsTest, InitForgetsTheGameModeTheLettersNodeAndTheWordLists) {
  params->lettersNode = reinterpret_cast<Node*>(params);  // any non-null pointer; never used
  params->init();
  EXPECT_EQ(params->lettersNode, nullptr);
  EXPECT_EQ(params->gameModeInitialized, 0);
  EXPECT_FALSE(params->usedWordLists);
  EXPECT_EQ(GameParams::sharedManager(), params);
}

}  // namespace
