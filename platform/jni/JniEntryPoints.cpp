#include "JniEntryPoints.h"

#include "Application.h"
#include "Director.h"
#include "Engine.h"
#include "EngineHost.h"
#include "GLView.h"
#include "GameApplication.h"
#include "JniJavaBridge.h"
#include "Log.h"
#include "NotificationCenter.h"
#include "Player.h"
#include "QZFBUtil.h"
#include "Renderer.h"

namespace {
/// The host of the process's one surface.
EngineHost& host() {
  static EngineHost instance;
  return instance;
}

/// A pixel of the surface (origin top left) as a design point.
Point designPoint(jfloat x, jfloat y) { return Engine::get().director().convertToGL(Point{x, y}); }
}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
  JavaVMHolder::set(vm);
  JavaBridge::install(&JniJavaBridge::instance());
  return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeInit(JNIEnv* /*env*/, jobject /*renderer*/,
                                                                        jint width, jint height) {
  Engine& engine = Engine::get();
  if (Application::sharedApplication() == nullptr) {
    engine.view().setFrameSize(static_cast<float>(width), static_cast<float>(height));
    // The application lives as long as the process; the engine only points at it.
    auto* application = new GameApplication();
    application->run();
    return;
  }
  // The GL context was lost and re-created: the engine's GPU copies are gone.
  engine.renderer().reloadAllTextures();
  engine.notifications().postNotification("event_come_to_foreground", nullptr);
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeRender(JNIEnv* /*env*/, jobject /*renderer*/,
                                                                          jfloat seconds) {
  host().frame(seconds);
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeTouchBegan(JNIEnv* /*env*/, jobject /*renderer*/,
                                                                              jint id, jfloat x, jfloat y) {
  host().touchBegan(designPoint(x, y), id);
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeTouchMoved(JNIEnv* /*env*/, jobject /*renderer*/,
                                                                              jint id, jfloat x, jfloat y) {
  host().touchMoved(designPoint(x, y), id);
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeTouchEnded(JNIEnv* /*env*/, jobject /*renderer*/,
                                                                              jint id, jfloat x, jfloat y) {
  host().touchEnded(designPoint(x, y), id);
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeTouchCancelled(JNIEnv* /*env*/, jobject /*renderer*/,
                                                                                  jint id) {
  host().touchCancelled(id);
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeBackKey(JNIEnv* /*env*/, jobject /*renderer*/) {
  host().backKey();
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativePause(JNIEnv* /*env*/, jobject /*renderer*/) {
  host().enterBackground();
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleRenderer_nativeResume(JNIEnv* /*env*/, jobject /*renderer*/) {
  host().enterForeground();
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedScores(JNIEnv* /*env*/, jclass /*activity*/) {
  if (QZFBUtil* social = QZFBUtil::sharedManager()) social->fbOnLoadedScores();
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedRequests(JNIEnv* /*env*/, jclass /*activity*/) {
  if (QZFBUtil* social = QZFBUtil::sharedManager()) social->fbOnLoadedRequests();
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_fbOnLoadedFriendLists(JNIEnv* /*env*/,
                                                                                   jclass /*activity*/) {
  if (QZFBUtil* social = QZFBUtil::sharedManager()) social->fbOnLoadedFriendLists();
}

JNIEXPORT void JNICALL Java_org_orvelle_game_OrvelleActivity_appRated(JNIEnv* /*env*/, jclass /*activity*/) {
  Player* player = Player::sharedPlayer();
  if (player == nullptr) {
    logMessage(LogLevel::Warning, "jni", "appRated: no player profile to mark as rated");
    return;
  }
  player->isGameRated = true;
  player->savePlayer();
  Engine::get().finishBackgroundWrites();  // called between frames: on the device before it returns
}

}  // extern "C"
