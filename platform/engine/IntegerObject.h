#pragma once
#include "RefCounted.h"

/// A reference-counted boxed int.
class IntegerObject : public RefCounted {
 public:
  /// A new autoreleased integer object.
  static IntegerObject* create(int value);
  int getValue() const { return value_; }
  void setValue(int value) { value_ = value; }

 private:
  explicit IntegerObject(int value) : value_(value) {}
  int value_;
};
