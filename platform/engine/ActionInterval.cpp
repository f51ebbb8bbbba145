/*
 * Turns frame time into motion of a node. A start call binds the target and captures the node's
 * current values, step() adds up time and converts it to a progress t, and update(t) computes each
 * value from the captured start rather than from the last frame. The combining actions sit on the
 * same path: Sequence, Spawn and Repeat map their own t to a local progress for each part, while
 * RepeatForever passes raw time to its inner action. They also see that parts are started, brought
 * to update(1) and stopped in that order, and they leave their loops when a part's call has
 * interrupted the run. Copies and reverses are built from settings alone, so they carry no running
 * state.
 */
#include "ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "Autoreleased.h"
#include "Log.h"
#include "Node.h"

namespace {

// Straight interpolation that lands exactly on the end value at t = 1.
float lerp(float from, float to, float t) { return t == 1.0f ? to : from + (to - from) * t; }
Point lerp(Point from, Point to, float t) { return t == 1.0f ? to : from + (to - from) * t; }

// Rounds to the nearest integer before clamping, so 127.5 becomes 128, 270.5 becomes 255 and -3
// becomes 0. Without the clamp the cast would wrap such values round to an unrelated byte.
uint8_t clampByte(float value) { return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L)); }

// Works in float because to - from can be negative and an overshooting t can leave the byte range:
// from 100 to 255 at t = 1.1 is 270.5, which is kept at 255.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
  return t == 1.0f ? to : clampByte(static_cast<float>(from) + (static_cast<float>(to) - from) * t);
}

// Cubic Bernstein form for one coordinate: a is the start, d the end, b and c the control values.
// The weights add up to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8, so 0, 0, 100, 100 gives 50.
float bezierAt(float a, float b, float c, float d, float t) {
  const float u = 1.0f - t;
  return u * u * u * a + 3.0f * u * u * t * b + 3.0f * u * t * t * c + t * t * t * d;
}

// The largest float below 1: the progress of an action that has not reached its end yet.
constexpr float kAlmostOne = 0.99999994f;

// A repeat-forever of very short runs stops catching up after this many runs in one frame.
constexpr int kMaxRestartsPerStep = 1000;

}  // namespace

// ActionInterval

double ActionInterval::timeTolerance(double duration) { return std::min(1e-5, duration * 1e-4); }

// Actions that go to a fixed value, such as MoveTo, inherit this version. Sequence, Spawn, Repeat
// and RepeatForever test for the null and give up their own reverse as well.
ActionInterval* ActionInterval::reverse() const {
  logMessage(LogLevel::Warning, "actions", "reverse: this action has no reverse");
  return nullptr;
}

void ActionInterval::initWithDuration(float seconds) {
  // Written as a negated comparison because NaN fails every comparison: seconds < 0 would let it
  // through and it would then spoil every progress value.
  if (!(seconds >= 0)) {
    logMessage(LogLevel::Warning, "actions", "duration %f is not a non-negative number; using 0", seconds);
    seconds = 0;
  }
  duration_ = seconds;
}

// Overrides call this first and then read their start values from the node. Reading at start
// rather than at creation lets an action in a sequence begin from wherever the earlier parts left
// the node.
void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
}

// Exactly 1 is passed only when the action is done, because the updates treat t == 1 as the end.
// The ratio is a double, and one just below 1 could round up to 1.0f, hence the cap at kAlmostOne.
// A zero duration is done at once, so the division by it is never reached.
void ActionInterval::step(float dt) {
  elapsed_ += dt;
  float t = 1.0f;
  if (!isDone()) t = std::clamp(static_cast<float>(elapsed_ / duration_), 0.0f, kAlmostOne);
  update(t);
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_ - timeTolerance(duration_); }

// DelayTime

DelayTime* DelayTime::create(float duration) {
  auto* action = new DelayTime();
  action->initWithDuration(duration);
  return autoreleased(action);
}
DelayTime* DelayTime::copy() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return copy(); }

// Fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* action = new FadeTo();
  action->initWithDuration(duration);
  action->to_ = opacity;
  return autoreleased(action);
}

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // With a null target the previous from_ stays, which does no harm because update() does nothing
  // without a target.
  if (target) from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

// Passes on the settings but not from_, so the copy reads its own start value when it is started.
FadeTo* FadeTo::copy() const { return create(duration_, to_); }

FadeIn* FadeIn::create(float duration) {
  auto* action = new FadeIn();
  action->initWithDuration(duration);
  action->to_ = 255;
  return autoreleased(action);
}
FadeIn* FadeIn::copy() const { return create(duration_); }
// The reverse goes to 0, not back to the opacity this fade began from: a FadeIn started at 100 and
// then reversed ends at 0.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
  auto* action = new FadeOut();
  action->initWithDuration(duration);
  action->to_ = 0;
  return autoreleased(action);
}
FadeOut* FadeOut::copy() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// Moves

MoveTo* MoveTo::create(float duration, Point position) {
  auto* action = new MoveTo();
  action->initWithDuration(duration);
  action->end_ = position;
  return autoreleased(action);
}

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (target_) target_->setPosition(lerp(start_, end_, t));
}

MoveTo* MoveTo::copy() const { return create(duration_, end_); }

MoveBy* MoveBy::create(float duration, Point delta) {
  auto* action = new MoveBy();
  action->initWithDuration(duration);
  action->delta_ = delta;
  return autoreleased(action);
}

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Both begin equal to the position, so the first update sees only movement made after this
  // point.
  if (target) start_ = previous_ = target->getPosition();
}

// Any difference between the node's position and previous_ is movement by others, and it is
// shifted into start_. With start 0 and delta 100, t = 0.25 puts x at 25; if game code then moves
// it to 35, the update at 0.5 raises start_ to 10 and sets 60.
void MoveBy::update(float t) {
  if (!target_) return;
  // Keep whatever moved the node since the last update.
  start_ = start_ + (target_->getPosition() - previous_);
  Point p = t == 1.0f ? start_ + delta_ : start_ + delta_ * t;
  target_->setPosition(p);
  // Must hold the position just set; otherwise the next update would take this action's own
  // movement for someone else's and add it twice.
  previous_ = p;
}

MoveBy* MoveBy::copy() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

// Scales

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* action = new ScaleTo();
  action->initWithDuration(duration);
  action->endX_ = scaleX;
  action->endY_ = scaleY;
  return autoreleased(action);
}

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScaleX(lerp(startX_, endX_, t));
  target_->setScaleY(lerp(startY_, endY_, t));
}

ScaleTo* ScaleTo::copy() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* action = new ScaleBy();
  action->initWithDuration(duration);
  action->byX_ = scaleX;
  action->byY_ = scaleY;
  return autoreleased(action);
}

// The base call has to come first, since it reads the start scales that the end scales are derived
// from: a scale of 2 with factor 1.5 ends at 3. ScaleTo::update() then does the rest.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

// Copies the factors, not endX_ and endY_, which depend on the node of the current run.
ScaleBy* ScaleBy::copy() const { return create(duration_, byX_, byY_); }

ScaleBy* ScaleBy::reverse() const {
  // The inverse of 0 would be infinite, and a node scaled to 0 keeps nothing from which the old
  // scale could be regained.
  if (byX_ == 0 || byY_ == 0) {
    logMessage(LogLevel::Warning, "actions", "ScaleBy: a scale by 0 has no reverse");
    return nullptr;
  }
  return create(duration_, 1.0f / byX_, 1.0f / byY_);
}

// Rotations

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* action = new RotateTo();
  action->initWithDuration(duration);
  action->end_ = degrees;
  return autoreleased(action);
}

