#pragma once
#include <memory>
#include <vector>

#include "RefPtr.h"
#include "Touch.h"

class TouchDelegate;

/// Hands touches to targeted receivers in priority order (lower value first; equal priority in
/// registration order). A receiver that claims a touch (touchBegan returns true) gets its moves
/// and its end; a claiming receiver that swallows keeps the touch from every receiver after it.
/// Receivers are not retained: a receiver removes itself before it goes away (the dispatcher
/// forgets it at once, also in the middle of a dispatch, and never calls it again).
class TouchDispatcher {
 public:
  TouchDispatcher() = default;
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  /// Registers the receiver (a second registration of the same receiver is ignored).
  void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
  void removeDelegate(TouchDelegate* delegate);
  void removeAllDelegates();
  bool hasDelegate(const TouchDelegate* delegate) const;
  /// Changes a receiver's priority (it goes last among its new equals).
  void setPriority(int priority, TouchDelegate* delegate);
  /// When off, touches are dropped.
  void setDispatchEvents(bool on) { enabled_ = on; }
  bool isDispatchEvents() const { return enabled_; }

  void touchBegan(Touch* touch);
  void touchMoved(Touch* touch);
  void touchEnded(Touch* touch);
  void touchCancelled(Touch* touch);

 private:
  struct Handler {
    TouchDelegate* delegate;
    int priority;
    bool swallows;
    unsigned long order;
    std::vector<RefPtr<Touch>> claimed;
    bool removed = false;
  };
  enum class Phase { Moved, Ended, Cancelled };
  void dispatchClaimed(Touch* touch, Phase phase);
  void sortHandlers();
  void releaseClaims(Handler& handler);

  std::vector<std::shared_ptr<Handler>> handlers_;
  unsigned long nextOrder_ = 0;
  bool enabled_ = true;
};
