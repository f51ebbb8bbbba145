/*
 * Turns touch, key, lifecycle and frame calls into calls on the engine's dispatchers, its director
 * and the application. One Touch object serves from its begin through its moves to its end or
 * cancel, and held() decides by id which calls belong to it. Begin, end and cancel update finger_
 * before they dispatch, so code that calls back into the host during a dispatch sees the new
 * state.
 */
#include "EngineHost.h"

#include "Application.h"
#include "Director.h"
#include "Engine.h"
#include "Log.h"
#include "TouchDispatcher.h"

namespace {
/// The application whose lifecycle handlers run: the one that exists and has launched.
Application* launchedApplication() {
  Application* app = Application::sharedApplication();
  return app && app->hasLaunched() ? app : nullptr;
}
}  // namespace

Touch* EngineHost::held(int id) const { return finger_ && finger_->getId() == id ? finger_.get() : nullptr; }

void EngineHost::touchBegan(Point design, int id) {
  if (finger_ && !held(id)) return;  // a second finger
  if (finger_) {
    logMessage(LogLevel::Warning, "host", "a finger went down while it was down; the held touch is cancelled");
    // This dispatches the old Touch as cancelled and empties finger_; the new press then gets a
    // Touch of its own, though the id is the same.
    touchCancelled(id);
  }
  finger_.reset(Touch::create(id, design));
  Engine::get().touch().touchBegan(finger_.get());
}

void EngineHost::touchMoved(Point design, int id) {
  if (!finger_) {
    logMessage(LogLevel::Warning, "host", "move without a finger down is ignored");
    return;
  }
  if (Touch* touch = held(id)) {
    touch->moveTo(design);
    Engine::get().touch().touchMoved(touch);
  }
}

void EngineHost::touchEnded(Point design, int id) {
  if (!finger_) {
    logMessage(LogLevel::Warning, "host", "up without a finger down is ignored");
    return;
  }
  if (!held(id)) return;
  // The local reference keeps the touch alive through the dispatch, while touchHeld() is already
  // false.
  RefPtr<Touch> touch = finger_;
  finger_.reset();
  // The lift point is set on the touch without a separate move event.
  touch->moveTo(design);
  Engine::get().touch().touchEnded(touch.get());
}

void EngineHost::touchCancelled(int id) {
  if (!held(id)) return;
  RefPtr<Touch> touch = finger_;
  finger_.reset();
  Engine::get().touch().touchCancelled(touch.get());
}

void EngineHost::backKey() { Engine::get().keypad().dispatchBackKey(); }

bool EngineHost::navigationKey(NavigationKey key) { return Engine::get().keypad().dispatchKey(key); }

void EngineHost::enterBackground() {
  Application* app = launchedApplication();
  if (background_ || !app) return;
  // Cancelled first, so the dispatcher has let go of the touch before the background handler runs.
  if (finger_) touchCancelled(finger_->getId());
  background_ = true;
  app->applicationDidEnterBackground();
}

void EngineHost::enterForeground() {
  Application* app = launchedApplication();
  if (!background_ || !app) return;
  background_ = false;
  app->applicationWillEnterForeground();
}

void EngineHost::frame(float dt) { Engine::get().director().mainLoop(dt); }
