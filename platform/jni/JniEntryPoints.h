#pragma once
// The entry points of liborvelle.so that the Java side calls, under the JNI naming rule of the
// host classes org.orvelle.game.OrvelleActivity (the social callbacks and the rating report) and
// org.orvelle.game.OrvelleRenderer (the renderer's native init).
#include <jni.h>

extern "C" {
/// The library's load hook: keeps the VM, installs the JNI bridge as the game's Java bridge and
/// reports JNI 1.4.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);

/// The renderer's native init: the first call sets the frame size, creates the application and
/// launches it; every later call (a re-created GL context) reloads the textures and posts
/// "event_come_to_foreground" without launching again.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeInit(JNIEnv* env, jobject renderer, jint width,
                                                                        jint height);

/// The scores reply is ready: the social service pulls and parses it.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedScores(JNIEnv* env, jclass activity);
/// The requests reply is ready: the social service pulls and parses it.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedRequests(JNIEnv* env, jclass activity);
/// The friend list is loaded.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedFriendLists(JNIEnv* env, jclass activity);
/// The player rated the app: the profile's isGameRated is set and saved at once.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_appRated(JNIEnv* env, jclass activity);
}
