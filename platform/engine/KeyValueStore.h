#pragma once
#include <functional>
#include <map>
#include <string>
#include <variant>

/// Typed values (bool, int, float, string) under string keys, kept in memory and written to one
/// JSON file by flush().
///
/// The file is written atomically: a temporary file beside it, fsync, rename, fsync of the folder,
/// so a crash during a flush leaves the previous save readable. A damaged file is logged, moved
/// aside (".damaged" suffix) and the store starts empty, so every getter answers its default.
class KeyValueStore {
 public:
  using Value = std::variant<bool, int, float, std::string>;

  /// A store over the file (not read until load()).
  explicit KeyValueStore(std::string filePath = "");

  /// Reads the file; a missing file gives an empty store, a damaged one is moved aside.
  void load();
  /// Writes every value to the file atomically; false (logged) when the write failed.
  bool flush();
  /// Called after every flush that wrote the file (the web backend copies the file to browser
  /// storage then); none by default.
  void setFlushObserver(std::function<void()> observer) { flushObserver_ = std::move(observer); }
  const std::string& filePath() const { return path_; }

  bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

  void setBoolForKey(const std::string& key, bool value) { values_[key] = value; }
  void setIntegerForKey(const std::string& key, int value) { values_[key] = value; }
  void setFloatForKey(const std::string& key, float value) { values_[key] = value; }
  void setStringForKey(const std::string& key, const std::string& value) { values_[key] = value; }

  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  void removeKey(const std::string& key) { values_.erase(key); }
  void clear() { values_.clear(); }
  size_t size() const { return values_.size(); }

  /// Parses the file format into a value map; false when the text is not a valid store file.
  static bool parse(const std::string& text, std::map<std::string, Value>& out);

 private:
  std::string path_;
  std::map<std::string, Value> values_;
  std::function<void()> flushObserver_;
};
