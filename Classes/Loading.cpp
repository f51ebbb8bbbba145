#include "Loading.h"

#include <string>
#include <vector>

#include "ActionInstant.h"
#include "ActionInterval.h"
#include "Autoreleased.h"
#include "Director.h"
#include "Engine.h"
#include "LevelLoader.h"
#include "LevelSprite.h"
#include "Log.h"
#include "MainMenu.h"
#include "ObjectArray.h"
#include "Player.h"
#include "QZCSVFileReader.h"
#include "QZFBUtil.h"
#include "QZMusicBox.h"
#include "QZProgressBar.h"
#include "QZUtil.h"
#include "Renderer.h"
#include "Scene.h"
#include "Texture.h"
#include "TextureCache.h"

namespace {
constexpr float kStageInterval = 0.01f;
constexpr float kFadeSeconds = 0.6f;

// The sheets of the screens to come, the menu's first. They decode on worker threads while the bar
// fills and reach the renderer one a frame as they are done, instead of on the first frame of each
// screen (up to 2048 × 1140 pixels each: tens of milliseconds to decode, several to upload).
const std::vector<std::string> kSheets = {
    "mm.png",   "mm_whiteStar.png",   "ui.png", "yn.png", "st.png",       "hp.png", "gp.png",
    "gpbg.png", "gp_effectSuper.png", "lo.png", "ac.png", "ac_popup.png", "dl.png"};

// Reads a table into the CSV cache.
void cacheTable(const char* name) { QZCSVFileReader::readFile(name, true); }
}  // namespace

Scene* Loading::scene() {
  Scene* scene = Scene::create();
  if (Loading* layer = Loading::create()) scene->addChild(layer);
  return scene;
}

Loading* Loading::create() {
  return initAutoreleased(new Loading(), [&](auto& layer) { return layer.init(); });
}

bool Loading::init() {
  if (!LayerNoAd::init()) return false;
  // Every later screen shows its texts in the profile's language.
  MainMenu::useLanguage(Player::sharedPlayer()->subGameMode);
  loadLevel("loading");
  // The scene's own sheets reach the renderer with their decoding, before the first frame.
  for (const char* sheet : {"loading.png", "ui.png"})
    if (Texture* texture = Engine::get().textures().textureForKey(sheet))
      Engine::get().renderer().prepareTexture(texture);
  progressBar_ = loader_ ? dynamic_cast<QZProgressBar*>(loader_->spriteWithUniqueName("loadingBar")) : nullptr;
  stage_ = 0;
  schedule(selector_float(Loading::loadResources), kStageInterval);
  return true;
}

void Loading::loadResources(float) {
  unschedule(selector_float(Loading::loadResources));
  const int stage = stage_++;
  QZMusicBox* music = QZMusicBox::sharedEngine();
  switch (stage) {
    case 0:
      QZFBUtil::sharedManager();
      music->preloadEffect("UIClick.mp3");
      break;
    case 1: music->preloadEffect("yes.mp3"); break;
    case 2: music->preloadEffect("no.mp3"); break;
    case 3: music->preloadEffect("LevelCompleted.mp3"); break;
    case 4: cacheTable("gallery"); break;
    case 5: cacheTable("Titles"); break;
    case 6:
      Engine::get().textures().preload(kSheets);
      schedule(selector_float(Loading::prepareSheet));
      break;
    case kFadeStage: {
      LevelSprite* fade = loader_ ? loader_->spriteWithUniqueName("fadeOut") : nullptr;
      if (!fade) {
        // Without the curtain the menu still has to come.
        logMessage(LogLevel::Error, "Loading", "Loading: the level has no sprite fadeOut");
        runAction(Sequence::create(
            {DelayTime::create(kFadeSeconds), CallFunc::create(this, selector_void(Loading::loadMainMenu))}));
        break;
      }
      fade->setOpacity(0);
      fade->setVisible(true);
      // The design point (160, 240) of the screen, in the curtain's level layer.
      const Point screen = QZUtil::sharedManager()->_QZccp(160, 240);
      fade->setPosition(fade->getParent() ? fade->getParent()->convertToNodeSpace(screen) : screen);
      fade->runAction(Sequence::create(
          {FadeIn::create(kFadeSeconds), CallFunc::create(this, selector_void(Loading::loadMainMenu))}));
      break;
    }
    default: break;
  }
  if (progressBar_)
    progressBar_->setValue(static_cast<float>(static_cast<double>(progressBar_->getTargetValue()) + 0.1));
  schedule(selector_float(Loading::loadResources), kStageInterval);
}

void Loading::prepareSheet(float) {
  TextureCache& textures = Engine::get().textures();
  for (const std::string& name : kSheets) {
    if (prepared_.count(name) || !textures.isReady(name)) continue;
    prepared_.insert(name);
    if (Texture* sheet = textures.addImage(name)) Engine::get().renderer().prepareTexture(sheet);
    return;  // one a frame
  }
  if (prepared_.size() == kSheets.size()) unschedule(selector_float(Loading::prepareSheet));
}

void Loading::loadMainMenu() { Engine::get().director().replaceScene(MainMenu::scene()); }
