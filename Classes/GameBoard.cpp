// The game scene's life and the state machine of a level: ready pause, board generated or
// restored, play, level-up and the level-over dialog; saving, hints, settings and the back key.
#include <unordered_set>
#include <vector>

#include "Achievement.h"
#include "ActionInterval.h"
#include "Autoreleased.h"
#include "CachedNode.h"
#include "Director.h"
#include "Engine.h"
#include "FSM.h"
#include "Gallery.h"
#include "GameBoard.h"
#include "GameParams.h"
#include "LevelLoader.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "ObjectArray.h"
#include "ObjectDictionary.h"
#include "Player.h"
#include "QZMath.h"
#include "QZMusicBox.h"
#include "QZUtil.h"
#include "Scene.h"
#include "Selection.h"
#include "StringObject.h"

#include "GameSettingsDialog.h"
#include "LevelOverDialog.h"
#include "MainMenu.h"

// The level runs as a chain of states: after two half-second pauses the play state looks at the
// profile's board string and either restores that board or generates one, and both ways meet where
// the board slides in and touches are awaited. A finished level waits in "fsmLevelUp" until its
// dialog calls back, which sets the next level's parameters and starts the chain again at the
// ready pause. Saving, hints and the back key ask the state machine whether a game is in play
// before they act. The profile is shared by all of this, so its fields are set before it is
// written.
Scene* (*GameBoard::mainMenuSceneFactory)() = &MainMenu::scene;

namespace {

const char* const kReadyTexts[] = {"Taking pictures...", "Sorting photos...", "Checking\ndictionary...",
                                   "Please standby...", "One moment..."};

}  // namespace

// When the layer cannot be created the scene is still returned, only without a child.
Scene* GameBoard::scene() {
  Scene* scene = Scene::create();
  if (GameBoard* layer = GameBoard::create()) scene->addChild(layer);
  return scene;
}

GameBoard* GameBoard::create() {
  return initAutoreleased(new GameBoard(), [&](auto& layer) { return layer.init(); });
}

GameBoard::~GameBoard() {
  // params_ is still null when init() failed early, and the layer must be destroyable then too.
  if (params_) params_->initGameBoard();
  if (Engine::exists()) {
    unscheduleUpdate();
    unscheduleAllSelectors();
  }
}

// The order matters: setupBackground looks up sprites of the loaded level and reads both the
// profile and the parameters, so it runs after loadLevel and the null check.
bool GameBoard::init() {
  if (!LayerNoAd::init()) return false;
  loadLevel("gp");
  isActive_ = true;
  backKeyDialogShown_ = false;
  player_ = Player::sharedPlayer();
  params_ = GameParams::sharedManager();
  if (!player_ || !params_) return false;
  params_->initGameBoard();
  transitionWord_ = nullptr;
  touchActive_ = false;
  setupBackground();
  setupFSM();
  return true;
}

// ---- the state machine ----

void GameBoard::setupFSM() {
  fsm_ = FSM::create();
  // Builds one row of the state table. A null selector leaves that handler of the state unset.
  auto add = [this](const char* name, const char* parent, float duration, const char* next, SelectorVoid enter,
                    SelectorFloat execute, SelectorVoid exit) {
    NewFSMState d = FSMState::newFSMStateEmpty();
    d.stateName = name;
    d.parentStateName = parent;
    d.duration = duration;
    d.nextStateName = next;
    if (enter) d.onEnter = VoidTargetSelector(this, enter);
    if (execute) d.onExecute = FloatTargetSelector(this, execute);
    if (exit) d.onExit = VoidTargetSelector(this, exit);
    fsm_->addState(FSMState::newState(d));
  };
  // The two timed states name their successor. The rows with duration -1 name none and are left
  // through changeState calls.
  add("fsmInit", "", 0.5f, "fsmShowReady", nullptr, nullptr, nullptr);
  add("fsmShowReady", "", 0.5f, "fsmGameInProgress", selector_void(GameBoard::fsmShowReadyOnEnter), nullptr, nullptr);
  add("fsmGameInProgress", "", -1, "", selector_void(GameBoard::fsmGameInProgressOnEnter), nullptr,
      selector_void(GameBoard::fsmGameInProgressOnExit));
  // The parent name matters: saveGameState and the hints ask for "fsmGameInProgress" while one of
  // these children is the current state.
  add("fsmFillTiles", "fsmGameInProgress", -1, "", selector_void(GameBoard::fsmFillTilesOnEnter), nullptr, nullptr);
  add("fsmLoadTilesFromSave", "fsmGameInProgress", -1, "", selector_void(GameBoard::fsmLoadTilesFromSaveOnEnter),
      nullptr, nullptr);
  add("fsmShowBoard", "fsmGameInProgress", -1, "", selector_void(GameBoard::fsmShowBoardOnEnter), nullptr, nullptr);
  add("fsmWaitForTouch", "fsmGameInProgress", -1, "", nullptr, nullptr, nullptr);
  add("fsmGameEnd", "", -1, "", nullptr, nullptr, nullptr);
  add("fsmLevelUp", "fsmGameEnd", -1, "", selector_void(GameBoard::fsmLevelUpOnEnter),
      selector_float(GameBoard::fsmLevelUpOnExecute), nullptr);
  fsm_->setInitialState("fsmInit");
  schedule(selector_float(GameBoard::fsmUpdate));
}

