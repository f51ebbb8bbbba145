#pragma once
#include <string>
#include <utility>
#include <vector>

#include "RefCounted.h"

/// A reference-counted string-keyed dictionary; iteration follows insertion order.
class ObjectDictionary : public RefCounted {
 public:
  /// A new autoreleased empty dictionary.
  static ObjectDictionary* create();
  ~ObjectDictionary() override;

  size_t count() const { return entries_.size(); }
  /// Stores and retains the object (replacing and releasing an old value in place).
  void setObject(RefCounted* object, const std::string& key);
  /// The value, or null.
  RefCounted* objectForKey(const std::string& key) const;
  /// The value's text when it is a StringObject, else null.
  const std::string* stringForKey(const std::string& key) const;
  void removeObjectForKey(const std::string& key);
  void removeAllObjects();
  /// Keys in insertion order.
  std::vector<std::string> allKeys() const;
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  ObjectDictionary() = default;
  std::vector<std::pair<std::string, RefCounted*>> entries_;
};
