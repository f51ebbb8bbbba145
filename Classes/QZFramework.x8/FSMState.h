#pragma once
// One state of the hierarchical state machine (FSM.h): its name, parent, duration, next state and
// its enter, execute and exit callbacks.
#include <string>

#include "RefCounted.h"

/// A target and a member function taking nothing. The target is not retained: its owner keeps
/// it alive while the machine can call it.
struct VoidTargetSelector {
  RefCounted* target = nullptr;
  SelectorVoid selector = nullptr;

  VoidTargetSelector() = default;
  VoidTargetSelector(RefCounted* t, SelectorVoid s) : target(t), selector(s) {}
  explicit operator bool() const { return target && selector; }
  /// Calls the member function; does nothing when the target or the function is empty.
  void operator()() const {
    if (target && selector) (target->*selector)();
  }
};

/// A target and a member function taking a float (the frame's delta, or an event number).
struct FloatTargetSelector {
  RefCounted* target = nullptr;
  SelectorFloat selector = nullptr;

  FloatTargetSelector() = default;
  FloatTargetSelector(RefCounted* t, SelectorFloat s) : target(t), selector(s) {}
  explicit operator bool() const { return target && selector; }
  /// Calls the member function with the value; does nothing when empty.
  void operator()(float value) const {
    if (target && selector) (target->*selector)(value);
  }
};

/// The description of a state, passed by value to FSMState::newState.
struct NewFSMState {
  std::string stateName;        ///< the state's name, its key in the machine
  std::string parentStateName;  ///< the enclosing state; empty for a top-level state
  float duration = -1.0f;       ///< when 0 or more, the state exits once more than this has passed
  std::string nextStateName;    ///< entered when this state exits; empty for none
  VoidTargetSelector onEnter;
  FloatTargetSelector onExecute;
  VoidTargetSelector onExit;
};

class FSMState : public RefCounted {
 public:
  /// A description with every field empty (duration −1).
  static NewFSMState newFSMStateEmpty() { return NewFSMState{}; }
  /// A new autoreleased state with the description's seven fields.
  static FSMState* newState(const NewFSMState& description);

  /// Empty names, duration −1 and no callbacks; true.
  bool init();

  std::string stateName;
  std::string parentStateName;
  float duration = -1.0f;
  std::string nextStateName;
  VoidTargetSelector onEnter;
  FloatTargetSelector onExecute;
  VoidTargetSelector onExit;

 private:
  FSMState() = default;
};
