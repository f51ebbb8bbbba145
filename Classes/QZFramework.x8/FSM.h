#pragma once
// A hierarchical finite state machine driven by the frame tick.
//
// The active states are the current state and its ancestors (parentStateName). A single step
// (changeSingleState) moves between neighbours: siblings (exit, enter), up to the parent (exit;
// the parent is not entered again) or down into a child (enter; the parent stays). changeState
// makes any move as a sequence of single steps. Listeners hear event 0 after a state is entered,
// 1 when a state is left (before the move) and 2 at the end of exitState. Misuse goes through the
// engine's assertion (logged) and leaves the machine unchanged.
//
// The machine keeps its states (the table retains them, and the current state is retained too).
// Callback and listener targets are not retained: their owner keeps them alive while the
// machine can call them, which is the usual case, since the owner owns the machine.
#include <string>

#include "FSMState.h"
#include "RefCounted.h"
#include "RefPtr.h"

class ObjectArray;
class ObjectDictionary;

/// One record of pushState: the state that was current and the state pushed on top of it.
class FSMTransitionState : public RefCounted {
 public:
  /// A new autoreleased record.
  static FSMTransitionState* create(const std::string& from, const std::string& to);
  std::string fromStateName;
  std::string toStateName;

 private:
  FSMTransitionState() = default;
};

/// A state event listener: a target and a member function taking the event number as a float.
class FSMListenerObj : public RefCounted {
 public:
  /// A new autoreleased listener.
  static FSMListenerObj* create(RefCounted* target, SelectorFloat selector);
  FloatTargetSelector callback;

 private:
  FSMListenerObj() = default;
};

class FSM : public RefCounted {
 public:
  /// The longest parent chain followed (deeper chains, or cycles, are cut and logged).
  static constexpr int kMaxDepth = 30;
  /// The listener key that hears the events of every state.
  static constexpr const char* kAllStates = "*";

  /// A new autoreleased, stopped machine without states; the owner retains it.
  static FSM* create();
  ~FSM() override;
  /// Creates the state table, the transition stack and the listener table; true.
  bool init();

  /// Stores the state under its name (replacing a state of that name).
  void addState(FSMState* state);
  /// Removes the state of that name (a current state stays current until it is left).
  void removeState(const std::string& name);
  /// The state of that name, or null (asserted).
  FSMState* getStateByName(const std::string& name) const;
  /// The innermost active state, or null.
  FSMState* getCurrentState() const { return current_.get(); }
  /// The current state's name, or "".
  std::string getCurrentStateName() const;
  /// True when the current state or one of its ancestors has that name.
  bool isStateActive(const std::string& name) const;

  /// Enters the state (a single step) and starts the machine.
  void setInitialState(const std::string& name);
  /// One step to a neighbouring state (sibling, parent or child).
  void changeSingleState(const std::string& name);
  /// Any move, as a sequence of single steps through the common ancestor.
  void changeState(const std::string& name);
  /// Leaves the current state: to its next state, else to its parent, else stops the machine.
  void exitState();
  /// Runs the current state's execute callback and expires it after its duration.
  void tick(float delta);
  /// Stops (true) or starts (false) the machine; a stopped machine ignores ticks.
  void pause(bool paused) { isRunning_ = !paused; }
  bool isRunning() const { return isRunning_; }
  /// Seconds spent in the current state.
  float getElapsed() const { return elapsed_; }
  /// The delta of the last tick.
  float getLastDelta() const { return lastDelta_; }

  /// Makes a state current on top of the current one (entered; the current one is not exited).
  void pushState(const std::string& name);
  /// Leaves the pushed state (and any state entered below it) and returns to the state that was
  /// current at the push (not entered again); returns the new current state.
  FSMState* popState();
  /// The number of pushes not yet popped.
  size_t pushedCount() const;

  /// Stores a listener under a state's name or "*" (one per key; an empty key is ignored).
  void addStateEventListener(const std::string& key, RefCounted* target, SelectorFloat selector);
  /// Removes the listener stored under the key.
  void removeStateEventListener(const std::string& key, RefCounted* target, SelectorFloat selector);
  /// Calls the "*" listener, then the current state's, with the event number.
  void fireEventToListener(int event);

  /// Exits the current state when the level loader reports that `object` (a level sprite) has
  /// ended its path movement; observes that notification once. Not retained.
  void exitStateWhenLHPathMovementHasEnded(RefCounted* object);

 private:
  FSM() = default;
  FSMState* find(const std::string& name) const;
  void pathMovementEnded(RefCounted* object);

  RefPtr<ObjectDictionary> states_;      ///< name → FSMState
  RefPtr<ObjectArray> transitionStack_;  ///< FSMTransitionState records
  RefPtr<ObjectDictionary> listeners_;   ///< key → FSMListenerObj
  bool isRunning_ = false;
  float elapsed_ = 0;
  RefPtr<FSMState> current_;
  float lastDelta_ = 0;
  bool observingPath_ = false;
};
