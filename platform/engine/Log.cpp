/*
 * Formats log messages and hands them one at a time to a replaceable sink, or to standard error
 * when none is set. logMessage() and assertFailed() end in emit(), which holds one mutex while it
 * formats and delivers; setLogSink() takes the same mutex to swap the sink. LogCapture uses that
 * swap to collect lines for as long as it lives.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {
LogSink& sink() {
  static LogSink s;
  return s;
}

// Lines come from the main thread and from worker threads (the store's writer, sheet decoding):
// one line at a time reaches the sink, and the sink is not replaced while a line is in it.
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}

void emit(LogLevel level, const char* module, const char* format, va_list args) __attribute__((format(printf, 3, 0)));
// The least level that the standard error sink prints.
LogLevel printedLevel() {
  const char* name = std::getenv("ORVELLE_LOG");
  return name ? logLevelNamed(name).value_or(LogLevel::Info) : LogLevel::Info;
}

void emit(LogLevel level, const char* module, const char* format, va_list args) {
  // The sink runs under this lock, and std::mutex is not recursive, so a sink must not log or call
  // setLogSink().
  std::lock_guard<std::mutex> lock(sinkMutex());
  // The level filters only the standard error output; a sink gets every message.
  if (!sink() && level < printedLevel()) return;
  char stackBuffer[1024];
  va_list copy;
  // vsnprintf uses up the list it reads, so the first try works on a copy and args stays fresh for
  // a second.
  va_copy(copy, args);
  int needed = std::vsnprintf(stackBuffer, sizeof stackBuffer, format, copy);
  va_end(copy);
  std::string text;
  if (needed < 0) {
    text = format;
  } else if (static_cast<size_t>(needed) < sizeof stackBuffer) {
    text.assign(stackBuffer, static_cast<size_t>(needed));
  } else {
    // The extra byte holds the terminating null: a text of 1024 characters misses the stack
    // buffer, gets 1025 bytes and is cut back to 1024.
    text.resize(static_cast<size_t>(needed) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    text.resize(static_cast<size_t>(needed));
  }
  if (sink()) {
    sink()(level, module, text);
  } else {
    std::fprintf(stderr, "[%s] %s: %s\n", module, levelName(level), text.c_str());
  }
}
}  // namespace

std::optional<LogLevel> logLevelNamed(const std::string& name) {
  for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (name == levelName(level)) return level;
  }
  return std::nullopt;
}

void logMessage(LogLevel level, const char* module, const char* format, ...) {
  va_list args;
  va_start(args, format);
  emit(level, module, format, args);
  va_end(args);
}

void assertFailed(const char* message, const char* function, int line) {
  logMessage(LogLevel::Error, "assert", "%s (in %s, line %d)", message ? message : "", function, line);
}

LogSink setLogSink(LogSink newSink) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  LogSink old = std::move(sink());
  sink() = std::move(newSink);
  return old;
}

LogCapture::LogCapture() {
  // The sink holds this object's address, and nested captures must end in reverse order for each
  // to restore its predecessor.
  previous_ = setLogSink([this](LogLevel, const std::string& module, const std::string& text) {
    lines_.push_back("[" + module + "] " + text);
  });
}

LogCapture::~LogCapture() { setLogSink(std::move(previous_)); }

bool LogCapture::contains(const std::string& text) const { return count(text) > 0; }

// Counts lines, not occurrences; an empty text matches every line.
int LogCapture::count(const std::string& text) const {
  int n = 0;
  for (const auto& line : lines_)
    if (line.find(text) != std::string::npos) ++n;
  return n;
}
