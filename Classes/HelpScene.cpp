#include "HelpScene.h"

#include "Director.h"
#include "Engine.h"
#include "GameBoard.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "Player.h"
#include "QZLabelTTF.h"
#include "QZMusicBox.h"
#include "QZUtil.h"
#include "Scene.h"

namespace {
struct HelpPage {
  const char* pictures[2];
  bool moveHand;
  Point hand;  // design point of the fingertip
  const char* text;
};

const HelpPage kPages[HelpScene::kPageCount] = {
    {{"hp_gameboard", "hp_hand"}, true, Point(218, 313), "Tap pictures to zoom in/out."},
    {{"hp_settings", nullptr}, false, Point(), "Different color schemes can\nbe selected on settings menu."},
    {{"hp_gameboard", "hp_hand"},
     true,
     Point(240, 252),
     "Tap magnifying glass to cast\nauto-spell. One will be awarded after\neach level, for a maximum of 5."},
    {{"hp_language", nullptr},
     false,
     Point(),
     "Preferred language can be chosen\non Main Menu, more languages\nwill be available soon."},
    {{"hp_gameboard", "hp_hand"}, true, Point(183, 257), "The first letter will be shown\non a zoomed in picture as a clue."},
};
}  // namespace

Scene* HelpScene::scene() {
  Scene* scene = Scene::create();
  if (HelpScene* layer = HelpScene::create()) scene->addChild(layer);
  return scene;
}

HelpScene* HelpScene::create() {
  auto* help = new HelpScene();
  if (!help->init()) {
    delete help;
    return nullptr;
  }
  help->autorelease();
  return help;
}

bool HelpScene::init() {
  if (!LayerNoAd::init()) return false;
  lhStep1LoadLevel("hp");
  lhStep2RegisterCustomSpriteClass();
  lhStep3LoadObjects();
  lhStep4SetupCollisionsAndEvents();
  Player* player = Player::sharedPlayer();
  helpPage_ = player->tutorialStep % kPageCount;
  player->tutorialStep += 1;
  if (player->tutorialStep > kLastTutorialStep) player->tutorialEnabled = false;
  showPage();
  return true;
}

void HelpScene::showPage() {
  if (helpPage_ < 0 || helpPage_ >= kPageCount || !loader_) return;
  const HelpPage& page = kPages[helpPage_];
  for (const char* name : page.pictures) {
    if (!name) continue;
    if (LevelSprite* sprite = loader_->spriteWithUniqueName(name)) sprite->setVisible(true);
    else logLine("HelpScene: the level has no sprite %s", name);
  }
  if (page.moveHand) {
    if (LevelSprite* hand = loader_->spriteWithUniqueName("hp_hand")) {
      // A design point of the screen, in the hand's level layer.
      const Point screen = QZUtil::sharedManager()->_QZccp(page.hand);
      hand->setPosition(hand->getParent() ? hand->getParent()->convertToNodeSpace(screen) : screen);
    }
  }
  if (auto* label = dynamic_cast<QZLabelTTF*>(loader_->spriteWithUniqueName("lblDescriptions"))) label->setString(page.text);
}

void HelpScene::QZButtonClickedForUniqueName(std::string) {
  Engine::get().director().replaceScene(GameBoard::scene());
}

void HelpScene::gameWillResume() { QZMusicBox::sharedEngine()->stopBackgroundMusic(); }

void HelpScene::gameWillPause() {}

void HelpScene::onEnter() {
  LayerNoAd::onEnter();
  gameWillResume();
}

void HelpScene::onExit() {
  LayerNoAd::onExit();
  gameWillPause();
}
