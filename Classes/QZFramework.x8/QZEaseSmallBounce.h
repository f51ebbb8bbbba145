#pragma once
// The small-bounce eases: one arc up to the end, then two small bounces (down to 0.9375 and to
// 0.984375). Gentler than the engine's bounce, and never above the end value.
#include "ActionEase.h"

/// The base: passes the progress unchanged; bounceTime is the curve the subclasses use.
class QZEaseSmallBounce : public ActionEase {
 public:
  /// Wraps the action (retained); null (logged) when it is null.
  static QZEaseSmallBounce* create(ActionInterval* action);
  /// The curve: 0 → 0, an arc to 1 at t = 8/11, dips to 0.9375 at 9/11 and 0.984375 at 21/22,
  /// 1 at 10/11 and at 1.
  virtual float bounceTime(float t) const;
  /// An ease of the same class around a copy of the inner action.
  QZEaseSmallBounce* copy() const override;

 protected:
  QZEaseSmallBounce() = default;
};

/// Bounces at the start: passes 1 − bounceTime(1 − t).
class QZEaseSmallBounceIn : public QZEaseSmallBounce {
 public:
  static QZEaseSmallBounceIn* create(ActionInterval* action);
  void update(float t) override;
  QZEaseSmallBounceIn* copy() const override;

 protected:
  QZEaseSmallBounceIn() = default;
};

/// Bounces at the end: passes bounceTime(t).
class QZEaseSmallBounceOut : public QZEaseSmallBounce {
 public:
  static QZEaseSmallBounceOut* create(ActionInterval* action);
  void update(float t) override;
  QZEaseSmallBounceOut* copy() const override;

 protected:
  QZEaseSmallBounceOut() = default;
};
