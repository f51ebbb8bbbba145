#include "KeyValueStore.h"

#include <exception>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include <json/json.h>

#include "Log.h"

namespace {
// The file is one JSON object; each member is {"type": value} so that an int and a float of the
// same number read back with their own type. JSON has no number for NaN or the infinities: such a
// float is written as the text "nan", "inf" or "-inf" (a plain number would come out as null or
// 1e+9999, which no reader takes back, and the whole save would then count as damaged).
Json::Value encodeFloat(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  return static_cast<double>(f);
}

bool decodeFloat(const Json::Value& v, float& out) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (v.isNumeric()) {
    // A number beyond the float range (an edited file) reads as an infinity.
    double d = v.asDouble();
    out = d > kLargest ? kInfinity : d < -kLargest ? -kInfinity : static_cast<float>(d);
    return true;
  }
  if (!v.isString()) return false;
  const std::string& text = v.asString();
  if (text == "nan") out = std::numeric_limits<float>::quiet_NaN();
  else if (text == "inf") out = kInfinity;
  else if (text == "-inf") out = -kInfinity;
  else return false;
  return true;
}

Json::Value encode(const KeyValueStore::Value& value) {
  Json::Value out(Json::objectValue);
  if (auto* b = std::get_if<bool>(&value)) out["bool"] = *b;
  else if (auto* i = std::get_if<int>(&value)) out["int"] = *i;
  else if (auto* f = std::get_if<float>(&value)) out["float"] = encodeFloat(*f);
  else out["string"] = std::get<std::string>(value);
  return out;
}

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}
}  // namespace

KeyValueStore::KeyValueStore(std::string filePath) : path_(std::move(filePath)) {}

bool KeyValueStore::parse(const std::string& text, std::map<std::string, Value>& out) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = false;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  bool parsed = false;
  try {
    parsed = reader->parse(text.data(), text.data() + text.size(), &root, &errors);
  } catch (const std::exception&) {  // nesting beyond the reader's depth limit: a damaged file
    return false;
  }
  if (!parsed || !root.isObject()) return false;
  std::map<std::string, Value> values;
  for (const auto& key : root.getMemberNames()) {
    const Json::Value& member = root[key];
    if (!member.isObject() || member.size() != 1) return false;
    if (member.isMember("bool") && member["bool"].isBool()) values[key] = member["bool"].asBool();
    else if (member.isMember("int") && member["int"].isInt()) values[key] = member["int"].asInt();
    else if (float f = 0; member.isMember("float") && decodeFloat(member["float"], f)) values[key] = f;
    else if (member.isMember("string") && member["string"].isString()) values[key] = member["string"].asString();
    else return false;
  }
  out = std::move(values);
  return true;
}

void KeyValueStore::load() {
  values_.clear();
  if (path_.empty()) return;
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // first run: no save yet
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  if (parse(text.str(), values_)) return;
  std::string aside = path_ + ".damaged";
  logMessage(LogLevel::Error, "store", "damaged save file %s: moved to %s, starting from defaults", path_.c_str(),
             aside.c_str());
  std::rename(path_.c_str(), aside.c_str());
  values_.clear();
}

bool KeyValueStore::flush() {
  if (path_.empty()) return true;
  Json::Value root(Json::objectValue);
  for (const auto& [key, value] : values_) root[key] = encode(value);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  // Strings are written byte for byte, so that any bytes (not only valid UTF-8, which the
  // escaping writer would turn into other characters) read back exactly as they were stored.
  builder["emitUTF8"] = true;
  std::string text = Json::writeString(builder, root) + "\n";

  std::string temporary = path_ + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    logMessage(LogLevel::Error, "store", "cannot write %s: %s", temporary.c_str(), std::strerror(errno));
    return false;
  }
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(temporary.c_str(), path_.c_str()) != 0) {
    logMessage(LogLevel::Error, "store", "cannot save %s: %s", path_.c_str(), std::strerror(errno));
    ::unlink(temporary.c_str());
    return false;
  }
  int dir = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (flushObserver_) flushObserver_();
  return true;
}

bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  if (auto* i = std::get_if<int>(&it->second)) return *i != 0;
  return defaultValue;
}

int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
  // A float outside the int range (or NaN) has no int value.
  if (auto* f = std::get_if<float>(&it->second))
    return *f > -2147483648.0f && *f < 2147483648.0f ? static_cast<int>(*f) : defaultValue;
  return defaultValue;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return defaultValue;
}

std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}
