#pragma once
// The Java bridge inside the Java host: every call goes to the host activity's static method of
// the same name (the table in docs/jni.md), and the process's Java VM.
//
// Every call looks the activity class and the method up anew, converts its arguments (ints as Java
// ints, UTF-8 texts as new Java strings), calls the static method and deletes the local references
// it made. Without a Java VM, on a thread the VM does not know, or when the class or the method is
// missing, a call does nothing and gives its neutral result: false for the session, "" for the
// replies. A Java exception thrown by an activity method is logged and cleared, so that the next
// JNI call starts clean.
#include <jni.h>

#include <string>

#include "JavaBridge.h"

/// The activity class that carries the static methods and the native callbacks (JNI form).
inline constexpr const char* kActivityClassName = "org/orvelle/game/OrvelleActivity";

/// The process's Java VM as the library's load hook (or a test) handed it over. Not owned.
class JavaVMHolder {
 public:
  /// Stores the VM (null forgets it); every later call of the JNI bridge uses it.
  static void set(JavaVM* vm);
  /// The stored VM, or null.
  static JavaVM* get();
};

/// A Java string as standard UTF-8 (supplementary characters as four bytes, a lone surrogate as
/// U+FFFD); "" for null.
std::string javaStringToUtf8(JNIEnv* env, jstring text);
/// A new local Java string from UTF-8 text (bytes that are not UTF-8 become U+FFFD as Utf8.h
/// says); the caller deletes it.
jstring utf8ToJavaString(JNIEnv* env, const std::string& text);

class JniJavaBridge final : public JavaBridge {
 public:
  /// The process's one JNI bridge (the load hook installs it).
  static JniJavaBridge& instance();

  bool isSessionValid() override;
  void login() override;
  void postScore(int score, bool alsoGet) override;
  void postToWall(int first, int second) override;
  void postToWallSilent(int first, int second) override;
  void postAchievement(int achievement, const std::string& text) override;
  void showScores() override;
  void showFriendLists() override;
  void showRequests() override;
  std::string scoresResponse() override;
  std::string friendListsResponse() override;
  std::string requestsResponse() override;
  std::string currentUserUid() override;
  void sendRequest(const std::string& uid, int type) override;
  void deleteRequest(const std::string& requestId) override;
  void openURL() override;
  void rateApp() override;
};
