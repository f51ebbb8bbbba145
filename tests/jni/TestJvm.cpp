/*
 * Creates the process's single Java VM, hands it to the bridge through JNI_OnLoad and binds the
 * host classes' native methods to functions linked into the test program. testJvm comes first: the
 * helpers that call the activity need the environment it returns, and they look the class up again
 * on each call. The VM pointer and its class path choice are kept for the whole process, so a
 * later request for the other class path gets null. A Java exception in a called method becomes a
 * test failure.
 */
#include "TestJvm.h"

#include <gtest/gtest.h>

#include <iterator>

#include "JniEntryPoints.h"
#include "JniJavaBridge.h"

namespace {
JavaVM* vm = nullptr;
// Has a meaning only once vm is set. It records which class path the existing VM was created with.
JvmClassPath vmClassPath = JvmClassPath::WithHost;

// The assertions here leave only this function, so testJvm still returns its environment after a
// failed binding, with the failure on record.
void registerNatives(JNIEnv* env) {
  // This program links the entry points itself rather than loading liborvelle.so, so the
  // natives are bound explicitly, with the very functions that the library exports.
  jclass activity = env->FindClass(kActivityClassName);
  ASSERT_NE(activity, nullptr);
  // Name and signature must match the native declaration in the Java class, or RegisterNatives
  // fails. "()V" takes nothing and returns void. The casts are needed because the JNI struct holds
  // plain char pointers.
  const JNINativeMethod activityMethods[] = {
      {const_cast<char*>("fbOnLoadedScores"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleActivity_fbOnLoadedScores)},
      {const_cast<char*>("fbOnLoadedRequests"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleActivity_fbOnLoadedRequests)},
      {const_cast<char*>("fbOnLoadedFriendLists"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleActivity_fbOnLoadedFriendLists)},
      {const_cast<char*>("appRated"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleActivity_appRated)},
  };
  // The 4 is the length of the table above and must change with it.
  ASSERT_EQ(env->RegisterNatives(activity, activityMethods, 4), JNI_OK);
  env->DeleteLocalRef(activity);
  jclass renderer = env->FindClass("org/orvelle/game/OrvelleRenderer");
  ASSERT_NE(renderer, nullptr);
  const JNINativeMethod rendererMethods[] = {
      {const_cast<char*>("nativeInit"), const_cast<char*>("(II)V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativeInit)},
      {const_cast<char*>("nativeRender"), const_cast<char*>("(F)V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativeRender)},
      {const_cast<char*>("nativeTouchBegan"), const_cast<char*>("(IFF)V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativeTouchBegan)},
      {const_cast<char*>("nativeTouchMoved"), const_cast<char*>("(IFF)V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativeTouchMoved)},
      {const_cast<char*>("nativeTouchEnded"), const_cast<char*>("(IFF)V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativeTouchEnded)},
      {const_cast<char*>("nativeTouchCancelled"), const_cast<char*>("(I)V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativeTouchCancelled)},
      {const_cast<char*>("nativeBackKey"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativeBackKey)},
      {const_cast<char*>("nativePause"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativePause)},
      {const_cast<char*>("nativeResume"), const_cast<char*>("()V"),
       reinterpret_cast<void*>(&Java_org_orvelle_game_OrvelleRenderer_nativeResume)},
  };
  ASSERT_EQ(env->RegisterNatives(renderer, rendererMethods, static_cast<jint>(std::size(rendererMethods))), JNI_OK);
  env->DeleteLocalRef(renderer);
}

// The caller owns the returned local reference and deletes it. EXPECT is used because ASSERT
// cannot return from a function that has a result.
jclass hostClass(JNIEnv* env) {
  jclass activity = env->FindClass(kActivityClassName);
  EXPECT_NE(activity, nullptr);
  return activity;
}

void failOnException(JNIEnv* env, const char* method) {
  if (env->ExceptionCheck()) {
    // Printing the exception also clears it, so that later JNI calls can run normally.
    env->ExceptionDescribe();
    ADD_FAILURE() << "Java exception in " << method;
  }
}
}  // namespace

JNIEnv* testJvm(JvmClassPath classPath) {
  JNIEnv* env = nullptr;
  if (vm != nullptr) {
    if (classPath != vmClassPath) return nullptr;
    // The environment belongs to the calling thread. It stays null if that thread is not attached
    // to the VM.
    vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    return env;
  }
  std::string path = "-Djava.class.path=";
  // A bare VM gets an empty class path, so the host classes cannot be found in it.
  if (classPath == JvmClassPath::WithHost) path += ORVELLE_JAR;
  // The first option points into path, which must therefore outlive the creation call. -Xcheck:jni
  // makes the VM check the use of JNI, and -Xrs reduces its own use of operating system signals.
  JavaVMOption options[] = {{const_cast<char*>(path.c_str()), nullptr},
                            {const_cast<char*>("-Xcheck:jni"), nullptr},
                            {const_cast<char*>("-Xrs"), nullptr}};
  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = 3;
  args.options = options;
  // An option the VM does not know makes creation fail instead of being ignored.
  args.ignoreUnrecognized = JNI_FALSE;
  if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
    ADD_FAILURE() << "cannot create the Java VM";
    vm = nullptr;
    return nullptr;
  }
  vmClassPath = classPath;
  // The load hook is what hands the VM to the bridge in the real library.
  EXPECT_EQ(JNI_OnLoad(vm, nullptr), JNI_VERSION_1_4);
  // Skipped for a bare VM, where looking up the host classes would fail.
  if (classPath == JvmClassPath::WithHost) registerNatives(env);
  return env;
}

void callHost(JNIEnv* env, const char* method) {
  jclass activity = hostClass(env);
  jmethodID id = env->GetStaticMethodID(activity, method, "()V");
  ASSERT_NE(id, nullptr) << method;
  env->CallStaticVoidMethod(activity, id);
  failOnException(env, method);
  env->DeleteLocalRef(activity);
}

void callHost(JNIEnv* env, const char* method, const char* text) {
  jclass activity = hostClass(env);
  jmethodID id = env->GetStaticMethodID(activity, method, "(Ljava/lang/String;)V");
  ASSERT_NE(id, nullptr) << method;
  // A null text is passed on as a Java null, which lets a test script a missing reply.
  jstring value = text ? utf8ToJavaString(env, text) : nullptr;
  env->CallStaticVoidMethod(activity, id, value);
  failOnException(env, method);
  if (value) env->DeleteLocalRef(value);
  env->DeleteLocalRef(activity);
}

void callHost(JNIEnv* env, const char* method, bool flag) {
  jclass activity = hostClass(env);
  jmethodID id = env->GetStaticMethodID(activity, method, "(Z)V");
  ASSERT_NE(id, nullptr) << method;
  env->CallStaticVoidMethod(activity, id, flag ? JNI_TRUE : JNI_FALSE);
  failOnException(env, method);
  env->DeleteLocalRef(activity);
}

std::string takeHostCalls(JNIEnv* env) {
  jclass activity = hostClass(env);
  jmethodID id = env->GetStaticMethodID(activity, "takeCalls", "()Ljava/lang/String;");
  auto text = static_cast<jstring>(env->CallStaticObjectMethod(activity, id));
  failOnException(env, "takeCalls");
  // The text is copied into a C++ string before the Java reference is released.
  std::string calls = javaStringToUtf8(env, text);
  if (text) env->DeleteLocalRef(text);
  env->DeleteLocalRef(activity);
  return calls;
}
