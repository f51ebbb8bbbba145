/*
 * Answers text look-ups from a map that the first look-up fills from the JSON table, in the
 * current language only. Changing the language empties the map, so the next look-up reads the file
 * again. All the functions work on one state held for the whole process.
 */
#include "LocalizedString.h"

#include <json/json.h>

#include <algorithm>
#include <array>
#include <map>

#include "Engine.h"
#include "FileUtils.h"
#include "JsonDocument.h"
#include "Log.h"

namespace {
constexpr const char* kTableFile = "strings.json";
constexpr std::array<const char*, 5> kLanguages = {"en", "zh-Hant", "zh-Hans", "ja", "id"};

struct Strings {
  std::string language = "en";
  bool loaded = false;
  std::map<std::string, std::string> texts;  // key -> text in the language
};

Strings& strings() {
  static Strings state;
  return state;
}

void load(Strings& s) {
  // Set before the file is read, so that a missing or malformed table is logged once and not tried
  // again at each look-up until a purge.
  s.loaded = true;
  auto bytes = Engine::get().files().readFile(kTableFile);
  if (!bytes) {
    logMessage(LogLevel::Error, "strings", "no strings table %s: texts are shown as their keys", kTableFile);
    return;
  }
  std::optional<Json::Value> root = parseJsonDocument(*bytes, "strings", kTableFile);
  if (!root || !(*root)["strings"].isObject()) {
    logMessage(LogLevel::Error, "strings", "%s is not an object with \"strings\": texts are shown as their keys",
               kTableFile);
    return;
  }
  const Json::Value& entries = (*root)["strings"];
  for (const std::string& key : entries.getMemberNames()) {
    // The entries are const, so a language that an entry lacks reads as null instead of being
    // inserted, and the string test below skips it.
    const Json::Value& text = entries[key][s.language];
    if (!text.isString() || text.asString().empty()) {
      logMessage(LogLevel::Warning, "strings", "%s: \"%s\" has no %s text", kTableFile, key.c_str(),
                 s.language.c_str());
      continue;
    }
    s.texts[key] = text.asString();
  }
}

}  // namespace

void SetLocalizedStringLanguage(const std::string& language) {
  Strings& s = strings();
  std::string chosen = language;
  if (std::find(kLanguages.begin(), kLanguages.end(), language) == kLanguages.end()) {
    logMessage(LogLevel::Warning, "strings", "unknown interface language \"%s\": using English", language.c_str());
    chosen = "en";
  }
  // An unknown code has become "en" by now, so asking for "fr" while English is in use keeps the
  // loaded texts.
  if (chosen == s.language) return;
  s.language = chosen;
  PurgeLocalizedStringCache();
}

const std::string& LocalizedStringLanguage() { return strings().language; }

std::string LocalizedString(const std::string& key, const std::string& /*comment*/) {
  Strings& s = strings();
  if (!s.loaded) load(s);
  auto found = s.texts.find(key);
  return found != s.texts.end() ? found->second : key;
}

bool HasLocalizedString(const std::string& key) {
  Strings& s = strings();
  if (!s.loaded) load(s);
  return s.texts.count(key) > 0;
}

void PurgeLocalizedStringCache() {
  Strings& s = strings();
  s.loaded = false;
  s.texts.clear();
}

// Counting does not load the table: the result is 0 until a look-up has run.
size_t LocalizedStringCacheSize() { return strings().texts.size(); }
