#pragma once
// Reading the values of level and sheet files. Every reader takes the place it reads from
// ("gp.plhs: sprite gp_btnOk") for its log line: a value of the wrong kind is logged and the
// default is used, so a hand-written file with a slip still loads.
#include <optional>
#include <string>

#include <json/value.h>

#include "Color.h"
#include "Geometry.h"

namespace levelJson {

/// The largest width or height (points) a level or sheet file may give a level, a sprite or a
/// frame: far beyond any screen, and small enough that nothing computed from it overflows.
inline constexpr float kMaxSize = 16384;

/// [x, y] (numbers) or "{x,y}" text.
std::optional<Point> toPoint(const Json::Value& value);

/// The member, or the default when absent; logged when present with the wrong kind.
float floatOr(const Json::Value& object, const char* key, float fallback, const std::string& where);
int intOr(const Json::Value& object, const char* key, int fallback, const std::string& where);
bool boolOr(const Json::Value& object, const char* key, bool fallback, const std::string& where);
std::string stringOr(const Json::Value& object, const char* key, const std::string& fallback, const std::string& where);
Point pointOr(const Json::Value& object, const char* key, Point fallback, const std::string& where);
/// [w, h] (numbers).
Size sizeOr(const Json::Value& object, const char* key, Size fallback, const std::string& where);
/// A number s gives (s, s); [sx, sy] gives both.
Point scaleOr(const Json::Value& object, const char* key, Point fallback, const std::string& where);
/// [r, g, b] in 0…255 or "#RRGGBB".
Color3 colorOr(const Json::Value& object, const char* key, Color3 fallback, const std::string& where);
/// [x, y, w, h] (numbers).
std::optional<Rect> toRect(const Json::Value& value);

}  // namespace levelJson
