#pragma once
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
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
///
/// flushInBackground() copies the values and writes them on the store's writer thread (one
/// thread, started on first use; a copy still waiting is replaced by the newer one), so a save
/// costs the frame only the copy; finishBackgroundWrites() waits for them. flush(), the
/// destructor and finishBackgroundWrites() never return while a write is under way.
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

  /// Posted by Engine::finishBackgroundWrites() when a background write failed.
  static constexpr const char* kWriteFailedNotification = "KeyValueStoreWriteFailed";

  /// A store over the file (not read until load()).
  explicit KeyValueStore(std::string filePath = "");
  /// Finishes the background writes first.
  ~KeyValueStore();
  KeyValueStore(const KeyValueStore&) = delete;
  KeyValueStore& operator=(const KeyValueStore&) = delete;

  /// Reads the file (see the class comment); removes temporary files of earlier flushes that
  /// were cut short, unless flushes are refused.
  void load();
  /// Writes every value to the file atomically, after the background writes; false (logged)
  /// when the write failed or flushes are refused.
  bool flush();
  /// Copies every value and writes the copy atomically on the writer thread; false (logged) when
  /// flushes are refused. A browser build has no threads: there it is flush().
  bool flushInBackground();
  /// Waits for the background writes; false when one of them failed (logged as it failed) since
  /// the last call. Calls the flush observer when one of them wrote the file.
  bool finishBackgroundWrites();
  /// Refuses every later flush (the reason is logged once, here).
  void refuseWrites(const std::string& reason);
  /// True when flushes are refused; refusalReason() says why.
  bool writesRefused() const { return !refusal_.empty(); }
  const std::string& refusalReason() const { return refusal_; }
  /// Called after every flush that wrote the file, on the thread that called flush() or
  /// finishBackgroundWrites() (the web backend copies the file to browser storage then); none by
  /// default.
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
  using Values = std::map<std::string, Value>;

  void moveDamagedFileAside();
  void removeLeftoverTemporaries() const;
  /// Writes the values to the file atomically; false (logged) on failure.
  bool writeFile(const Values& values) const;
  void runWriter();

  std::string path_;
  Values values_;
  std::string refusal_;
  std::function<void()> flushObserver_;

  // The writer thread and what it shares with the store's thread, under writerMutex_.
  std::thread writer_;
  std::mutex writerMutex_;
  std::condition_variable writerWake_;  ///< a copy to write, or the end
  std::condition_variable writerIdle_;  ///< nothing waiting and nothing under way
  std::optional<Values> waiting_;
  bool writing_ = false;
  bool stopping_ = false;
  bool backgroundWrote_ = false;
  bool backgroundFailed_ = false;
};