// fmod keeps the sign of its first operand, so diff_ lies strictly between -360 and 360 and one
// correction by a full turn is enough. From 350 to 10 the difference is -340, which becomes +20. A
// difference of exactly 180 or -180 keeps its direction.
void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  start_ = std::fmod(target->getRotation(), 360.0f);
  diff_ = std::fmod(end_ - start_, 360.0f);
  if (diff_ > 180.0f) diff_ -= 360.0f;
  if (diff_ < -180.0f) diff_ += 360.0f;
}

void RotateTo::update(float t) {
  // The running angle may end a full turn away from end_: going from 350 to 10 it climbs towards
  // 370, and the last update sets 10, which looks the same.
  if (target_) target_->setRotation(t == 1.0f ? end_ : start_ + diff_ * t);
}

RotateTo* RotateTo::copy() const { return create(duration_, end_); }

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* action = new RotateBy();
  action->initWithDuration(duration);
  action->delta_ = degrees;
  return autoreleased(action);
}

// The start angle is not reduced to one turn, so a delta of 720 really makes two turns. Unlike
// MoveBy, update() sets the angle from start_ alone and so replaces a rotation set by others
// during the run.
void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(t == 1.0f ? start_ + delta_ : start_ + delta_ * t);
}

RotateBy* RotateBy::copy() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

// Blink

Blink* Blink::create(float duration, unsigned times) {
  auto* action = new Blink();
  action->initWithDuration(duration);
  action->times_ = times;
  return autoreleased(action);
}

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (!target_) return;
  // Comes before the test for zero blinks, so the visibility from the start is put back in every
  // case.
  if (t == 1.0f) {
    target_->setVisible(originalVisible_);
    return;
  }
  if (times_ == 0) return;
  // Each blink is a slice of the progress: hidden in its first half, shown in its second.
  const float slice = 1.0f / static_cast<float>(times_);
  // With two blinks a slice is 0.5: t = 0.2 is hidden, 0.3 is shown and 0.6 is hidden again. This
  // holds for a node that started hidden too; it is shown in the second halves and hidden again at
  // the end.
  target_->setVisible(std::fmod(t, slice) > slice / 2);
}

Blink* Blink::copy() const { return create(duration_, times_); }
Blink* Blink::reverse() const { return copy(); }

// Bézier curves

BezierBy* BezierBy::create(float duration, const BezierConfig& config) {
  auto* action = new BezierBy();
  action->initWithDuration(duration);
  action->config_ = config;
  return autoreleased(action);
}

void BezierBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = previous_ = target->getPosition();
}

// Carries over foreign movement through start_ and previous_ as MoveBy does. The curve is
// evaluated from 0 because its points are offsets, and start_ is added afterwards.
void BezierBy::update(float t) {
  if (!target_) return;
  start_ = start_ + (target_->getPosition() - previous_);
  const BezierConfig& c = config_;
  Point p = t == 1.0f ? start_ + c.endPosition
                      : start_ + Point(bezierAt(0, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                                       bezierAt(0, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t));
  target_->setPosition(p);
  previous_ = p;
}

BezierBy* BezierBy::copy() const { return create(duration_, config_); }

BezierBy* BezierBy::reverse() const {
  // Seen from the end point, the curve runs through the control points in the other order.
  BezierConfig r;
  // Offsets must now count from the old end. In one coordinate, control points 10 and 30 with end
  // 100 become -70 and -90 with end -100.
  r.controlPoint1 = config_.controlPoint2 - config_.endPosition;
  r.controlPoint2 = config_.controlPoint1 - config_.endPosition;
  r.endPosition = -config_.endPosition;
  return create(duration_, r);
}

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  auto* action = new BezierTo();
  action->initWithDuration(duration);
  action->config_ = config;
  return autoreleased(action);
}

void BezierTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getPosition();
}

// The points are absolute, so the captured start serves as the first curve point, and a position
// set by others during the run is replaced.
void BezierTo::update(float t) {
  if (!target_) return;
  const BezierConfig& c = config_;
  Point p = t == 1.0f ? c.endPosition
                      : Point(bezierAt(start_.x, c.controlPoint1.x, c.controlPoint2.x, c.endPosition.x, t),
                              bezierAt(start_.y, c.controlPoint1.y, c.controlPoint2.y, c.endPosition.y, t));
  target_->setPosition(p);
}

