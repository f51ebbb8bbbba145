#pragma once
#include <functional>
#include <limits>
#include <vector>

#include "RefCounted.h"

/// Runs callbacks every frame, at an interval, or once after a delay.
///
/// Callbacks may schedule and unschedule (themselves or others) while the scheduler ticks: a
/// callback added during a tick first runs on the next tick, one removed during a tick never runs
/// again. Targets are not retained; an owner removes its callbacks before it goes away.
class Scheduler {
 public:
  static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

  /// Calls target->*selector(elapsed) every `interval` seconds (0: every frame), first after
  /// `delay`, then `repeat` more times (kRepeatForever: until removed). Scheduling the same
  /// target and selector again only changes the interval.
  void scheduleSelector(SelectorFloat selector, RefCounted* target, float interval, unsigned repeat = kRepeatForever,
                        float delay = 0.0f, bool paused = false);
  /// Calls the function every frame, in ascending priority order (lower first), keyed by target.
  void scheduleUpdate(RefCounted* target, int priority, std::function<void(float)> update, bool paused = false);
  void unscheduleSelector(SelectorFloat selector, RefCounted* target);
  void unscheduleUpdate(RefCounted* target);
  /// Removes every callback of the target.
  void unscheduleAllForTarget(RefCounted* target);
  void unscheduleAll();
  bool isScheduled(SelectorFloat selector, RefCounted* target) const;

  void pauseTarget(RefCounted* target);
  void resumeTarget(RefCounted* target);
  bool isTargetPaused(RefCounted* target) const;

  /// Multiplies every delta handed to callbacks (1 by default).
  void setTimeScale(float scale) { timeScale_ = scale; }
  /// Advances every callback by dt seconds.
  void update(float dt);

 private:
  struct Timer {
    RefCounted* target;
    SelectorFloat selector;
    float interval;
    unsigned repeat;
    float delay;
    float elapsed = 0;
    unsigned timesRun = 0;
    bool paused;
    bool dead = false;
  };
  struct Update {
    RefCounted* target;
    int priority;
    std::function<void(float)> call;
    bool paused;
    bool dead = false;
  };
  void compact();
  void insertUpdate(Update entry);

  std::vector<Timer> timers_;
  std::vector<Update> updates_;
  std::vector<Update> pendingUpdates_;
  std::vector<RefCounted*> pausedTargets_;
  bool ticking_ = false;
  float timeScale_ = 1.0f;
};
