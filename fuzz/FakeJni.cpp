/*
 * Fills the JNI function tables with lambdas that keep strings and method names in process memory.
 * A method name looked up becomes an ID, a call through that ID adds to the count under its name,
 * and an object call also looks up the reply for that name and returns it as a new string. The IDs
 * and strings handed out are pointers into two file-level lists.
 */
#include "FakeJni.h"

#include <cstdarg>
#include <deque>
#include <string>

#include "JniJavaBridge.h"

namespace fuzz {
namespace {

// A deque leaves its elements in place when it grows at the back, so the pointers given out as
// handles stay valid; a vector could move them.
std::deque<std::u16string> strings;  // every jstring handed out is one of these
std::deque<std::string> methods;     // every jmethodID is one of these
int fakeClass = 0;

const std::string& methodName(jmethodID id) { return *reinterpret_cast<const std::string*>(id); }

jstring makeString(std::u16string units) {
  strings.push_back(std::move(units));
  return reinterpret_cast<jstring>(&strings.back());
}

const std::u16string& unitsOf(jstring s) { return *reinterpret_cast<const std::u16string*>(s); }

}  // namespace

FakeJni& FakeJni::get() {
  static FakeJni* fake = new FakeJni();  // kept for the process
  return *fake;
}

FakeJni::FakeJni() {
  // The lambdas capture nothing, as they must to become plain function pointers, and so reach the
  // object through get(). Table entries not set here stay null, so a JNI function the bridge newly
  // calls needs an entry first.
  vm_.functions = &invoke_;
  env_.functions = &native_;
  invoke_.GetEnv = [](JavaVM*, void** out, jint) -> jint {
    *out = &FakeJni::get().env_;
    return JNI_OK;
  };
  invoke_.AttachCurrentThread = [](JavaVM*, void** out, void*) -> jint {
    *out = &FakeJni::get().env_;
    return JNI_OK;
  };
  native_.FindClass = [](JNIEnv*, const char*) -> jclass { return reinterpret_cast<jclass>(&fakeClass); };
  native_.GetStaticMethodID = [](JNIEnv*, jclass, const char* name, const char*) -> jmethodID {
    methods.emplace_back(name);
    return reinterpret_cast<jmethodID>(&methods.back());
  };
  native_.ExceptionCheck = [](JNIEnv*) -> jboolean { return JNI_FALSE; };
  native_.ExceptionClear = [](JNIEnv*) {};
  native_.DeleteLocalRef = [](JNIEnv*, jobject) {};
  native_.CallStaticVoidMethodV = [](JNIEnv*, jclass, jmethodID id, va_list) {
    ++FakeJni::get().calls_[methodName(id)];
  };
  native_.CallStaticBooleanMethodV = [](JNIEnv*, jclass, jmethodID id, va_list) -> jboolean {
    ++FakeJni::get().calls_[methodName(id)];
    return JNI_TRUE;
  };
  native_.CallStaticObjectMethodV = [](JNIEnv* env, jclass, jmethodID id, va_list) -> jobject {
    FakeJni& fake = FakeJni::get();
    ++fake.calls_[methodName(id)];
    auto it = fake.replies_.find(methodName(id));
    // The reply goes through the bridge's own UTF-8 to UTF-16 conversion and back.
    return utf8ToJavaString(env, it == fake.replies_.end() ? std::string() : it->second);
  };
  native_.NewString = [](JNIEnv*, const jchar* units, jsize length) -> jstring {
    return makeString(std::u16string(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(length)));
  };
  native_.GetStringLength = [](JNIEnv*, jstring s) -> jsize { return static_cast<jsize>(unitsOf(s).size()); };
  // Hands out the stored units themselves, not a copy, so ReleaseStringChars has nothing to free.
  native_.GetStringChars = [](JNIEnv*, jstring s, jboolean* copy) -> const jchar* {
    if (copy) *copy = JNI_FALSE;
    return reinterpret_cast<const jchar*>(unitsOf(s).data());
  };
  native_.ReleaseStringChars = [](JNIEnv*, jstring, const jchar*) {};
}

int FakeJni::calls(const std::string& method) const {
  auto it = calls_.find(method);
  return it == calls_.end() ? 0 : it->second;
}

// Strings and method IDs obtained earlier dangle after this, so IDs must be looked up again before
// the next call.
void FakeJni::reset() {
  replies_.clear();
  calls_.clear();
  strings.clear();
  methods.clear();
}

}  // namespace fuzz
