// The native entry points called from Java: the rating report and the renderer's init paths.
#include "JniEntryPoints.h"
#include "../engine/TouchLog.h"

#include <gtest/gtest.h>

#include "Application.h"
#include "Director.h"
#include "Engine.h"
#include "GLView.h"
#include "JniJavaBridge.h"
#include "KeyValueStore.h"
#include "NotificationCenter.h"
#include "Player.h"
#include "Renderer.h"
#include "Scene.h"
#include "TestJvm.h"
#include "TestSupport.h"
#include "Touch.h"
#include "TouchDispatcher.h"

namespace {

class JniEntryPointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = testJvm(JvmClassPath::WithHost);
    if (env_ == nullptr) GTEST_SKIP() << "this process's JVM runs without the host class";
    dataDir_ = freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Engine::reset();  // the store and the profile are read again from this test's folder
    Player::purgeSharedPlayer();
    callHost(env_, "resetScript");
  }
  /// The value under the key in the store file on disk (a fresh reader, as after a restart).
  bool storedBool(const std::string& key) const {
    KeyValueStore stored(dataDir_ + "/UserDefault.json");
    stored.load();
    return stored.getBoolForKey(key, false);
  }
  /// Calls a void method of a new OrvelleRenderer object (the natives keep no state in it).
  template <class... Args>
  void callRenderer(const char* method, const char* signature, Args... args) {
    jclass type = env_->FindClass("org/orvelle/game/OrvelleRenderer");
    ASSERT_NE(type, nullptr);
    jobject renderer = env_->AllocObject(type);
    jmethodID id = env_->GetMethodID(type, method, signature);
    ASSERT_NE(id, nullptr) << method;
    env_->CallVoidMethod(renderer, id, args...);
    ASSERT_FALSE(env_->ExceptionCheck()) << method;
    env_->DeleteLocalRef(renderer);
    env_->DeleteLocalRef(type);
  }
  /// OrvelleRenderer.onSurfaceCreated(width, height).
  void surfaceCreated(int width, int height) { callRenderer("onSurfaceCreated", "(II)V", width, height); }

  JNIEnv* env_ = nullptr;
  std::string dataDir_;
};

TEST_F(JniEntryPointsTest, AppRatedSetsAndSavesTheFlagAtOnce) {
  ASSERT_NE(Player::sharedPlayer(), nullptr);
  Player::sharedPlayer()->isGameRated = false;
  callHost(env_, "reportRated");
  EXPECT_TRUE(Player::sharedPlayer()->isGameRated);
  EXPECT_TRUE(storedBool("isGameRated"));  // on disk before anything else runs
}

TEST_F(JniEntryPointsTest, RatingFromTheStorePageComesBackThroughTheNativeCallback) {
  Player::sharedPlayer()->isGameRated = false;
  callHost(env_, "scriptRateAppReportsRated", true);
  JavaBridge::current().rateApp();  // game -> activity -> game, on this one thread
  EXPECT_EQ(takeHostCalls(env_), "rateApp");
  EXPECT_TRUE(Player::sharedPlayer()->isGameRated);
  EXPECT_TRUE(storedBool("isGameRated"));
}

class Listener : public RefCounted {
 public:
  void heard(RefCounted*) { ++count; }
  int count = 0;
};

TEST_F(JniEntryPointsTest, FirstRendererInitLaunchesAndLaterOnesOnlyRestoreTheContext) {
  ASSERT_EQ(Application::sharedApplication(), nullptr);
  surfaceCreated(640, 1136);
  Application* application = Application::sharedApplication();
  ASSERT_NE(application, nullptr);
  EXPECT_TRUE(application->hasLaunched());
  GLView& view = Engine::get().view();
  EXPECT_EQ(view.getFrameSize().width, 640);
  EXPECT_EQ(view.getFrameSize().height, 1136);
  EXPECT_EQ(view.getDesignResolutionSize().height, 568);

  auto* renderer = dynamic_cast<NullRenderer*>(&Engine::get().renderer());
  ASSERT_NE(renderer, nullptr);
  const int reloadsBefore = renderer->reloads();
  Listener listener;
  Engine::get().notifications().addObserver(&listener, selector_object(Listener::heard), "event_come_to_foreground");
  // A launch would set the design size again; this marker shows that none ran.
  view.setDesignResolutionSize(111, 222, ResolutionPolicy::ExactFit);

  surfaceCreated(800, 1280);
  EXPECT_EQ(Application::sharedApplication(), application);
  EXPECT_EQ(renderer->reloads(), reloadsBefore + 1);
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(view.getDesignResolutionSize().width, 111);
  EXPECT_EQ(view.getDesignResolutionSize().height, 222);
  EXPECT_EQ(view.getFrameSize().width, 640);

  surfaceCreated(640, 1136);
  EXPECT_EQ(renderer->reloads(), reloadsBefore + 2);
  EXPECT_EQ(listener.count, 2);
  Engine::get().notifications().removeAllObservers(&listener);
}

TEST_F(JniEntryPointsTest, TouchesPauseAndResumeFollowTheHostRules) {
  if (Application::sharedApplication() == nullptr) surfaceCreated(640, 1136);
  // An earlier test of this process may have launched the application: the engine was reset
  // since, so the frame, the design and a scene are set again.
  GLView& view = Engine::get().view();
  view.setFrameSize(640, 1136);
  view.setDesignResolutionSize(320, 568, ResolutionPolicy::ExactFit);
  if (!Engine::get().director().getRunningScene()) Engine::get().director().runWithScene(Scene::create());
  callRenderer("onDrawFrame", "(F)V", 1.0f / 60);
  EXPECT_TRUE(Engine::get().director().getRunningScene()->isRunning()) << "the frame entered the scene";
  TouchLog finger;
  Engine::get().touch().addTargetedDelegate(&finger, -1000, true);
  Listener saves;
  Engine::get().notifications().addObserver(&saves, selector_object(Listener::heard), "kGBSaveGameStateNotification");

  // Surface pixels, origin top left: (100, 136) of a 640 × 1136 surface is (50, 500) of the design.
  callRenderer("onTouchDown", "(IFF)V", 0, 100.0f, 136.0f);
  callRenderer("onTouchDown", "(IFF)V", 1, 300.0f, 300.0f);  // a second finger is ignored
  callRenderer("onTouchMove", "(IFF)V", 0, 120.0f, 136.0f);
  callRenderer("onPause", "()V");
  callRenderer("onPause", "()V");
  EXPECT_EQ(saves.count, 1) << "a second pause saves nothing more";
  EXPECT_FALSE(Engine::get().director().isAnimating());
  callRenderer("onTouchUp", "(IFF)V", 0, 120.0f, 136.0f);  // the pause took the touch away
  callRenderer("onResume", "()V");
  callRenderer("onResume", "()V");
  EXPECT_TRUE(Engine::get().director().isAnimating());
  callRenderer("onTouchDown", "(IFF)V", 2, 100.0f, 136.0f);
  callRenderer("onTouchCancel", "(I)V", 2);
  EXPECT_EQ(finger.events,
            (std::vector<std::string>{"began {50,500}", "moved {60,500}", "cancelled", "began {50,500}", "cancelled"}));
  callRenderer("onBackPressed", "()V");  // reaches the keypad without a layer to hear it
  Engine::get().notifications().removeAllObservers(&saves);
  Engine::get().touch().removeDelegate(&finger);
}

}  // namespace
