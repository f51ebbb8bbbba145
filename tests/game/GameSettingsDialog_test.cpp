/*
 * Drives the settings dialog with simulated touches, first on a plain host layer and then over the
 * running game scene. Results are read from the shared Player profile, the recorded sound effects
 * and closedWith, the list of names the host is given when a dialog closes. Entrances, clicks and
 * exits take stepped time, so a check or a further tap must come after enough frames. The in-game
 * tests open the dialog from the board's own button and look at what the board does once it
 * closes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Color.h"
#include "DialogTestSupport.h"
#include "GameSceneSupport.h"
#include "GameSettingsDialog.h"
#include "LabelTTF.h"
#include "QZLabelTTF.h"
#include "QZSlideBar.h"
#include "YNDialog.h"

namespace {

// The button of the chosen scheme is white and the other one grey; controlType 0 is the dark
// scheme, 1 the light one.
const Color3 kWhite(255, 255, 255);
const Color3 kGrey(166, 166, 166);

class Settings : public DialogTest {
 protected:
  /// Opens the dialog on the host as the screens do and lets its entrance finish.
  GameSettingsDialog* open() {
    // The host gets the name of the closing button through the dialogClosed selector, which is how
    // closedWith fills. The 0.6 seconds let the entrance end before a test taps or measures
    // positions.
    GameSettingsDialog* dialog = GameSettingsDialog::initWithTarget(host, selector_object(DialogHost::dialogClosed));
    if (!dialog) return nullptr;
    host->addChild(dialog, 200);
    dialog->playStyleIn(kQZDialogStyleScale);
    runner.stepSeconds(0.6f);
    return dialog;
  }
  /// A tap on a button and the frames of its clicked effect.
  void press(const std::string& name) {
    // A failed ASSERT leaves only this helper: the calling test records the failure and carries
    // on.
    ASSERT_TRUE(tapSprite(name)) << name;
    runner.stepSeconds(0.4f);
  }
  /// Drags the volume knob to design x (y unchanged).
  void dragKnobTo(float x) {
    // The knob is taken where it is now, so drags can follow one another. Each touch event gets
    // its own frame, and the move goes by way of the midpoint: from x 100 to 200 the finger passes
    // 150.
    Point from = onScreen("st_sfxKnob");
    runner.touchDown(from);
    runner.step();
    runner.touchMove(Point((from.x + x) / 2, from.y));
    runner.step();
    runner.touchMove(Point(x, from.y));
    runner.step();
    runner.touchUp(Point(x, from.y));
    runner.step();
  }
  // Copies the clicks in the order they were played, so index 0 is the first click and the size
  // counts them.
  std::vector<RecordingAudioEngine::Played> clicks() const {
    std::vector<RecordingAudioEngine::Played> out;
    for (const auto& e : audio()->effects())
      if (e.file == "UIClick.mp3") out.push_back(e);
    return out;
  }
  // A sprite that does not exist counts as not visible, the same as a hidden one.
  bool visible(const char* name) const {
    LevelSprite* s = sprite(name);
    return s && s->isVisible();
  }
};

TEST_F(Settings, OpensWithTheProfilesVolumeAndSchemeAndWithoutSaveAndExit) {
  struct Case {
    int controlType;
    float volume;
    Color3 dark, light;
  };
  // The volumes cover both ends of the bar and a point between, and the schemes cover both
  // colourings.
  for (Case c : {Case{0, 0.25f, kWhite, kGrey}, Case{1, 1.0f, kGrey, kWhite}, Case{1, 0.0f, kGrey, kWhite}}) {
    SCOPED_TRACE("scheme " + std::to_string(c.controlType));
    prepare(false);
    // The profile is filled in before open(), because the dialog is expected to take its knob
    // position and colours from it.
    Player::sharedPlayer()->controlType = c.controlType;
    Player::sharedPlayer()->sfxVolume = c.volume;
    GameSettingsDialog* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(host->isGuiEnabled()) << "the screen beneath is paused";
    auto* bar = dynamic_cast<QZSlideBar*>(sprite("st_sfxBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getValue(), c.volume);
    // The knob's place is linear in the volume: on a bar from x 100 to 200, volume 0.25 puts it at
    // 125.
    EXPECT_NEAR(onScreen("st_sfxKnob").x, bar->leftEnd() + (bar->rightEnd() - bar->leftEnd()) * c.volume, 0.01);
    EXPECT_EQ(sprite("st_darkColor")->getColor(), c.dark);
    EXPECT_EQ(sprite("st_lightColor")->getColor(), c.light);
    EXPECT_FALSE(visible("st_btnMainMenu"));
    EXPECT_FALSE(visible("st_labelMainMenu"));
  }
  // A hidden save-and-exit button takes no touch.
  ASSERT_TRUE(tapSprite("st_btnMainMenu"));
  // Longer than the 0.4 + 0.55 seconds in which a working button closes the dialog, so a close
  // would show up here.
  runner.stepSeconds(1.2f);
  EXPECT_TRUE(host->closedWith.empty());
}

TEST_F(Settings, SchemeButtonsRecordTheChoiceAndRecolour) {
  Player* p = Player::sharedPlayer();
  open();
  press("st_lightColor");
  EXPECT_EQ(p->controlType, 1);
  EXPECT_EQ(sprite("st_lightColor")->getColor(), kWhite);
  EXPECT_EQ(sprite("st_darkColor")->getColor(), kGrey);
  press("st_darkColor");
  EXPECT_EQ(p->controlType, 0);
  EXPECT_EQ(sprite("st_darkColor")->getColor(), kWhite);
  EXPECT_EQ(sprite("st_lightColor")->getColor(), kGrey);
  // Time enough for an exit to finish, had a scheme button started one.
  runner.stepSeconds(1.0f);
  EXPECT_TRUE(host->closedWith.empty()) << "the dialog stays open";
}

TEST_F(Settings, APressSlidOffASchemeButtonKeepsItsColour) {
  Player::sharedPlayer()->controlType = 1;
  open();
  // The grey button is pressed, the finger slides off and lifts elsewhere: no choice is made.
  const Point at = onScreen("st_darkColor");
  // The press starts on the button, and the finger is 60 points away before it lifts. Only a
  // release on the button may count as a click.
  runner.touchDown(at);
  runner.step();
  runner.touchMove(Point(at.x, at.y - 60));
  runner.step();
  runner.touchUp(Point(at.x, at.y - 60));
  runner.stepSeconds(0.5f);
  EXPECT_EQ(Player::sharedPlayer()->controlType, 1);
  EXPECT_EQ(sprite("st_darkColor")->getColor(), kGrey);
  EXPECT_EQ(sprite("st_lightColor")->getColor(), kWhite);
}

TEST_F(Settings, EachVolumeChangePlaysAClickAtTheNewVolume) {
  Player* p = Player::sharedPlayer();
  open();
  auto* bar = dynamic_cast<QZSlideBar*>(sprite("st_sfxBar"));
  ASSERT_NE(bar, nullptr);
  // The ends come from the bar itself, so the targets below hold wherever the level places it.
  const float left = bar->leftEnd(), right = bar->rightEnd();

  dragKnobTo((left + right) / 2);
  EXPECT_NEAR(p->sfxVolume, 0.5f, 0.01f);
  EXPECT_NEAR(audio()->getEffectsVolume(), 0.5f, 0.01f);
  // The drag moved the knob twice, yet one click is expected. The count is asserted because
  // clicks()[0] is read next.
  ASSERT_EQ(clicks().size(), 1u);
  EXPECT_NEAR(clicks()[0].volume, 0.5f, 0.01f);

  dragKnobTo(left - 40);  // past the end: stops there
  EXPECT_FLOAT_EQ(p->sfxVolume, 0.0f);
  ASSERT_EQ(clicks().size(), 2u);
  // At volume zero the click is still played and recorded, only with no loudness.
  EXPECT_FLOAT_EQ(clicks()[1].volume, 0.0f);

  dragKnobTo(right + 40);
  EXPECT_FLOAT_EQ(p->sfxVolume, 1.0f);
  ASSERT_EQ(clicks().size(), 3u);
  EXPECT_FLOAT_EQ(clicks()[2].volume, 1.0f);
  EXPECT_TRUE(host->closedWith.empty());
}

TEST_F(Settings, CancelAndSaveAndExitCloseWithTheirNames) {
  // Each pass expects exactly one name in closedWith, so it needs the fresh start that prepare
  // gives.
  for (std::string name : {"st_btnCancel", "st_btnMainMenu"}) {
    SCOPED_TRACE(name);
    prepare(false);
    GameSettingsDialog* dialog = open();
    if (name == "st_btnMainMenu") {
      // Save and exit is hidden until the opener asks for it; without this call the button takes
      // no touch.
      dialog->showSaveExitBtn();
      EXPECT_TRUE(visible("st_btnMainMenu"));
      EXPECT_TRUE(visible("st_labelMainMenu"));
    }
    press(name);
    // press has already run 0.4 seconds, so the name must arrive only in the 0.55 seconds that
    // follow.
    EXPECT_TRUE(host->closedWith.empty()) << "the exit effect runs first";
    runner.stepSeconds(0.55f);
    EXPECT_EQ(host->closedWith, std::vector<std::string>{name});
    runner.step(2);
    EXPECT_TRUE(dialogsOnHost<GameSettingsDialog>().empty());
    EXPECT_TRUE(host->isGuiEnabled());
  }
}

TEST_F(Settings, ResetNeedsAYes) {
  Player* p = Player::sharedPlayer();
  // The mode is set before the level because setGameLevel writes to the current mode's level: in
  // mode 2 the 7 lands in zenGameLevel, checked below. The values differ from those a reset
  // leaves, so both a refused and a confirmed reset can be told apart.
  p->gameMode = 2;
  p->totalHighScore = 5000;
  p->setGameLevel(7);
  p->gameHints = 3;
  p->tutorialEnabled = false;
  p->tutorialStep = 4;
  p->puzzleBoardString = "saved board";
  p->zenBoardString = "zen board";
  p->saveSelectionAnchorList("anchors");
  p->saveGalleryList("1,2,3", "PicID");
  p->sfxVolume = 0.4f;
  GameSettingsDialog* dialog = open();

  // Anything but yes keeps the dialog and the profile.
  press("st_btnResetGame");
  // The question is a child of the settings dialog, not of the host, so it is looked for there.
  std::vector<YNDialog*> questions;
  for (Node* child : dialog->getChildren())
    if (auto* q = dynamic_cast<YNDialog*>(child)) questions.push_back(q);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0]->getZOrder(), 200);
  auto* message = dynamic_cast<QZLabelTTF*>(sprite("message"));
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->getString(), "This is going to reset\nyour score and title.\nAre you sure?");
  runner.stepSeconds(0.6f);
  press("st_btnNO");
  runner.stepSeconds(0.7f);
  EXPECT_EQ(sprite("st_btnNO"), nullptr) << "the question is gone";
  EXPECT_TRUE(host->closedWith.empty());
  ASSERT_EQ(dialogsOnHost<GameSettingsDialog>().size(), 1u);
  // The answer handler is called directly with no name and with "st_btnYes", which differs from
  // the real "st_btnYES" only in case. Neither may reset anything.
  dialog->reconfirmContinue(nullptr);
  dialog->reconfirmContinue(StringObject::create("st_btnYes"));
  EXPECT_EQ(p->gameMode, 2);
  EXPECT_EQ(p->totalHighScore, 5000);
  EXPECT_EQ(p->zenGameLevel, 7);
  EXPECT_EQ(p->gameHints, 3);
  EXPECT_FALSE(p->tutorialEnabled);
  EXPECT_EQ(p->readSelectionAnchorList(), "anchors");
  EXPECT_EQ(p->puzzleBoardString, "saved board");

  // Yes resets the progress and leaves as save-and-exit does.
  runner.stepSeconds(0.3f);
  press("st_btnResetGame");
  runner.stepSeconds(0.6f);
  press("st_btnYES");
  runner.stepSeconds(0.6f);  // the question's exit
  // The reset has put the mode back to 1, so gameLevel() below reads the puzzle level.
  EXPECT_EQ(p->gameMode, 1);
  EXPECT_EQ(p->totalHighScore, 0);
  EXPECT_EQ(p->puzzleGameLevel, 0);
  EXPECT_EQ(p->gameLevel(), 0);
  EXPECT_EQ(p->gameHints, 0);
  EXPECT_TRUE(p->tutorialEnabled);
  EXPECT_EQ(p->tutorialStep, 0);
  EXPECT_EQ(p->puzzleBoardString, "");
  EXPECT_EQ(p->zenBoardString, "");
  EXPECT_EQ(p->readSelectionAnchorList(), "");
  EXPECT_EQ(p->readGalleryList("PicID"), "");
  EXPECT_FLOAT_EQ(p->sfxVolume, 0.4f) << "settings are kept";
  runner.stepSeconds(0.6f);  // the settings dialog's exit
  // The host sees the save-and-exit name, not the question's, so a confirmed reset needs no
  // handling of its own there.
  EXPECT_EQ(host->closedWith, std::vector<std::string>{"st_btnMainMenu"});
  runner.step(2);
  EXPECT_TRUE(dialogsOnHost<GameSettingsDialog>().empty());
}

TEST_F(Settings, AfterAConfirmedResetTheLeavingDialogTakesNoMoreClicks) {
  open();
  press("st_btnResetGame");
  runner.stepSeconds(0.6f);
  // A bare tap instead of press, since the next step must stop on the very frame the question
  // disappears, while the settings dialog is still leaving.
  ASSERT_TRUE(tapSprite("st_btnYES"));
  // The question leaves and hands its answer over; the settings dialog starts leaving too, and
  // the question's removal gives the settings dialog its GUI back.
  ASSERT_TRUE(runner.stepUntil([&] { return sprite("st_btnYES") == nullptr; }, 120));
  ASSERT_EQ(dialogsOnHost<GameSettingsDialog>().size(), 1u);
  // While it shrinks, its buttons are still under the finger: none of them may act.
  runner.tap(onScreen("st_btnResetGame"));
  // Looked at in every frame and remembered, because a question that came and went within the 60
  // frames would be missed by one check at the end.
  bool asked = false;
  for (int i = 0; i < 60; ++i) {
    runner.step();
    asked = asked || sprite("st_btnYES") != nullptr;
  }
  EXPECT_FALSE(asked) << "no second question in a leaving dialog";
  EXPECT_EQ(host->closedWith, std::vector<std::string>{"st_btnMainMenu"});
  EXPECT_TRUE(dialogsOnHost<GameSettingsDialog>().empty());
}

TEST_F(Settings, TheLevelFitsTheTallScreen) {
  prepare(true);
  open();
  // The panel sits in the middle of the tall design, 568 / 2 = 284. The button moves up by half
  // the extra height, (568 - 480) / 2 = 44.
  EXPECT_NEAR(onScreen("st_panel").y, 284, 0.5);
  EXPECT_NEAR(onScreen("st_btnCancel").y, 158 + 44, 0.5);
  // Touches reach the knob and the buttons where they are drawn.
  press("st_lightColor");
  EXPECT_EQ(Player::sharedPlayer()->controlType, 1);
  auto* bar = dynamic_cast<QZSlideBar*>(sprite("st_sfxBar"));
  dragKnobTo(bar->leftEnd());
  EXPECT_NEAR(Player::sharedPlayer()->sfxVolume, 0.0f, 0.01f);
}

// ---- over the game scene ----

class SettingsInGame : public GameSceneTest {
 protected:
  // A sprite's position is in its parent's space, so the parent converts it to the world point to
  // tap. The 0.45 seconds cover the button's clicked effect.
  bool tap(const char* name) {
    auto* s = dynamic_cast<LevelSprite*>(runner.findNodeByName(name));
    if (!s || !s->getParent()) return false;
    runner.tap(s->getParent()->convertToWorldSpace(s->getPosition()));
    runner.stepSeconds(0.45f);
    return true;
  }
  // Over the game the dialog is a child of the board itself.
  std::vector<GameSettingsDialog*> dialogs() const {
    std::vector<GameSettingsDialog*> found;
    for (Node* child : board->getChildren())
      if (auto* d = dynamic_cast<GameSettingsDialog*>(child)) found.push_back(d);
    return found;
  }
  // The sprites of the scheme not in use are parked far to the left, so the position tells what is
  // on show, not the visible flag.
  bool shown(const char* name) const { return board->getLoader()->spriteWithUniqueName(name)->getPositionX() > -2000; }
};

TEST_F(SettingsInGame, ChoosingTheLightSchemeAndClosingRecoloursTheBoard) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);  // the board has slid in
  ASSERT_EQ(Player::sharedPlayer()->controlType, 0);
  ASSERT_TRUE(shown("gp_bgDark"));

  ASSERT_TRUE(tap("gp_btnDarkSt"));
  runner.stepSeconds(0.6f);  // the entrance
  ASSERT_EQ(dialogs().size(), 1u);
  EXPECT_FALSE(board->isActive());
  EXPECT_TRUE(runner.findNodeByName("st_btnMainMenu")->isVisible()) << "the game shows save and exit";
  ASSERT_TRUE(tap("st_lightColor"));
  EXPECT_EQ(Player::sharedPlayer()->controlType, 1);
  EXPECT_TRUE(shown("gp_bgDark")) << "the board changes when the dialog closes";

  ASSERT_TRUE(tap("st_btnCancel"));
  runner.stepSeconds(0.6f);
  EXPECT_TRUE(dialogs().empty());
  EXPECT_TRUE(board->isActive());
  EXPECT_EQ(state(), "fsmWaitForTouch");
  for (const char* name : {"gp_bgLight", "gp_baseLight", "gp_btnLightSt"}) EXPECT_TRUE(shown(name)) << name;
  for (const char* name : {"gp_bgDark", "gp_baseDark", "gp_btnDarkSt"}) EXPECT_FALSE(shown(name)) << name;
  // The letters must change with the scheme too; the first tile stands for the grid.
  EXPECT_EQ(board->tileLabelAt(0, 0)->getFontFillColor(), Color3(35, 60, 141));
}

TEST_F(SettingsInGame, SaveAndExitLeavesForTheMainMenuWithTheGameSaved) {
  start();
  ASSERT_TRUE(playUntilWaiting());
  runner.stepSeconds(0.6f);
  ASSERT_TRUE(tap("gp_btnDarkSt"));
  runner.stepSeconds(0.6f);
  ASSERT_TRUE(tap("st_btnMainMenu"));
  runner.stepSeconds(0.7f);
  ASSERT_NE(runner.runningScene(), nullptr);
  // The name comes from the stub menu that the fixture's prepare installs as the board's menu
  // factory.
  EXPECT_EQ(runner.runningScene()->getName(), "stubMainMenu");
  EXPECT_NE(Player::sharedPlayer()->levelBoardString(), "") << "saved when the dialog opened";
}

}  // namespace
