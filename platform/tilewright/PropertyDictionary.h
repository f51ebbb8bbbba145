#pragma once
#include <string>
#include <vector>

#include <json/value.h>

#include "Geometry.h"
#include "RefCounted.h"

/// The loader's dictionary: one JSON object of a level file (a sprite's description, or the
/// properties of its custom class). Custom-class properties are written as strings ("1", "0.5",
/// "true"); numbers and booleans written without quotes read the same way.
class PropertyDictionary : public RefCounted {
 public:
  /// A new autoreleased empty dictionary.
  static PropertyDictionary* create();
  /// A new autoreleased dictionary over a copy of a JSON object (anything else gives an empty one).
  static PropertyDictionary* createWithJson(const Json::Value& object);

  /// True when the key is present (with any value).
  bool hasKey(const std::string& key) const;
  /// The keys, sorted by name.
  std::vector<std::string> allKeys() const;
  size_t count() const { return value_.size(); }

  /// The value as text: strings as written, numbers and booleans written out ("1", "0.5",
  /// "true"); "" when absent or when the value is an array or object.
  std::string stringForKey(const std::string& key) const;
  /// The float value of the text: its leading number, 0 when it has none or the key is absent.
  float floatForKey(const std::string& key) const;
  /// The integer part of floatForKey.
  int intForKey(const std::string& key) const;
  /// False for an absent key and for "", "0", "false" and "no" (in any case); true otherwise.
  bool boolForKey(const std::string& key) const;
  /// A point from "{x,y}" text or an [x, y] array; (0, 0) when absent or malformed.
  Point pointForKey(const std::string& key) const;
  /// A nested object as a new autoreleased dictionary, or null when absent or not an object.
  PropertyDictionary* dictionaryForKey(const std::string& key) const;

  /// Stores a text value (replacing an old one).
  void setStringForKey(const std::string& value, const std::string& key);

  /// The JSON object itself (the loader reads sprite descriptions through it).
  const Json::Value& json() const { return value_; }
  Json::Value& json() { return value_; }

  /// The float value of a text as the properties read it (leading number, else 0).
  static float floatFromText(const std::string& text);
  /// The boolean value of a text as the properties read it.
  static bool boolFromText(const std::string& text);
  /// A JSON scalar as text (numbers in their shortest form); "" for arrays, objects and null.
  static std::string textOf(const Json::Value& value);

 private:
  PropertyDictionary();
  Json::Value value_;
};
