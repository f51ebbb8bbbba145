#pragma once
// Shared set-up of the fuzz targets: a quiet log (every line is still formatted, so the format
// arguments are exercised, but nothing is written) and a scratch writable directory.
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "Log.h"

namespace fuzz {

/// Once per process: silences the log and points the writable directory at a fresh scratch
/// folder (ORVELLE_DATA_DIR), so no target writes into the user's data.
inline void setUpOnce() {
  static bool done = [] {
    setLogSink([](LogLevel, const std::string&, const std::string&) {});
    char folder[] = "/tmp/orvelle-fuzz-XXXXXX";
    if (mkdtemp(folder)) setenv("ORVELLE_DATA_DIR", folder, 1);
    if (!std::getenv("ORVELLE_ASSETS")) setenv("ORVELLE_ASSETS", ORVELLE_SOURCE_DIR "/assets", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
  }();
  (void)done;
}

/// Stops the target with a report the fuzzer keeps as a crash (a broken round trip or invariant).
[[noreturn]] inline void fail(const char* what) {
  fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz
