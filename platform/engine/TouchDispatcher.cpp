/*
 * Routes each touch through the registered receivers in sorted order and remembers who claimed it.
 * touchBegan offers the touch and records the claims; the later phases go through dispatchClaimed,
 * which calls only receivers holding that touch. Receivers may register or remove themselves from
 * inside a callback, so each dispatch walks a copy of the list. The copies share the handler
 * objects, which is how a removed flag set in mid-dispatch is seen at once.
 */
#include "TouchDispatcher.h"

#include <algorithm>
#include <utility>

#include "Autoreleased.h"
#include "Touch.h"

TouchDelegate::~TouchDelegate() = default;

Touch* Touch::create(int id, Point location) { return autoreleased(new Touch(id, location)); }

// Priorities 5, -1 and 5, registered in that order, sort to -1, the first 5, the second 5. Each
// order number comes from a running counter, so it settles ties between equal priorities.
void TouchDispatcher::sortHandlers() {
  std::stable_sort(handlers_.begin(), handlers_.end(), [](const auto& a, const auto& b) {
    if (a->priority != b->priority) return a->priority < b->priority;
    return a->order < b->order;
  });
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
  if (!delegate || hasDelegate(delegate)) return;
  auto handler = std::make_shared<Handler>();
  handler->delegate = delegate;
  handler->priority = priority;
  handler->swallows = swallowsTouches;
  handler->order = nextOrder_++;
  handlers_.push_back(std::move(handler));
  sortHandlers();
}

void TouchDispatcher::releaseClaims(Handler& handler) {
  // Emptied before the touches are released.
  const std::vector<RefPtr<Touch>> claimed = std::exchange(handler.claimed, {});
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
  for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
    if ((*it)->delegate == delegate && !(*it)->removed) {
      // This copy keeps the handler alive after the erase, since the vector may have held the last
      // pointer to it.
      auto handler = *it;
      handler->removed = true;
      handlers_.erase(it);
      releaseClaims(*handler);
      return;
    }
  }
}

void TouchDispatcher::removeAllDelegates() {
  auto old = std::move(handlers_);
  handlers_.clear();
  for (auto& handler : old) {
    handler->removed = true;
    releaseClaims(*handler);
  }
}

bool TouchDispatcher::hasDelegate(const TouchDelegate* delegate) const {
  return std::any_of(handlers_.begin(), handlers_.end(),
                     [&](const auto& h) { return h->delegate == delegate && !h->removed; });
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
  for (auto& handler : handlers_) {
    if (handler->delegate == delegate) {
      handler->priority = priority;
      // A fresh order number places the receiver behind those already at that priority. A dispatch
      // in progress keeps walking its snapshot in the old order.
      handler->order = nextOrder_++;
    }
  }
  sortHandlers();
}

void TouchDispatcher::touchBegan(Touch* touch) {
  if (!enabled_ || !touch) return;
  // Keeps the touch alive to the end of the walk, even if a callback drops the last other
  // reference.
  const RefPtr<Touch> hold(touch);
  // Walk a snapshot: receivers added during the dispatch wait for the next touch, removed ones
  // are skipped through their flag.
  auto snapshot = handlers_;
  for (auto& handler : snapshot) {
    if (handler->removed) continue;
    // A claim without swallowing lets the walk go on, so several receivers can hold the same
    // touch.
    if (!handler->delegate->touchBegan(touch)) continue;
    if (handler->removed) {
      // It removed itself while claiming (a button that closes its dialog): no later phase
      // reaches it, but a swallowing receiver still keeps the touch from those behind it.
      if (handler->swallows) break;
      continue;
    }
    handler->claimed.emplace_back(touch);
    if (handler->swallows) break;
  }
}

void TouchDispatcher::dispatchClaimed(Touch* touch, Phase phase) {
  if (!touch) return;
  const RefPtr<Touch> hold(touch);
  auto snapshot = handlers_;
  for (auto& handler : snapshot) {
    if (handler->removed) continue;
    auto it = std::find_if(handler->claimed.begin(), handler->claimed.end(),
                           [touch](const RefPtr<Touch>& claimed) { return claimed.get() == touch; });
    if (it == handler->claimed.end()) continue;
    // The claim is dropped before the callback on an end or cancellation: the callback may remove
    // the receiver and empty the list, which would leave the iterator dangling. A move keeps the
    // claim for the next phase.
    if (phase != Phase::Moved) handler->claimed.erase(it);
    switch (phase) {
      case Phase::Moved: handler->delegate->touchMoved(touch); break;
      case Phase::Ended: handler->delegate->touchEnded(touch); break;
      case Phase::Cancelled: handler->delegate->touchCancelled(touch); break;
    }
    // Still readable if the callback removed the receiver, because the snapshot shares ownership
    // of the handler.
    if (handler->swallows) break;
  }
}

void TouchDispatcher::touchMoved(Touch* touch) {
  if (enabled_) dispatchClaimed(touch, Phase::Moved);
}

void TouchDispatcher::touchEnded(Touch* touch) {
  if (enabled_) dispatchClaimed(touch, Phase::Ended);
}

void TouchDispatcher::touchCancelled(Touch* touch) {
  if (enabled_) dispatchClaimed(touch, Phase::Cancelled);
}
