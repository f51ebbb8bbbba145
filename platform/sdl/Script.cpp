/*
 * Reads a script file and turns each line into a checked ScriptCommand, without running any.
 * `load` guards the file's type and size and passes the text to `parse`, which splits each line
 * with `splitWords` and matches the first word against the known verbs. Arguments are validated
 * here so that the code running the commands can rely on their ranges. A failure empties the
 * command list and leaves only the error, so no half-read script can run.
 */
#include "Script.h"

#include <algorithm>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
// Besides trailing text and out-of-range numbers this refuses `inf` and `nan`, which strtof would
// accept.
bool toFloat(const std::string& text, float& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  float value = std::strtof(text.c_str(), &end);
  if (errno != 0 || !end || *end != '\0' || !std::isfinite(value)) return false;
  out = value;
  return true;
}

// Takes 0 to 100000000. The limit is tested on the long, before the cast to int.
bool toCount(const std::string& text, int& out) {
  if (text.empty() || text[0] == '-' || text[0] == '+') return false;
  errno = 0;
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || !end || *end != '\0' || value < 0 || value > 100000000L) return false;
  out = static_cast<int>(value);
  return true;
}
}  // namespace

bool Script::splitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  const size_t n = line.size();
  while (i < n) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string word;
    // A quote groups text only at the start of a word: `ab"c d"` splits into `ab"c` and `d"`. The
    // same holds for `#`, so `a#b` is one word and not a comment.
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < n) {
        char q = line[i++];
        // Only `\"`, `\\` and `\n` are escapes; before any other character the backslash stays in
        // the word.
        if (q == '\\' && i < n && (line[i] == '"' || line[i] == '\\')) {
          word += line[i++];
        } else if (q == '\\' && i < n && line[i] == 'n') {
          word += '\n';
          ++i;
        } else if (q == '"') {
          closed = true;
          break;
        } else {
          word += q;
        }
      }
      if (!closed) return false;
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    // Reached for `""` too, so an empty quoted argument counts as a word.
    words.push_back(word);
  }
  return true;
}

Script Script::load(const std::string& path, const std::set<std::string>& extra) {
  // Builds the result for a file that could not be taken; there is no line number to give, so the
  // message names just the path.
  auto refused = [&](const std::string& why) {
    Script script;
    script.name_ = path;
    script.error_ = path + ": " + why;
    return script;
  };
  // A folder, a device or a pipe is no script (reading /dev/zero would never end).
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return refused("not a regular file, so not a script");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refused("cannot read the script");
  // One byte more than the limit is asked for, so a file that is too long shows itself without
  // being read to its end: 1048576 bytes pass, 1048577 are refused.
  std::string text(kMaxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer sets the fail and end-of-file bits, which is the normal case
  // here; only the bad bit means a read error. gcount then gives the true length.
  if (in.bad()) return refused("cannot read the script");
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxBytes)
    return refused("longer than " + std::to_string(kMaxBytes / 1024) + " KiB, so not a script");
  return parse(text, path, extra);
}