void GameBoard::fsmUpdate(float dt) {
  // Without ticks no timed state hands over and no onExecute runs, so the level-over dialog cannot
  // come up under another dialog.
  if (getLoader() && getLoader()->isPaused()) return;
  if (fsm_) fsm_->tick(dt);
}

void GameBoard::setupGameBoard() { board_.setupGameBoard(); }

void GameBoard::fsmShowReadyOnEnter() {
  setupGameBoard();
  // The score only decides whether the ready pause is skipped. A saved board with score 0 waits
  // the half second and is still restored, because the next state looks at the board string.
  if (player_->levelScore() != 0) {
    // A game saved in this level: straight on to restoring it.
    fsm_->changeState("fsmGameInProgress");
    return;
  }
  if (params_->gameModeInitialized == 1) {
    // The range 0 to 4 belongs to the five entries of kReadyTexts and has to change with them.
    const char* text = kReadyTexts[QZMath::RandomIntStartAtendAt(0, 4)];
    showTransitionWord(text, QZUtil::sharedManager()->_QZccp(165, 250), "", 0);
  }
}

// Anchors and usage counts of the previous board are cleared before the branch, since both ways
// build on empty ones.
void GameBoard::fsmGameInProgressOnEnter() {
  Selection::resetAnchorList();
  board_.resetTileUsage();
  if (!player_->levelBoardString().empty())
    fsm_->changeState("fsmLoadTilesFromSave");
  else
    fsm_->changeState("fsmFillTiles");
  touchStart_ = Point(-1, -1);
  pendingTap_ = Point(-1, -1);
  // The live mark is not retained and goes with the old letters node, so the pointer must not
  // outlive it.
  currentSelection_ = nullptr;
}

void GameBoard::fsmFillTilesOnEnter() {
  // A new board starts the level's score and bonus from 0; a restored game keeps what its words
  // earned before the save.
  player_->setLevelScore(0);
  player_->setLevelBonus(0);
  // The layout comes before the filling: it forgets the old tile labels and creates the letters
  // node that the new ones are attached to.
  setupLayoutForLevel();
  fillGameBoard();
  newBoardUnsaved_ = true;
  fsm_->changeState("fsmShowBoard");
}

