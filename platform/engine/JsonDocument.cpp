/*
 * Parses text into one JSON object and turns both ways the reader can fail, a false result or an
 * exception, into one logged line and an empty optional.
 */
#include "JsonDocument.h"

#include <algorithm>
#include <exception>
#include <memory>

#include <json/reader.h>

#include "Log.h"

std::optional<Json::Value> parseJsonDocument(std::string_view text, const char* module, const std::string& name) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  builder["allowTrailingCommas"] = true;
  builder["allowSpecialFloats"] = true;  // a bare NaN is one bad value for its reader, not a bad file
  // Without this the reader would stop after the first value and accept a text such as "{} x".
  builder["failIfExtra"] = true;
  builder["stackLimit"] = kJsonDepthLimit;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const std::exception& e) {  // the reader throws for nesting beyond its stack limit
    errors = e.what();
  }
  // The reader's messages span several lines; trimming the end and joining the rest keeps the log
  // entry on one line.
  if (!parsed) {
    while (!errors.empty() && (errors.back() == '\n' || errors.back() == ' ')) errors.pop_back();
    std::replace(errors.begin(), errors.end(), '\n', ' ');
    logMessage(LogLevel::Error, module, "%s: not valid JSON: %s", name.c_str(), errors.c_str());
    return std::nullopt;
  }
  if (!root.isObject()) {
    logMessage(LogLevel::Error, module, "%s: the file must hold one JSON object", name.c_str());
    return std::nullopt;
  }
  return root;
}
