#pragma once
// Interval actions: they run over a duration and receive their progress t in 0…1 through
// update(t). Also the actions that combine others: Sequence, Spawn, Repeat and RepeatForever.
//
// Every action of this file that changes a node sets the exact end value on update(1), so an
// action (eased or not) ends exactly on its target. Stopping an action leaves the node as it is.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "Action.h"
#include "Color.h"
#include "Geometry.h"
#include "RefPtr.h"

/// The base of actions with a duration. step(dt) adds dt to the elapsed time and calls
/// update(elapsed / duration, clamped to 0…1); the action is done once the elapsed time reaches
/// the duration (a zero duration finishes on its first step, with update(1)).
class ActionInterval : public FiniteTimeAction {
 public:
  ActionInterval* copy() const override = 0;
  /// Null (logged) unless the subclass has a reverse.
  ActionInterval* reverse() const override;
  /// Binds the target and resets the elapsed time.
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  /// Seconds run since the start.
  float getElapsed() const { return static_cast<float>(elapsed_); }

  /// Slack (seconds) under which an elapsed time counts as having reached an end: float frame
  /// deltas add up to a hair less than the duration they are meant to cover.
  static double timeTolerance(double duration);

 protected:
  ActionInterval() = default;
  /// Sets the duration (a negative or non-number duration becomes 0, logged).
  void initWithDuration(float seconds);

  double elapsed_ = 0;
};

/// Does nothing for its duration (a pause in a sequence).
class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* copy() const override;
  /// A copy.
  DelayTime* reverse() const override;

 protected:
  DelayTime() = default;
};

/// Fades the target's opacity from its value at the start to a given value.
class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* copy() const override;

 protected:
  FadeTo() = default;
  uint8_t from_ = 0;
  uint8_t to_ = 0;
};

/// Fades to full opacity (255) from the opacity at the start.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* copy() const override;
  /// A FadeOut of the same duration.
  FadeTo* reverse() const override;

 protected:
  FadeIn() = default;
};

/// Fades to transparent (0) from the opacity at the start.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* copy() const override;
  /// A FadeIn of the same duration.
  FadeTo* reverse() const override;

 protected:
  FadeOut() = default;
};

/// Moves the target in a straight line to a position.
class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, Point position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveTo* copy() const override;

 protected:
  MoveTo() = default;
  Point start_;
  Point end_;
};

/// Moves the target by an offset. Moves stack: a change made to the position by someone else
/// while it runs (another move of a spawn, game code) is kept and the offset is added to it.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, Point delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* copy() const override;
  /// A move by the opposite offset.
  MoveBy* reverse() const override;

 protected:
  MoveBy() = default;
  Point delta_;
  Point start_;
  Point previous_;
};

/// Scales the target to given x and y scales.
class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* copy() const override;

 protected:
  ScaleTo() = default;
  float startX_ = 1, startY_ = 1;
  float endX_ = 1, endY_ = 1;
  float byX_ = 1, byY_ = 1;  // the factors of a ScaleBy
};

/// Multiplies the target's scales by given factors.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  ScaleBy* copy() const override;
  /// A scale by the inverse factors; null (logged) when a factor is 0.
  ScaleBy* reverse() const override;

 protected:
  ScaleBy() = default;
};

/// Rotates the target to an angle (degrees, clockwise) the short way round: never more than
/// 180 degrees. It ends with the rotation set to exactly the given angle.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* copy() const override;

 protected:
  RotateTo() = default;
  float end_ = 0;
  float start_ = 0;
  float diff_ = 0;
};

/// Rotates the target by an angle (degrees, clockwise; negative turns counter-clockwise).
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* copy() const override;
  /// A rotation by the opposite angle.
  RotateBy* reverse() const override;

 protected:
  RotateBy() = default;
  float delta_ = 0;
  float start_ = 0;
};

/// Blinks the target a number of times (off, then on, per blink); at the end it has the
/// visibility it had at the start.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, unsigned times);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Blink* copy() const override;
  /// A copy.
  Blink* reverse() const override;

 protected:
  Blink() = default;
  unsigned times_ = 0;
  bool originalVisible_ = true;
};

/// The points of a cubic Bézier curve after its start: two control points and the end.
struct BezierConfig {
  Point controlPoint1;
  Point controlPoint2;
  Point endPosition;
};

