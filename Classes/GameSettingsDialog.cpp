/*
 * Dispatches the dialog's controls by the unique names of their sprites and writes each change
 * straight into the shared Player. setupDialog fills the controls from the same profile, so they
 * open on the current values. Volume and scheme take effect in the profile at once, while a reset
 * first passes through a yes/no question whose answer returns to reconfirmContinue. Closing hands
 * the name of a button to the target's callback, which can tell leaving for the main menu from a
 * plain close.
 */
#include "GameSettingsDialog.h"

#include "Autoreleased.h"
#include "Color.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "Player.h"
#include "QZCaption.h"
#include "QZLabelTTF.h"
#include "QZMusicBox.h"
#include "QZSlideBar.h"
#include "StringObject.h"
#include "YNDialog.h"

namespace {

// Used both for closing this dialog and for bringing in the question.
constexpr int kDialogStyle = 5;
constexpr int kYesNoZOrder = 200;
const Color3 kWhite(255, 255, 255);
const Color3 kGrey(166, 166, 166);

}  // namespace

GameSettingsDialog* GameSettingsDialog::initWithTarget(RefCounted* target, SelectorObject callback) {
  return initAutoreleased(new GameSettingsDialog(),
                          [&](auto& dialog) { return dialog._initWithTarget(target, callback); });
}

void GameSettingsDialog::setupDialog() {
  // The level comes first, as the captions, the slide bar and the scheme buttons are all looked up
  // in it by name.
  loadLevel("st");

  LevelLoader* loader = getLoader();
  QZAttachCaption(loader, "st_lblTitle", "st_panel");
  QZAttachCaption(loader, "st_lblDark", "st_darkColor");
  QZAttachCaption(loader, "st_lblLight", "st_lightColor");
  QZAttachCaption(loader, "st_lblReset", "st_btnResetGame");
  QZAttachCaption(loader, "st_lblClose", "st_btnCancel");
  QZCentreOnInk(loader ? dynamic_cast<QZLabelTTF*>(loader->spriteWithUniqueName("st_labelMainMenu")) : nullptr);
  auto* bar = loader ? dynamic_cast<QZSlideBar*>(loader->spriteWithUniqueName("st_sfxBar")) : nullptr;
  // Without the bar the dialog still opens; the volume just cannot be changed here.
  if (bar)
    bar->setValue(Player::sharedPlayer()->sfxVolume);
  else
    logMessage(LogLevel::Error, "GameSettingsDialog", "GameSettingsDialog: slide bar st_sfxBar not found");
  showControlEffect();
}

// Kept apart from setupDialog so that the opener decides whether to offer the exit. The nullptr
// ends the list of names.
void GameSettingsDialog::showSaveExitBtn() { QZShowUIElements("st_btnMainMenu", "st_labelMainMenu", nullptr); }

void GameSettingsDialog::showControlEffect() {
  LevelLoader* loader = getLoader();
  if (!loader) return;
  // Any controlType other than 1 is shown as dark.
  bool light = Player::sharedPlayer()->controlType == 1;
  if (LevelSprite* dark = loader->spriteWithUniqueName("st_darkColor")) dark->setColor(light ? kGrey : kWhite);
  if (LevelSprite* lightButton = loader->spriteWithUniqueName("st_lightColor"))
    lightButton->setColor(light ? kWhite : kGrey);
}

void GameSettingsDialog::QZButtonClickedForUniqueName(std::string uniqueName) {
  Player* player = Player::sharedPlayer();
  if (uniqueName == "st_btnMainMenu" || uniqueName == "st_btnCancel") {
    closeDialogWithQZButton(StringObject::create(uniqueName), kDialogStyle);
  } else if (uniqueName == "st_darkColor") {
    player->controlType = 0;
    showControlEffect();
  } else if (uniqueName == "st_lightColor") {
    player->controlType = 1;
    showControlEffect();
  } else if (uniqueName == "st_btnResetGame") {
    // Nothing is reset yet; if the question cannot be created, the click has no effect.
    YNDialog* question = YNDialog::initWithTarget(this, selector_object(GameSettingsDialog::reconfirmContinue));
    if (!question) return;
    addChild(question, kYesNoZOrder);
    question->setMessage(kResetMessage);
    question->playStyleIn(kDialogStyle);
  }
}

void GameSettingsDialog::QZSlideBarValueChanged(float value, std::string uniqueName) {
  if (uniqueName != "st_sfxBar") return;
  Player::sharedPlayer()->sfxVolume = value;
  QZMusicBox* music = QZMusicBox::sharedEngine();
  // The volume is set before the click is played, so the player hears the new level.
  music->setEffectsVolume(value);
  music->playEffect("UIClick.mp3", -1);
}

// An answer that is not a StringObject, or names another button, leaves the profile and the dialog
// as they were. On yes, progress, hints, tutorial and saved game are reset, but sfxVolume and
// controlType are not assigned.
void GameSettingsDialog::reconfirmContinue(RefCounted* answer) {
  auto* name = dynamic_cast<StringObject*>(answer);
  if (!name || name->getString() != "st_btnYES") return;
  Player* player = Player::sharedPlayer();
  player->gameMode = Player::kPuzzleMode;
  player->totalHighScore = 0;
  player->setGameLevel(0);
  player->gameHints = 0;
  player->tutorialEnabled = true;
  player->tutorialStep = 0;
  player->clearGameSave();
  // Closes under the main-menu button's name, so the callback receives the same name as when that
  // button is clicked.
  closeDialogWithQZButton(StringObject::create("st_btnMainMenu"), kDialogStyle);
}
