/*
 * Turns linear progress into curved progress and hands it to a wrapped action. The free functions
 * hold the curves, and each ease's update() puts t through one of them before calling the inner
 * action's update(). Factories set the parameters first and then go through wrap(), so an ease
 * that reaches a caller has an inner action, and the methods use inner_ without a null check.
 * Copies and reverses are built by the same factories around a copied or reversed inner action.
 */
#include "ActionEase.h"

#include <cmath>
#include <numbers>

#include "Log.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBackOvershoot = 1.70158f;  // a 10 % overshoot
// The in-out curve halves its height, so it needs a larger constant (about 2.595) for the same
// overshoot: the full curve dips by about 0.2, and half of that is 10 %.
constexpr float kBackInOutOvershoot = kBackOvershoot * 1.525f;

// Exact comparison is intended: only the precise ends bypass a curve, whose formula may miss them
// through rounding or by design.
bool isEnd(float t) { return t == 0.0f || t == 1.0f; }

// A power that keeps the sign, so that a progress below 0 (from an overshooting outer ease)
// gives a number rather than NaN.
float signedPow(float t, float power) { return t < 0 ? -std::pow(-t, power) : std::pow(t, power); }

float rateIn(float t, float rate) { return isEnd(t) ? t : signedPow(t, rate); }
float rateOut(float t, float rate) { return isEnd(t) ? t : signedPow(t, 1.0f / rate); }
float rateInOut(float t, float rate) {
  if (isEnd(t)) return t;
  t *= 2;
  // With rate 2, t = 0.25 doubles to 0.5 and gives 0.125; t = 0.75 doubles to 1.5 and gives 1 -
  // 0.125 = 0.875.
  return t < 1 ? 0.5f * signedPow(t, rate) : 1.0f - 0.5f * signedPow(2.0f - t, rate);
}

float sineIn(float t) { return isEnd(t) ? t : 1.0f - std::cos(t * kPi / 2); }
float sineOut(float t) { return isEnd(t) ? t : std::sin(t * kPi / 2); }
float sineInOut(float t) { return isEnd(t) ? t : -0.5f * (std::cos(kPi * t) - 1.0f); }

// Without the end check, t = 0 would give 2^-10, about 0.001, and the action would not start from
// its exact beginning.
float exponentialIn(float t) { return isEnd(t) ? t : std::exp2(10.0f * (t - 1.0f)); }
float exponentialOut(float t) { return isEnd(t) ? t : 1.0f - std::exp2(-10.0f * t); }
float exponentialInOut(float t) {
  if (isEnd(t)) return t;
  t *= 2;
  // The halves meet at 0.5: t = 0.25 gives 0.5 * 2^-5 = 0.015625 and t = 0.75 gives 0.984375.
  return t < 1 ? 0.5f * std::exp2(10.0f * (t - 1.0f)) : 0.5f * (2.0f - std::exp2(-10.0f * (t - 1.0f)));
}

float backIn(float t) {
  if (isEnd(t)) return t;
  const float s = kBackOvershoot;
  // Negative while t is below s / (s + 1), about 0.63; t = 0.5 gives about -0.088.
  return t * t * ((s + 1) * t - s);
}
float backOut(float t) {
  if (isEnd(t)) return t;
  const float s = kBackOvershoot;
  // Moves the end of the curve to 0, so that the cubic is backIn() turned about the centre: t =
  // 0.5 gives about 1.088.
  t -= 1;
  return t * t * ((s + 1) * t + s) + 1;
}
float backInOut(float t) {
  if (isEnd(t)) return t;
  const float s = kBackInOutOvershoot;
  t *= 2;
  if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
  // The second half now runs from -1 to 0; at -1 the result is 0.5, where the first half stops.
  t -= 2;
  return 0.5f * (t * t * ((s + 1) * t + s) + 2);
}

float bounceIn(float t) { return isEnd(t) ? t : 1.0f - EaseBounce::bounceTime(1.0f - t); }
float bounceOut(float t) { return EaseBounce::bounceTime(t); }
float bounceInOut(float t) {
  if (isEnd(t)) return t;
  // Each half plays a whole bounce curve at double speed and half height: t = 0.25 takes
  // bounceTime(0.5) = 0.765625 and gives about 0.117.
  return t < 0.5f ? 0.5f * (1.0f - EaseBounce::bounceTime(1.0f - 2.0f * t))
                  : 0.5f * EaseBounce::bounceTime(2.0f * t - 1.0f) + 0.5f;
}