BezierTo* BezierTo::copy() const { return create(duration_, config_); }

// Tints

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  auto* action = new TintTo();
  action->initWithDuration(duration);
  action->to_ = Color3(red, green, blue);
  return autoreleased(action);
}

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor(Color3(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

TintTo* TintTo::copy() const { return create(duration_, to_.r, to_.g, to_.b); }

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
  auto* action = new TintBy();
  action->initWithDuration(duration);
  action->deltaR_ = deltaRed;
  action->deltaG_ = deltaGreen;
  action->deltaB_ = deltaBlue;
  return autoreleased(action);
}

void TintBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) from_ = target->getColor();
}

// Each value is computed from from_, never from the last clamped colour, so clamping does not
// build up over frames: 200 with a delta of 100 gives 250 at t = 0.5 and 255 at the end.
void TintBy::update(float t) {
  if (!target_) return;
  auto channel = [t](uint8_t from, int16_t delta) {
    return clampByte(static_cast<float>(from) + static_cast<float>(delta) * (t == 1.0f ? 1.0f : t));
  };
  target_->setColor(Color3(channel(from_.r, deltaR_), channel(from_.g, deltaG_), channel(from_.b, deltaB_)));
}

TintBy* TintBy::copy() const { return create(duration_, deltaR_, deltaG_, deltaB_); }

// Undoes the deltas, not the clamping: 200 raised by 100 stops at 255, and the reverse takes it to
// 155. Negating an int16_t yields an int, hence the casts.
TintBy* TintBy::reverse() const {
  return create(duration_, static_cast<int16_t>(-deltaR_), static_cast<int16_t>(-deltaG_),
                static_cast<int16_t>(-deltaB_));
}

// Jumps

JumpBy* JumpBy::create(float duration, Point delta, float height, unsigned jumps) {
  auto* action = new JumpBy();
  action->initWithDuration(duration);
  action->delta_ = delta;
  action->height_ = height;
  action->jumps_ = jumps;
  return autoreleased(action);
}

void JumpBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = previous_ = target->getPosition();
}

// The lift is part of the position stored in previous_, so the next update does not mistake it for
// movement by others.
void JumpBy::update(float t) {
  if (!target_) return;
  start_ = start_ + (target_->getPosition() - previous_);
  Point p;
  if (t == 1.0f) {
    p = start_ + delta_;
  } else {
    // Each jump is a parabola over its share of the progress, peaking at the height.
    const float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // The factor 4 makes the peak equal height_, as frac * (1 - frac) is at most 1/4. With two
    // jumps and height 50, t = 0.25 gives frac 0.5 and lift 50, and t = 0.5 is back at lift 0.
    // Zero jumps give a straight move.
    const float lift = height_ * 4.0f * frac * (1.0f - frac);
    p = start_ + Point(delta_.x * t, delta_.y * t + lift);
  }
  target_->setPosition(p);
  previous_ = p;
}

JumpBy* JumpBy::copy() const { return create(duration_, delta_, height_, jumps_); }
// The height keeps its sign, so the way back also jumps upwards.
JumpBy* JumpBy::reverse() const { return create(duration_, -delta_, height_, jumps_); }

// Sequence

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create(std::vector<FiniteTimeAction*>{first, second});
}

// A null entry is not an end marker; it makes the whole sequence fail. The object has not been
// autoreleased at that point, so it is deleted directly.
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* sequence = new Sequence();
  if (!sequence->initWithActions(actions)) {
    delete sequence;
    return nullptr;
  }
  return autoreleased(sequence);
}

