/*
 * Gives each test an emptied directory inside one temporary directory per process, and polls
 * conditions with a time limit.
 */
#include "TestSupport.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {
// Kept on the heap (never destroyed), so that the exit handler that removes it can still read it.
const std::filesystem::path& processDir() {
  // The initialiser runs once, so the exit handler is registered once. The process id keeps test
  // programs running side by side apart.
  static const auto* dir = [] {
    auto* path =
        new std::filesystem::path(std::filesystem::temp_directory_path() / ("orvelle-jni-" + std::to_string(getpid())));
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(processDir(), ignored);
    });
    return path;
  }();
  return *dir;
}
}  // namespace

std::string freshDataDir(const std::string& testName) {
  namespace fs = std::filesystem;
  const fs::path dir = processDir() / testName;
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  fs::create_directories(dir);
  setenv("ORVELLE_DATA_DIR", dir.c_str(), 1);
  return dir.string();
}

bool waitUntil(const std::function<bool()>& done, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done()) {
    // The condition is tried before the time is checked, so it runs at least once even with zero
    // seconds.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
