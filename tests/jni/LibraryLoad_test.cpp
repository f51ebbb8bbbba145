// liborvelle.so as the host activity uses it: Java loads the library by its path, the load hook
// hands over the VM, and the JVM binds the activity's native methods by their exported names.
// This program links nothing of the game, so everything observed went through the library.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <jni.h>
#include <json/json.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "TestSupport.h"

namespace {

// A process gets one JVM, so the static initializer creates it once and later tests share it; a
// failure is remembered as null. The JNIEnv belongs to the creating thread, so callers must stay
// on that thread.
JNIEnv* jvmWithLibrary() {
  static JNIEnv* env = [] {
    JNIEnv* created = nullptr;
    JavaVM* vm = nullptr;
    // The first option points into this string, which must therefore live until JNI_CreateJavaVM
    // returns.
    std::string path = std::string("-Djava.class.path=") + ORVELLE_JAR;
    JavaVMOption options[] = {{const_cast<char*>(path.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr}};
    // Zeroing leaves ignoreUnrecognized false, so an option the JVM does not know makes creation
    // fail.
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) != JNI_OK)
      return static_cast<JNIEnv*>(nullptr);
    return created;
  }();
  return env;
}

class LibraryLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir_ = freshDataDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    setenv("ORVELLE_PICTURE_HOST", "127.0.0.1:1", 1);  // no picture leaves this machine
    env_ = jvmWithLibrary();
    ASSERT_NE(env_, nullptr);
    activity_ = env_->FindClass("org/orvelle/game/OrvelleActivity");
    ASSERT_NE(activity_, nullptr);
    call("loadLibrary", ORVELLE_LIBRARY);  // a second load of the same path is a no-op
    call("resetScript");
  }
  void TearDown() override {
    // gtest runs this even after a fatal failure in SetUp, when the class may be null. The tests'
    // thread does not return to Java, which would free local references, so each test drops its
    // own.
    if (activity_) env_->DeleteLocalRef(activity_);
  }

  void call(const char* method) {
    env_->CallStaticVoidMethod(activity_, env_->GetStaticMethodID(activity_, method, "()V"));
    check(method);
  }
  void call(const char* method, const char* text) {
    jstring value = env_->NewStringUTF(text);
    env_->CallStaticVoidMethod(activity_, env_->GetStaticMethodID(activity_, method, "(Ljava/lang/String;)V"), value);
    // Deleting a local reference is allowed while an exception is pending, so it can come before
    // the check.
    env_->DeleteLocalRef(value);
    check(method);
  }
  void call(const char* method, bool flag) {
    env_->CallStaticVoidMethod(activity_, env_->GetStaticMethodID(activity_, method, "(Z)V"), flag);
    check(method);
  }
  std::string takeCalls() {
    auto text = static_cast<jstring>(env_->CallStaticObjectMethod(
        activity_, env_->GetStaticMethodID(activity_, "takeCalls", "()Ljava/lang/String;")));
    check("takeCalls");
    const char* chars = env_->GetStringUTFChars(text, nullptr);
    std::string calls = chars;
    env_->ReleaseStringUTFChars(text, chars);
    env_->DeleteLocalRef(text);
    return calls;
  }
  void check(const char* method) {
    if (env_->ExceptionCheck()) {
      // Printing the exception also clears it, so later JNI calls are allowed again. The failure
      // is then recorded without ending the test.
      env_->ExceptionDescribe();
      ADD_FAILURE() << "Java exception in " << method;
    }
  }
  template <class F>
  F* symbol(const char* name) {
    // RTLD_NOLOAD yields a handle only when the library is already in the process, so this lookup
    // cannot load it by itself.
    void* library = dlopen(ORVELLE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(library, nullptr) << "liborvelle.so is not loaded";
    void* found = library ? dlsym(library, name) : nullptr;
    // This gives back just the reference taken above; the JVM's own load keeps the library mapped,
    // so found stays valid.
    if (library) dlclose(library);
    return reinterpret_cast<F*>(found);
  }

  JNIEnv* env_ = nullptr;
  jclass activity_ = nullptr;
  std::string dataDir_;
};

TEST_F(LibraryLoadTest, ExportsTheEntryPointsUnderTheirJniNames) {
  // JNI builds a native method's name from Java_, the class with its package dots as underscores,
  // and the method, so a rename on either side breaks the binding.
  for (const char* name :
       {"JNI_OnLoad", "Java_org_orvelle_game_OrvelleRenderer_nativeInit",
        "Java_org_orvelle_game_OrvelleRenderer_nativeRender", "Java_org_orvelle_game_OrvelleRenderer_nativeTouchBegan",
        "Java_org_orvelle_game_OrvelleRenderer_nativeTouchMoved",
        "Java_org_orvelle_game_OrvelleRenderer_nativeTouchEnded",
        "Java_org_orvelle_game_OrvelleRenderer_nativeTouchCancelled",
        "Java_org_orvelle_game_OrvelleRenderer_nativeBackKey", "Java_org_orvelle_game_OrvelleRenderer_nativePause",
        "Java_org_orvelle_game_OrvelleRenderer_nativeResume", "Java_org_orvelle_game_OrvelleActivity_fbOnLoadedScores",
        "Java_org_orvelle_game_OrvelleActivity_fbOnLoadedRequests",
        "Java_org_orvelle_game_OrvelleActivity_fbOnLoadedFriendLists",
        "Java_org_orvelle_game_OrvelleActivity_appRated"}) {
    EXPECT_NE(symbol<void>(name), nullptr) << name;
  }
  auto* onLoad = symbol<jint(JavaVM*, void*)>("JNI_OnLoad");
  ASSERT_NE(onLoad, nullptr);
  JavaVM* vm = nullptr;
  env_->GetJavaVM(&vm);
  // Loading the library already ran this hook once, so it has to accept a second call with the
  // same VM.
  EXPECT_EQ(onLoad(vm, nullptr), JNI_VERSION_1_4);
}

// The callbacks pull their replies through the game's Java bridge: the load hook gave it the VM.
TEST_F(LibraryLoadTest, TheActivitysCallbacksReachTheGameByNameAndItsBridgeCallsBack) {
  // Scripted first because the expected record has the friend lists fetched before the requests,
  // although deliverFriendLists comes last.
  call("scriptFriendLists", R"({"data":[{"name":"Dan","uid":104}]})");
  call("deliverScores", R"({"data":[{"user":{"name":"Ann","id":"101"},"score":30}]})");
  call("deliverRequests", R"({"data":[]})");
  call("deliverFriendLists", R"({"data":[]})");
  EXPECT_EQ(takeCalls(), "facebook_getScoresResponse\nfacebook_getFriendListsResponse\nfacebook_getRequestsResponse");
}

TEST_F(LibraryLoadTest, AppRatedIsSavedToTheProfileFile) {
  call("reportRated");
  // Read straight after the callback, with no shutdown or flush in between, so the save must
  // happen inside it.
  std::ifstream file(dataDir_ + "/UserDefault.json");
  ASSERT_TRUE(file.good()) << "the profile was not saved";
  Json::Value root;
  std::string errors;
  Json::CharReaderBuilder builder;
  ASSERT_TRUE(Json::parseFromStream(builder, file, &root, &errors)) << errors;
  // Printing the whole tree lets the search find the key at whatever depth the store keeps it.
  std::ostringstream text;
  text << root;
  EXPECT_NE(text.str().find("isGameRated"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("true"), std::string::npos) << text.str();
}

}  // namespace
