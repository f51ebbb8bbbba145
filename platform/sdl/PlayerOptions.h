#pragma once
// The desktop player's command line.
#include <optional>
#include <string>

/// What the command line asks of the player. When `error` is not empty the line was not
/// understood and nothing should run.
struct PlayerOptions {
  std::string dataDir;        ///< --data-dir: the writable directory (saves)
  std::string assets;         ///< --assets: the asset root
  bool tall = false;          ///< --tall: a 640 × 1136 window instead of 640 × 960
  bool fullscreen = false;    ///< --fullscreen: start fullscreen (F11 toggles)
  bool developer = false;     ///< --developer: the game shows its developer buttons
  std::optional<long> seed;   ///< --seed N: both random sources, right after launch
  std::string script;         ///< --script FILE: commands to run (fixed frame delta)
  std::string screenshot;     ///< --screenshot FILE: a PNG of the last frame when the run ends
  std::string frameTrace;     ///< --frame-trace FILE: each frame's duration (ms), one a line
  std::optional<int> frames;  ///< --frames N: run N frames (fixed frame delta), then quit
  bool help = false;          ///< --help
  bool version = false;       ///< --version
  std::string error;          ///< why the command line was refused ("" when it was accepted)

  /// Reads `--name value` and `--name=value` options; sets `error` on anything else.
  static PlayerOptions parse(int argc, const char* const* argv);
  /// The help text.
  static std::string usage();
  /// "orvelle VERSION" and a line break.
  static std::string versionText();
  /// True when frames run with the fixed delta instead of the real clock.
  bool fixedStep() const { return !script.empty() || frames.has_value(); }
};
