// The JNI bridge's calls, in a real JVM with the host activity (and without a VM).
#include "JniJavaBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "Log.h"
#include "TestJvm.h"

namespace {

// Namespace scope lets the captureless lambdas in the case table below use the bridge.
JniJavaBridge& bridge = JniJavaBridge::instance();

class JavaBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_ = testJvm(JvmClassPath::WithHost);
    // When the JVM was made without the host class, the skip returns before the reset and gtest
    // leaves out the test body.
    if (env_ == nullptr) GTEST_SKIP() << "this process's JVM runs without the host class";
    // The JVM outlives a single test, so replies scripted by an earlier one have to be cleared
    // here.
    callHost(env_, "resetScript");
  }
  JNIEnv* env_ = nullptr;
};

// A plain TEST, because no JVM is needed. The checks are EXPECT, which does not return early, so
// the saved VM is put back for the tests that follow even when a check fails.
TEST(JavaBridgeWithoutVM, EveryCallIsANoOpWithItsNeutralResult) {
  JavaVM* previous = JavaVMHolder::get();
  JavaVMHolder::set(nullptr);
  EXPECT_FALSE(bridge.isSessionValid());
  EXPECT_EQ(bridge.scoresResponse(), "");
  EXPECT_EQ(bridge.friendListsResponse(), "");
  EXPECT_EQ(bridge.requestsResponse(), "");
  EXPECT_EQ(bridge.currentUserUid(), "");
  bridge.login();
  bridge.postAchievement(1, "x");
  bridge.sendRequest("1", 1);
  bridge.openURL();
  bridge.rateApp();
  JavaVMHolder::set(previous);
}

TEST_F(JavaBridgeTest, TheLoadHookStoredTheVMAndInstalledTheJniBridge) {
  JavaVM* vm = nullptr;
  ASSERT_EQ(env_->GetJavaVM(&vm), JNI_OK);
  EXPECT_EQ(JavaVMHolder::get(), vm);
  EXPECT_EQ(&JavaBridge::current(), &bridge);
}

TEST_F(JavaBridgeTest, SessionValidityIsTheHostsAnswer) {
  EXPECT_FALSE(bridge.isSessionValid());
  callHost(env_, "scriptSession", true);
  EXPECT_TRUE(bridge.isSessionValid());
  // One record per call shows that the bridge asks the host again instead of remembering an
  // answer.
  EXPECT_EQ(takeHostCalls(env_), "facebook_IsSessionValid\nfacebook_IsSessionValid");
}

TEST_F(JavaBridgeTest, EveryCallReachesItsMethodWithItsArgumentsInOrder) {
  struct Case {
    std::function<void()> call;
    const char* recorded;
  };
  const Case cases[] = {
      {[] { bridge.login(); }, "facebook_login"},
      {[] { bridge.postScore(1234, true); }, "facebook_postScore 1234 1"},
      {[] { bridge.postScore(-5, false); }, "facebook_postScore -5 0"},
      {[] { bridge.postToWall(3, 9); }, "facebook_postToWall 3 9"},
      {[] { bridge.postToWallSilent(8, 2); }, "facebook_postToWallSilent 8 2"},
      {[] { bridge.postAchievement(42, "Word Hunter"); }, "facebook_postAchievement 42 Word Hunter"},
      {[] { bridge.showScores(); }, "facebook_showScores"},
      {[] { bridge.showFriendLists(); }, "facebook_showFriendLists"},
      {[] { bridge.showRequests(); }, "facebook_showRequests"},
      {[] { bridge.scoresResponse(); }, "facebook_getScoresResponse"},
      {[] { bridge.friendListsResponse(); }, "facebook_getFriendListsResponse"},
      {[] { bridge.requestsResponse(); }, "facebook_getRequestsResponse"},
      {[] { bridge.currentUserUid(); }, "facebook_getCurrentUserUID"},
      {[] { bridge.sendRequest("100042", 2); }, "facebook_sendRequest 100042 2"},
      {[] { bridge.deleteRequest("req_77"); }, "facebook_deleteRequest req_77"},
      {[] { bridge.openURL(); }, "openURL"},
      {[] { bridge.rateApp(); }, "rateApp"},
  };
  // Taking the record also empties it; otherwise the second case would see the first one's line
  // too. Flags are recorded as 1 or 0, and unequal arguments such as 3 and 9 reveal a swap.
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(takeHostCalls(env_), c.recorded);
  }
}

