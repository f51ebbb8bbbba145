/*
 * Turns parsed JSON values into the engine's points, rectangles, sizes, colours and plain types.
 * The functions ending in Or look up a key and return the fallback silently when it is missing; a
 * value of the wrong kind also gives the fallback, but with a warning that names the place and the
 * key. toPoint and toRect take the value itself and report failure as nullopt without logging,
 * which leaves the message to the caller.
 */
#include "LevelJson.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "Log.h"

namespace levelJson {

namespace {
void wrongKind(const std::string& where, const char* key, const char* expected) {
  logMessage(LogLevel::Warning, "tilewright", "%s: \"%s\" must be %s; using the default", where.c_str(), key, expected);
}
}  // namespace

namespace {
/// A number that fits a float (NaN, the infinities and numbers beyond the float range do not:
/// they would reach the physics world and the drawing as NaN or infinity).
bool isFloat(const Json::Value& v) {
  if (!v.isNumeric()) return false;
  const double d = v.asDouble();
  // The test is made on the double, before any narrowing: 1e39 is a finite double but lies beyond
  // the largest float, about 3.4e38.
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}
}  // namespace

std::optional<Point> toPoint(const Json::Value& value) {
  if (value.isArray() && value.size() == 2 && isFloat(value[0]) && isFloat(value[1]))
    return Point(value[0].asFloat(), value[1].asFloat());
  if (value.isString()) {
    const std::string& text = value.asString();
    // Text without both a brace and a comma never reaches pointFromString, so "12" is turned down
    // here instead of being parsed as a point.
    if (text.find('{') != std::string::npos && text.find(',') != std::string::npos) {
      Point p = pointFromString(text);
      if (std::isfinite(p.x) && std::isfinite(p.y)) return p;
    }
  }
  return std::nullopt;
}

std::optional<Rect> toRect(const Json::Value& value) {
  if (!value.isArray() || value.size() != 4) return std::nullopt;
  // One unsuitable element rejects the whole rectangle; no part of it is filled with defaults.
  for (Json::ArrayIndex i = 0; i < 4; ++i)
    if (!isFloat(value[i])) return std::nullopt;
  return Rect(value[0].asFloat(), value[1].asFloat(), value[2].asFloat(), value[3].asFloat());
}

float floatOr(const Json::Value& object, const char* key, float fallback, const std::string& where) {
  // JsonCpp's find takes the key as a begin and an end pointer and gives null when it is missing,
  // without adding it. A key written with the value null is found, so it ends in the warning.
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  if (!v) return fallback;
  if (isFloat(*v)) return v->asFloat();
  if (v->isString()) {
    const std::string& text = v->asString();
    char* end = nullptr;
    float f = std::strtof(text.c_str(), &end);
    // strtof stops at the first character it cannot use, so "12px" gives 12, while "abc" leaves
    // end at the start and is refused. An overflowing number comes back infinite and is refused
    // too.
    if (end != text.c_str() && std::isfinite(f)) return f;
  }
  wrongKind(where, key, "a number");
  return fallback;
}

int intOr(const Json::Value& object, const char* key, int fallback, const std::string& where) {
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  if (!v) return fallback;
  // The range is checked first because casting a double that does not fit an int is undefined. A
  // fraction is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (v->isNumeric() && v->asDouble() >= -2147483648.0 && v->asDouble() <= 2147483647.0)
    return static_cast<int>(v->asDouble());
  wrongKind(where, key, "a whole number");
  return fallback;
}

bool boolOr(const Json::Value& object, const char* key, bool fallback, const std::string& where) {
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  if (!v) return fallback;
  if (v->isBool()) return v->asBool();
  if (v->isNumeric()) return v->asDouble() != 0;
  if (v->isString()) {
    std::string t = v->asString();
    if (t == "true" || t == "1" || t == "yes") return true;
    // An empty string counts as false. The words are matched by exact case, so "True" gets the
    // warning and the fallback.
    if (t == "false" || t == "0" || t == "no" || t.empty()) return false;
  }
  wrongKind(where, key, "true or false");
  return fallback;
}

std::string stringOr(const Json::Value& object, const char* key, const std::string& fallback,
                     const std::string& where) {
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  if (!v) return fallback;
  if (v->isString()) return v->asString();
  wrongKind(where, key, "a string");
  return fallback;
}

Point pointOr(const Json::Value& object, const char* key, Point fallback, const std::string& where) {
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  if (!v) return fallback;
  if (auto p = toPoint(*v)) return *p;
  wrongKind(where, key, "[x, y]");
  return fallback;
}

Size sizeOr(const Json::Value& object, const char* key, Size fallback, const std::string& where) {
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  if (!v) return fallback;
  if (v->isArray() && v->size() == 2 && isFloat((*v)[0]) && isFloat((*v)[1]))
    return Size((*v)[0].asFloat(), (*v)[1].asFloat());
  wrongKind(where, key, "[width, height]");
  return fallback;
}

Point scaleOr(const Json::Value& object, const char* key, Point fallback, const std::string& where) {
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  if (!v) return fallback;
  // A single number scales both axes alike: 2 gives (2, 2). Pairs are left to toPoint, which also
  // takes the string form.
  if (isFloat(*v)) return Point(v->asFloat(), v->asFloat());
  if (auto p = toPoint(*v)) return *p;
  wrongKind(where, key, "a number or [sx, sy]");
  return fallback;
}

Color3 colorOr(const Json::Value& object, const char* key, Color3 fallback, const std::string& where) {
  const Json::Value* v = object.find(key, key + std::char_traits<char>::length(key));
  if (!v) return fallback;
  // Clamping comes before the cast, since a double outside the range of uint8_t has no defined
  // conversion: 300 gives 255, -5 gives 0 and 127.9 gives 127.
  auto byte = [](double d) { return static_cast<uint8_t>(std::clamp(d, 0.0, 255.0)); };
  if (v->isArray() && v->size() == 3 && (*v)[0].isNumeric() && (*v)[1].isNumeric() && (*v)[2].isNumeric())
    return Color3(byte((*v)[0].asDouble()), byte((*v)[1].asDouble()), byte((*v)[2].asDouble()));
  if (v->isString()) {
    const std::string& t = v->asString();
    // With the length and every digit checked here, strtoul below reads exactly six hex digits and
    // needs no error handling. The unsigned char parameter matters because isxdigit is undefined
    // for negative values.
    if (t.size() == 7 && t[0] == '#' &&
        std::all_of(t.begin() + 1, t.end(), [](unsigned char c) { return std::isxdigit(c); })) {
      unsigned long rgb = std::strtoul(t.c_str() + 1, nullptr, 16);
      // "#ff8000" is read as 0xff8000, and the shifts split it into 255, 128 and 0.
      return Color3((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff);
    }
  }
  wrongKind(where, key, "[r, g, b] or \"#rrggbb\"");
  return fallback;
}

}  // namespace levelJson
