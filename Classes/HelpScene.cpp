/*
 * Shows one page of playing instructions and moves on to the board when a button is pressed.
 * create runs init, which loads the level, derives the page from the profile's tutorialStep,
 * advances that counter and calls showPage. showPage takes the page from the constant table and
 * applies it to sprites of the loaded level, found by name. The counter lives in Player, so the
 * rotation carries on from one HelpScene object to the next.
 */
#include "HelpScene.h"

#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "GameBoard.h"
#include "LabelTTF.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "Player.h"
#include "QZCaption.h"
#include "QZLabelTTF.h"
#include "QZMusicBox.h"
#include "QZUtil.h"
#include "Scene.h"

namespace {
// An unused picture slot is null and is skipped; hand counts only when moveHand is true.
struct HelpPage {
  const char* pictures[2];
  bool moveHand;
  Point hand;  // design point of the fingertip
  const char* text;
};

// The first page, the one a first run shows, teaches the core action. Texts are keys of the
// strings table; the label wraps them to the panel.
const HelpPage kPages[HelpScene::kPageCount] = {
    {{"hp_gameboard", "hp_hand"},
     true,
     Point(45, 265),
     "Find the word that names a picture: drag from its first letter to its last, or tap the first, then the "
     "last. An enlarged picture shows the first letter."},
    {{"hp_gameboard", "hp_hand"},
     true,
     Point(218, 313),
     "Tap a picture to enlarge it, and tap it again to make it small."},
    {{"hp_gameboard", "hp_hand"},
     true,
     Point(240, 252),
     "Tap the magnifying glass and a word is spelt for you. You earn one after each level, up to 5."},
    {{"hp_settings", nullptr}, false, Point(), "Choose the colours of the board in the settings."},
    {{"hp_language", nullptr}, false, Point(), "Choose the language on the main menu: swipe or tap the arrows."},
};
constexpr float kTextWidth = 272, kTextHeight = 86;  // design points inside the panel
}  // namespace

Scene* HelpScene::scene() {
  Scene* scene = Scene::create();
  if (HelpScene* layer = HelpScene::create()) scene->addChild(layer);
  return scene;
}

HelpScene* HelpScene::create() {
  return initAutoreleased(new HelpScene(), [&](auto& help) { return help.init(); });
}

bool HelpScene::init() {
  if (!LayerNoAd::init()) return false;
  loadLevel("hp");
  QZAttachCaption(getLoader(), "hp_lblPlay", "hp_btnPlay");
  // The cast gives null if the sprite is absent or of another type, and the label setup is then
  // skipped.
  if (auto* text = dynamic_cast<QZLabelTTF*>(loader_ ? loader_->spriteWithUniqueName("lblDescriptions") : nullptr)) {
    QZCentreOnInk(text);
    if (text->getLabel()) text->getLabel()->setDimensions(Size(kTextWidth, 0));
  }
  Player* player = Player::sharedPlayer();
  // The page comes from the step before it is raised: step 0 gives page 0, step 7 gives 7 % 5 = 2.
  // The visit at step 9 shows page 4 and raises the step to 10, past kLastTutorialStep, so
  // counting from 0 the tutorial goes off once each page has come up twice.
  helpPage_ = player->tutorialStep % kPageCount;
  player->tutorialStep += 1;
  if (player->tutorialStep > kLastTutorialStep) player->tutorialEnabled = false;
  showPage();
  return true;
}

void HelpScene::showPage() {
  // setHelpPage stores its argument unchecked, so the range is tested here before the table is
  // indexed.
  if (helpPage_ < 0 || helpPage_ >= kPageCount || !loader_) return;
  const HelpPage& page = kPages[helpPage_];
  for (const char* name : page.pictures) {
    if (!name) continue;
    if (LevelSprite* sprite = loader_->spriteWithUniqueName(name))
      sprite->setVisible(true);
    else
      logMessage(LogLevel::Error, "HelpScene", "HelpScene: the level has no sprite %s", name);
  }
  if (page.moveHand) {
    if (LevelSprite* hand = loader_->spriteWithUniqueName("hp_hand")) {
      // A design point of the screen, in the hand's level layer.
      const Point screen = QZUtil::sharedManager()->_QZccp(page.hand);
      hand->setPosition(hand->getParent() ? hand->getParent()->convertToNodeSpace(screen) : screen);
    }
  }
  if (auto* label = dynamic_cast<QZLabelTTF*>(loader_->spriteWithUniqueName("lblDescriptions"))) {
    label->setString(page.text);
    // Fitting follows setString because it depends on the text just set.
    QZFitLabel(label, Size(kTextWidth, kTextHeight));
  }
}

const char* HelpScene::pageText(int page) { return page >= 0 && page < kPageCount ? kPages[page].text : nullptr; }

void HelpScene::QZButtonClickedForUniqueName(std::string) { Engine::get().director().replaceScene(GameBoard::scene()); }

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
