#pragma once
// A fresh writable directory for one test: ORVELLE_DATA_DIR points at it and the engine is
// restarted, so the key-value store starts empty; the folder is removed afterwards.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Engine.h"

class TempDataDir {
 public:
  TempDataDir() {
    char pattern[] = "/tmp/orvelle-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
    setenv("ORVELLE_DATA_DIR", path_.c_str(), 1);
    Engine::reset();
  }
  ~TempDataDir() {
    Engine::reset();
    unsetenv("ORVELLE_DATA_DIR");
    std::error_code ignored;
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
  }
  TempDataDir(const TempDataDir&) = delete;
  TempDataDir& operator=(const TempDataDir&) = delete;

  const std::string& path() const { return path_; }
  /// The store's file in this folder.
  std::string storeFile() const { return path_ + "/UserDefault.json"; }
  /// Restarts the engine over the same folder: the store is read back from its file.
  void restart() const { Engine::reset(); }

 private:
  std::string path_;
};
