/*
 * Runs the main menu: choosing the interface language, opening the settings or achievements, and
 * starting a game. The language is the profile's subGameMode; arrows and swipes both go through
 * moveToLeft and moveToRight, which change it and have showLangText apply it. languageAtOpen_
 * keeps the value from when the menu was created, and comparing the two decides whether the saved
 * game is dropped. backKeyEnabled_ is off while a dialog is open, and the dialogs' callbacks turn
 * it on again.
 */
#include "MainMenu.h"

#include "AchievementScene.h"
#include "AudioEngine.h"
#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "FontCache.h"
#include "GameBoard.h"
#include "GameParams.h"
#include "GameSettingsDialog.h"
#include "HelpScene.h"
#include "JavaBridge.h"
#include "LevelLayer.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "LocalizedString.h"
#include "Log.h"
#include "ObjectArray.h"
#include "ParticleSystem.h"
#include "Player.h"
#include "QZCaption.h"
#include "QZLabelTTF.h"
#include "QZLightBulbs.h"
#include "QZMusicBox.h"
#include "QZString.h"
#include "QZUtil.h"
#include "Scene.h"
#include "StringObject.h"
#include "TouchDispatcher.h"
#include "YNDialog.h"

namespace {
constexpr int kBulbCount = 40;
constexpr float kTallShiftFactor = 0.5f;
constexpr float kSwipeWidth = 10.0f;
constexpr int kDialogZ = 200;
constexpr int kDialogStyleScale = 5;
constexpr int kRingZ = -5;
const Size kLanguageBox(150, 30);  // the pill between the arrows

// The interface language's code, which is also the face of the Noto CJK collection that draws the
// language's own glyphs.
const char* languageCode(int language) {
  switch (language) {
    case 2: return "zh-Hant";
    case 3: return "zh-Hans";
    case 4: return "ja";
    case 5: return "id";
    default: return "en";
  }
}
}  // namespace

const char* MainMenu::languageName(int language) {
  switch (language) {
    case 1: return "English";
    case 2: return "繁體中文";
    case 3: return "简体中文";
    case 4: return "日本語";
    case 5: return "Bahasa Indonesia";
    default: return nullptr;
  }
}

// Strings and font hint change together: Chinese and Japanese share code points for characters
// they draw differently, so the text alone does not tell the font which shapes to use.
void MainMenu::useLanguage(int language) {
  SetLocalizedStringLanguage(languageCode(language));
  Engine::get().fonts().setLanguageHint(languageCode(language));
}

Scene* MainMenu::scene() {
  Scene* scene = Scene::create();
  if (MainMenu* layer = MainMenu::create()) scene->addChild(layer);
  return scene;
}

MainMenu* MainMenu::create() {
  return initAutoreleased(new MainMenu(), [&](auto& menu) { return menu.init(); });
}

bool MainMenu::init() {
  if (!LayerNoAd::init()) return false;
  loadLevel("mm");
  backKeyEnabled_ = true;
  // (−1, −1) means that no swipe is being followed; touchMoved does nothing while it is set.
  swipeStart_ = Point(-1, -1);
  QZAttachCaption(getLoader(), "mm_lblPlay", "mm_btnPlay");
  QZCentreOnInk(loader_ ? dynamic_cast<QZLabelTTF*>(loader_->spriteWithUniqueName("languages")) : nullptr);
  setupBackground();
  languageAtOpen_ = Player::sharedPlayer()->subGameMode;
  return true;
}

