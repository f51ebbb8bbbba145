// The whole road from launch, driven by touches and keys only: loading, the menu, help, a level
// played to its end, the level-over dialog and the next level, the settings dialog from the game
// and from the menu, leaving the game and coming back to the saved board, the achievements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AchievementScene.h"
#include "FSM.h"
#include "Gallery.h"
#include "GameBoard.h"
#include "GameSettingsDialog.h"
#include "HelpScene.h"
#include "KeyValueStore.h"
#include "LevelOverDialog.h"
#include "Loading.h"
#include "MainMenu.h"
#include "ObjectArray.h"
#include "QZMath.h"
#include "ScreenTestSupport.h"
#include "StringObject.h"

namespace {

class Journey : public ::testing::TestWithParam<bool> {
 protected:
  Journey() : game(GetParam() ? Size(640, 1136) : Size(640, 960)) {}

  HeadlessRunner& runner() { return game.runner(); }

  // Taps the middle of a visible level sprite and lets its click effect and any scene change run.
  void tapSprite(const std::string& name) {
    LevelSprite* sprite = game.sprite(name);
    ASSERT_NE(sprite, nullptr) << name;
    ASSERT_TRUE(sprite->isVisible()) << name;
    runner().tap(game.onScreen(name));
    runner().step(30);
  }
  // Frames until the predicate holds (false after the budget).
  bool waitFor(const std::function<bool()>& done, int frames = 600) { return runner().stepUntil(done, frames); }

  template <class T>
  bool showing() const {
    return game.screen<T>() != nullptr;
  }
  template <class T>
  T* dialog() {
    return dynamic_cast<T*>(game.runner().findNode([](Node* n) { return dynamic_cast<T*>(n) != nullptr; }));
  }
  GameBoard* board() const { return game.screen<GameBoard>(); }
  std::string state() const { return board() ? board()->getFSM()->getCurrentStateName() : std::string(); }
  bool waitingForTouch() const { return state() == "fsmWaitForTouch"; }

  // Swipes the words of the pictures on show until the level is over.
  void playLevel() {
    for (int round = 0; round < 60 && waitingForTouch(); ++round) {
      const std::vector<std::string> words = board()->getGallery()->shownWords();
      ASSERT_FALSE(words.empty());
      Point a, b;
      ASSERT_TRUE(board()->locateWord(words[0], &a, &b)) << words[0];
      runner().swipe(board()->touchPointOfTile(a), board()->touchPointOfTile(b));
      runner().step(20);  // the picture leaves and the next one comes
    }
    EXPECT_EQ(state(), "fsmLevelUp");
  }

  // The settings button of the colour scheme in use.
  std::string settingsButton() const {
    for (const char* name : {"gp_btnDarkSt", "gp_btnLightSt"}) {
      LevelSprite* s = game.sprite(name);
      if (s && s->isVisible() && s->getPositionX() > -2000) return name;
    }
    return "";
  }

  LaunchedGame game;
};

TEST_P(Journey, FromLaunchThroughALevelAndBack) {
  // Loading, then the menu.
  ASSERT_TRUE(waitFor([&] { return showing<MainMenu>(); }, 120));
  Player* player = Player::sharedPlayer();
  EXPECT_EQ(player->gameLevel(), 0);

  // Settings from the menu: the back key waits while the dialog is open.
  tapSprite("mm_btnSt");
  ASSERT_NE(dialog<GameSettingsDialog>(), nullptr);
  EXPECT_FALSE(game.screen<MainMenu>()->isBackKeyEnabled());
  runner().backKey();
  runner().step(20);
  EXPECT_FALSE(Engine::get().director().isEnded());
  tapSprite("st_btnCancel");
  ASSERT_TRUE(waitFor([&] { return dialog<GameSettingsDialog>() == nullptr; }, 120));
  EXPECT_TRUE(game.screen<MainMenu>()->isBackKeyEnabled());

  // The achievements screen and back.
  tapSprite("mm_btnAchievement");
  ASSERT_TRUE(showing<AchievementScene>());
  tapSprite("ac_btnBack");
  ASSERT_TRUE(showing<MainMenu>());

  // A first Play opens the help, whose button opens the game.
  tapSprite("mm_btnPlay");
  ASSERT_TRUE(showing<HelpScene>());
  EXPECT_EQ(player->gameLevel(), 1);
  EXPECT_EQ(player->gameHints, 2);
  tapSprite("hp_btnPlay");
  ASSERT_TRUE(showing<GameBoard>());
  ASSERT_TRUE(waitFor([&] { return waitingForTouch(); }, 240));

  // The first level played to its end; the level-over dialog's Next starts level 2.
  playLevel();
  ASSERT_TRUE(waitFor([&] { return dialog<LevelOverDialog>() != nullptr; }, 240));
  EXPECT_EQ(player->gameLevel(), 2);
  runner().step(60);
  tapSprite("lo_btnNext");
  ASSERT_TRUE(waitFor([&] { return waitingForTouch(); }, 240));
  EXPECT_EQ(dialog<LevelOverDialog>(), nullptr);

  // Settings from the game: opening saves, Close goes back to the board.
  const std::string button = settingsButton();
  ASSERT_FALSE(button.empty());
  tapSprite(button);
  ASSERT_NE(dialog<GameSettingsDialog>(), nullptr);
  EXPECT_FALSE(board()->isActive());
  EXPECT_FALSE(player->levelBoardString().empty());
  runner().step(30);
  tapSprite("st_btnCancel");
  ASSERT_TRUE(waitFor([&] { return dialog<GameSettingsDialog>() == nullptr && board()->isActive(); }, 120));

  // One word of level 2, then the back key twice: save and dialog, then the menu.
  {
    std::string word = board()->getGallery()->shownAt(0).word;
    Point a, b;
    ASSERT_TRUE(board()->locateWord(word, &a, &b));
    runner().swipe(board()->touchPointOfTile(a), board()->touchPointOfTile(b));
    runner().step(20);
  }
  const std::string boardBefore = board()->boardModel().boardString();
  runner().backKey();
  runner().step(40);
  ASSERT_NE(dialog<GameSettingsDialog>(), nullptr);
  EXPECT_EQ(player->levelBoardString(), boardBefore);
  runner().backKey();
  runner().step(2);
  ASSERT_TRUE(showing<MainMenu>());

  // Back into the game (the tutorial shows its second page first): the saved board returns.
  tapSprite("mm_btnPlay");
  ASSERT_TRUE(showing<HelpScene>());
  EXPECT_EQ(game.screen<HelpScene>()->getHelpPage(), 1);
  tapSprite("hp_btnPlay");
  ASSERT_TRUE(showing<GameBoard>());
  ASSERT_TRUE(waitFor([&] { return waitingForTouch(); }, 240));
  EXPECT_EQ(board()->boardModel().boardString(), boardBefore);
  EXPECT_EQ(player->gameLevel(), 2);

  // Going to the background saves the board; the back key on the menu saves and quits.
  runner().enterBackground();
  runner().enterForeground();
  EXPECT_EQ(Engine::get().store().getStringForKey("puzzleBoardString", ""), boardBefore);
}

INSTANTIATE_TEST_SUITE_P(Designs, Journey, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tall" : "Ordinary"; });

}  // namespace
