#include <gtest/gtest.h>

#include <vector>

#include "AudioEngine.h"
#include "Director.h"
#include "Engine.h"
#include "GameParams.h"
#include "HelpScene.h"
#include "KeyValueStore.h"
#include "LabelTTF.h"
#include "LevelLoader.h"
#include "MainMenu.h"
#include "Player.h"
#include "QZLabelTTF.h"
#include "ScreenTestSupport.h"
#include "YNDialog.h"

namespace {

// The menu of a launched game, past the loading scene.
class Menu : public ::testing::Test {
 protected:
  explicit Menu(Size frame = Size(640, 960)) : game(frame) {}
  void SetUp() override {
    game.show(MainMenu::scene());
    menu = game.screen<MainMenu>();
    ASSERT_NE(menu, nullptr);
  }
  Player* player() { return Player::sharedPlayer(); }
  // The text the label "languages" shows.
  std::string languageLabel() {
    auto* label = dynamic_cast<QZLabelTTF*>(game.sprite("languages"));
    EXPECT_NE(label, nullptr);
    return label ? label->getString() : std::string();
  }
  // The middle of the swipe area.
  Point area() { return game.onScreen("langTouch"); }

  LaunchedGame game;
  MainMenu* menu = nullptr;
};

TEST_F(Menu, OpensWithTheProfilesLanguageAndVolume) {
  EXPECT_TRUE(menu->isBackKeyEnabled());
  EXPECT_EQ(menu->getLanguageAtOpen(), 1);
  EXPECT_EQ(languageLabel(), "English");
  player()->sfxVolume = 0.25f;
  game.show(MainMenu::scene());
  EXPECT_FLOAT_EQ(Engine::get().audio().getEffectsVolume(), 0.25f);
}

TEST_F(Menu, ArrowsStepTheLanguageAndWrap) {
  struct Step {
    const char* button;
    int from, to;
    const char* shown;
  };
  const Step steps[] = {{"mm_btnLeft", 1, 5, "Bahasa Indonesia"}, {"mm_btnLeft", 5, 4, "日本語"},
                        {"mm_btnLeft", 2, 1, "English"},          {"mm_btnRight", 5, 1, "English"},
                        {"mm_btnRight", 1, 2, "繁體中文"},        {"mm_btnRight", 2, 3, "简体中文"},
                        {"mm_btnRight", 4, 5, "Bahasa Indonesia"}};
  for (const Step& s : steps) {
    player()->subGameMode = s.from;
    game.runner().audio()->clear();
    menu->QZButtonClickedForUniqueName(s.button);
    EXPECT_EQ(player()->subGameMode, s.to) << s.button << " from " << s.from;
    ASSERT_EQ(game.runner().audio()->effects().size(), 1u);
    EXPECT_EQ(game.runner().audio()->effects()[0].file, "UIClick.mp3");
    EXPECT_EQ(languageLabel(), s.shown);
  }
  // A value outside 1 … 5 is left alone and the label keeps its text.
  player()->subGameMode = 9;
  menu->QZButtonClickedForUniqueName("mm_btnRight");
  EXPECT_EQ(player()->subGameMode, 9);
  EXPECT_EQ(languageLabel(), "Bahasa Indonesia");
  // The change is in memory only.
  EXPECT_EQ(Engine::get().store().getIntegerForKey("SubGameMode", 1), 1);
}

TEST_F(Menu, ASwipeStepsOnceWhenTheFingerHasGoneTenPointsSideways) {
  struct Case {
    std::vector<float> moves;  // x offsets from the start, one move each
    int language;              // from 1
  };
  const Case cases[] = {
      {{9.9f}, 1},                  // a little short of the threshold
      {{10.0f}, 2},                 // exactly the threshold, to the right
      {{-10.0f}, 5},                // to the left
      {{4.0f, 9.0f, 10.5f}, 2},     // a later move of the same touch reaches it
      {{30.0f, 60.0f, 120.0f}, 2},  // however far the finger goes, one step
      {{-12.0f, 12.0f}, 5},         // the swipe is over after its step
  };
  for (const Case& c : cases) {
    player()->subGameMode = 1;
    const Point start = area();
    game.runner().touchDown(start);
    EXPECT_EQ(menu->getSwipeStart(), start);
    for (float dx : c.moves) game.runner().touchMove(Point(start.x + dx, start.y + 3));
    game.runner().touchUp(Point(start.x + c.moves.back(), start.y));
    EXPECT_EQ(player()->subGameMode, c.language) << "first move " << c.moves[0];
  }
}

TEST_F(Menu, ATouchOutsideTheSwipeAreaNeverChangesTheLanguage) {
  const Point outside(160, area().y - 60);
  game.runner().touchDown(outside);
  EXPECT_EQ(menu->getSwipeStart(), Point(-1, -1));
  game.runner().touchMove(Point(outside.x + 40, outside.y));
  game.runner().touchMove(area());
  game.runner().touchMove(Point(area().x + 60, area().y));
  game.runner().touchUp(Point(area().x + 60, area().y));
  EXPECT_EQ(player()->subGameMode, 1);
}

TEST_F(Menu, PlayOnAFirstRunSetsLevelOneAndHintsAndOpensHelp) {
  ASSERT_EQ(player()->gameLevel(), 0);
  GameParams::sharedManager()->gameModeInitialized = 0;
  menu->QZButtonClickedForUniqueName("mm_btnPlay");
  EXPECT_EQ(player()->gameMode, Player::kPuzzleMode);
  EXPECT_EQ(player()->gameLevel(), 1);
  EXPECT_EQ(player()->gameHints, 2);
  EXPECT_EQ(GameParams::sharedManager()->gameModeInitialized, 1);
  game.runner().step();
  EXPECT_NE(game.screen<HelpScene>(), nullptr);
}

TEST_F(Menu, PlayKeepsALaterLevelAndItsHints) {
  player()->gameMode = Player::kPuzzleMode;
  player()->setGameLevel(7);
  player()->gameHints = 4;
  player()->tutorialEnabled = true;
  menu->QZButtonClickedForUniqueName("mm_btnPlay");
  EXPECT_EQ(player()->gameLevel(), 7);
  EXPECT_EQ(player()->gameHints, 4);
}

// Play in another language than the menu opened with throws the game in progress away, but only
// after a Yes to the question, asked in the chosen language.
TEST_F(Menu, ALanguageSwitchAsksBeforeTheGameInProgressIsLost) {
  struct Case {
    std::vector<const char*> buttons;
    bool inProgress;     // a saved board before Play
    const char* answer;  // the question's button, null when no question is expected
    bool cleared;        // the saved game's lists emptied
  };
  const Case cases[] = {{{}, true, nullptr, false},
                        {{"mm_btnRight", "mm_btnLeft"}, true, nullptr, false},
                        {{"mm_btnRight"}, false, nullptr, true},  // nothing in progress: no question
                        {{"mm_btnRight"}, true, "st_btnNO", false},
                        {{"mm_btnRight"}, true, "st_btnYES", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.buttons.size() << " steps, answer " << (c.answer ? c.answer : "none"));
    player()->subGameMode = 1;
    game.show(MainMenu::scene());
    menu = game.screen<MainMenu>();
    player()->gameMode = Player::kPuzzleMode;
    player()->setGameLevel(3);
    player()->setLevelBoardString(c.inProgress ? "A~B~C~D~0~0~0~0" : "");
    player()->saveGalleryList("1,2,3", "PicID");
    for (const char* b : c.buttons) menu->QZButtonClickedForUniqueName(b);
    menu->QZButtonClickedForUniqueName("mm_btnPlay");
    YNDialog* question = nullptr;
    for (Node* child : menu->getChildren())
      if (auto* d = dynamic_cast<YNDialog*>(child)) question = d;
    ASSERT_EQ(question != nullptr, c.answer != nullptr);
    if (question) {
      auto* message = dynamic_cast<QZLabelTTF*>(question->getLoader()->spriteWithUniqueName("message"));
      ASSERT_TRUE(message && message->getLabel());
      EXPECT_EQ(message->getLabel()->getString(), "要用繁體中文開始新遊戲嗎？目前的進度將會遺失。");
      EXPECT_FALSE(menu->isBackKeyEnabled());
      question->QZButtonClickedForUniqueName(c.answer);
      game.runner().stepSeconds(1);
    }
    EXPECT_EQ(player()->levelBoardString().empty(), c.cleared || !c.inProgress);
    EXPECT_EQ(player()->readGalleryList("PicID").empty(), c.cleared);
    const bool stayed = c.answer && std::string(c.answer) == "st_btnNO";
    game.runner().step();
    EXPECT_EQ(game.screen<MainMenu>() != nullptr, stayed);
    if (stayed) EXPECT_TRUE(game.screen<MainMenu>()->isBackKeyEnabled());
  }
}

// The menu's texts follow the language as it is chosen: the CJK names and Play are centred on
// their plates by their ink.
TEST_F(Menu, ItsTextsFollowTheChosenLanguage) {
  auto shown = [&](const char* name) {
    auto* label = dynamic_cast<QZLabelTTF*>(game.sprite(name));
    return label && label->getLabel() ? label->getLabel()->getString() : std::string();
  };
  player()->subGameMode = 3;
  menu->QZButtonClickedForUniqueName("mm_btnRight");
  EXPECT_EQ(shown("languages"), "日本語");
  EXPECT_EQ(shown("mm_lblPlay"), "プレイ");
  EXPECT_EQ(shown("GameTitle_twoLines"), "絵を見て\n言葉さがし");
  menu->QZButtonClickedForUniqueName("mm_btnRight");
  EXPECT_EQ(shown("mm_lblPlay"), "Main");
  EXPECT_EQ(shown("languages"), "Bahasa Indonesia");
  // Play's caption rides on its button.
  EXPECT_EQ(game.sprite("mm_lblPlay")->getParent(), game.sprite("mm_btnPlay"));
  menu->QZButtonClickedForUniqueName("mm_btnRight");
  EXPECT_EQ(shown("mm_lblPlay"), "Play");
}

TEST_F(Menu, TheBackKeySavesAndEndsTheRun) {
  player()->totalHighScore = 777;
  game.runner().backKey();
  EXPECT_EQ(Engine::get().store().getIntegerForKey("totalHighScore", 0), 777);
  game.runner().step();
  EXPECT_TRUE(Engine::get().director().isEnded());
}

TEST_F(Menu, TheBackKeyDoesNothingWhileTheSettingsDialogIsOpen) {
  menu->QZButtonClickedForUniqueName("mm_btnSt");
  EXPECT_FALSE(menu->isBackKeyEnabled());
  player()->totalHighScore = 555;
  game.runner().backKey();
  game.runner().step(40);
  EXPECT_EQ(Engine::get().store().getIntegerForKey("totalHighScore", 0), 0);
  EXPECT_FALSE(Engine::get().director().isEnded());
  menu->gameSettingsClicked(nullptr);
  EXPECT_TRUE(menu->isBackKeyEnabled());
}

class TallMenu : public Menu {
 protected:
  TallMenu() : Menu(Size(640, 1136)) {}
};

// On the tall design the level sits 44 points up and the title block 22 more.
TEST_F(TallMenu, TheTitleAndTheBulbsMoveUpForTheTallDesign) {
  EXPECT_FLOAT_EQ(game.onScreen("mm_title").y, 392 + 44 + 22);
  EXPECT_FLOAT_EQ(game.onScreen("GameTitle_twoLines").y, 336 + 44 + 22);
  EXPECT_FLOAT_EQ(game.onScreen("mm_bulbOn1").y, 447 + 44 + 22);
  EXPECT_FLOAT_EQ(game.onScreen("mm_titleBoard").y, 370 + 44 + 22);
  EXPECT_FLOAT_EQ(game.onScreen("mm_btnPlay").y, 160 + 44);
  EXPECT_FLOAT_EQ(game.onScreen("langTouch").y, 236 + 44);
  // The swipe area follows its sprite.
  game.runner().swipe(area(), Point(area().x + 40, area().y), 4);
  EXPECT_EQ(player()->subGameMode, 2);
}

}  // namespace
