/*
 * Carries the game's outgoing calls to static methods of the Java activity and converts text
 * between Java strings and UTF-8 on the way. Each bridge method builds an ActivityCall on the
 * stack, directly or through a small helper; its constructor resolves the environment, the class
 * and the method in that order. The Java method is called only if ok() holds, and the destructor
 * gives back the local references. The VM pointer is the only state kept between calls, and it
 * must be set before a call can reach Java.
 */
#include "JniJavaBridge.h"

#include <atomic>
#include <vector>

#include "Log.h"
#include "Utf8.h"

namespace {
// Atomic, because the thread that stores the VM need not be the one that makes a call.
std::atomic<JavaVM*> storedVM{nullptr};
}

void JavaVMHolder::set(JavaVM* vm) { storedVM.store(vm); }
JavaVM* JavaVMHolder::get() { return storedVM.load(); }

std::string javaStringToUtf8(JNIEnv* env, jstring text) {
  if (env == nullptr || text == nullptr) return "";
  // GetStringUTFChars gives modified UTF-8 (surrogate pairs as two 3-byte sequences, NUL as two
  // bytes), so the UTF-16 units are converted instead.
  const jsize length = env->GetStringLength(text);
  // These units carry no promised terminator, so the length read above must bound the view.
  const jchar* units = env->GetStringChars(text, nullptr);
  // Null means the VM could not supply the characters and left an exception pending. It is cleared
  // because most JNI functions must not be called while one is pending.
  if (units == nullptr) {
    env->ExceptionClear();
    return "";
  }
  std::string out =
      utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length)));
  // `out` holds its own copy by now; `units` must not be read after the release.
  env->ReleaseStringChars(text, units);
  return out;
}

jstring utf8ToJavaString(JNIEnv* env, const std::string& text) {
  if (env == nullptr) return nullptr;
  // NewStringUTF expects modified UTF-8 and rejects four-byte sequences, so the text is handed
  // over as UTF-16.
  const std::u16string units = utf8ToUtf16(text);
  // The length counts UTF-16 units, not bytes or characters: "a" followed by one supplementary
  // character is 5 bytes of UTF-8 but passes 3 here.
  jstring result = env->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
  if (result == nullptr) env->ExceptionClear();
  return result;
}

namespace {

/// One outgoing call: the environment of this thread, the activity class (a local reference,
/// deleted at the end of the call) and the static method.
class ActivityCall {
 public:
  // Each failed step returns early with method_ still null, so ok() is the one test for all
  // causes. env_ is set only after the thread checks, which tells the destructor whether there can
  // be anything to release.
  ActivityCall(const char* name, const char* signature) : name_(name) {
    JavaVM* vm = JavaVMHolder::get();
    if (vm == nullptr) return;
    void* env = nullptr;
    // A thread unknown to the VM is turned away here instead of being attached, so no detach is
    // owed later.
    if (vm->GetEnv(&env, JNI_VERSION_1_4) != JNI_OK || env == nullptr) return;
    JNIEnv* attached = nullptr;
    // A no-op for a thread the VM already knows; GetEnv above has made sure of that.
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) return;
    env_ = static_cast<JNIEnv*>(env);
    class_ = env_->FindClass(kActivityClassName);
    if (class_ == nullptr) {
      env_->ExceptionClear();  // NoClassDefFoundError: running without the Java side
      return;
    }
    method_ = env_->GetStaticMethodID(class_, name, signature);
    // A signature that differs from the Java declaration ends here too, even when the name exists.
    if (method_ == nullptr) env_->ExceptionClear();  // NoSuchMethodError
  }
  ~ActivityCall() {
    if (env_ == nullptr) return;
    // Local references otherwise last until the thread's native method returns to Java, and would
    // pile up when one such method makes many calls.
    for (jobject ref : locals_) env_->DeleteLocalRef(ref);
    if (class_ != nullptr) env_->DeleteLocalRef(class_);
  }
  ActivityCall(const ActivityCall&) = delete;
  ActivityCall& operator=(const ActivityCall&) = delete;

  bool ok() const { return method_ != nullptr; }

  /// A new Java string for a UTF-8 argument, deleted with the call.
  jstring string(const std::string& text) {
    jstring value = utf8ToJavaString(env_, text);
    // A failed conversion gives null, which is not stored; the Java method then receives null for
    // that argument.
    if (value != nullptr) locals_.push_back(value);
    return value;
  }

