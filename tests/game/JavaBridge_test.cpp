// The game's Java bridge off the Java host: the plain bridge answers, an installed one is called.
#include "JavaBridge.h"

#include <gtest/gtest.h>

#include <string>

#include "QZFBUtil.h"
#include "QZUtil.h"

namespace {

// The cast shows which implementation current() hands out while nothing is installed. The last two
// calls have no result to check and only have to return.
TEST(PlainJavaBridge, IsCurrentWithoutAHostAndGivesTheNeutralResults) {
  JavaBridge& bridge = JavaBridge::current();
  EXPECT_NE(dynamic_cast<PlainJavaBridge*>(&bridge), nullptr);
  EXPECT_FALSE(bridge.isSessionValid());
  EXPECT_EQ(bridge.scoresResponse(), "");
  EXPECT_EQ(bridge.friendListsResponse(), "");
  EXPECT_EQ(bridge.requestsResponse(), "");
  EXPECT_EQ(bridge.currentUserUid(), "");
  bridge.postAchievement(1, "x");
  bridge.rateApp();
}

// Records the calls that reach it; the session is valid.
class RecordingBridge final : public JavaBridge {
 public:
  // record returns void, so the comma operator logs the call and still yields the value in one
  // return statement.
  bool isSessionValid() override { return record("isSessionValid"), true; }
  void login() override { record("login"); }
  void postScore(int score, bool alsoGet) override {
    record("postScore " + std::to_string(score) + (alsoGet ? " get" : ""));
  }
  void postToWall(int, int) override { record("postToWall"); }
  void postToWallSilent(int, int) override { record("postToWallSilent"); }
  void postAchievement(int, const std::string&) override { record("postAchievement"); }
  void showScores() override { record("showScores"); }
  void showFriendLists() override { record("showFriendLists"); }
  void showRequests() override { record("showRequests"); }
  // The three response getters stay out of the log, so reading them does not disturb the exact
  // comparison below.
  std::string scoresResponse() override { return ""; }
  std::string friendListsResponse() override { return ""; }
  std::string requestsResponse() override { return ""; }
  std::string currentUserUid() override { return record("currentUserUid"), "42"; }
  void sendRequest(const std::string& uid, int type) override {
    record("sendRequest " + uid + " " + std::to_string(type));
  }
  void deleteRequest(const std::string&) override { record("deleteRequest"); }
  void openURL() override { record("openURL"); }
  void rateApp() override { record("rateApp"); }

  std::string calls;

 private:
  void record(const std::string& call) { calls += call + ";"; }
};

TEST(JavaBridge, TheGameCallsTheInstalledBridgeUntilItIsRemoved) {
  RecordingBridge recording;
  JavaBridge::install(&recording);
  QZFBUtil* social = QZFBUtil::sharedManager();
  ASSERT_NE(social, nullptr);
  EXPECT_TRUE(social->FB_isLogined());
  social->FB_SendAndGetScores(1200);
  social->FB_SendRequest("7", REQUEST_COINS);
  EXPECT_TRUE(social->isMySelf("42"));
  QZUtil::rateAppRequest();
  // The exact string fixes the order and rejects extra calls. REQUEST_COINS arrives as type 2, and
  // showFriendLists appears, ahead of the score, although the test never asks for it directly.
  EXPECT_EQ(recording.calls,
            "isSessionValid;showFriendLists;postScore 1200 get;sendRequest 7 2;currentUserUid;rateApp;");

  // The recorder is a local object, so it is taken out before it goes out of scope.
  JavaBridge::install(nullptr);
  EXPECT_FALSE(social->FB_isLogined());
  // The log begins with isSessionValid at index 0. Searching from 1 skips that entry, so npos
  // means the second login query did not reach the recorder.
  EXPECT_EQ(recording.calls.find("isSessionValid", 1), std::string::npos);
}

}  // namespace
