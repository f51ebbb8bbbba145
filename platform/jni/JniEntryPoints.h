#pragma once
// The entry points of liborvelle.so that the Java side calls, under the JNI naming rule of the
// host classes org.orvelle.game.OrvelleActivity (the social callbacks and the rating report) and
// org.orvelle.game.OrvelleRenderer (the renderer's init, frames, touches, back key, pause and
// resume; these go through one EngineHost, under the desktop player's rules).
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
/// One frame of the director, `seconds` after the last one.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeRender(JNIEnv* env, jobject renderer,
                                                                          jfloat seconds);
/// Finger `id` goes down / moves / lifts at a pixel of the surface (origin top left); while one
/// finger is held, other ids are ignored.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeTouchBegan(JNIEnv* env, jobject renderer, jint id,
                                                                              jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeTouchMoved(JNIEnv* env, jobject renderer, jint id,
                                                                              jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeTouchEnded(JNIEnv* env, jobject renderer, jint id,
                                                                              jfloat x, jfloat y);
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeTouchCancelled(JNIEnv* env, jobject renderer,
                                                                                  jint id);
/// The device's back key.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeBackKey(JNIEnv* env, jobject renderer);
/// The activity paused: a held touch is cancelled and the game goes to the background (saves);
/// a second pause is ignored.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativePause(JNIEnv* env, jobject renderer);
/// The activity resumed after a pause: the game comes back to the foreground.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeResume(JNIEnv* env, jobject renderer);

/// The scores reply is ready: the social service pulls and parses it.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedScores(JNIEnv* env, jclass activity);
/// The requests reply is ready: the social service pulls and parses it.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedRequests(JNIEnv* env, jclass activity);
/// The friend list is loaded.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedFriendLists(JNIEnv* env, jclass activity);
/// The player rated the app: the profile's isGameRated is set and saved at once.
JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_appRated(JNIEnv* env, jclass activity);
}
