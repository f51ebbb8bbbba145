/*
 * Turns the program's arguments into one PlayerOptions value, and holds the help and version
 * texts. The parser walks the arguments once, splits `--name=value` at the first `=`, and takes
 * the next argument as the value when there is no `=`. The first problem fills `error` and ends
 * the walk, so options set before it stay set and those after it are never looked at. Callers
 * therefore test `error` before they use anything else.
 */
#include "PlayerOptions.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {
// Accepts text only when strtol consumes all of it: `12` passes, `12x` stops at `x` and fails. A
// number outside the range of long sets errno to ERANGE, which is why errno is cleared first.
// `out` is untouched on failure.
bool parseLong(const std::string& text, long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0') return false;
  out = value;
  return true;
}
}  // namespace

std::string PlayerOptions::usage() {
  return "usage: orvelle [options]\n"
         "  --data-dir DIR     where the game keeps its saves (default $ORVELLE_DATA_DIR, else\n"
         "                     $XDG_DATA_HOME/orvelle, else ~/.local/share/orvelle)\n"
         "  --assets DIR       the asset folder (default $ORVELLE_ASSETS, else share/orvelle beside the\n"
         "                     program: ../share/orvelle when installed)\n"
         "  --tall             a 640 x 1136 window (320 x 568 design) instead of 640 x 960\n"
         "  --fullscreen       start fullscreen (F11 switches between window and fullscreen)\n"
         "  --developer        show the game's developer buttons\n"
         "  --seed N           seed the random sources right after launch\n"
         "  --script FILE      run the commands of FILE (see docs/player.md), then quit\n"
         "  --screenshot FILE  write a PNG of the last frame when the run ends\n"
         "  --frame-trace FILE write each frame's duration in milliseconds to FILE, one a line\n"
         "  --frames N         run N frames, then quit\n"
         "  --version          the version\n"
         "  --help             this text\n"
         "Without a display run with SDL_VIDEODRIVER=offscreen (and SDL_AUDIODRIVER=dummy).\n";
}

// The version macro has to be a string literal, because it is joined to its neighbours at compile
// time.
std::string PlayerOptions::versionText() { return "orvelle " ORVELLE_VERSION "\n"; }

PlayerOptions PlayerOptions::parse(int argc, const char* const* argv) {
  PlayerOptions options;
  for (int i = 1; i < argc; ++i) {
    // A null entry in argv becomes an empty string, which then ends as an unknown option.
    std::string arg = argv[i] ? argv[i] : "";
    std::string name = arg;
    std::optional<std::string> inlineValue;
    // Only arguments that begin with `--` are split, and only at the first `=`: `--script=a=b`
    // gives the name `--script` and the value `a=b`.
    if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    // Refuses `--tall=yes` and the like; the option is set only when this returns true.
    auto flag = [&]() {
      if (inlineValue) options.error = name + " takes no value";
      return options.error.empty();
    };
    // Prefers the inline value, else consumes the next argument by moving `i` on, so the loop does
    // not read it again as an option. It does not look at what it takes: `--script --tall` makes
    // `--tall` the script's name. An empty value counts as missing.
    auto value = [&](std::string& out) {
      if (inlineValue) {
        out = *inlineValue;
      } else if (i + 1 < argc && argv[i + 1]) {
        out = argv[++i];
      } else {
        options.error = name + " needs a value";
        return false;
      }
      if (out.empty()) options.error = name + " needs a value";
      return options.error.empty();
    };
    std::string text;
    if (name == "--help" || name == "-h") {
      if (flag()) options.help = true;
    } else if (name == "--version") {
      if (flag()) options.version = true;
    } else if (name == "--tall") {
      if (flag()) options.tall = true;
    } else if (name == "--fullscreen") {
      if (flag()) options.fullscreen = true;
    } else if (name == "--developer") {
      if (flag()) options.developer = true;
    } else if (name == "--data-dir") {
      value(options.dataDir);
    } else if (name == "--assets") {
      value(options.assets);
    } else if (name == "--script") {
      value(options.script);
    } else if (name == "--screenshot") {
      value(options.screenshot);
    } else if (name == "--frame-trace") {
      value(options.frameTrace);
    } else if (name == "--seed") {
      long seed = 0;
      if (value(text)) {
        if (parseLong(text, seed))
          options.seed = seed;
        else
          options.error = "--seed needs a whole number, not \"" + text + "\"";
      }
    } else if (name == "--frames") {
      long frames = 0;
      if (value(text)) {
        // The upper bound is checked while the number is still a long, so the cast to int cannot
        // change it.
        if (parseLong(text, frames) && frames > 0 && frames <= INT_MAX)
          options.frames = static_cast<int>(frames);
        else
          options.error = "--frames needs a positive whole number, not \"" + text + "\"";
      }
    } else {
      options.error = "unknown option \"" + arg + "\"";
    }
    if (!options.error.empty()) break;
  }
  return options;
}
