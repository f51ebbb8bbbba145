#include "JniJavaBridge.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "Log.h"

namespace {
std::atomic<JavaVM*> storedVM{nullptr};
}

void JavaVMHolder::set(JavaVM* vm) { storedVM.store(vm); }
JavaVM* JavaVMHolder::get() { return storedVM.load(); }

std::string javaStringToUtf8(JNIEnv* env, jstring text) {
  if (env == nullptr || text == nullptr) return "";
  // GetStringUTFChars gives modified UTF-8 (surrogate pairs as two 3-byte sequences, NUL as two
  // bytes), so the UTF-16 units are converted here instead.
  const jsize length = env->GetStringLength(text);
  const jchar* units = env->GetStringChars(text, nullptr);
  if (units == nullptr) {
    env->ExceptionClear();
    return "";
  }
  std::string out;
  out.reserve(static_cast<size_t>(length));
  for (jsize i = 0; i < length; ++i) {
    uint32_t code = units[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;  // a lone surrogate
    }
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  env->ReleaseStringChars(text, units);
  return out;
}

jstring utf8ToJavaString(JNIEnv* env, const std::string& text) {
  if (env == nullptr) return nullptr;
  // NewStringUTF expects modified UTF-8 and rejects four-byte sequences, so the text is decoded
  // here and handed over as UTF-16.
  std::vector<jchar> units;
  units.reserve(text.size());
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const size_t size = text.size();
  size_t i = 0;
  while (i < size) {
    const unsigned char lead = bytes[i];
    uint32_t code = 0xFFFD;
    size_t width = 1;
    uint32_t minimum = 0;
    if (lead < 0x80) {
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      width = 2, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      width = 3, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      width = 4, code = lead & 0x07, minimum = 0x10000;
    }
    if (width > 1) {
      bool valid = i + width <= size;
      for (size_t k = 1; valid && k < width; ++k) {
        if ((bytes[i + k] & 0xC0) != 0x80) {
          valid = false;
        } else {
          code = (code << 6) | (bytes[i + k] & 0x3F);
        }
      }
      if (!valid || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        code = 0xFFFD;
        width = 1;  // resynchronise on the next byte
      }
    } else if (lead >= 0x80) {
      code = 0xFFFD;  // a stray continuation byte or an impossible lead byte
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      units.push_back(static_cast<jchar>(0xD800 + (code >> 10)));
      units.push_back(static_cast<jchar>(0xDC00 + (code & 0x3FF)));
    } else {
      units.push_back(static_cast<jchar>(code));
    }
    i += width;
  }
  jstring result = env->NewString(units.data(), static_cast<jsize>(units.size()));
  if (result == nullptr) env->ExceptionClear();
  return result;
}

namespace {

/// One outgoing call: the environment of this thread, the activity class (a local reference,
/// deleted at the end of the call) and the static method.
class ActivityCall {
 public:
  ActivityCall(const char* name, const char* signature) : name_(name) {
    JavaVM* vm = JavaVMHolder::get();
    if (vm == nullptr) return;
    void* env = nullptr;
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
    if (method_ == nullptr) env_->ExceptionClear();  // NoSuchMethodError
  }
  ~ActivityCall() {
    if (env_ == nullptr) return;
    for (jobject ref : locals_) env_->DeleteLocalRef(ref);
    if (class_ != nullptr) env_->DeleteLocalRef(class_);
  }
  ActivityCall(const ActivityCall&) = delete;
  ActivityCall& operator=(const ActivityCall&) = delete;

  bool ok() const { return method_ != nullptr; }

  /// A new Java string for a UTF-8 argument, deleted with the call.
  jstring string(const std::string& text) {
    jstring value = utf8ToJavaString(env_, text);
    if (value != nullptr) locals_.push_back(value);
    return value;
  }

  template <class... Args>
  void callVoid(Args... args) {
    env_->CallStaticVoidMethod(class_, method_, args...);
    checkException();
  }
  template <class... Args>
  bool callBoolean(Args... args) {
    const jboolean result = env_->CallStaticBooleanMethod(class_, method_, args...);
    return !checkException() && result == JNI_TRUE;
  }
  template <class... Args>
  std::string callString(Args... args) {
    auto result = static_cast<jstring>(env_->CallStaticObjectMethod(class_, method_, args...));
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
  static JniJavaBridge bridge;
  return bridge;
}

bool JniJavaBridge::isSessionValid() {
  ActivityCall call("facebook_IsSessionValid", "()Z");
  return call.ok() && call.callBoolean();
}

void JniJavaBridge::login() { callVoid("facebook_login", "()V"); }

void JniJavaBridge::postScore(int score, bool alsoGet) { callIntInt("facebook_postScore", score, alsoGet ? 1 : 0); }

void JniJavaBridge::postToWall(int first, int second) { callIntInt("facebook_postToWall", first, second); }

void JniJavaBridge::postToWallSilent(int first, int second) { callIntInt("facebook_postToWallSilent", first, second); }

void JniJavaBridge::postAchievement(int achievement, const std::string& text) {
  ActivityCall call("facebook_postAchievement", "(ILjava/lang/String;)V");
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
