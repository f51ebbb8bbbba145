#include "QZEaseSmallBounce.h"

namespace {

// The ends are passed exactly, as the engine's eases do, so an eased action ends on its target
// value whatever the rounding of the curve near 1.
bool isEnd(float t) { return t == 0.0f || t == 1.0f; }

}  // namespace

QZEaseSmallBounce* QZEaseSmallBounce::create(ActionInterval* action) { return wrap(new QZEaseSmallBounce(), action); }

float QZEaseSmallBounce::bounceTime(float t) const {
  // The breaks 8/11 and 10/11 are compared in double precision; the centres of the two bounces
  // are 9/11 and 21/22 in single precision.
  if (t < 0.7272727272727273) return 1.890625f * t * t;
  if (t < 0.9090909090909091) {
    t -= 0.8181818f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 0.95454544f;
  return 7.5625f * t * t + 0.984375f;
}

QZEaseSmallBounce* QZEaseSmallBounce::copy() const { return create(inner_->copy()); }

QZEaseSmallBounceIn* QZEaseSmallBounceIn::create(ActionInterval* action) {
  return wrap(new QZEaseSmallBounceIn(), action);
}

void QZEaseSmallBounceIn::update(float t) { inner_->update(isEnd(t) ? t : 1.0f - bounceTime(1.0f - t)); }

QZEaseSmallBounceIn* QZEaseSmallBounceIn::copy() const { return create(inner_->copy()); }

QZEaseSmallBounceOut* QZEaseSmallBounceOut::create(ActionInterval* action) {
  return wrap(new QZEaseSmallBounceOut(), action);
}

void QZEaseSmallBounceOut::update(float t) { inner_->update(isEnd(t) ? t : bounceTime(t)); }

QZEaseSmallBounceOut* QZEaseSmallBounceOut::copy() const { return create(inner_->copy()); }
