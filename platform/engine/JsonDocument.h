#pragma once
// Reading one JSON document: every file and reply the engine and the game read as JSON goes
// through here, so they all share one set of reader options and one way of failing.
#include <optional>
#include <string>
#include <string_view>

#include <json/value.h>

/// The deepest nesting of arrays and objects a document may have; deeper text is damaged.
inline constexpr int kJsonDepthLimit = 1000;

/// Parses text as one JSON object: comments are skipped, trailing commas and bare NaN and
/// Infinity are accepted, nothing but white space and comments may follow the object. On any
/// failure (empty text, bad syntax, nesting beyond kJsonDepthLimit, trailing text, a top level
/// that is not an object) it logs one error line "<name>: ..." under module and gives nothing.
std::optional<Json::Value> parseJsonDocument(std::string_view text, const char* module, const std::string& name);