// All entries are checked before any is stored. Durations of 1, 2 and 0.5 give starts of 0, 1 and
// 3 and a total of 3.5, summed in double to limit rounding over many parts. An empty list gives a
// zero duration and finishes on its first step.
bool Sequence::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  for (size_t i = 0; i < actions.size(); ++i) {
    if (!actions[i]) {
      logMessage(LogLevel::Error, "actions", "Sequence: action %zu of %zu is null", i + 1, actions.size());
      return false;
    }
  }
  double total = 0;
  for (FiniteTimeAction* action : actions) {
    actions_.emplace_back(action);
    starts_.push_back(total);
    total += action->getDuration();
  }
  initWithDuration(static_cast<float>(total));
  return true;
}

// A part still open from an earlier run is stopped first, or it would be left started without a
// matching stop. The first part is started by the first update, not here.
void Sequence::startWithTarget(Node* target) {
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

// With parts of 1 s and 2 s, t = 0.5 is time 1.5: the first part gets update(1) and stop, the
// second is started and gets (1.5 - 1) / 2 = 0.25. Calls into a part can lead back to this
// sequence, so interrupted(run) is asked before going on; after an interruption the members no
// longer belong to this loop.
void Sequence::update(float t) {
  const unsigned run = startCount_;
  const size_t n = actions_.size();
  const double time = static_cast<double>(t) * duration_;
  const double tolerance = timeTolerance(duration_);
  while (current_ < n) {
    FiniteTimeAction* part = actions_[current_].get();
    if (!currentStarted_) {
      // Set before the call, so that a stop() arriving from inside the part's start also stops
      // that part.
      currentStarted_ = true;
      part->startWithTarget(target_);
      if (interrupted(run)) return;
    }
    const double start = starts_[current_];
    const double d = part->getDuration();
    if (d > 0 && current_ + 1 == n) {
      // The last part stays open until the sequence stops, so that an ease which overshoots
      // can carry it past its end and back.
      float local = t == 1.0f ? 1.0f : static_cast<float>((time - start) / d);
      // Time can lie slightly before a later part's start, through the tolerance or an ease that
      // swings back. Ended parts are not reopened, so the current one is held at 0; only the first
      // part may receive negative progress.
      if (current_ > 0) local = std::max(local, 0.0f);
      part->update(local);
      return;
    }
    // t >= 1 ends the part whatever the rounding between the float duration and the double start
    // times.
    const bool reached = t >= 1.0f || time >= start + d - tolerance;
    if (!reached) {
      if (d > 0) {
        float local = std::min(static_cast<float>((time - start) / d), 1.0f);
        if (current_ > 0) local = std::max(local, 0.0f);
        part->update(local);
      }
      return;
    }
    part->update(1.0f);
    if (interrupted(run)) return;
    // The bookkeeping moves on before stop() is called, so a stop or restart of the sequence from
    // inside that call does not stop the same part twice.
    currentStarted_ = false;
    ++current_;
    part->stop();
    if (interrupted(run)) return;
  }
}

// This is where the last part is normally closed, since update() leaves it open. The flag is
// cleared before the call, so a nested or repeated stop() does not reach the part again.
void Sequence::stop() {
  if (currentStarted_ && current_ < actions_.size()) {
    currentStarted_ = false;
    actions_[current_]->stop();
  }
  ActionInterval::stop();
}

Sequence* Sequence::copy() const {
  std::vector<FiniteTimeAction*> parts;
  parts.reserve(actions_.size());
  for (const auto& action : actions_) parts.push_back(action->copy());
  return create(parts);
}

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> parts;
  parts.reserve(actions_.size());
  // The decrement happens in the test, so the body sees size - 1 down to 0 and an empty list is
  // skipped without wrapping the unsigned index.
  for (size_t i = actions_.size(); i-- > 0;) {
    FiniteTimeAction* reversed = actions_[i]->reverse();
    if (!reversed) {
      logMessage(LogLevel::Warning, "actions", "Sequence: part %zu has no reverse", i + 1);
      return nullptr;
    }
    parts.push_back(reversed);
  }
  return create(parts);
}

