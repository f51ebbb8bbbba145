// The native entry points called from Java: the rating report and the renderer's init paths.
#include "JniEntryPoints.h"

#include <gtest/gtest.h>

#include "Application.h"
#include "Engine.h"
#include "GLView.h"
#include "JniJavaBridge.h"
#include "KeyValueStore.h"
#include "NotificationCenter.h"
#include "Player.h"
#include "Renderer.h"
#include "TestJvm.h"
#include "TestSupport.h"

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
  /// Calls OrvelleRenderer.onSurfaceCreated(width, height) on a new renderer object.
  void surfaceCreated(int width, int height) {
    jclass type = env_->FindClass("org/orvelle/game/OrvelleRenderer");
    ASSERT_NE(type, nullptr);
    jobject renderer = env_->AllocObject(type);
    jmethodID created = env_->GetMethodID(type, "onSurfaceCreated", "(II)V");
    env_->CallVoidMethod(renderer, created, width, height);
    ASSERT_FALSE(env_->ExceptionCheck());
    env_->DeleteLocalRef(renderer);
    env_->DeleteLocalRef(type);
  }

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

}  // namespace