Script Script::parse(const std::string& text, const std::string& name, const std::set<std::string>& extra) {
  using Kind = ScriptCommand::Kind;
  Script script;
  script.name_ = name;
  std::istringstream lines(text);
  std::string line;
  std::vector<std::string> w;
  int number = 0;
  // Returns a copy of the script with its commands dropped and the current line number in the
  // message, for example `name:3: a quote is not closed`.
  auto fail = [&](const std::string& why) {
    script.error_ = name + ":" + std::to_string(number) + ": " + why;
    script.commands_.clear();
    return script;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (!splitWords(line, w)) return fail("a quote is not closed");
    // Blank lines and lines with only a comment still count in `number`, so messages match the
    // file.
    if (w.empty()) continue;
    ScriptCommand cmd;
    cmd.line = number;
    const std::string& verb = w[0];
    const size_t args = w.size() - 1;
    // Indexes `w` without a bounds check; each caller tests `args` first and relies on `||`
    // stopping there.
    auto point = [&](size_t first, Point& out) { return toFloat(w[first], out.x) && toFloat(w[first + 1], out.y); };
    if (verb == "wait") {
      if (args != 1) return fail("wait takes one count: frames (wait 30) or seconds (wait 0.5s)");
      cmd.kind = Kind::Wait;
      const std::string& amount = w[1];
      // `0.5s` becomes 0.5 seconds with `frames` at -1, the mark the runner looks for. A lone `s`
      // has no number before it, so it goes on to toCount and is refused.
      if (amount.size() > 1 && amount.back() == 's') {
        if (!toFloat(amount.substr(0, amount.size() - 1), cmd.seconds) || cmd.seconds < 0)
          return fail("wait: \"" + amount + "\" is not a number of seconds");
        cmd.frames = -1;
      } else if (!toCount(amount, cmd.frames)) {
        return fail("wait: \"" + amount + "\" is not a number of frames");
      }
    } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
      if (args != 2 || !point(1, cmd.from)) return fail(verb + " takes a design point: " + verb + " X Y");
      cmd.kind = verb == "tap" ? Kind::Tap : verb == "down" ? Kind::Down : verb == "move" ? Kind::Move : Kind::Up;
    } else if (verb == "swipe") {
      if ((args != 4 && args != 5) || !point(1, cmd.from) || !point(3, cmd.to))
        return fail("swipe takes two design points and a count of moves: swipe X1 Y1 X2 Y2 [MOVES]");
      cmd.kind = Kind::Swipe;
      cmd.frames = kDefaultSwipeMoves;
      // At least one move is required, since the runner divides by this count.
      if (args == 5 && (!toCount(w[5], cmd.frames) || cmd.frames < 1))
        return fail("swipe: \"" + w[5] + "\" is not a positive count of moves");
    } else if (verb == "window") {
      int width = 0, height = 0;
      if (args != 2 || !toCount(w[1], width) || !toCount(w[2], height) || width < 1 || height < 1 || width > 16384 ||
          height > 16384)
        return fail("window takes a size in screen points: window WIDTH HEIGHT (1 to 16384)");
      cmd.kind = Kind::Window;
      // The size travels in a Point; whole numbers up to 16384 are exact in a float.
      cmd.from = Point(static_cast<float>(width), static_cast<float>(height));
    } else if (verb == "key") {
      static const char* const kKeys[] = {"back", "up", "down", "left", "right", "enter", "tab", "shift-tab"};
      if (args != 1 || std::find(std::begin(kKeys), std::end(kKeys), w[1]) == std::end(kKeys))
        return fail("key takes one of: back, up, down, left, right, enter, tab, shift-tab");
      // `back` has its own kind because the runner sends it to a different handler than the
      // navigation keys.
      cmd.kind = w[1] == "back" ? Kind::BackKey : Kind::Key;
      cmd.text = w[1];
    } else if (verb == "background" || verb == "foreground" || verb == "quit") {
      if (args != 0) return fail(verb + " takes no arguments");
      cmd.kind = verb == "background" ? Kind::Background : verb == "foreground" ? Kind::Foreground : Kind::Quit;
    } else if (verb == "screenshot") {
      if (args != 1 || w[1].empty()) return fail("screenshot takes one file name");
      cmd.kind = Kind::Screenshot;
      cmd.text = w[1];
    } else if (verb == "assert") {
      if (args != 2 || (w[1] != "scene" && w[1] != "label"))
        return fail("assert takes: assert scene ClassName, or assert label \"text\"");
      cmd.kind = w[1] == "scene" ? Kind::AssertScene : Kind::AssertLabel;
      // The text may be empty or contain line breaks written as `\n` in quotes; it is compared as
      // a whole later.
      cmd.text = w[2];
    } else if (extra.count(verb)) {
      // Built-in verbs are matched first, so a registered command with the same name as one of
      // them is never reached. The arguments are passed on unchecked for the command itself to
      // judge.
      cmd.kind = Kind::Extra;
      cmd.words = w;
    } else {
      return fail("unknown command \"" + verb + "\"");
    }
    script.commands_.push_back(std::move(cmd));
  }
  return script;
}
