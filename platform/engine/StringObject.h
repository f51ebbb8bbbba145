#pragma once
#include <string>

#include "RefCounted.h"

/// A reference-counted string.
class StringObject : public RefCounted {
 public:
  /// A new autoreleased string object.
  static StringObject* create(std::string text);
  const std::string& getString() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  int intValue() const;
  float floatValue() const;
  /// True for "true", "yes" or a non-zero number.
  bool boolValue() const;

 private:
  explicit StringObject(std::string text) : text_(std::move(text)) {}
  std::string text_;
};