void MainMenu::setupBackground() {
  ObjectArray* names = ObjectArray::create();
  names->addObject(StringObject::create("mm_title"));
  names->addObject(StringObject::create("GameTitle_twoLines"));
  char name[32];
  for (int i = 1; i <= kBulbCount; ++i) {
    std::snprintf(name, sizeof name, "mm_bulbOn%d", i);
    names->addObject(StringObject::create(name));
  }
  moveLHSpritesVerticalForAspectSixteenNine(names, kTallShiftFactor);
  // The board behind the bulbs goes with them.
  ObjectArray* board = ObjectArray::create();
  board->addObject(StringObject::create("mm_titleBoard"));
  moveLHSpritesVerticalForAspectSixteenNine(board, kTallShiftFactor);

  showLangText();

  if (QZLightBulbs* bulbs = QZLightBulbs::initWithTilewright(getLoader(), "mm_bulbOn%d")) {
    addChild(bulbs);
    bulbs->startPatterns();
  }

  if (ParticleSystem* ring = ParticleSystem::create("whiteRing.plist")) {
    ring->setScale(QZUtil::sharedManager()->_QZParticleScale(1));
    if (LevelLayer* main = loader_ ? loader_->layerWithUniqueName("MAIN_LAYER") : nullptr)
      main->addChild(ring, kRingZ);
    else
      logMessage(LogLevel::Error, "MainMenu", "MainMenu: the level has no layer MAIN_LAYER for the white ring");
  }
}

void MainMenu::showLangText() {
  LevelSprite* label = loader_ ? loader_->spriteWithUniqueName("languages") : nullptr;
  const int language = Player::sharedPlayer()->subGameMode;
  const char* text = languageName(language);
  // An unknown language or a missing label leaves the strings, the font hint and the labels as
  // they were.
  if (!label || !text) return;
  // The language is switched before the labels are refreshed, so that their texts come from the
  // new one. The language's own name is written afterwards and fitted to the pill, since the names
  // differ in length.
  useLanguage(language);
  QZRelocaliseLabels(getLoader());
  if (auto* ttf = dynamic_cast<QZLabelTTF*>(label)) {
    ttf->setString(text);
    QZFitLabel(ttf, kLanguageBox);
  }
}

void MainMenu::moveToLeft() {
  QZMusicBox::sharedEngine()->playEffect("UIClick.mp3");
  Player* player = Player::sharedPlayer();
  // Steps down with wrap-around: 3 becomes 2, and 1 becomes 5. A value outside 1 to 5 is left
  // alone. moveToRight is the mirror image, where 5 becomes 1.
  if (player->subGameMode >= 1 && player->subGameMode <= 5)
    player->subGameMode = player->subGameMode == 1 ? 5 : player->subGameMode - 1;
  showLangText();
}

void MainMenu::moveToRight() {
  QZMusicBox::sharedEngine()->playEffect("UIClick.mp3");
  Player* player = Player::sharedPlayer();
  if (player->subGameMode >= 1 && player->subGameMode <= 5)
    player->subGameMode = player->subGameMode == 5 ? 1 : player->subGameMode + 1;
  showLangText();
}

void MainMenu::QZButtonClickedForUniqueName(std::string uniqueName) {
  Player* player = Player::sharedPlayer();
  Director& director = Engine::get().director();
  if (uniqueName == "mm_btnPlay") {
    // The question comes only when the language has changed and there is a board to lose; going
    // through the languages and back to the first one asks nothing.
    if (languageAtOpen_ != player->subGameMode && !player->puzzleBoardString.empty()) {
      askBeforeNewGame();
      return;
    }
    play();
  } else if (uniqueName == "mm_btnSt") {
    // The key is turned off before the dialog is made, so it must be restored below if there is
    // none: gameSettingsClicked would then not be called to do it.
    backKeyEnabled_ = false;
    if (GameSettingsDialog* dialog =
            GameSettingsDialog::initWithTarget(this, selector_object(MainMenu::gameSettingsClicked))) {
      addChild(dialog, kDialogZ);
      dialog->playStyleIn(kDialogStyleScale);
    } else {
      backKeyEnabled_ = true;
    }
  } else if (uniqueName == "mm_btnQZ") {
    JavaBridge::current().openURL();
  } else if (uniqueName == "mm_btnAchievement") {
    director.replaceScene(AchievementScene::scene());
  } else if (uniqueName == "mm_btnLeft") {
    moveToLeft();
  } else if (uniqueName == "mm_btnRight") {
    moveToRight();
  }
}

