#pragma once
#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

/// Typed values (bool, int, float, string) under string keys, kept in memory and written to one
/// JSON file by flush().
///
/// The file is written atomically: a temporary file of a unique name beside it (created without
/// following a link planted in its place), fsync, rename, fsync of the folder, so a crash during a
/// flush leaves the previous save readable.
///
/// Loading never loses a save. A missing file is a first run. A file that exists but cannot be
/// read (permission, I/O error, too many open files, not a regular file) is logged and every
/// flush of this store is refused, so the unread save is never written over. Members that do not
/// read are dropped one by one (logged); a file that cannot be parsed as a whole is moved aside to
/// a numbered copy ("UserDefault.json.damaged.N", the last kDamagedCopiesKept kept) and the store
/// starts empty.
class KeyValueStore {
 public:
  using Value = std::variant<bool, int, float, std::string>;

  /// The file operations of loads and flushes; tests put failing ones in.
  struct FileOps {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*read)(int fd, void* buffer, size_t size);
    ssize_t (*write)(int fd, const void* data, size_t size);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
  };
  /// The system's calls.
  static FileOps systemFileOps();
  /// Replaces the file operations of every store; returns the previous ones.
  static FileOps setFileOps(const FileOps& ops);

  /// Damaged copies kept beside the file.
  static constexpr int kDamagedCopiesKept = 5;
  /// A larger file is not a save this store wrote: it counts as damaged.
  static constexpr size_t kMaxFileBytes = 64u * 1024 * 1024;

  /// A store over the file (not read until load()).
  explicit KeyValueStore(std::string filePath = "");

  /// Reads the file (see the class comment); removes temporary files of earlier flushes that
  /// were cut short, unless flushes are refused.
  void load();
  /// Writes every value to the file atomically; false (logged) when the write failed or flushes
  /// are refused.
  bool flush();
  /// Refuses every later flush (the reason is logged once, here).
  void refuseWrites(const std::string& reason);
  /// True when flushes are refused; refusalReason() says why.
  bool writesRefused() const { return !refusal_.empty(); }
  const std::string& refusalReason() const { return refusal_; }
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

  /// Parses the file format into a value map: every member that reads is kept (an integer beyond
  /// the int range saturates, a fraction under "int" is cut to its whole part), every other one is
  /// left out and described in `dropped` when given. False when the text as a whole is not a
  /// store file (not JSON, or not one object).
  static bool parse(const std::string& text, std::map<std::string, Value>& out,
                    std::vector<std::string>* dropped = nullptr);

 private:
  void moveDamagedFileAside();
  void removeLeftoverTemporaries() const;

  std::string path_;
  std::map<std::string, Value> values_;
  std::string refusal_;
  std::function<void()> flushObserver_;
};
