#include "GameApplication.h"

#include "AudioEngine.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "LevelLoader.h"
#include "Loading.h"
#include "NotificationCenter.h"
#include "Player.h"
#include "QZMusicBox.h"
#include "QZStorage.h"
#include "QZUtil.h"
#include "SaveNotice.h"

namespace {
constexpr float kDesignWidth = 320.0f;
constexpr Color4 kBackgroundColour{21, 38, 89, 255};  // the navy of the title board and the dark board
constexpr float kDesignHeight = 480.0f;
constexpr float kTallDesignHeight = 568.0f;
constexpr double kTallRatio = 1.6;

std::time_t systemTime() { return std::time(nullptr); }
}  // namespace

std::time_t (*GameApplication::currentTime)() = systemTime;

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

Size GameApplication::designSizeForFrame(Size frame) {
  // The ratio is a float division compared in double: 1728 / 1080 is exactly 1.6 and counts as tall.
  const float ratio = frame.height / frame.width;
  const bool tall = static_cast<double>(ratio) >= kTallRatio;
  return Size(kDesignWidth, tall ? kTallDesignHeight : kDesignHeight);
}

bool GameApplication::applicationDidFinishLaunching() {
  Engine& engine = Engine::get();
  Director& director = engine.director();
  GLView& view = engine.view();
  director.setOpenGLView(&view);
  const Size frame = view.getFrameSize();
  LevelLoader::dontStretchArt();
  const Size design = designSizeForFrame(frame);
  view.setDesignResolutionSize(design.width, design.height, ResolutionPolicy::ExactFit);
  director.setContentScaleFactor(2.0f);
  director.setDisplayStats(false);
  setAnimationInterval(1.0 / 60);
  director.setDefaultTexturePixelFormat(TexturePixelFormat::RGBA8888);
  director.setClearColor(kBackgroundColour);  // also the bars beside the design in a wider window
  // The design scaling reads the design size: a helper made before launch reads it again.
  if (QZUtil* util = QZUtil::sharedManager()) util->transformationInit();
  director.runWithScene(Loading::scene());
  if (!saveNotice_) saveNotice_ = SaveNotice::create();
  QZStorage::sharedManager()->announceRefusedSaves();
  return true;
}

void GameApplication::applicationDidEnterBackground() {
  Engine& engine = Engine::get();
  engine.director().stopAnimation();
  engine.audio().pauseBackgroundMusic();
  engine.audio().pauseAllEffects();
  engine.notifications().postNotification("kGBSaveGameStateNotification", nullptr);
  if (Player* player = Player::sharedPlayer()) player->savePlayer();
  engine.finishBackgroundWrites();  // no frame may follow: the process can be ended now
}

void GameApplication::applicationWillEnterForeground() {
  Engine& engine = Engine::get();
  engine.director().startAnimation();
  engine.audio().resumeBackgroundMusic();
  engine.audio().resumeAllEffects();
  if (QZMusicBox* music = QZMusicBox::sharedEngine()) music->restoreAudioSession();
  // The rating page records when it was opened (QZUtil::checkAndRateApp); a player who stayed
  // away from the game long enough is taken to have rated it.
  if (Player* player = Player::sharedPlayer()) {
    if (player->rateRequestTime() != 0 &&
        static_cast<long>(currentTime()) > static_cast<long>(player->rateRequestTime()) + kRatedAfterSeconds)
      player->isGameRated = true;
    player->setRateRequestTime(0);
  }
}
