#pragma once
// The base of every action. An action changes its target node over time; the action manager
// steps it every frame until it is done.
#include "RefCounted.h"

class Node;

class Action : public RefCounted {
 public:
  static constexpr int kInvalidTag = -1;

  /// A fresh, autoreleased copy that can run on another node.
  virtual Action* copy() const = 0;
  /// True once the action has nothing more to do (the manager then removes it).
  virtual bool isDone() const { return true; }
  /// Binds the action to its target and resets its progress.
  virtual void startWithTarget(Node* target);
  /// Called when the action is removed (done or stopped); unbinds the target.
  virtual void stop();
  /// Advances by dt seconds.
  virtual void step(float /*dt*/) {}
  /// Applies progress t in 0…1.
  virtual void update(float /*t*/) {}

  Node* getTarget() const { return target_; }
  void setTarget(Node* target) { target_ = target; }
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  /// True when the action was stopped or started again since `run` was read from startCount_;
  /// combining actions check it after every call into a part (a callback may stop them).
  bool interrupted(unsigned run) const { return target_ == nullptr || startCount_ != run; }

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = kInvalidTag;
  unsigned startCount_ = 0;  ///< grows with every startWithTarget
};

/// An action with a known duration in seconds: the kind that sequences, spawns and repeats combine.
/// Subclasses narrow copy() and reverse() to their own type.
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float seconds) { duration_ = seconds; }
  FiniteTimeAction* copy() const override = 0;
  /// The action that plays this one backwards (autoreleased); null (logged) when there is none.
  virtual FiniteTimeAction* reverse() const;

 protected:
  float duration_ = 0;
};
