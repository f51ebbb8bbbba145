/*
 * Opens the achievements screen in a launched game and checks what it lists, which level it loads
 * and how it is left. The screen takes its contents from the Player and Achievement singletons
 * when it is built, so a test sets their state first and calls open() afterwards. rows() then
 * reads the list back from the table's data source instead of from what is drawn. A derived
 * fixture runs the same game in a taller frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Achievement.h"
#include "AchievementScene.h"
#include "KeyValueStore.h"
#include "MainMenu.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZLabelTTF.h"
#include "QZString.h"
#include "QZTableView.h"
#include "ScreenTestSupport.h"

namespace {

class Achievements : public ::testing::Test {
 protected:
  // The game is a member and exists before a test body runs, so a derived fixture has to choose
  // the frame size here.
  explicit Achievements(Size frame = Size(640, 960)) : game(frame) {}
  AchievementScene* open() {
    game.show(AchievementScene::scene());
    return game.screen<AchievementScene>();
  }
  // The unique names of the table's rows, in order.
  std::vector<std::string> rows() {
    // A missing table fails the test but doesn't end it; a missing table or data source yields an
    // empty list.
    std::vector<std::string> names;
    auto* table = dynamic_cast<QZTableView*>(game.sprite("ac_itemList"));
    EXPECT_NE(table, nullptr);
    if (!table || !table->getDataSource()) return names;
    for (int i = 0; i < table->getDataSource()->noOfCells(); ++i)
      if (auto* row = dynamic_cast<LevelSprite*>(table->getDataSource()->cellAtIndex(i)))
        names.push_back(row->getUniqueName());
    return names;
  }
  LaunchedGame game;
};

TEST_F(Achievements, WithNoneUnlockedTheNoticeShowsOverAnEmptyTable) {
  Player::sharedPlayer()->totalHighScore = 12345;
  AchievementScene* screen = open();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getLevelName(), "ac");
  LevelSprite* info = game.sprite("infoText");
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_TRUE(rows().empty());
  auto* label = dynamic_cast<QZLabelTTF*>(info);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getString(), AchievementScene::kNoneUnlockedText);
  auto* score = dynamic_cast<QZLabelTTF*>(game.sprite("score"));
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->getString(), std::string("Score ") + QZString::localizedNumber(12345));
}

TEST_F(Achievements, UnlockedRowsAreListedInTableOrderAndTheNoticeHides) {
  struct Case {
    std::vector<int> unlocked;
    std::vector<std::string> rows;
  };
  const Case cases[] = {{{3}, {"row003"}}, {{42, 1, 96}, {"row001", "row042", "row096"}}};
  for (const Case& c : cases) {
    // Both cases share one game, so the first case's unlocks must go from memory and, in the loop
    // below, from the store; otherwise row003 would show up in the second list.
    Player::purgeSharedPlayer();
    Achievement::purgeSharedManager();
    for (int row = 0; row < Achievement::kAchievementCount; ++row)
      Engine::get().store().setBoolForKey(QZString::stringWithFormat("achievement%04d", row), false);
    // Without a layer the unlock is stored and no pop-up is made. The rows 42, 1 and 96 are
    // recorded out of order, yet the screen lists them by row number.
    for (int row : c.unlocked) Achievement::sharedManager()->recordStatusAndPopUpWithLayer(nullptr, row);
    open();
    EXPECT_FALSE(game.sprite("infoText")->isVisible());
    EXPECT_EQ(rows(), c.rows);
  }
}

TEST_F(Achievements, TheBackKeyAndEveryButtonReturnToTheMenu) {
  // The empty string stands for the back key, the others for button names; an unknown name leaves
  // the screen too.
  for (const char* button : {"", "ac_btnBack", "anything"}) {
    AchievementScene* screen = open();
    if (*button)
      screen->QZButtonClickedForUniqueName(button);
    else
      game.runner().backKey();
    game.runner().step();
    EXPECT_NE(game.screen<MainMenu>(), nullptr) << button;
  }
}

class TallAchievements : public Achievements {
 protected:
  TallAchievements() : Achievements(Size(640, 1136)) {}
};

TEST_F(TallAchievements, TheTallDesignLoadsItsOwnLevelAsDrawn) {
  AchievementScene* screen = open();
  EXPECT_EQ(screen->getLevelName(), "ac169");
  // Drawn for 320 x 568: not moved up.
  EXPECT_EQ(game.onScreen("ac_header"), Point(172, 530));
  EXPECT_EQ(game.onScreen("ac_bg"), Point(160, 284));
}

}  // namespace
