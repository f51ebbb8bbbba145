/*
 * Keeps two kinds of callbacks, per-frame updates sorted by priority and interval timers, and runs
 * them from update(), the updates first. Removal only marks an entry dead; compact() erases it
 * once no tick is running, so callbacks can change the lists while these are being walked. Pausing
 * is stored both per entry and per target, which lets callbacks scheduled later start paused.
 * Targets are plain pointers and must be unscheduled before they are destroyed.
 */
#include "Scheduler.h"

#include <algorithm>

void Scheduler::scheduleSelector(SelectorFloat selector, RefCounted* target, float interval, unsigned repeat,
                                 float delay, bool paused) {
  if (!target || !selector) return;
  for (auto& timer : timers_) {
    // Dead entries do not match, so a selector removed during a tick can be scheduled again in the
    // same tick. A match keeps its elapsed time, delay, repeat count and pause state.
    if (!timer.dead && timer.target == target && timer.selector == selector) {
      timer.interval = interval;
      return;
    }
  }
  paused = paused || isTargetPaused(target);
  timers_.push_back(Timer{target, selector, interval, repeat, delay, 0.0f, 0, paused});
}

void Scheduler::scheduleUpdate(RefCounted* target, int priority, std::function<void(float)> update, bool paused) {
  if (!target) return;
  for (auto& entry : updates_) {
    // The first registration wins: a second call changes neither priority nor function.
    if (!entry.dead && entry.target == target) return;
  }
  for (auto& entry : pendingUpdates_) {
    if (!entry.dead && entry.target == target) return;
  }
  paused = paused || isTargetPaused(target);
  Update entry{target, priority, std::move(update), paused};
  if (ticking_) {
    pendingUpdates_.push_back(std::move(entry));  // merged after the tick
  } else {
    insertUpdate(std::move(entry));
  }
}

void Scheduler::insertUpdate(Update entry) {
  // Stable insertion by priority keeps equal priorities in registration order.
  auto at = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                             [](int p, const Update& u) { return p < u.priority; });
  // With priorities 0, 0, 5, a new 0 goes in at index 2.
  updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleSelector(SelectorFloat selector, RefCounted* target) {
  for (auto& timer : timers_)
    if (timer.target == target && timer.selector == selector) timer.dead = true;
  compact();
}

void Scheduler::unscheduleUpdate(RefCounted* target) {
  for (auto& entry : updates_)
    if (entry.target == target) entry.dead = true;
  for (auto& entry : pendingUpdates_)
    if (entry.target == target) entry.dead = true;
  compact();
}

void Scheduler::unscheduleAllForTarget(RefCounted* target) {
  for (auto& timer : timers_)
    if (timer.target == target) timer.dead = true;
  for (auto& entry : updates_)
    if (entry.target == target) entry.dead = true;
  for (auto& entry : pendingUpdates_)
    if (entry.target == target) entry.dead = true;
  // Forgets the pause as well, or a new object at the same address would start paused.
  pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
  compact();
}

void Scheduler::unscheduleAll() {
  for (auto& timer : timers_) timer.dead = true;
  for (auto& entry : updates_) entry.dead = true;
  for (auto& entry : pendingUpdates_) entry.dead = true;
  pausedTargets_.clear();
  compact();
}

bool Scheduler::isScheduled(SelectorFloat selector, RefCounted* target) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const Timer& t) { return !t.dead && t.target == target && t.selector == selector; });
}

void Scheduler::pauseTarget(RefCounted* target) {
  // Recorded even when the target has no callbacks yet, for those scheduled later.
  if (!isTargetPaused(target)) pausedTargets_.push_back(target);
  for (auto& timer : timers_)
    if (timer.target == target) timer.paused = true;
  for (auto& entry : updates_)
    if (entry.target == target) entry.paused = true;
  for (auto& entry : pendingUpdates_)
    if (entry.target == target) entry.paused = true;
}

// Also starts callbacks that were scheduled with paused set to true.
void Scheduler::resumeTarget(RefCounted* target) {
  pausedTargets_.erase(std::remove(pausedTargets_.begin(), pausedTargets_.end(), target), pausedTargets_.end());
  for (auto& timer : timers_)
    if (timer.target == target) timer.paused = false;
  for (auto& entry : updates_)
    if (entry.target == target) entry.paused = false;
  for (auto& entry : pendingUpdates_)
    if (entry.target == target) entry.paused = false;
}

bool Scheduler::isTargetPaused(RefCounted* target) const {
  return std::find(pausedTargets_.begin(), pausedTargets_.end(), target) != pausedTargets_.end();
}

// Pending updates need no sweep here: they exist only during a tick, and the merge at its end
// drops the dead ones.
void Scheduler::compact() {
  if (ticking_) return;  // entries are only erased between ticks, so indices stay valid while ticking
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.dead; }),
                 updates_.end());
}

void Scheduler::update(float dt) {
  dt *= timeScale_;
  // A callback may call update() again; only the outermost call merges and erases, since the outer
  // loops still hold indices.
  bool outer = !ticking_;
  ticking_ = true;

  // Indices stay valid: nothing is erased while ticking, new updates wait in pendingUpdates_ and
  // timers added during the tick lie past `count` and first run on the next tick.
  for (size_t i = 0; i < updates_.size(); ++i) {
    if (updates_[i].dead || updates_[i].paused) continue;
    auto call = updates_[i].call;  // a copy: the vector may grow while the callback runs
    call(dt);
  }
  size_t count = timers_.size();
  for (size_t i = 0; i < count && i < timers_.size(); ++i) {
    Timer* timer = &timers_[i];
    if (timer->dead || timer->paused) continue;
    timer->elapsed += dt;
    // The delay replaces the interval for the first run only, and only when it is positive.
    float due = (timer->timesRun == 0 && timer->delay > 0) ? timer->delay : timer->interval;
    if (timer->elapsed + 1e-6f < due) continue;
    float elapsed = timer->elapsed;
    // The excess is not carried over: with interval 0.5 and steps of 0.2, the callback runs at
    // 0.6, receives 0.6 and counts from 0 again. A long step causes one call, not several.
    timer->elapsed = 0;
    ++timer->timesRun;
    // The first run is not a repeat, so repeat = 2 gives three runs.
    bool last = timer->repeat != kRepeatForever && timer->timesRun > timer->repeat;
    if (last) timer->dead = true;
    // Copied out because the callback may schedule a timer and reallocate the vector, leaving
    // `timer` dangling.
    RefCounted* target = timer->target;
    SelectorFloat selector = timer->selector;
    (target->*selector)(elapsed);
  }
  if (outer) {
    // Cleared before compact(), which does nothing while ticking.
    ticking_ = false;
    std::vector<Update> pending;
    pending.swap(pendingUpdates_);
    for (auto& entry : pending)
      if (!entry.dead) insertUpdate(std::move(entry));
    compact();
  }
}