/// Moves the target along a cubic Bézier curve whose points are offsets from the start position.
/// Stacks like MoveBy.
class BezierBy : public ActionInterval {
 public:
  static BezierBy* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  BezierBy* copy() const override;
  /// The same curve travelled backwards.
  BezierBy* reverse() const override;

 protected:
  BezierBy() = default;
  BezierConfig config_;
  Point start_;
  Point previous_;
};

/// Moves the target from its position along a cubic Bézier curve of absolute points.
class BezierTo : public ActionInterval {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  BezierTo* copy() const override;

 protected:
  BezierTo() = default;
  BezierConfig config_;
  Point start_;
};

/// Tints the target's colour to a given colour.
class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* copy() const override;

 protected:
  TintTo() = default;
  Color3 from_;
  Color3 to_;
};

/// Adds signed amounts to the target's colour channels (each result kept within 0…255).
class TintBy : public ActionInterval {
 public:
  static TintBy* create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintBy* copy() const override;
  /// A tint by the opposite amounts.
  TintBy* reverse() const override;

 protected:
  TintBy() = default;
  int16_t deltaR_ = 0, deltaG_ = 0, deltaB_ = 0;
  Color3 from_;
};

/// Moves the target by an offset in a number of parabolic jumps of a height. Stacks like MoveBy.
class JumpBy : public ActionInterval {
 public:
  static JumpBy* create(float duration, Point delta, float height, unsigned jumps);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  JumpBy* copy() const override;
  /// The jumps back by the opposite offset.
  JumpBy* reverse() const override;

 protected:
  JumpBy() = default;
  Point delta_;
  float height_ = 0;
  unsigned jumps_ = 0;
  Point start_;
  Point previous_;
};

/// Runs actions one after the other; its duration is the sum of theirs. Each part starts when
/// the one before it has ended (with update(1)); when one frame passes several part ends, every
/// part passed ends and the next one runs with the time left in that frame. Retains its parts.
class Sequence : public ActionInterval {
 public:
  /// A sequence of the actions; null (logged) when one of them is null.
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  /// Stops the part that is running.
  void stop() override;
  /// A sequence of copies of the parts.
  Sequence* copy() const override;
  /// The reversed parts in the opposite order; null (logged) when a part has no reverse.
  Sequence* reverse() const override;
  const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

 protected:
  Sequence() = default;
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<double> starts_;  // start time of each part
  size_t current_ = 0;          // the first part that has not ended
  bool currentStarted_ = false;
};

/// Runs actions together; its duration is the longest of theirs. A shorter action ends (update(1),
/// then stop) at its own duration and then waits. Retains its parts.
class Spawn : public ActionInterval {
 public:
  /// A spawn of the actions; null (logged) when one of them is null.
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  /// Stops the parts that have not ended.
  void stop() override;
  Spawn* copy() const override;
  /// A spawn of the reversed parts; null (logged) when a part has no reverse.
  Spawn* reverse() const override;
  const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

 protected:
  Spawn() = default;
  bool initWithActions(const std::vector<FiniteTimeAction*>& actions);

  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<bool> ended_;
};

/// Runs an action a number of times; its duration is that many times the action's. Every run
/// ends with update(1), also when one frame covers several runs. Retains the action.
class Repeat : public ActionInterval {
 public:
  /// Null (logged) when the action is null.
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Repeat* copy() const override;
  /// A repeat of the reversed action; null (logged) when it has no reverse.
  Repeat* reverse() const override;
  FiniteTimeAction* getInnerAction() const { return inner_.get(); }
  unsigned getTimes() const { return times_; }

 protected:
  Repeat() = default;
  RefPtr<FiniteTimeAction> inner_;
  unsigned times_ = 0;
  unsigned completed_ = 0;  // runs that have ended
  bool innerStarted_ = false;
};

/// Runs an interval action again and again; never done (stop it, or remove its node). The time
/// a frame runs past the end of one run goes to the next one. Retains the action.
class RepeatForever : public Action {
 public:
  /// Null (logged) when the action is null.
  static RepeatForever* create(ActionInterval* action);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  void stop() override;
  RepeatForever* copy() const override;
  /// Repeats the reversed action forever; null (logged) when it has no reverse.
  RepeatForever* reverse() const;
  ActionInterval* getInnerAction() const { return inner_.get(); }

 protected:
  RepeatForever() = default;
  RefPtr<ActionInterval> inner_;
};
