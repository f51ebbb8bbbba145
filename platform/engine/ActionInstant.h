#pragma once
// Instant actions: they do all their work in one step (update(1)) and are then done. Inside a
// sequence, spawn or repeat each run of an instant action happens exactly once.
#include <functional>

#include "Action.h"
#include "Geometry.h"
#include "RefPtr.h"

/// The base of actions without duration. Subclasses override update(t) (called once, with 1).
class ActionInstant : public FiniteTimeAction {
 public:
  ActionInstant* copy() const override = 0;
  bool isDone() const override { return done_; }
  /// Binds the target; the action is not done until its step.
  void startWithTarget(Node* target) override;
  /// Runs update(1) once; later steps do nothing.
  void step(float dt) override;

 protected:
  ActionInstant() = default;
  bool done_ = false;
};

/// Makes the target visible.
class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
  Show* copy() const override;
  /// A Hide.
  ActionInstant* reverse() const override;

 protected:
  Show() = default;
};

/// Makes the target invisible.
class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
  Hide* copy() const override;
  /// A Show.
  ActionInstant* reverse() const override;

 protected:
  Hide() = default;
};

/// Flips the target's visibility.
class ToggleVisibility : public ActionInstant {
 public:
  static ToggleVisibility* create();
  void update(float t) override;
  ToggleVisibility* copy() const override;
  /// Another toggle.
  ToggleVisibility* reverse() const override;

 protected:
  ToggleVisibility() = default;
};

/// Puts the target at a position.
class Place : public ActionInstant {
 public:
  static Place* create(Point position);
  void update(float t) override;
  Place* copy() const override;
  Point getPositionToPlace() const { return position_; }

 protected:
  Place() = default;
  Point position_;
};

/// Calls a member function without arguments: (target->*selector)(). Retains the call target
/// until the action is destroyed, so the target outlives a pending call. A null target or
/// selector makes a call that does nothing (logged).
class CallFunc : public ActionInstant {
 public:
  static CallFunc* create(RefCounted* target, SelectorVoid selector);
  /// Runs execute().
  void update(float t) override;
  /// Makes the call; subclasses call other kinds of functions.
  virtual void execute();
  CallFunc* copy() const override;
  /// A copy: a call is the same played backwards.
  CallFunc* reverse() const override;
  RefCounted* getCallTarget() const { return callTarget_.get(); }

 protected:
  CallFunc() = default;
  RefPtr<RefCounted> callTarget_;
  SelectorVoid selector_ = nullptr;
};

/// Calls a member function with the action's target node: (target->*selector)(node).
class CallFuncN : public CallFunc {
 public:
  static CallFuncN* create(RefCounted* target, SelectorObject selector);
  void execute() override;
  CallFuncN* copy() const override;
  CallFuncN* reverse() const override;

 protected:
  CallFuncN() = default;
  SelectorObject objectSelector_ = nullptr;
};

/// Calls a member function with a fixed object: (target->*selector)(object). Retains the object
/// until the action is destroyed.
class CallFuncO : public CallFunc {
 public:
  static CallFuncO* create(RefCounted* target, SelectorObject selector, RefCounted* object);
  void execute() override;
  CallFuncO* copy() const override;
  CallFuncO* reverse() const override;
  RefCounted* getObject() const { return object_.get(); }

 protected:
  CallFuncO() = default;
  SelectorObject objectSelector_ = nullptr;
  RefPtr<RefCounted> object_;
};

/// Calls a function object (an empty one does nothing). Whatever the function captures is the
/// caller's to keep alive.
class CallFuncL : public CallFunc {
 public:
  static CallFuncL* create(std::function<void()> function);
  void execute() override;
  CallFuncL* copy() const override;
  CallFuncL* reverse() const override;

 protected:
  CallFuncL() = default;
  std::function<void()> function_;
};
