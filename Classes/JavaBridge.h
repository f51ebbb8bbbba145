#pragma once
// The game's calls into its host: the social network session and its replies, the maker's web
// page and the store's rating page.
//
// The game calls JavaBridge::current(). Inside the Java host the library's load hook installs the
// JNI implementation (platform/jni/JniJavaBridge.h), which calls the activity's static methods of
// the same names. Everywhere else (desktop player, headless runner, browser) the plain
// implementation answers: false for the session, "" for every reply, nothing for the other calls
// but openURL.
// Texts are UTF-8 both ways.
#include <string>

class JavaBridge {
 public:
  /// The installed bridge, or the plain one while none is installed.
  static JavaBridge& current();
  /// Makes `bridge` the one current() gives; null goes back to the plain one. Not owned: the
  /// bridge outlives every call made through it.
  static void install(JavaBridge* bridge);

  virtual ~JavaBridge() = default;

  /// The social network session is valid.
  virtual bool isSessionValid() = 0;
  virtual void login() = 0;
  /// Posts the score; `alsoGet`: fetch the scores afterwards.
  virtual void postScore(int score, bool alsoGet) = 0;
  /// Posts to the player's wall (the two ints in order); the silent form without a dialog.
  virtual void postToWall(int first, int second) = 0;
  virtual void postToWallSilent(int first, int second) = 0;
  virtual void postAchievement(int achievement, const std::string& text) = 0;
  /// Asks for the scores, the friend list, the requests; each reply comes back through a native
  /// callback that pulls it with the matching getter below.
  virtual void showScores() = 0;
  virtual void showFriendLists() = 0;
  virtual void showRequests() = 0;
  /// The latest replies and the signed-in user's id, "" for none.
  virtual std::string scoresResponse() = 0;
  virtual std::string friendListsResponse() = 0;
  virtual std::string requestsResponse() = 0;
  virtual std::string currentUserUid() = 0;
  /// Sends a request of this type to the user; deletes a received request.
  virtual void sendRequest(const std::string& uid, int type) = 0;
  virtual void deleteRequest(const std::string& requestId) = 0;
  /// Opens the maker's web page.
  virtual void openURL() = 0;
  /// Opens the store page for rating the app.
  virtual void rateApp() = 0;
};

/// The maker's web page, which openURL opens.
inline constexpr const char* kMakerPageUrl = "https://orvelle.org/";

/// The bridge without a host: every call gives its neutral result, except openURL, which opens the
/// maker's page in the desktop's browser (SDL_OpenURL; a new tab in the browser build).
class PlainJavaBridge final : public JavaBridge {
 public:
  bool isSessionValid() override { return false; }
  void login() override {}
  void postScore(int, bool) override {}
  void postToWall(int, int) override {}
  void postToWallSilent(int, int) override {}
  void postAchievement(int, const std::string&) override {}
  void showScores() override {}
  void showFriendLists() override {}
  void showRequests() override {}
  std::string scoresResponse() override { return ""; }
  std::string friendListsResponse() override { return ""; }
  std::string requestsResponse() override { return ""; }
  std::string currentUserUid() override { return ""; }
  void sendRequest(const std::string&, int) override {}
  void deleteRequest(const std::string&) override {}
  void openURL() override;
  void rateApp() override {}
};
