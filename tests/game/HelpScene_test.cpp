/*
 * Checks the help screen in the ordinary and the tall design: which pictures, hand position and
 * text a visit shows, and where its buttons lead. Each visit runs a new scene and raises the
 * player's tutorialStep by one, and the page follows from that count, modulo five. The tenth visit
 * also switches the tutorial off, after which Play on the main menu leads straight to the game.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "AudioEngine.h"
#include "GameBoard.h"
#include "HelpScene.h"
#include "MainMenu.h"
#include "Player.h"
#include "QZLabelTTF.h"
#include "QZMusicBox.h"
#include "ScreenTestSupport.h"

namespace {

// Each page is checked against all four pictures, so one left showing from another page is caught.
const char* const kPictures[] = {"hp_gameboard", "hp_hand", "hp_settings", "hp_language"};

// What one page must show. The hand is compared only when shown contains "hp_hand".
struct PageCase {
  std::set<std::string> shown;
  Point hand;  // design point, (0, 0) when the hand is hidden
  const char* text;
};

// The first page (the one a first run shows) teaches the core action.
const PageCase kPageCases[] = {
    {{"hp_gameboard", "hp_hand"},
     Point(45, 265),
     "Find the word that names a picture: drag from its first letter to its last, or tap the first, then the "
     "last. An enlarged picture shows the first letter."},
    {{"hp_gameboard", "hp_hand"}, Point(218, 313), "Tap a picture to enlarge it, and tap it again to make it small."},
    {{"hp_gameboard", "hp_hand"},
     Point(240, 252),
     "Tap the magnifying glass and a word is spelt for you. You earn one after each level, up to 5."},
    {{"hp_settings"}, Point(), "Choose the colours of the board in the settings."},
    {{"hp_language"}, Point(), "Choose the language on the main menu: swipe or tap the arrows."},
};

// The parameter picks the design: true is the tall one, false the ordinary one.
class Help : public ::testing::TestWithParam<bool> {
 protected:
  Help() : game(GetParam() ? Size(640, 1136) : Size(640, 960)) {}
  // Every call counts as a visit and so moves the tutorial on by one step.
  HelpScene* visit() {
    game.show(HelpScene::scene());
    return game.screen<HelpScene>();
  }
  LaunchedGame game;
};

// Every visit shows the next page; the hand points at the same spot of the pictured board in
// both designs.
TEST_P(Help, VisitsShowThePagesInTurn) {
  Player* player = Player::sharedPlayer();
  // Seven visits go past the wrap: the sixth (visit 5) shows page 0 again while tutorialStep goes
  // on to 6.
  for (int visit = 0; visit < 7; ++visit) {
    // The loop variable hides the method of the same name, hence this->.
    HelpScene* help = this->visit();
    ASSERT_NE(help, nullptr);
    const int page = visit % 5;
    EXPECT_EQ(help->getHelpPage(), page);
    EXPECT_EQ(player->tutorialStep, visit + 1);
    const PageCase& c = kPageCases[page];
    for (const char* name : kPictures) EXPECT_EQ(game.sprite(name)->isVisible(), c.shown.count(name) == 1) << name;
    if (c.shown.count("hp_hand")) {
      EXPECT_EQ(game.onScreen("hp_hand"), QZUtil::sharedManager()->_QZccp(c.hand)) << page;
      // The pictured board is where the level puts it, under the same offset as the hand.
      EXPECT_EQ(game.onScreen("hp_gameboard"), QZUtil::sharedManager()->_QZccp(160, 290));
    }
    auto* label = dynamic_cast<QZLabelTTF*>(game.sprite("lblDescriptions"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), c.text) << page;
  }
}

TEST_P(Help, TheTenthVisitShowsPageFourAndSwitchesTheTutorialOff) {
  Player* player = Player::sharedPlayer();
  // Eight visits are already counted, so the next two are the ninth, on page 8 % 5 = 3, and the
  // tenth, on page 9 % 5 = 4.
  player->tutorialStep = 8;
  visit();
  EXPECT_TRUE(player->tutorialEnabled);
  HelpScene* tenth = visit();
  EXPECT_EQ(tenth->getHelpPage(), 4);
  EXPECT_EQ(player->tutorialStep, 10);
  EXPECT_FALSE(player->tutorialEnabled);
  // The next Play goes straight to the game.
  game.show(MainMenu::scene());
  game.screen<MainMenu>()->QZButtonClickedForUniqueName("mm_btnPlay");
  game.runner().step();
  EXPECT_NE(game.screen<GameBoard>(), nullptr);
}

TEST_P(Help, EnteringSilencesTheMusicAndKeepsTheButtonsWorking) {
  // Music must be playing first, or the silence after the visit would prove nothing.
  QZMusicBox::sharedEngine()->playBackgroundMusic("bgm.mp3", true);
  ASSERT_TRUE(Engine::get().audio().isBackgroundMusicPlaying());
  HelpScene* help = visit();
  EXPECT_FALSE(Engine::get().audio().isBackgroundMusicPlaying());
  EXPECT_TRUE(help->isGuiEnabled());
}

TEST_P(Help, AnInvalidPageShowsNothing) {
  HelpScene* help = visit();
  // The visit left its own page's pictures on, so they are hidden first; any picture visible
  // afterwards was turned on by showPage. Pages run from 0 to 4, which makes 5 the first invalid
  // one.
  for (const char* name : kPictures) game.sprite(name)->setVisible(false);
  help->setHelpPage(5);
  help->showPage();
  for (const char* name : kPictures) EXPECT_FALSE(game.sprite(name)->isVisible()) << name;
}

TEST_P(Help, EveryButtonStartsTheGame) {
  // The second name belongs to no button: the handler is expected to start the game whatever name
  // it gets.
  for (const char* name : {"hp_btnPlay", "anything"}) {
    HelpScene* help = visit();
    help->QZButtonClickedForUniqueName(name);
    game.runner().step();
    EXPECT_NE(game.screen<GameBoard>(), nullptr) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Designs, Help, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tall" : "Ordinary"; });

}  // namespace