// Spawn

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
  return create(std::vector<FiniteTimeAction*>{first, second});
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  auto* spawn = new Spawn();
  if (!spawn->initWithActions(actions)) {
    delete spawn;
    return nullptr;
  }
  return autoreleased(spawn);
}

bool Spawn::initWithActions(const std::vector<FiniteTimeAction*>& actions) {
  for (size_t i = 0; i < actions.size(); ++i) {
    if (!actions[i]) {
      logMessage(LogLevel::Error, "actions", "Spawn: action %zu of %zu is null", i + 1, actions.size());
      return false;
    }
  }
  float longest = 0;
  for (FiniteTimeAction* action : actions) {
    actions_.emplace_back(action);
    longest = std::max(longest, action->getDuration());
  }
  ended_.assign(actions_.size(), true);  // nothing runs before the start
  initWithDuration(longest);
  return true;
}

// Unlike Sequence, this starts every part at once. Only parts with ended_ false are stopped
// beforehand, so neither a first start nor a restart after a stop calls stop() on idle parts.
void Spawn::startWithTarget(Node* target) {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (!ended_[i]) actions_[i]->stop();
  ActionInterval::startWithTarget(target);
  const unsigned run = startCount_;
  ended_.assign(actions_.size(), false);
  for (const auto& action : actions_) {
    action->startWithTarget(target);
    if (interrupted(run)) return;
  }
}

void Spawn::update(float t) {
  const unsigned run = startCount_;
  const double time = static_cast<double>(t) * duration_;
  const double tolerance = timeTolerance(duration_);
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (ended_[i]) continue;
    FiniteTimeAction* part = actions_[i].get();
    const double d = part->getDuration();
    // Exact float comparison works here because duration_ was taken from the longest part. Such
    // parts are not ended here but stay open until stop(). Zero-length parts fall through to the
    // next branch and end on the first update that reaches time 0.
    if (d > 0 && part->getDuration() == duration_) {
      part->update(t);  // a longest part follows the spawn's progress, overshoot included
    } else if (t >= 1.0f || time >= d - tolerance) {
      ended_[i] = true;
      part->update(1.0f);
      if (interrupted(run)) return;
      part->stop();
    } else if (d > 0) {
      part->update(static_cast<float>(time / d));
    }
    if (interrupted(run)) return;
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (ended_[i]) continue;
    ended_[i] = true;
    actions_[i]->stop();
  }
  ActionInterval::stop();
}

Spawn* Spawn::copy() const {
  std::vector<FiniteTimeAction*> parts;
  parts.reserve(actions_.size());
  for (const auto& action : actions_) parts.push_back(action->copy());
  return create(parts);
}

// The parts keep their order and all start together, so a shorter reversed part runs at the
// beginning of the spawn and is not delayed to mirror the forward timing.
Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> parts;
  parts.reserve(actions_.size());
  for (size_t i = 0; i < actions_.size(); ++i) {
    FiniteTimeAction* reversed = actions_[i]->reverse();
    if (!reversed) {
      logMessage(LogLevel::Warning, "actions", "Spawn: part %zu has no reverse", i + 1);
      return nullptr;
    }
    parts.push_back(reversed);
  }
  return create(parts);
}

// Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action) {
    logMessage(LogLevel::Error, "actions", "Repeat: the action is null");
    return nullptr;
  }
  auto* repeat = new Repeat();
  repeat->inner_ = action;
  repeat->times_ = times;
  // Zero times give a zero duration: the repeat finishes on its first step and the inner action is
  // never started.
  repeat->initWithDuration(static_cast<float>(static_cast<double>(action->getDuration()) * times));
  return autoreleased(repeat);
}

// The first run is started here; update() starts the later ones after each completed run.
void Repeat::startWithTarget(Node* target) {
  if (innerStarted_) inner_->stop();
  innerStarted_ = false;
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  if (times_ == 0) return;
  innerStarted_ = true;
  inner_->startWithTarget(target);
}

