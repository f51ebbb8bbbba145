#pragma once
// One Java VM per test process, created on first use and never destroyed (a process can create
// only one). The class path holds the host activity's jar, so the bridge finds
// org.orvelle.game.OrvelleActivity; a test that needs a VM without it asks for a bare one.
#include <jni.h>

#include <string>

enum class JvmClassPath { WithHost, Bare };

/// The environment of the calling thread in the process's VM (created with that class path on
/// the first call). Null when the VM exists with the other class path (the test then skips).
JNIEnv* testJvm(JvmClassPath classPath = JvmClassPath::WithHost);

/// Calls a static method of OrvelleActivity with a signature built from the arguments: void,
/// one String (null allowed) or one boolean. Fails the test on a Java exception.
void callHost(JNIEnv* env, const char* method);
void callHost(JNIEnv* env, const char* method, const char* text);
void callHost(JNIEnv* env, const char* method, bool flag);
/// OrvelleActivity.takeCalls(): the calls recorded since the last take, one a line.
std::string takeHostCalls(JNIEnv* env);
