#pragma once
// Calls from the game into the host activity's static Java methods, and the process's Java VM.
//
// Every outgoing call looks the activity class and the method up anew, converts its arguments
// (ints as Java ints, UTF-8 texts as new Java strings), calls the static method and deletes the
// local references it made. Without a Java VM, on a thread the VM does not know, or when the class
// or the method is missing, a call does nothing and gives its neutral result: false for the
// boolean call, "" for the string calls. A Java exception thrown by an activity method is logged
// and cleared, so that the next JNI call starts clean.
#include <cstdint>
#include <string>

// The JNI types, declared here so that game code need not see jni.h.
struct JavaVM_;
struct JNIEnv_;
class _jstring;
using JavaVM = JavaVM_;
using JNIEnv = JNIEnv_;
using jstring = _jstring*;

/// The activity class that carries the static methods and the native callbacks (JNI form).
inline constexpr const char* kActivityClassName = "org/orvelle/game/OrvelleActivity";

/// The process's Java VM as the library's load hook (or a test) handed it over. Not owned.
class JavaVMHolder {
 public:
  /// Stores the VM (null forgets it); every later outgoing call uses it.
  static void set(JavaVM* vm);
  /// The stored VM, or null.
  static JavaVM* get();
};

/// A Java string as standard UTF-8 (supplementary characters as four bytes); "" for null.
std::string javaStringToUtf8(JNIEnv* env, jstring text);
/// A new local Java string from UTF-8 text (invalid bytes become U+FFFD); the caller deletes it.
jstring utf8ToJavaString(JNIEnv* env, const std::string& text);

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" {
/// "facebook_IsSessionValid" ()Z: the social network session is valid; false without the method.
bool facebook_IsSessionValidJNI();
/// "facebook_login" ()V.
void facebook_loginJNI();
/// "facebook_postScore" (II)V: the score, then 1 to fetch the scores afterwards or 0.
void facebook_postScoreJNI(int score, int alsoGet);
/// "facebook_postToWall" (II)V: the two ints in order.
void facebook_postToWallJNI(int first, int second);
/// "facebook_postToWallSilent" (II)V: the two ints in order.
void facebook_postToWallSilentJNI(int first, int second);
/// "facebook_postAchievement" (ILjava/lang/String;)V: the int, then the text.
void facebook_postAchievementJNI(int achievement, const char* text);
/// "facebook_showScores" ()V.
void facebook_showScoresJNI();
/// "facebook_showFriendLists" ()V.
void facebook_showFriendListsJNI();
/// "facebook_showRequests" ()V.
void facebook_showRequestsJNI();
/// "facebook_getScoresResponse" ()Ljava/lang/String;: the scores reply, "" for none.
std::string facebook_getScoresResponseJNI();
/// "facebook_getFriendListsResponse" ()Ljava/lang/String;: the friend list, "" for none.
std::string facebook_getFriendListsResponseJNI();
/// "facebook_getRequestsResponse" ()Ljava/lang/String;: the requests reply, "" for none.
std::string facebook_getRequestsResponseJNI();
/// "facebook_getCurrentUserUID" ()Ljava/lang/String;: the signed-in user's id, "" for none.
std::string facebook_getCurrentUserUIDJNI();
/// "facebook_sendRequest" (Ljava/lang/String;I)V: the recipient's id, then the request type.
void facebook_sendRequestJNI(const char* uid, int type);
/// "facebook_deleteRequest" (Ljava/lang/String;)V: the request id.
void facebook_deleteRequestJNI(const char* requestId);
/// "openURL" ()V: opens the maker's web page.
void openURLJNI();
/// "rateApp" ()V: opens the store page for rating the app.
void rateAppJNI();
}
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