  // The three call templates need ok() to be true. Arguments pass through C varargs, where nothing
  // checks them against the signature, so callers cast to the exact JNI types first.
  template <class... Args>
  void callVoid(Args... args) {
    env_->CallStaticVoidMethod(class_, method_, args...);
    checkException();
  }
  template <class... Args>
  bool callBoolean(Args... args) {
    const jboolean result = env_->CallStaticBooleanMethod(class_, method_, args...);
    // The exception check must come first: after a throw the returned value means nothing.
    return !checkException() && result == JNI_TRUE;
  }
  template <class... Args>
  std::string callString(Args... args) {
    auto result = static_cast<jstring>(env_->CallStaticObjectMethod(class_, method_, args...));
    // The value is dropped after a throw, and javaStringToUtf8 turns null into "". A null returned
    // by Java takes the same path.
    if (checkException()) result = nullptr;
    std::string text = javaStringToUtf8(env_, result);
    if (result != nullptr) env_->DeleteLocalRef(result);
    return text;
  }

 private:
  /// Logs and clears an exception left by the activity's method; true when there was one.
  bool checkException() {
    if (!env_->ExceptionCheck()) return false;
    env_->ExceptionClear();
    logMessage(LogLevel::Warning, "jni", "the activity's %s threw an exception (cleared)", name_);
    return true;
  }

  // Kept as a pointer for the log message, so the name must outlive the call; the callers here
  // pass string literals.
  const char* name_;
  JNIEnv* env_ = nullptr;
  jclass class_ = nullptr;
  jmethodID method_ = nullptr;
  std::vector<jobject> locals_;
};

void callVoid(const char* name, const char* signature) {
  ActivityCall call(name, signature);
  if (call.ok()) call.callVoid();
}

void callIntInt(const char* name, int first, int second) {
  ActivityCall call(name, "(II)V");
  if (call.ok()) call.callVoid(static_cast<jint>(first), static_cast<jint>(second));
}

std::string callString(const char* name) {
  ActivityCall call(name, "()Ljava/lang/String;");
  return call.ok() ? call.callString() : std::string();
}

}  // namespace

JniJavaBridge& JniJavaBridge::instance() {
  // Built on first use; C++ makes this initialization happen once even when threads race for it.
  static JniJavaBridge bridge;
  return bridge;
}

bool JniJavaBridge::isSessionValid() {
  ActivityCall call("facebook_IsSessionValid", "()Z");
  return call.ok() && call.callBoolean();
}

void JniJavaBridge::login() { callVoid("facebook_login", "()V"); }

// The flag travels as 1 or 0 because the shared helper's signature takes two ints.
void JniJavaBridge::postScore(int score, bool alsoGet) { callIntInt("facebook_postScore", score, alsoGet ? 1 : 0); }

void JniJavaBridge::postToWall(int first, int second) { callIntInt("facebook_postToWall", first, second); }

void JniJavaBridge::postToWallSilent(int first, int second) { callIntInt("facebook_postToWallSilent", first, second); }

void JniJavaBridge::postAchievement(int achievement, const std::string& text) {
  ActivityCall call("facebook_postAchievement", "(ILjava/lang/String;)V");
  // The string is made only after ok(), since it needs a valid environment. Its reference stays in
  // locals_ until `call` goes out of scope, after the Java method has returned.
  if (call.ok()) call.callVoid(static_cast<jint>(achievement), call.string(text));
}

void JniJavaBridge::showScores() { callVoid("facebook_showScores", "()V"); }
void JniJavaBridge::showFriendLists() { callVoid("facebook_showFriendLists", "()V"); }
void JniJavaBridge::showRequests() { callVoid("facebook_showRequests", "()V"); }

std::string JniJavaBridge::scoresResponse() { return callString("facebook_getScoresResponse"); }
std::string JniJavaBridge::friendListsResponse() { return callString("facebook_getFriendListsResponse"); }
std::string JniJavaBridge::requestsResponse() { return callString("facebook_getRequestsResponse"); }
std::string JniJavaBridge::currentUserUid() { return callString("facebook_getCurrentUserUID"); }

void JniJavaBridge::sendRequest(const std::string& uid, int type) {
  ActivityCall call("facebook_sendRequest", "(Ljava/lang/String;I)V");
  if (call.ok()) call.callVoid(call.string(uid), static_cast<jint>(type));
}

void JniJavaBridge::deleteRequest(const std::string& requestId) {
  ActivityCall call("facebook_deleteRequest", "(Ljava/lang/String;)V");
  if (call.ok()) call.callVoid(call.string(requestId));
}

void JniJavaBridge::openURL() { callVoid("openURL", "()V"); }
void JniJavaBridge::rateApp() { callVoid("rateApp", "()V"); }
