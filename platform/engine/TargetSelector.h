#pragma once
#include "RefCounted.h"

/// A callback made of a target object and one of its member functions taking an object.
/// The target is not retained: whoever registers it removes it before the target goes away.
struct TargetSelector {
  RefCounted* target = nullptr;
  SelectorObject selector = nullptr;

  TargetSelector() = default;
  TargetSelector(RefCounted* t, SelectorObject s) : target(t), selector(s) {}
  /// True when both target and member function are set.
  explicit operator bool() const { return target && selector; }
  /// Calls the member function with the argument; does nothing when unset.
  void operator()(RefCounted* argument) const {
    if (target && selector) (target->*selector)(argument);
  }
  bool operator==(const TargetSelector& o) const = default;
};
