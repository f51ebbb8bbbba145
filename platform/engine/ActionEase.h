#pragma once
// Eases: interval actions that wrap another interval action and reshape its progress with a
// curve (Robert Penner's easing equations). Every curve maps 0 to 0 and 1 to exactly 1, so an
// eased action ends exactly where the plain one does; in between some curves leave 0…1
// (back, elastic) and the inner action then overshoots.
#include "ActionInterval.h"
#include "Autoreleased.h"

/// The base of eases. Retains the inner action; the ease has the inner action's duration, starts
/// and stops it with itself, and passes it the reshaped progress. Subclasses override update(t)
/// (this base passes t unchanged) and copy().
class ActionEase : public ActionInterval {
 public:
  ActionInterval* getInnerAction() const { return inner_.get(); }
  void startWithTarget(Node* target) override;
  void stop() override;
  /// Passes t unchanged to the inner action.
  void update(float t) override;
  ActionEase* copy() const override = 0;

 protected:
  ActionEase() = default;
  /// Wraps the action (retained) and takes its duration; false (logged) when it is null.
  bool initWithAction(ActionInterval* action);
  /// Finishes a factory: initialises the new ease around the action and autoreleases it, or
  /// deletes it and returns null when the action is null.
  template <class E>
  static E* wrap(E* ease, ActionInterval* action) {
    return initAutoreleased(ease, [&](auto& made) { return made.initWithAction(action); });
  }

  RefPtr<ActionInterval> inner_;
};

/// An ease with a rate (the power of the curve).
class EaseRateAction : public ActionEase {
 public:
  float getRate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }

 protected:
  EaseRateAction() = default;
  float rate_ = 2.0f;
};

/// t^rate: starts slowly.
class EaseIn : public EaseRateAction {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  void update(float t) override;
  EaseIn* copy() const override;
  /// An EaseOut of the same rate around the reversed action.
  ActionInterval* reverse() const override;

 protected:
  EaseIn() = default;
};

/// t^(1/rate): ends slowly.
class EaseOut : public EaseRateAction {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  void update(float t) override;
  EaseOut* copy() const override;
  /// An EaseIn of the same rate around the reversed action.
  ActionInterval* reverse() const override;

 protected:
  EaseOut() = default;
};

/// The rate curve in the first half, its mirror in the second.
class EaseInOut : public EaseRateAction {
 public:
  static EaseInOut* create(ActionInterval* action, float rate);
  void update(float t) override;
  EaseInOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseInOut() = default;
};

/// Quarter sine wave, starting slowly.
class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* action);
  void update(float t) override;
  EaseSineIn* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseSineIn() = default;
};

/// Quarter sine wave, ending slowly.
class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* action);
  void update(float t) override;
  EaseSineOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseSineOut() = default;
};

/// Half sine wave: slow at both ends.
class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* action);
  void update(float t) override;
  EaseSineInOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseSineInOut() = default;
};

/// 2^(10(t-1)): almost still, then fast.
class EaseExponentialIn : public ActionEase {
 public:
  static EaseExponentialIn* create(ActionInterval* action);
  void update(float t) override;
  EaseExponentialIn* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseExponentialIn() = default;
};

/// 1 - 2^(-10t): fast, then almost still.
class EaseExponentialOut : public ActionEase {
 public:
  static EaseExponentialOut* create(ActionInterval* action);
  void update(float t) override;
  EaseExponentialOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseExponentialOut() = default;
};

/// Exponential in the first half, its mirror in the second.
class EaseExponentialInOut : public ActionEase {
 public:
  static EaseExponentialInOut* create(ActionInterval* action);
  void update(float t) override;
  EaseExponentialInOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseExponentialInOut() = default;
};

/// Backs up a little (below 0) before going forward.
class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(ActionInterval* action);
  void update(float t) override;
  EaseBackIn* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseBackIn() = default;
};

/// Overshoots a little (above 1) and comes back.
class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* action);
  void update(float t) override;
  EaseBackOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseBackOut() = default;
};

/// Backs up at the start and overshoots at the end.
class EaseBackInOut : public ActionEase {
 public:
  static EaseBackInOut* create(ActionInterval* action);
  void update(float t) override;
  EaseBackInOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseBackInOut() = default;
};

/// The base of the bounce eases.
class EaseBounce : public ActionEase {
 public:
  /// The bounce-out curve: one arc up to 1 at t = 1/2.75, then three bounces of falling height
  /// (0.75, 0.9375, 0.984375), ending at exactly 1.
  static float bounceTime(float t);

 protected:
  EaseBounce() = default;
};

/// Bounces at the start (the bounce curve played backwards).
class EaseBounceIn : public EaseBounce {
 public:
  static EaseBounceIn* create(ActionInterval* action);
  void update(float t) override;
  EaseBounceIn* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseBounceIn() = default;
};

/// Bounces at the end, like a dropped ball.
class EaseBounceOut : public EaseBounce {
 public:
  static EaseBounceOut* create(ActionInterval* action);
  void update(float t) override;
  EaseBounceOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseBounceOut() = default;
};

/// Bounces at both ends.
class EaseBounceInOut : public EaseBounce {
 public:
  static EaseBounceInOut* create(ActionInterval* action);
  void update(float t) override;
  EaseBounceInOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseBounceInOut() = default;
};

/// The base of the elastic eases: a decaying sine wave of a period (0.3 by default).
class EaseElastic : public ActionEase {
 public:
  static constexpr float kDefaultPeriod = 0.3f;
  float getPeriod() const { return period_; }
  void setPeriod(float period) { period_ = period; }

 protected:
  EaseElastic() = default;
  float period_ = kDefaultPeriod;
};

/// Swings with growing amplitude before going.
class EaseElasticIn : public EaseElastic {
 public:
  static EaseElasticIn* create(ActionInterval* action, float period = kDefaultPeriod);
  void update(float t) override;
  EaseElasticIn* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseElasticIn() = default;
};

/// Shoots past the end and swings into place.
class EaseElasticOut : public EaseElastic {
 public:
  static EaseElasticOut* create(ActionInterval* action, float period = kDefaultPeriod);
  void update(float t) override;
  EaseElasticOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseElasticOut() = default;
};

/// Elastic at both ends.
class EaseElasticInOut : public EaseElastic {
 public:
  static EaseElasticInOut* create(ActionInterval* action, float period = kDefaultPeriod);
  void update(float t) override;
  EaseElasticInOut* copy() const override;
  ActionInterval* reverse() const override;

 protected:
  EaseElasticInOut() = default;
};
