// The outgoing bridge calls, in a real JVM with the host activity (and without it).
#include "JavaBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Log.h"
#include "TestJvm.h"

namespace {

class JavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = testJvm(JvmClassPath::WithHost);
    if (env_ == nullptr) GTEST_SKIP() << "this process's JVM runs without the host class";
    callHost(env_, "resetScript");
  }
  JNIEnv* env_ = nullptr;
};

TEST(JavaBridgeWithoutVM, EveryCallIsANoOpWithItsNeutralResult) {
  JavaVM* previous = JavaVMHolder::get();
  JavaVMHolder::set(nullptr);
  EXPECT_FALSE(facebook_IsSessionValidJNI());
  EXPECT_EQ(facebook_getScoresResponseJNI(), "");
  EXPECT_EQ(facebook_getFriendListsResponseJNI(), "");
  EXPECT_EQ(facebook_getRequestsResponseJNI(), "");
  EXPECT_EQ(facebook_getCurrentUserUIDJNI(), "");
  facebook_loginJNI();
  facebook_postAchievementJNI(1, "x");
  facebook_sendRequestJNI("1", 1);
  openURLJNI();
  rateAppJNI();
  JavaVMHolder::set(previous);
}

TEST_F(JavaBridgeTest, TheLoadHookStoredTheVM) {
  JavaVM* vm = nullptr;
  ASSERT_EQ(env_->GetJavaVM(&vm), JNI_OK);
  EXPECT_EQ(JavaVMHolder::get(), vm);
}

TEST_F(JavaBridgeTest, SessionValidityIsTheHostsAnswer) {
  EXPECT_FALSE(facebook_IsSessionValidJNI());
  callHost(env_, "scriptSession", true);
  EXPECT_TRUE(facebook_IsSessionValidJNI());
  EXPECT_EQ(takeHostCalls(env_), "facebook_IsSessionValid\nfacebook_IsSessionValid");
}

TEST_F(JavaBridgeTest, EveryCallReachesItsMethodWithItsArgumentsInOrder) {
  struct Case {
    std::function<void()> call;
    const char* recorded;
  };
  const Case cases[] = {
      {[] { facebook_loginJNI(); }, "facebook_login"},
      {[] { facebook_postScoreJNI(1234, 1); }, "facebook_postScore 1234 1"},
      {[] { facebook_postScoreJNI(-5, 0); }, "facebook_postScore -5 0"},
      {[] { facebook_postToWallJNI(3, 9); }, "facebook_postToWall 3 9"},
      {[] { facebook_postToWallSilentJNI(8, 2); }, "facebook_postToWallSilent 8 2"},
      {[] { facebook_postAchievementJNI(42, "Word Hunter"); }, "facebook_postAchievement 42 Word Hunter"},
      {[] { facebook_showScoresJNI(); }, "facebook_showScores"},
      {[] { facebook_showFriendListsJNI(); }, "facebook_showFriendLists"},
      {[] { facebook_showRequestsJNI(); }, "facebook_showRequests"},
      {[] { facebook_getScoresResponseJNI(); }, "facebook_getScoresResponse"},
      {[] { facebook_getFriendListsResponseJNI(); }, "facebook_getFriendListsResponse"},
      {[] { facebook_getRequestsResponseJNI(); }, "facebook_getRequestsResponse"},
      {[] { facebook_getCurrentUserUIDJNI(); }, "facebook_getCurrentUserUID"},
      {[] { facebook_sendRequestJNI("100042", 2); }, "facebook_sendRequest 100042 2"},
      {[] { facebook_deleteRequestJNI("req_77"); }, "facebook_deleteRequest req_77"},
      {[] { openURLJNI(); }, "openURL"},
      {[] { rateAppJNI(); }, "rateApp"},
  };
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(takeHostCalls(env_), c.recorded);
  }
}

TEST_F(JavaBridgeTest, StringRepliesNullGivesEmptyAndTextComesBackAsUtf8) {
  EXPECT_EQ(facebook_getScoresResponseJNI(), "");  // the host returns null
  const std::string text = "{\"name\":\"Zo\xc3\xab \xe7\x8c\xab \xf0\x9f\x98\x80\"}";  // Zoë 猫 😀
  callHost(env_, "scriptScores", text.c_str());
  callHost(env_, "scriptFriendLists", "[]");
  callHost(env_, "scriptRequests", "");
  callHost(env_, "scriptCurrentUser", "1000");
  EXPECT_EQ(facebook_getScoresResponseJNI(), text);
  EXPECT_EQ(facebook_getFriendListsResponseJNI(), "[]");
  EXPECT_EQ(facebook_getRequestsResponseJNI(), "");
  EXPECT_EQ(facebook_getCurrentUserUIDJNI(), "1000");
}

TEST_F(JavaBridgeTest, StringArgumentsArriveAsJavaText) {
  facebook_sendRequestJNI("\xf0\x9f\x98\x80\xe7\x8c\xab", 1);  // a supplementary character survives
  EXPECT_EQ(takeHostCalls(env_), "facebook_sendRequest \xf0\x9f\x98\x80\xe7\x8c\xab 1");
  facebook_deleteRequestJNI(nullptr);
  EXPECT_EQ(takeHostCalls(env_), "facebook_deleteRequest ");
  facebook_postAchievementJNI(1, "a\xff" "b");  // an invalid byte becomes U+FFFD
  EXPECT_EQ(takeHostCalls(env_), "facebook_postAchievement 1 a\xef\xbf\xbd" "b");
}

TEST_F(JavaBridgeTest, AnExceptionInTheHostIsLoggedAndClearedAndTheNextCallWorks) {
  callHost(env_, "scriptThrowing", "facebook_IsSessionValid");
  callHost(env_, "scriptSession", true);
  LogCapture log;
  EXPECT_FALSE(facebook_IsSessionValidJNI());
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_TRUE(log.contains("facebook_IsSessionValid threw"));
  callHost(env_, "scriptThrowing", "facebook_getScoresResponse");
  callHost(env_, "scriptScores", "{}");
  EXPECT_EQ(facebook_getScoresResponseJNI(), "");
  callHost(env_, "scriptThrowing", static_cast<const char*>(nullptr));
  EXPECT_TRUE(facebook_IsSessionValidJNI());
}

TEST_F(JavaBridgeTest, AThreadUnknownToTheVMGetsNeutralResultsAndIsNotAttached) {
  callHost(env_, "scriptSession", true);
  callHost(env_, "scriptScores", "{}");
  bool valid = true;
  std::string reply = "unset";
  bool attached = true;
  std::thread([&] {
    valid = facebook_IsSessionValidJNI();
    reply = facebook_getScoresResponseJNI();
    void* threadEnv = nullptr;
    attached = JavaVMHolder::get()->GetEnv(&threadEnv, JNI_VERSION_1_4) == JNI_OK;
  }).join();
  EXPECT_FALSE(valid);
  EXPECT_EQ(reply, "");
  EXPECT_FALSE(attached);
  EXPECT_EQ(takeHostCalls(env_), "");
}

}  // namespace