void GameBoard::fsmLoadTilesFromSaveOnEnter() {
  // Everything saved is checked before anything is built: a damaged board string or gallery
  // list, or pictures whose words are not on the board, start the level afresh. The found-word
  // marks are only shown: a broken one is skipped and the others restored (Selection).
  bool sound = board_.loadBoardFromString(player_->levelBoardString());
  std::vector<int> shown, pending;
  int total = 0;
  // The lists are read only after the board has loaded, because the word check below searches that
  // board.
  if (sound && !gallery_->readSavedLists(total, shown, pending)) {
    logMessage(LogLevel::Error, "GameBoard", "GameBoard: the saved picture lists are damaged");
    sound = false;
  }
  if (sound) {
    // The loop does not stop at the first failure, so each picture without its word is logged.
    for (const std::vector<int>* ids : {&shown, &pending})
      for (int id : *ids)
        if (!board_.searchBoardForWord(gallery_->wordOfRow(id))) {
          logMessage(LogLevel::Error, "GameBoard", "GameBoard: saved picture %d is not on the saved board", id);
          sound = false;
        }
  }
  if (!sound) {
    logMessage(LogLevel::Error, "GameBoard", "GameBoard: the saved game cannot be restored; a new board is generated");
    player_->clearGameSave();
    // At this point the model may already hold the rejected board, so letters and counts are
    // emptied before a new one is generated.
    board_.resetBoardInfo();
    board_.resetTileUsage();
    fsm_->changeState("fsmFillTiles");
    return;
  }
  // The layout creates the letters node and the found-marks node, which the tile labels and
  // loadAnchorList need.
  setupLayoutForLevel();
  gallery_->loadPictures();
  generateBlocksFromBoardLetter();
  updateProgressLabel();
  Selection::loadAnchorList(foundMarks_, isLightScheme());
  // A string left here would send the next entry of "fsmGameInProgress" to the restore again.
  // saveGameState writes a new one.
  player_->setLevelBoardString("");
  fsm_->changeState("fsmShowBoard");
}

void GameBoard::fsmShowBoardOnEnter() {
  hideTransitionWord();
  gallery_->showPicturesWithDelay(0);
  // A new board and its pictures are saved at once, so that a crash brings back this board.
  if (newBoardUnsaved_) {
    newBoardUnsaved_ = false;
    saveGameState();
  }
  if (boardNode_) {
    // setupLayoutForLevel left the node turned by 20 degrees and off to the upper right; this
    // brings it upright to its origin. The next state is entered without waiting for the half
    // second to pass.
    boardNode_->runAction(Spawn::create(
        {RotateTo::create(0.5f, 0), MoveTo::create(0.5f, QZUtil::sharedManager()->_QZccp(params_->boardOrigin))}));
  }
  enableBgParticle();
  fsm_->changeState("fsmWaitForTouch");
}

void GameBoard::fsmGameInProgressOnExit() { disableBgParticle(); }

// The flag is cleared on each visit, otherwise only the first finished level would get its dialog.
void GameBoard::fsmLevelUpOnEnter() {
  levelOverShown_ = false;
  QZMusicBox::sharedEngine()->playEffect("LevelCompleted.mp3");
  player_->levelCompleted();
  if (Achievement* achievements = Achievement::sharedManager())
    achievements->unlockAchievementWithGamePlayed(this, player_->gamePlayed);
  // One save holds the level and what it unlocked.
  player_->savePlayer();
}

void GameBoard::fsmLevelUpOnExecute(float) {
  // Runs on each tick: at 1.9 seconds it still returns, from 2.0 on it goes through once.
  if (levelOverShown_ || fsm_->getElapsed() < 2.0f) return;
  // Set before the dialog is built, so the following ticks stop at the check above.
  levelOverShown_ = true;
  if (boardNode_) boardNode_->setVisible(false);
  // The finished level's count ("19/19") goes with its board; the next level shows its own.
  setLabelText(progressLabel_, "");
  logMessage(LogLevel::Debug, "GameBoard", "Show LO dialog");
  if (LevelOverDialog* dialog = LevelOverDialog::initWithTarget(this, selector_object(GameBoard::levelOverClicked)))
    addChild(dialog, 200);
}

void GameBoard::prepareNewLevel() {
  // The parameters come first, because entering "fsmShowReady" sizes the board from them.
  params_->setGameLevel(player_->gameLevel());
  showLevelNumber();
  fsm_->changeState("fsmShowReady");
}

void GameBoard::levelOverClicked(RefCounted*) { prepareNewLevel(); }

// ---- stage, pause, save ----

void GameBoard::onEnter() {
  LayerNoAd::onEnter();
  NotificationCenter& center = Engine::get().notifications();
  center.addObserver(this, selector_object(GameBoard::saveGameState), kSaveGameStateNotification);
  center.addObserver(this, selector_object(GameBoard::galleryHintClicked), Gallery::kHintNotification);
  // Coming on stage counts as a resume: it marks the scene active and lets the loader, and with it
  // the state machine, run.
  gameWillResume();
}

void GameBoard::onExit() {
  NotificationCenter& center = Engine::get().notifications();
  center.removeObserver(this, kSaveGameStateNotification);
  center.removeObserver(this, Gallery::kHintNotification);
  // The level loader goes with the base's onExit: the gallery forgets it first.
  if (gallery_) gallery_->setLevelLoader(nullptr);
  LayerNoAd::onExit();
}

