#pragma once
// One log sink for the whole process: printf-style lines with a level and a module prefix.
//
// The standard error sink prints the lines at or above the level that ORVELLE_LOG names
// ("debug", "info", "warning" or "error"; info when it is unset or unknown), read at every line.
// A sink installed with setLogSink (LogCapture in tests) receives every level.
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class LogLevel { Debug, Info, Warning, Error };

/// The level of a name of ORVELLE_LOG ("debug", "info", "warning", "error"); none for others.
std::optional<LogLevel> logLevelNamed(const std::string& name);

/// Writes one line "[module] level: text" to the sink (stderr by default, filtered as above).
void logMessage(LogLevel level, const char* module, const char* format, ...) __attribute__((format(printf, 3, 4)));

/// Reports a broken assumption: logs the message, then function and line; execution goes on.
void assertFailed(const char* message, const char* function, int line);

#define ENGINE_ASSERT(cond, msg)                          \
  do {                                                    \
    if (!(cond)) assertFailed((msg), __func__, __LINE__); \
  } while (0)

using LogSink = std::function<void(LogLevel, const std::string& module, const std::string& text)>;

/// Replaces the sink; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

/// Collects every line logged while it lives (tests assert on messages with it).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  /// True when some captured line contains the text.
  bool contains(const std::string& text) const;
  /// Number of captured lines containing the text.
  int count(const std::string& text) const;
  const std::vector<std::string>& lines() const { return lines_; }
  void clear() { lines_.clear(); }

 private:
  std::vector<std::string> lines_;
  LogSink previous_;
};