// With three runs of 2 s, t = 0.5 is 1.5 runs: the first is ended and stopped, the second started
// and given 0.5. An inner action of zero duration goes through all its runs in a single update(1).
void Repeat::update(float t) {
  if (times_ == 0) return;
  const unsigned run = startCount_;
  const double d = inner_->getDuration();
  // Progress in runs: 2.5 is halfway through the third run.
  const double runs = t >= 1.0f ? static_cast<double>(times_) : static_cast<double>(t) * times_;
  // Converts the slack from seconds to runs, the unit compared below: 0.00001 s over a 2 s run is
  // 0.000005 of a run.
  const double tolerance = d > 0 ? timeTolerance(duration_) / d : 0;
  while (completed_ < times_) {
    if (!innerStarted_) {
      innerStarted_ = true;
      inner_->startWithTarget(target_);
      if (interrupted(run)) return;
    }
    if (d > 0 && completed_ + 1 == times_) {
      // The last run stays open until the repeat stops (for eases that overshoot).
      float local = t == 1.0f ? 1.0f : static_cast<float>(runs - completed_);
      if (completed_ > 0) local = std::max(local, 0.0f);
      inner_->update(local);
      return;
    }
    if (runs < completed_ + 1 - tolerance) {
      if (d > 0) {
        float local = std::min(static_cast<float>(runs - completed_), 1.0f);
        if (completed_ > 0) local = std::max(local, 0.0f);
        inner_->update(local);
      }
      return;
    }
    inner_->update(1.0f);
    if (interrupted(run)) return;
    // Cleared and counted before stop(), so a call back into this repeat finds the run already
    // closed.
    innerStarted_ = false;
    ++completed_;
    inner_->stop();
    if (interrupted(run)) return;
  }
}

void Repeat::stop() {
  if (innerStarted_) {
    innerStarted_ = false;
    inner_->stop();
  }
  ActionInterval::stop();
}

Repeat* Repeat::copy() const { return create(inner_->copy(), times_); }

// A null from the inner action is passed on without a further message.
Repeat* Repeat::reverse() const {
  FiniteTimeAction* reversed = inner_->reverse();
  return reversed ? create(reversed, times_) : nullptr;
}

// RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) {
    logMessage(LogLevel::Error, "actions", "RepeatForever: the action is null");
    return nullptr;
  }
  auto* repeat = new RepeatForever();
  repeat->inner_ = action;
  return autoreleased(repeat);
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  inner_->startWithTarget(target);
}

// Drives the inner action by step(), so that action keeps its own elapsed time. With a 1 s run at
// 0.9 and a frame of 0.3, it reaches 1.2; it is stopped, restarted and stepped by the surplus of
// 0.2.
void RepeatForever::step(float dt) {
  if (!target_) return;
  const unsigned run = startCount_;
  inner_->step(dt);
  if (interrupted(run)) return;
  for (int restarts = 0; inner_->isDone();) {
    // The time this frame ran past the end of the run belongs to the next run.
    const double surplus = static_cast<double>(inner_->getElapsed()) - inner_->getDuration();
    // The surplus has to be read before this restart, which sets the elapsed time back to 0.
    inner_->stop();
    inner_->startWithTarget(target_);
    if (interrupted(run)) return;
    // A zero-length action is done again as soon as it starts, so without the first test the loop
    // would never end; it gets one run per frame instead. No surplus means nothing to carry over,
    // and at the restart limit the remaining surplus is dropped.
    if (inner_->getDuration() <= 0 || surplus <= 0 || ++restarts >= kMaxRestartsPerStep) break;
    inner_->step(static_cast<float>(surplus));
    if (interrupted(run)) return;
  }
}

void RepeatForever::stop() {
  inner_->stop();
  Action::stop();
}

RepeatForever* RepeatForever::copy() const { return create(inner_->copy()); }

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* reversed = inner_->reverse();
  return reversed ? create(reversed) : nullptr;
}
