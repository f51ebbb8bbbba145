#pragma once
#include <optional>
#include <string>
#include <vector>

/// Asset lookup through search paths, whole-file reads and the writable directory.
///
/// The asset root is $ORVELLE_ASSETS when set, else the checkout's assets/ folder; every asset is
/// found by its bare name in the root and its subfolders levels, sheets, pics, sounds, particles,
/// fonts and tables (first match wins). Absolute paths are used as they are.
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
};

/// Creates a folder and its parents; false (logged) when that fails.
bool makeDirectories(const std::string& folder);
