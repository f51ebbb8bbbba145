#pragma once
// The one path from a host's native events to the engine: the desktop player, the headless
// runner, the JNI entry points and the browser page translate their events into these calls.
#include "Geometry.h"
#include "KeypadDispatcher.h"
#include "RefPtr.h"
#include "Touch.h"

/// Input and lifecycle under one set of rules. Locations are design points (origin bottom left).
/// - One finger at a time. While a finger is held, a touch of another id is ignored, its moves and
///   end too. The held finger going down again means its end was lost: the held touch is
///   cancelled (logged) and the new one begins. A move or end with no finger held is ignored
///   (logged).
/// - The back key and the navigation keys go to the keypad dispatcher; a held touch stays held.
/// - Going to the background cancels the held touch, then runs the application's background
///   handler (which saves); a background while in the background is ignored. Coming to the
///   foreground runs the foreground handler only after a background.
/// - The lifecycle handlers are those of the application object once it has launched
///   (`Application::sharedApplication()`); before that the lifecycle events are ignored.
class EngineHost {
 public:
  EngineHost() = default;
  EngineHost(const EngineHost&) = delete;
  EngineHost& operator=(const EngineHost&) = delete;

  void touchBegan(Point design, int id = 0);
  void touchMoved(Point design, int id = 0);
  void touchEnded(Point design, int id = 0);
  void touchCancelled(int id = 0);
  /// True while a finger is down.
  bool touchHeld() const { return static_cast<bool>(finger_); }

  void backKey();
  /// Offers the key to the layers that take keys; true when one took it.
  bool navigationKey(NavigationKey key);

  void enterBackground();
  void enterForeground();
  bool inBackground() const { return background_; }

  /// Runs one frame of the director with this delta in seconds.
  void frame(float dt);

 private:
  /// The held touch when it has this id, else null.
  Touch* held(int id) const;

  RefPtr<Touch> finger_;
  bool background_ = false;
};