TEST_F(JavaBridgeTest, StringRepliesNullGivesEmptyAndTextComesBackAsUtf8) {
  EXPECT_EQ(bridge.scoresResponse(), "");                                              // the host returns null
  // Characters of two, three and four UTF-8 bytes. JNI's modified UTF-8 would spell the last one
  // as two three-byte surrogates, six bytes, so equality shows that the reply is standard UTF-8.
  const std::string text = "{\"name\":\"Zo\xc3\xab \xe7\x8c\xab \xf0\x9f\x98\x80\"}";  // Zoë 猫 😀
  callHost(env_, "scriptScores", text.c_str());
  callHost(env_, "scriptFriendLists", "[]");
  callHost(env_, "scriptRequests", "");
  callHost(env_, "scriptCurrentUser", "1000");
  EXPECT_EQ(bridge.scoresResponse(), text);
  EXPECT_EQ(bridge.friendListsResponse(), "[]");
  EXPECT_EQ(bridge.requestsResponse(), "");
  EXPECT_EQ(bridge.currentUserUid(), "1000");
}

TEST_F(JavaBridgeTest, StringArgumentsArriveAsJavaText) {
  bridge.sendRequest("\xf0\x9f\x98\x80\xe7\x8c\xab", 1);  // a supplementary character survives
  EXPECT_EQ(takeHostCalls(env_), "facebook_sendRequest \xf0\x9f\x98\x80\xe7\x8c\xab 1");
  bridge.deleteRequest("");
  // The trailing space remains because an empty argument is still passed on and recorded.
  EXPECT_EQ(takeHostCalls(env_), "facebook_deleteRequest ");
  // The literal is split because b is a hex digit and would otherwise be read as part of the \xff
  // escape.
  bridge.postAchievement(1,
                         "a\xff"
                         "b");  // an invalid byte becomes U+FFFD
  EXPECT_EQ(takeHostCalls(env_),
            "facebook_postAchievement 1 a\xef\xbf\xbd"
            "b");
}

TEST_F(JavaBridgeTest, AnExceptionInTheHostIsLoggedAndClearedAndTheNextCallWorks) {
  callHost(env_, "scriptThrowing", "facebook_IsSessionValid");
  // A true answer is scripted so that the false below can only come from the exception.
  callHost(env_, "scriptSession", true);
  LogCapture log;
  EXPECT_FALSE(bridge.isSessionValid());
  EXPECT_FALSE(env_->ExceptionCheck());
  EXPECT_TRUE(log.contains("facebook_IsSessionValid threw"));
  callHost(env_, "scriptThrowing", "facebook_getScoresResponse");
  callHost(env_, "scriptScores", "{}");
  EXPECT_EQ(bridge.scoresResponse(), "");
  // Null ends the throwing; the session answer scripted earlier is still in force, so the next
  // call gives true.
  callHost(env_, "scriptThrowing", static_cast<const char*>(nullptr));
  EXPECT_TRUE(bridge.isSessionValid());
}

TEST_F(JavaBridgeTest, AThreadUnknownToTheVMGetsNeutralResultsAndIsNotAttached) {
  callHost(env_, "scriptSession", true);
  callHost(env_, "scriptScores", "{}");
  // Each variable starts with a value the checks below reject, so one the thread failed to set
  // would not pass.
  bool valid = true;
  std::string reply = "unset";
  bool attached = true;
  std::thread([&] {
    valid = bridge.isSessionValid();
    reply = bridge.scoresResponse();
    void* threadEnv = nullptr;
    // GetEnv succeeds only on an attached thread; asking after both calls shows that neither left
    // the thread attached.
    attached = JavaVMHolder::get()->GetEnv(&threadEnv, JNI_VERSION_1_4) == JNI_OK;
  }).join();
  EXPECT_FALSE(valid);
  EXPECT_EQ(reply, "");
  EXPECT_FALSE(attached);
  EXPECT_EQ(takeHostCalls(env_), "");
}

}  // namespace
