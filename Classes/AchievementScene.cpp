/*
 * Builds the achievements screen from a level file and fills the sprites it finds there by unique
 * name. init loads the level first, because the caption and setupBackground both look into the
 * loader. Leaving by button or back key replaces the scene with a new main menu.
 */
#include "AchievementScene.h"

#include "Achievement.h"
#include "AchievementCells.h"
#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "LocalizedString.h"
#include "Log.h"
#include "MainMenu.h"
#include "Player.h"
#include "QZCaption.h"
#include "QZLabelTTF.h"
#include "QZString.h"
#include "QZTableView.h"
#include "QZUtil.h"
#include "Scene.h"

Scene* AchievementScene::scene() {
  Scene* scene = Scene::create();
  if (AchievementScene* layer = AchievementScene::create()) scene->addChild(layer);
  return scene;
}

AchievementScene* AchievementScene::create() {
  return initAutoreleased(new AchievementScene(), [&](auto& screen) { return screen.init(); });
}

bool AchievementScene::init() {
  if (!LayerNoAd::init()) return false;
  QZUtil* util = QZUtil::sharedManager();
  // Without a QZUtil the ordinary "ac" level is used.
  loadLevel(util && util->isTallDesign ? "ac169" : "ac");
  QZAttachCaption(getLoader(), "ac_lblHeader", "ac_header");
  setupBackground();
  return true;
}

void AchievementScene::setupBackground() {
  if (!loader_) return;
  Achievement* achievements = Achievement::sharedManager();
  // A sprite that is missing or of another type gives null, and the score is skipped. A
  // translation of "Score %s" must keep its single %s.
  if (auto* score = dynamic_cast<QZLabelTTF*>(loader_->spriteWithUniqueName("score")))
    score->setString(QZString::stringWithFormat(LocalizedString("Score %s", "").c_str(),
                                                QZString::localizedNumber(Player::sharedPlayer()->totalHighScore)));
  if (auto* table = dynamic_cast<QZTableView*>(loader_->spriteWithUniqueName("ac_itemList"))) {
    // The rows are built inside create, so the level must be loaded by now; reloadData then makes
    // the table take them up.
    table->setDataSource(AchievementCells::create(getLoader()));
    table->reloadData();
  } else {
    logMessage(LogLevel::Error, "AchievementScene", "AchievementScene: the level has no table view ac_itemList");
  }
  if (LevelSprite* info = loader_->spriteWithUniqueName("infoText")) {
    // A missing manager counts as nothing unlocked, so the notice appears instead of an empty
    // screen.
    const bool none = !achievements || achievements->unlockedAchievementCount() == 0;
    if (none)
      if (auto* label = dynamic_cast<QZLabelTTF*>(info)) label->setString(kNoneUnlockedText);
    info->setVisible(none);
  }
}

void AchievementScene::keyBackClicked() { Engine::get().director().replaceScene(MainMenu::scene()); }

void AchievementScene::QZButtonClickedForUniqueName(std::string) {
  Engine::get().director().replaceScene(MainMenu::scene());
}
