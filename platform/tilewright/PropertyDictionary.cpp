/*
 * Turns the members of one JSON object into text, numbers, booleans, points and nested
 * dictionaries. The typed getters look the key up with find, which yields null for an absent key
 * and inserts nothing, and then branch on the JSON type. Values that don't have the wanted type go
 * through textOf and a text parser, so "0.5" and 0.5 read the same. Nested dictionaries are built
 * over a copy, so writing to one leaves its parent unchanged.
 */
#include "PropertyDictionary.h"

#include "Autoreleased.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

PropertyDictionary::PropertyDictionary() : value_(Json::objectValue) {}

PropertyDictionary* PropertyDictionary::create() { return autoreleased(new PropertyDictionary()); }

PropertyDictionary* PropertyDictionary::createWithJson(const Json::Value& object) {
  auto* dictionary = create();
  if (object.isObject()) dictionary->value_ = object;
  return dictionary;
}

bool PropertyDictionary::hasKey(const std::string& key) const { return value_.isMember(key); }

std::vector<std::string> PropertyDictionary::allKeys() const { return value_.getMemberNames(); }

std::string PropertyDictionary::textOf(const Json::Value& value) {
  switch (value.type()) {
    case Json::stringValue: return value.asString();
    case Json::booleanValue: return value.asBool() ? "true" : "false";
    case Json::intValue: return std::to_string(value.asLargestInt());
    case Json::uintValue: return std::to_string(value.asLargestUInt());
    case Json::realValue: {
      double d = value.asDouble();
      // Whole numbers print as integers: 100000.0 gives "100000", where to_chars would give the
      // shorter "1e+05". The 1e15 bound keeps the cast within long long.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
      char buffer[64];
#ifdef __EMSCRIPTEN__
      // Its libc++ has no to_chars for double: the fewest digits that read back the same.
      for (int digits = 1; digits <= 17; ++digits) {
        // 0.25 prints as "0.2" with one digit, which reads back differently, and stops at two
        // digits.
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, d);
        if (std::strtod(buffer, nullptr) == d) break;
      }
      return buffer;
#else
      // to_chars writes no terminating zero, so the string is cut at result.ptr.
      auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
      return std::string(buffer, result.ptr);
#endif
    }
    default: return "";
  }
}

float PropertyDictionary::floatFromText(const std::string& text) {
  // Like atof: leading blanks, then the longest number; no number reads 0.
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

bool PropertyDictionary::boolFromText(const std::string& text) {
  std::string lower = text;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  // Other text counts as true, "0.0" included, though floatFromText reads that as 0.
  return !(lower.empty() || lower == "0" || lower == "false" || lower == "no");
}

std::string PropertyDictionary::stringForKey(const std::string& key) const {
  const Json::Value* v = value_.find(key.data(), key.data() + key.size());
  return v ? textOf(*v) : std::string();
}

float PropertyDictionary::floatForKey(const std::string& key) const {
  const Json::Value* v = value_.find(key.data(), key.data() + key.size());
  if (!v) return 0.0f;
  if (v->isNumeric()) return v->asFloat();
  if (v->isBool()) return v->asBool() ? 1.0f : 0.0f;
  return floatFromText(textOf(*v));
}

int PropertyDictionary::intForKey(const std::string& key) const {
  float f = floatForKey(key);
  // Converting a float outside the int range is undefined, so such values give 0. The negated test
  // also catches NaN, which fails both comparisons.
  if (!(f > -2147483648.0f && f < 2147483648.0f)) return 0;
  return static_cast<int>(f);
}

bool PropertyDictionary::boolForKey(const std::string& key) const {
  const Json::Value* v = value_.find(key.data(), key.data() + key.size());
  if (!v) return false;
  if (v->isBool()) return v->asBool();
  if (v->isNumeric()) return v->asDouble() != 0.0;
  return boolFromText(textOf(*v));
}

Point PropertyDictionary::pointForKey(const std::string& key) const {
  const Json::Value* v = value_.find(key.data(), key.data() + key.size());
  if (!v) return {};
  if (v->isString()) return pointFromString(v->asString());
  // An array needs exactly two numbers; [1, "2"] gives the origin.
  if (v->isArray() && v->size() == 2 && (*v)[0].isNumeric() && (*v)[1].isNumeric())
    return {(*v)[0].asFloat(), (*v)[1].asFloat()};
  return {};
}

PropertyDictionary* PropertyDictionary::dictionaryForKey(const std::string& key) const {
  const Json::Value* v = value_.find(key.data(), key.data() + key.size());
  if (!v || !v->isObject()) return nullptr;
  return createWithJson(*v);
}

void PropertyDictionary::setStringForKey(const std::string& value, const std::string& key) { value_[key] = value; }
