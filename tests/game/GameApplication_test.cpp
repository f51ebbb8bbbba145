/*
 * Launches the whole application without a screen and checks what it does around the game scenes.
 * The launch cases give it frames of several sizes and look at the design size and director
 * settings that follow. The lifecycle cases send it to the background and back and follow the
 * effect on animation, sound, the stored profile and the pending rating request; they swap static
 * function pointers for the clock and the rating call, which have to be put back afterwards. The
 * last case makes the store refuse writes and follows the notice across a scene change.
 */
#include <gtest/gtest.h>

#include "AudioEngine.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "GameApplication.h"
#include "KeyValueStore.h"
#include "LevelLoader.h"
#include "Loading.h"
#include "NotificationCenter.h"
#include "Player.h"
#include "QZUtil.h"
#include "SaveNotice.h"
#include "Scene.h"
#include "ScreenTestSupport.h"

namespace {

struct FrameCase {
  Size pixels;
  float designHeight;
};

class DesignSize : public ::testing::TestWithParam<FrameCase> {};

// The launch picks the design from the frame's ratio: 1.775 and exactly 1.6 are tall, 1.5 is not.
TEST_P(DesignSize, LaunchSetsTheDesignAndRunsTheLoadingScene) {
  const FrameCase c = GetParam();
  // Switched on beforehand, so that finding it off after the launch shows that the launch itself
  // reset it.
  LevelLoader::setStretchArt(true);
  LaunchedGame game(c.pixels);
  Director& director = Engine::get().director();
  EXPECT_EQ(Engine::get().view().getDesignResolutionSize(), Size(320, c.designHeight));
  EXPECT_EQ(director.getWinSize(), Size(320, c.designHeight));
  EXPECT_EQ(director.getOpenGLView(), &Engine::get().view());
  EXPECT_FLOAT_EQ(director.getContentScaleFactor(), 2.0f);
  EXPECT_DOUBLE_EQ(director.getAnimationInterval(), 1.0 / 60);
  EXPECT_FALSE(director.isDisplayStats());
  EXPECT_EQ(director.getDefaultTexturePixelFormat(), TexturePixelFormat::RGBA8888);
  EXPECT_FALSE(LevelLoader::isStretchingArt());
  EXPECT_EQ(QZUtil::sharedManager()->isTallDesign, c.designHeight == 568);
  game.runner().step();
  EXPECT_NE(game.screen<Loading>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Frames, DesignSize,
                         ::testing::Values(FrameCase{Size(640, 1136), 568}, FrameCase{Size(640, 960), 480},
                                           FrameCase{Size(1080, 1728), 568}, FrameCase{Size(768, 1024), 480}));

// 1728 / 1080 as a float lies slightly above the double 1.6, so this frame counts as tall. One
// pixel less gives about 1.599 and the 480 design.
TEST(DesignSizeRule, RatioIsAFloatDivisionComparedInDouble) {
  EXPECT_EQ(GameApplication::designSizeForFrame(Size(1080, 1728)).height, 568);
  EXPECT_EQ(GameApplication::designSizeForFrame(Size(1080, 1727)).height, 480);
  EXPECT_EQ(GameApplication::designSizeForFrame(Size(1440, 2560)).height, 568);
}

// Counts the save requests that the background handler posts.
class SaveObserver : public RefCounted {
 public:
  void saveRequested(RefCounted* object) {
    ++count;
    lastObject = object;
  }
  int count = 0;
  // Starts as a pointer that is not null and is never followed, so a null seen later must have
  // come with the notification.
  RefCounted* lastObject = reinterpret_cast<RefCounted*>(1);
};

class Lifecycle : public ::testing::Test {
 protected:
  void TearDown() override { GameApplication::currentTime = savedClock; }
  static std::time_t fixedNow() { return 1'700'000'000; }
  // Read when the fixture is built, before a test body can replace the clock; TearDown puts it
  // back.
  std::time_t (*savedClock)() = GameApplication::currentTime;
};

TEST_F(Lifecycle, BackgroundStopsPausesPostsAndSavesWithoutAGameScene) {
  LaunchedGame game;
  game.runner().step(3);
  RefPtr<SaveObserver> observer(new SaveObserver());
  // Drops the reference that came with new, leaving the RefPtr as the owner.
  observer->release();
  Engine::get().notifications().addObserver(observer.get(), selector_object(SaveObserver::saveRequested),
                                            "kGBSaveGameStateNotification", nullptr);
  // Changed in memory only. The value can reach the store only through the save made on entering
  // the background.
  Player::sharedPlayer()->totalHighScore = 4321;

  game.runner().enterBackground();

  EXPECT_FALSE(Engine::get().director().isAnimating());
  EXPECT_TRUE(game.runner().audio()->musicPaused());
  EXPECT_TRUE(game.runner().audio()->effectsPaused());
  EXPECT_EQ(observer->count, 1);
  EXPECT_EQ(observer->lastObject, nullptr);
  EXPECT_EQ(Engine::get().store().getIntegerForKey("totalHighScore", 0), 4321);
  Engine::get().notifications().removeObserver(observer.get(), "kGBSaveGameStateNotification");

  // The saved profile is on disk: a restarted engine reads it back.
  game.dir().restart();
  EXPECT_EQ(Engine::get().store().getIntegerForKey("totalHighScore", 0), 4321);
}

TEST_F(Lifecycle, ForegroundRestartsAndSettlesTheRatingRequest) {
  GameApplication::currentTime = fixedNow;
  LaunchedGame game;
  Player* player = Player::sharedPlayer();
  struct Case {
    int requestedAgo;  // seconds before now; 0 for no request
    bool rated;
  };
  // A request 25 seconds old does not count as a rating and one 26 seconds old does, so the limit
  // lies between them. In all four cases the request time is cleared, so one request is judged
  // once.
  for (Case c : {Case{0, false}, Case{25, false}, Case{26, true}, Case{3600, true}}) {
    player->isGameRated = false;
    player->setRateRequestTime(c.requestedAgo ? static_cast<int>(fixedNow() - c.requestedAgo) : 0);
    game.runner().enterBackground();
    game.runner().enterForeground();
    EXPECT_TRUE(Engine::get().director().isAnimating());
    EXPECT_FALSE(game.runner().audio()->musicPaused());
    EXPECT_FALSE(game.runner().audio()->effectsPaused());
    EXPECT_EQ(player->isGameRated, c.rated) << c.requestedAgo;
    EXPECT_EQ(player->rateRequestTime(), 0);
  }
}

TEST_F(Lifecycle, OpeningTheRatingPageRecordsTheRequestTime) {
  GameApplication::currentTime = fixedNow;
  LaunchedGame game;
  void (*savedRequest)() = QZUtil::rateAppRequest;
  // The function pointer accepts only a lambda without captures, and such a lambda can still reach
  // a static. It is set to zero again on the next line in case the test is repeated in one
  // process.
  static int requests = 0;
  requests = 0;
  QZUtil::rateAppRequest = [] { ++requests; };
  Player* player = Player::sharedPlayer();
  player->gamePlayed = 10;
  QZUtil::sharedManager()->checkAndRateApp();
  QZUtil::rateAppRequest = savedRequest;
  EXPECT_EQ(requests, 1);
  EXPECT_NE(player->rateRequestTime(), 0);
}

}  // namespace

// A save that fails tells the player: a notice over whatever scene runs, for a few seconds, once
// per launch (a failed save used to show nothing); play goes on under it.
TEST(SaveNoticeOnScreen, AFailedSaveShowsTheNoticeOnceOverEveryScene) {
  LaunchedGame game;
  game.runner().step();
  auto notices = [&] {
    // The running scene is looked up on each call, so the count stays right after a scene change.
    Scene* scene = game.runner().runningScene();
    int n = 0;
    for (Node* child : scene ? scene->getChildren() : std::vector<Node*>{})
      n += child->getName() == SaveNotice::kNodeName;
    return n;
  };
  EXPECT_EQ(notices(), 0);
  Engine::get().store().refuseWrites("a test");
  EXPECT_FALSE(Player::sharedPlayer()->savePlayer());
  game.runner().step();
  EXPECT_EQ(notices(), 1);
  // The second failed save must not add another notice, even though the first is still showing.
  EXPECT_FALSE(Player::sharedPlayer()->savePlayer());
  game.runner().step();
  EXPECT_EQ(notices(), 1) << "once per launch";
  Scene* first = game.runner().runningScene();
  game.runner().stepSeconds(2.0f);  // the loading scene gives way to the next one
  ASSERT_NE(game.runner().runningScene(), first);
  EXPECT_EQ(notices(), 1) << "the notice follows the scene change";
  // The first two seconds have already used up part of the showing time, so one full period more
  // is enough for the notice to end.
  game.runner().stepSeconds(SaveNotice::kShowSeconds);
  EXPECT_EQ(notices(), 0);
  EXPECT_TRUE(game.app().saveNotice()->shown());
}