void GameBoard::gameWillPause() {
  isActive_ = false;
  // fsmUpdate reads this flag, so pausing the loader also halts the level.
  if (getLoader()) getLoader()->setPaused(true);
  LayerNoAd::gameWillPause();
}

void GameBoard::gameWillResume() {
  isActive_ = true;
  if (getLoader()) getLoader()->setPaused(false);
  LayerNoAd::gameWillResume();
}

void GameBoard::saveGameState(RefCounted*) {
  logMessage(LogLevel::Debug, "GameBoard", "saveGameState");
  // An empty first cell means that no board is built yet, and saving then would replace a good
  // board string with an empty board.
  if (!fsm_ || !fsm_->isStateActive("fsmGameInProgress") || board_.boardLetters[0][0].empty()) return;
  gallery_->savePictures();
  Selection::saveAnchorList();
  const std::string text = board_.boardString();
  player_->setLevelBoardString(text);
  // Written last, so that the stored profile includes the new board string.
  player_->savePlayer();
}

void GameBoard::galleryHintClicked(RefCounted* dictionary) {
  logMessage(LogLevel::Debug, "GameBoard", "galleryHintClicked");
  auto* d = dynamic_cast<ObjectDictionary*>(dictionary);
  auto* word = d ? dynamic_cast<StringObject*>(d->objectForKey("picName")) : nullptr;
  if (!word) return;
  logMessage(LogLevel::Debug, "GameBoard", "picName = %s", word->c_str());
  // Hints are for the board in play only.
  if (!fsm_ || !fsm_->isStateActive("fsmGameInProgress")) return;
  // The hint is spent before the word is played, so that the save of the found word holds it.
  if (player_->gameHints < 1 || !locateWord(word->getString(), nullptr, nullptr)) return;
  // With 3 hints left 2 remain; with none the method has already returned. locateWord has
  // confirmed the word, so the search below finds it and no hint is lost.
  player_->gameHints -= 1;
  searchBoardForWord(word->getString());
}

// ---- settings and the back key ----

void GameBoard::openSettingsDialog() {
  GameSettingsDialog* dialog =
      GameSettingsDialog::initWithTarget(this, selector_object(GameBoard::gameSettingsDialogClosed));
  if (!dialog) return;
  // Order 200 lies above the gallery (10) and the transition text (90) of this layer.
  addChild(dialog, 200);
  dialog->playStyleIn(static_cast<QZDialogStyleIn>(5));
  dialog->showSaveExitBtn();
}

void GameBoard::QZButtonClickedForUniqueName(std::string uniqueName) {
  if (uniqueName != "gp_btnDarkSt" && uniqueName != "gp_btnLightSt") return;
  if (!fsm_ || !fsm_->isStateActive("fsmGameInProgress")) return;
  // The dialog can lead straight to the main menu, and goToMainMenu itself does not save.
  saveGameState();
  openSettingsDialog();
}

void GameBoard::keyBackClicked() {
  const bool playing = fsm_ && fsm_->isStateActive("fsmWaitForTouch");
  // This test must come before the isActive_ test: an open dialog has made the scene inactive, and
  // the second press would otherwise be dropped.
  if (backKeyDialogShown_ && playing) {
    goToMainMenu();
    return;
  }
  if (!isActive_ || !playing) return;
  saveGameState();
  backKeyDialogShown_ = true;
  openSettingsDialog();
}

void GameBoard::gameSettingsDialogClosed(RefCounted* name) {
  // Any other name, or an object that is not a string, counts as a plain close and applies the
  // colours again.
  auto* text = dynamic_cast<StringObject*>(name);
  if (text && text->getString() == "st_btnMainMenu") {
    goToMainMenu();
    return;
  }
  changeColorProfile();
  changeLetterColor();
}

void GameBoard::goToMainMenu() {
  Scene* menu = mainMenuSceneFactory ? mainMenuSceneFactory() : nullptr;
  // Without a menu scene the game stays on stage.
  if (!menu) {
    logMessage(LogLevel::Error, "GameBoard", "GameBoard: no main menu to go to");
    return;
  }
  Engine::get().director().replaceScene(menu);
}
