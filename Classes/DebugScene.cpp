/*
 * Loads the level "debug", gives its table sprite a data source with the picture rows and reloads
 * it once; a button click replaces the scene with the main menu.
 */
#include "DebugScene.h"

#include "Autoreleased.h"
#include "DebugCells.h"
#include "Director.h"
#include "Engine.h"
#include "LevelLoader.h"
#include "Log.h"
#include "MainMenu.h"
#include "QZTableView.h"
#include "Scene.h"

Scene* DebugScene::scene() {
  Scene* scene = Scene::create();
  if (DebugScene* layer = DebugScene::create()) scene->addChild(layer);
  return scene;
}

DebugScene* DebugScene::create() {
  return initAutoreleased(new DebugScene(), [&](auto& screen) { return screen.init(); });
}

bool DebugScene::init() {
  if (!LayerNoAd::init()) return false;
  loadLevel("debug");
  setupBackground();
  return true;
}

void DebugScene::setupBackground() {
  auto* table = loader_ ? dynamic_cast<QZTableView*>(loader_->spriteWithUniqueName("db_itemList")) : nullptr;
  // A level that did not load and a sprite of another class both end here; init still returns
  // true, so the screen opens without its list.
  if (!table) {
    logMessage(LogLevel::Error, "DebugScene", "DebugScene: the level has no table view db_itemList");
    return;
  }
  table->setDataSource(DebugCells::create(getLoader()));
  table->setClippingOff(true);
  table->reloadData();
}

void DebugScene::QZButtonClickedForUniqueName(std::string) { Engine::get().director().replaceScene(MainMenu::scene()); }