void MainMenu::askBeforeNewGame() {
  YNDialog* question = YNDialog::initWithTarget(this, selector_object(MainMenu::newGameAnswered));
  // Without a dialog the game starts unasked, and play drops the saved game.
  if (!question) {
    play();
    return;
  }
  backKeyEnabled_ = false;
  const std::string message = LocalizedString("Start a new game in %s? The game in progress will be lost.", "");
  const char* language = languageName(Player::sharedPlayer()->subGameMode);
  question->setMessage(QZString::stringWithFormat(message.c_str(), language ? language : ""));
  addChild(question, kDialogZ);
  question->playStyleIn(kDialogStyleScale);
}

void MainMenu::newGameAnswered(RefCounted* answer) {
  // The key comes back whatever the answer. Only st_btnYES starts the game; another button, or an
  // answer that is not a StringObject, leaves the player in the menu with the save untouched.
  backKeyEnabled_ = true;
  auto* button = dynamic_cast<StringObject*>(answer);
  if (button && button->getString() == "st_btnYES") play();
}

void MainMenu::play() {
  Player* player = Player::sharedPlayer();
  // The comparison is repeated because play is also reached without the question. With an
  // unchanged language the save is kept.
  if (languageAtOpen_ != player->subGameMode) player->clearGameSave();
  GameParams::sharedManager()->gameModeInitialized = 1;
  player->gameMode = Player::kPuzzleMode;
  // Level 0 stands for a profile that has not begun: it gets level 1 and 2 hints. At other levels
  // the hints stay as they are.
  if (player->gameLevel() == 0) {
    player->setGameLevel(1);
    player->gameHints = 2;
  }
  Director& director = Engine::get().director();
  // HelpScene leads on to the board itself, and its count of visits turns tutorialEnabled off in
  // the end, after which the board opens directly.
  director.replaceScene(player->tutorialEnabled ? HelpScene::scene() : GameBoard::scene());
}

void MainMenu::gameSettingsClicked(RefCounted*) { backKeyEnabled_ = true; }

void MainMenu::gameWillPause() { LayerNoAd::gameWillPause(); }

void MainMenu::gameWillResume() {
  QZMusicBox::sharedEngine()->setEffectsVolume(Player::sharedPlayer()->sfxVolume);
  LayerNoAd::gameWillResume();
}

void MainMenu::onEnter() {
  LayerNoAd::onEnter();
  gameWillResume();
}

void MainMenu::onExit() {
  gameWillPause();
  LayerNoAd::onExit();
}

void MainMenu::registerWithTouchDispatcher() { Engine::get().touch().addTargetedDelegate(this, 0, true); }

bool MainMenu::touchBegan(Touch* touch) {
  swipeStart_ = touch->getLocation();
  logMessage(LogLevel::Debug, "MainMenu", "%f %f", swipeStart_.x, swipeStart_.y);
  LevelSprite* area = loader_ ? loader_->spriteWithUniqueName("langTouch") : nullptr;
  if (area && area->getParent()) {
    // The area's box is in its level layer's space; the touch is in the screen's.
    const Point inLayer = area->getParent()->convertToNodeSpace(swipeStart_);
    // Only a touch that begins inside the area is claimed and can become a swipe; for others the
    // start is cleared below.
    if (area->boundingBox().containsPoint(inLayer)) return true;
  }
  swipeStart_ = Point(-1, -1);
  return false;
}

void MainMenu::touchMoved(Touch* touch) {
  if (swipeStart_ == Point(-1, -1)) return;
  QZUtil* util = QZUtil::sharedManager();
  const Point now = util->_convertToDesignResolution(touch->getLocation());
  const float dx = swipeStart_.x - now.x;
  const float threshold = util->_QZdistW(kSwipeWidth);
  if (std::fabs(dx) < threshold) return;
  if (dx < 0)
    moveToRight();
  else
    moveToLeft();
  // Ends the swipe after one step, so a long drag changes the language once and the next change
  // needs a new touch.
  swipeStart_ = Point(-1, -1);
}

void MainMenu::touchEnded(Touch*) {}

void MainMenu::keyBackClicked() {
  if (!backKeyEnabled_) return;
  // The profile is saved before the director ends, so that a language picked in this menu is not
  // lost on leaving.
  Player::sharedPlayer()->savePlayer();
  Engine::get().director().end();
}
