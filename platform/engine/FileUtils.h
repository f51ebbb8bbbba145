#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

/// Asset lookup through search paths, whole-file reads and the writable directory.
///
/// The asset root is $ORVELLE_ASSETS when set, else assetsBesideProgram(); every asset is found by
/// its bare name in the root and its subfolders levels, sheets, pics, sounds, particles, fonts and
/// tables (first match wins). Absolute paths are used as they are. Folders given as relative paths
/// are made absolute (from the working folder) when they are set, so every found path is absolute.
class FileUtils {
 public:
  FileUtils();

  /// Sets the asset root and rebuilds the default search paths under it.
  void setAssetRoot(const std::string& root);
  const std::string& assetRoot() const { return root_; }
  /// Adds a folder searched before the defaults (tests put fixture folders here).
  void addSearchPath(const std::string& folder);
  const std::vector<std::string>& searchPaths() const { return paths_; }

  /// The full path of an asset, or "" when no search path holds it.
  std::string fullPathForFilename(const std::string& name) const;
  /// True when the asset exists (through the search paths) or the absolute path exists.
  bool isFileExist(const std::string& name) const;
  /// The whole file, or nothing when it is missing or unreadable (logged).
  std::optional<std::string> readFile(const std::string& name) const;

  /// A backend whose assets arrive while the game runs (the browser fetches pictures as levels
  /// need them) sets a fetcher. requestAsset("pics/pic0001.png") hands the path (relative to the
  /// asset root) to it and returns true: the file appears under the root once it has arrived.
  /// Without a fetcher it returns false: a missing asset stays missing.
  void setAssetFetcher(std::function<void(const std::string&)> fetcher) { fetcher_ = std::move(fetcher); }
  bool requestAsset(const std::string& relativePath) const {
    if (!fetcher_) return false;
    fetcher_(relativePath);
    return true;
  }

  /// The writable directory (ends with "/"): $ORVELLE_DATA_DIR, else $XDG_DATA_HOME/orvelle,
  /// else ~/.local/share/orvelle; created when missing.
  std::string writablePath() const;
  /// Overrides the writable directory (created when missing).
  void setWritablePath(const std::string& folder);

 private:
  std::string root_;
  std::vector<std::string> extra_;
  std::vector<std::string> paths_;
  std::string writable_;
  std::function<void(const std::string&)> fetcher_;
};

/// The nearest share/orvelle folder above the program (the executable, or the shared library that
/// holds the engine): `<prefix>/share/orvelle` of an installed `<prefix>/bin/orvelle`, and in a
/// build folder the link `<build>/share/orvelle` to the checkout's assets/ that CMake makes.
/// "" when there is none.
std::string assetsBesideProgram();

/// Creates a folder and its parents; false (logged) when that fails.
bool makeDirectories(const std::string& folder);

/// The claim of one process on a data folder: the file "orvelle.lock" in it, locked with flock and
/// holding the owner's process id. The kernel ends the lock with its process however that ends,
/// so a lock file left by a process that is gone is stale and simply taken over.
class DataFolderLock {
 public:
  static constexpr const char* kFileName = "orvelle.lock";

  /// Tries to take the folder (logged when another process holds it).
  explicit DataFolderLock(const std::string& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  bool held() const { return held_; }
  /// Why the lock is not held ("" when it is).
  const std::string& problem() const { return problem_; }

 private:
  int fd_ = -1;
  bool held_ = false;
  std::string problem_;
};
