#pragma once
// The player's script: one command per line, run between frames (see docs/player.md).
#include <set>
#include <string>
#include <vector>

#include "Geometry.h"

/// One line of a script.
struct ScriptCommand {
  enum class Kind {
    Wait,         ///< `wait N` frames, or `wait Xs` seconds (in `seconds`, `frames` is -1)
    Tap,          ///< `tap x y`
    Swipe,        ///< `swipe x1 y1 x2 y2 [moves]`
    Down,         ///< `down x y`
    Move,         ///< `move x y`
    Up,           ///< `up x y`
    BackKey,      ///< `key back`
    Key,          ///< `key up|down|left|right|enter|tab|shift-tab` (the name in `text`)
    Background,   ///< `background`
    Foreground,   ///< `foreground`
    Window,       ///< `window W H`: the window's new size in screen points (in `from`)
    Screenshot,   ///< `screenshot FILE`
    AssertScene,  ///< `assert scene ClassName`
    AssertLabel,  ///< `assert label "text"`
    Quit,         ///< `quit`
    Extra,        ///< a command registered by the program (name and arguments in `words`)
  };
  Kind kind = Kind::Quit;
  int line = 0;                    ///< 1-based line in the file
  int frames = 0;                  ///< Wait (frames), Swipe (moves)
  float seconds = 0;               ///< Wait in seconds
  Point from, to;                  ///< Tap/Down/Move/Up use `from`; Swipe both
  std::string text;                ///< Screenshot path, scene class name, label text
  std::vector<std::string> words;  ///< Extra: the command's name, then its arguments
};

/// A parsed script. Parsing stops at the first bad line; `error` then names file, line and fault.
class Script {
 public:
  static constexpr int kDefaultSwipeMoves = 10;
  /// The longest script file (1 MiB); anything longer is refused unread.
  static constexpr size_t kMaxBytes = 1024 * 1024;

  /// Parses the text; `name` prefixes error messages; `extra` names commands the program handles itself.
  static Script parse(const std::string& text, const std::string& name = "script",
                      const std::set<std::string>& extra = {});
  /// Reads and parses a file; a missing or unreadable file, one that is not a regular file (a
  /// folder, a device, a pipe) and one longer than kMaxBytes are errors.
  static Script load(const std::string& path, const std::set<std::string>& extra = {});

  const std::vector<ScriptCommand>& commands() const { return commands_; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& name() const { return name_; }

  /// Splits a line into words: blanks separate, "double quotes" group (with \" \\ and \n), # starts a comment.
  /// False when a quote is left open.
  static bool splitWords(const std::string& line, std::vector<std::string>& words);

 private:
  std::vector<ScriptCommand> commands_;
  std::string error_;
  std::string name_;
};