// The elastic curves shift the sine by a quarter period so that it passes through the ends.
float elasticIn(float t, float period) {
  if (isEnd(t)) return t;
  const float s = period / 4;
  t -= 1;
  // As t nears 0 the sine nears sin(-pi/2) = -1, so the leading minus brings the curve to 1.
  return -std::exp2(10.0f * t) * std::sin((t - s) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
  if (isEnd(t)) return t;
  const float s = period / 4;
  return std::exp2(-10.0f * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticInOut(float t, float period) {
  if (isEnd(t)) return t;
  const float s = period / 4;
  // Progress now runs from -1 to 1, and both branches give 0.5 at the middle: -0.5 * -1 and 0.5 *
  // -1 + 1.
  t = t * 2 - 1;
  if (t < 0) return -0.5f * std::exp2(10.0f * t) * std::sin((t - s) * 2 * kPi / period);
  return 0.5f * std::exp2(-10.0f * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}

// The curves divide by the period, so zero and negative values are replaced; NaN fails the
// comparison and is replaced too.
float validPeriod(float period) {
  if (period > 0) return period;
  logMessage(LogLevel::Warning, "actions", "elastic ease: period %f is not positive; using %g", period,
             EaseElastic::kDefaultPeriod);
  return EaseElastic::kDefaultPeriod;
}

}  // namespace

// ActionEase

bool ActionEase::initWithAction(ActionInterval* action) {
  if (!action) {
    logMessage(LogLevel::Error, "actions", "ease: the inner action is null");
    return false;
  }
  inner_ = action;
  initWithDuration(action->getDuration());
  return true;
}

// Restarting the ease also restarts the inner action, which therefore begins afresh on every run.
void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

// The inner action is stopped while the ease is still bound; the base call then clears the ease's
// own target.
void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(t); }

// Reverses wrap the reversed inner action, or give null when it has none.
#define EASE_REVERSE(Class, Reversed, ...)                                             \
  ActionInterval* Class::reverse() const {                                             \
    ActionInterval* reversed = inner_->reverse();                                      \
    return reversed ? Reversed::create(reversed __VA_OPT__(, ) __VA_ARGS__) : nullptr; \
  }

// Rate eases

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
  // The rate is stored before wrap(), because wrap() deletes the ease when the action is null.
  auto* ease = new EaseIn();
  ease->rate_ = rate;
  return wrap(ease, action);
}
void EaseIn::update(float t) { inner_->update(rateIn(t, rate_)); }
// The inner action is copied too, so the copy and this ease can run on different nodes without
// sharing progress.
EaseIn* EaseIn::copy() const { return create(inner_->copy(), rate_); }
EASE_REVERSE(EaseIn, EaseOut, rate_)

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
  auto* ease = new EaseOut();
  ease->rate_ = rate;
  return wrap(ease, action);
}
void EaseOut::update(float t) { inner_->update(rateOut(t, rate_)); }
EaseOut* EaseOut::copy() const { return create(inner_->copy(), rate_); }
EASE_REVERSE(EaseOut, EaseIn, rate_)

EaseInOut* EaseInOut::create(ActionInterval* action, float rate) {
  auto* ease = new EaseInOut();
  ease->rate_ = rate;
  return wrap(ease, action);
}
void EaseInOut::update(float t) { inner_->update(rateInOut(t, rate_)); }
EaseInOut* EaseInOut::copy() const { return create(inner_->copy(), rate_); }
// The curve is symmetric about its centre, so the same ease around the reversed action retraces
// the path.
EASE_REVERSE(EaseInOut, EaseInOut, rate_)

// Eases without parameters

// NOLINTBEGIN(bugprone-macro-parentheses): Class and curve are names, not expressions.
#define PLAIN_EASE(Class, curve, Reversed)                                           \
  Class* Class::create(ActionInterval* action) { return wrap(new Class(), action); } \
  void Class::update(float t) { inner_->update(curve(t)); }                          \
  Class* Class::copy() const { return create(inner_->copy()); }                      \
  EASE_REVERSE(Class, Reversed)

PLAIN_EASE(EaseSineIn, sineIn, EaseSineOut)
PLAIN_EASE(EaseSineOut, sineOut, EaseSineIn)
PLAIN_EASE(EaseSineInOut, sineInOut, EaseSineInOut)
PLAIN_EASE(EaseExponentialIn, exponentialIn, EaseExponentialOut)
PLAIN_EASE(EaseExponentialOut, exponentialOut, EaseExponentialIn)
PLAIN_EASE(EaseExponentialInOut, exponentialInOut, EaseExponentialInOut)
PLAIN_EASE(EaseBackIn, backIn, EaseBackOut)
PLAIN_EASE(EaseBackOut, backOut, EaseBackIn)
PLAIN_EASE(EaseBackInOut, backInOut, EaseBackInOut)
PLAIN_EASE(EaseBounceIn, bounceIn, EaseBounceOut)
PLAIN_EASE(EaseBounceOut, bounceOut, EaseBounceIn)
PLAIN_EASE(EaseBounceInOut, bounceInOut, EaseBounceInOut)

// Bounce

float EaseBounce::bounceTime(float t) {
  if (isEnd(t)) return t;
  // 7.5625 is 2.75 squared, so this arc reaches exactly 1 at t = 1/2.75.
  if (t < 1 / 2.75f) return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    // Shifts t to the middle of the bounce, where the curve is lowest at 0.75. At the edges the
    // shifted t is 0.5/2.75 either way, which adds 0.25 and meets the neighbouring arcs at 1.
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  // The last bounce is 0.125/2.75 wide on each side: 0.015625 + 0.984375 = 1 at its edges.
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

// Elastic

#define ELASTIC_EASE(Class, curve, Reversed)                             \
  Class* Class::create(ActionInterval* action, float period) {           \
    auto* ease = new Class();                                            \
    ease->period_ = validPeriod(period);                                 \
    return wrap(ease, action);                                           \
  }                                                                      \
  void Class::update(float t) { inner_->update(curve(t, period_)); }     \
  Class* Class::copy() const { return create(inner_->copy(), period_); } \
  EASE_REVERSE(Class, Reversed, period_)

// Copies and reverses keep the period, and pass it through validPeriod() again in create().
ELASTIC_EASE(EaseElasticIn, elasticIn, EaseElasticOut)
ELASTIC_EASE(EaseElasticOut, elasticOut, EaseElasticIn)
ELASTIC_EASE(EaseElasticInOut, elasticInOut, EaseElasticInOut)
// NOLINTEND(bugprone-macro-parentheses)
