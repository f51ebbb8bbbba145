/*
 * Keeps typed values in a map and persists them as one JSON file. load() fills the map from the
 * file, dropping members that do not decode and moving aside a file that does not parse; setters
 * change only the map until a flush. flush() hands the map itself to writeFile(), while
 * flushInBackground() leaves a copy in waiting_ for the writer thread, which calls the same
 * writeFile(). The map and the refusal reason belong to the store's own thread; the waiting copy
 * and the progress flags are shared under writerMutex_.
 */
#include "KeyValueStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include <json/json.h>

#include "JsonDocument.h"
#include "Log.h"

namespace {
// One table serves every store and is read without a lock, also on writer threads, so replace it
// only while no background write is running.
KeyValueStore::FileOps fileOps = KeyValueStore::systemFileOps();

// The file is one JSON object; each member is {"type": value} so that an int and a float of the
// same number read back with their own type. JSON has no number for NaN or the infinities: such a
// float is written as the text "nan", "inf" or "-inf" (a plain number would come out as null or
// 1e+9999, which no reader takes back, and the whole save would then count as damaged).
Json::Value encodeFloat(float f) {
  if (std::isnan(f)) return "nan";
  if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
  // Widening to double is exact, so the cast in decodeFloat restores the same float: 0.1f is held
  // as 0.10000000149011612 and narrows back to 0.1f.
  return static_cast<double>(f);
}

bool decodeFloat(const Json::Value& v, float& out) {
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (v.isNumeric()) {
    // A number beyond the float range (an edited file) reads as an infinity.
    double d = v.asDouble();
    // The range is tested in double because narrowing an out-of-range value is undefined; 1e39
    // becomes infinity. A bare NaN fails both comparisons and stays NaN.
    out = d > kLargest ? kInfinity : d < -kLargest ? -kInfinity : static_cast<float>(d);
    return true;
  }
  if (!v.isString()) return false;
  const std::string& text = v.asString();
  if (text == "nan")
    out = std::numeric_limits<float>::quiet_NaN();
  else if (text == "inf")
    out = kInfinity;
  else if (text == "-inf")
    out = -kInfinity;
  else
    return false;
  return true;
}

// An integer member: any finite number, saturated to the int range and cut to its whole part.
bool decodeInt(const Json::Value& v, int& out) {
  if (v.isInt()) {
    out = v.asInt();
    return true;
  }
  if (!v.isNumeric() || v.isBool()) return false;
  const double d = v.isUInt64() ? static_cast<double>(v.asUInt64()) : v.asDouble();
  // NaN would fail both range tests below and reach the cast to int, which is undefined for it.
  if (std::isnan(d)) return false;
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  // Saturating first keeps the cast in range: 3000000000 gives 2147483647, and -2.9 gives -2.
  out = d >= kMax ? std::numeric_limits<int>::max() : d <= kMin ? std::numeric_limits<int>::min() : static_cast<int>(d);
  return true;
}

// One member, or the reason it does not read.
std::string decodeMember(const Json::Value& member, KeyValueStore::Value& out) {
  // The single member's name is the type tag, so {"int": 5} reads as the int 5, while {"int": 5,
  // "float": 5} is refused as ambiguous.
  if (!member.isObject() || member.size() != 1) return "not one typed value";
  const std::string type = member.getMemberNames().front();
  const Json::Value& v = member[type];
  // A known type whose value does not decode fails the remaining tests too and ends in the
  // refusal, where the type name is cut to 16 characters to keep the log line short.
  if (type == "bool" && v.isBool())
    out = v.asBool();
  else if (int i = 0; type == "int" && decodeInt(v, i))
    out = i;
  else if (float f = 0; type == "float" && decodeFloat(v, f))
    out = f;
  else if (type == "string" && v.isString())
    out = v.asString();
  else
    return "not a valid " + type.substr(0, 16);
  return "";
}

// The last branch takes whatever is not bool, int or float as a string, so a new alternative in
// Value needs its own branch here and in decodeMember.
Json::Value encode(const KeyValueStore::Value& value) {
  Json::Value out(Json::objectValue);
  if (auto* b = std::get_if<bool>(&value))
    out["bool"] = *b;
  else if (auto* i = std::get_if<int>(&value))
    out["int"] = *i;
  else if (auto* f = std::get_if<float>(&value))
    out["float"] = encodeFloat(*f);
  else
    out["string"] = std::get<std::string>(value);
  return out;
}

// write() may take only part of the data, so each round continues at done; an interrupted call is
// repeated. On false, errno holds the reason for writeFile() to log.
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = fileOps.write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Zero bytes written would repeat forever, and errno is not set by such a call, so an error is
    // supplied.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// load() treats each result differently: Missing is a first run, TooLarge counts as damage, and
// Failed leaves the file alone and refuses writes.
enum class ReadResult { Read, Missing, TooLarge, Failed };

// The whole file; `error` says why a read failed. FIFOs and devices are refused without waiting.
ReadResult readWhole(const std::string& path, std::string& text, std::string& error) {
  // O_NONBLOCK keeps the open of a FIFO without a writer from hanging until fstat can reject it;
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  int fd = fileOps.open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = std::strerror(errno);
    return ReadResult::Failed;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  if (static_cast<size_t>(st.st_size) > KeyValueStore::kMaxFileBytes) {
    ::close(fd);
    return ReadResult::TooLarge;
  }
  text.clear();
  char buffer[65536];
  for (;;) {
    ssize_t n = fileOps.read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    // The file may grow after fstat, so the limit is checked again on the bytes actually read.
    if (text.size() > KeyValueStore::kMaxFileBytes) {
      ::close(fd);
      return ReadResult::TooLarge;
    }
  }
  ::close(fd);
  return ReadResult::Read;
}

// The slash stays in the result, so "/save.json" gives "/" rather than an empty path; a bare name
// gives ".".
std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A unique temporary file beside the save, created new (O_EXCL: a file or link already there is
// never opened, so a planted symlink cannot redirect the save); -1 with errno on failure.
int createTemporary(const std::string& path, std::string& name) {
  // Shared by all stores and their writer threads, so their temporaries get different names; the
  // process id separates processes. A leftover file with the same name gives EEXIST, and the next
  // number is tried; any other error is returned at once.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = path + ".tmp." + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    int fd = fileOps.open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}
}  // namespace

KeyValueStore::FileOps KeyValueStore::systemFileOps() {
  // The system's open() is variadic and does not fit the three-parameter pointer, hence the lambda
  // without captures.
  return FileOps{[](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }, ::read, ::write,
                 ::fsync, std::rename};
}

KeyValueStore::FileOps KeyValueStore::setFileOps(const FileOps& ops) {
  FileOps previous = fileOps;
  fileOps = ops;
  return previous;
}

KeyValueStore::KeyValueStore(std::string filePath) : path_(std::move(filePath)) {}

bool KeyValueStore::parse(const std::string& text, std::map<std::string, Value>& out,
                          std::vector<std::string>* dropped) {
  std::optional<Json::Value> root = parseJsonDocument(text, "store", "save file");
  if (!root) return false;
  // Members are gathered here and moved to out only at the end, so out is unchanged when the text
  // does not parse.
  std::map<std::string, Value> values;
  for (const auto& key : root->getMemberNames()) {
    Value value;
    std::string problem = decodeMember((*root)[key], value);
    if (problem.empty())
      values[key] = std::move(value);
    else if (dropped)
      dropped->push_back("\"" + key.substr(0, 64) + "\": " + problem);
  }
  out = std::move(values);
  return true;
}

// The first reason stays for the life of the store; load() does not clear it. The reason must not
// be empty, because an empty refusal_ means that writes are allowed.
void KeyValueStore::refuseWrites(const std::string& reason) {
  if (!refusal_.empty()) return;
  refusal_ = reason;
  logMessage(LogLevel::Error, "store", "progress cannot be saved in this run: %s", reason.c_str());
}

void KeyValueStore::load() {
  values_.clear();
  // A store without a path lives in memory only; its flushes report success without writing.
  if (path_.empty()) return;
  std::string text, error;
  switch (readWhole(path_, text, error)) {
    case ReadResult::Missing: break;  // first run: no save yet
    case ReadResult::Failed:
      logMessage(LogLevel::Error, "store", "cannot read the save file %s: %s; playing on with defaults", path_.c_str(),
                 error.c_str());
      // The file may hold a good save that merely could not be read, so this path neither moves it
      // nor cleans up beside it.
      refuseWrites("the save file " + path_ + " cannot be read (" + error + ") and is left as it is");
      return;
    case ReadResult::TooLarge: moveDamagedFileAside(); break;
    case ReadResult::Read: {
      std::vector<std::string> dropped;
      if (!parse(text, values_, &dropped)) {
        moveDamagedFileAside();
        break;
      }
      constexpr size_t kLinesShown = 20;
      for (size_t i = 0; i < dropped.size() && i < kLinesShown; ++i)
        logMessage(LogLevel::Warning, "store", "save file %s: member %s; left out", path_.c_str(), dropped[i].c_str());
      if (dropped.size() > kLinesShown)
        logMessage(LogLevel::Warning, "store", "save file %s: %zu more members left out", path_.c_str(),
                   dropped.size() - kLinesShown);
      break;
    }
  }
  // Writes are also refused when a damaged file could not be moved aside; the folder is then left
  // as it is.
  if (!writesRefused()) removeLeftoverTemporaries();
}

void KeyValueStore::moveDamagedFileAside() {
  namespace fs = std::filesystem;
  values_.clear();
  // Copies are numbered: the next number is one past the highest there, so no copy is ever
  // written over; only the oldest beyond the last few are removed.
  const std::string folder = folderOf(path_);
  const std::string prefix = nameOf(path_) + ".damaged";
  long highest = 0;
  std::vector<std::pair<long, fs::path>> copies;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    long n = 0;
    if (rest.empty())
      n = 0;  // the unnumbered copy of earlier versions
    else if (rest[0] == '.' && rest.size() > 1 && rest.find_first_not_of("0123456789", 1) == std::string::npos &&
             rest.size() < 12)
      n = std::stol(rest.substr(1));
    else
      continue;
    highest = std::max(highest, n);
    copies.emplace_back(n, it->path());
  }
  const std::string aside = path_ + ".damaged." + std::to_string(highest + 1);
  if (fileOps.rename(path_.c_str(), aside.c_str()) != 0) {
    // The text is taken before logging, which may change errno.
    const std::string error = std::strerror(errno);
    logMessage(LogLevel::Error, "store", "damaged save file %s cannot be moved aside: %s", path_.c_str(),
               error.c_str());
    refuseWrites("the damaged save file " + path_ + " cannot be moved aside (" + error + ")");
    return;
  }
  logMessage(LogLevel::Error, "store", "damaged save file %s: moved to %s, starting from defaults", path_.c_str(),
             aside.c_str());
  // Old copies go only after the new one is in place. With copies 1 to 5 present, highest is 5,
  // the new copy is 6 and those with n <= 1 are removed, leaving 2 to 6.
  for (const auto& [n, copy] : copies)
    if (n <= highest + 1 - kDamagedCopiesKept) fs::remove(copy, ec);
}

// The prefix also matches a temporary still being written, so load() belongs before any background
// write.
void KeyValueStore::removeLeftoverTemporaries() const {
  namespace fs = std::filesystem;
  const std::string prefix = nameOf(path_) + ".tmp";
  std::error_code ec;
  // Paths are collected first because deleting entries during the walk leaves it unspecified what
  // the iterator still visits.
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator it(folderOf(path_), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().filename().string().rfind(prefix, 0) == 0) leftovers.push_back(it->path());
  for (const auto& file : leftovers) fs::remove(file, ec);
}

bool KeyValueStore::flush() {
  if (path_.empty()) return true;
  // Waiting first keeps an older background copy from being renamed over the newer values written
  // below.
  finishBackgroundWrites();
  if (writesRefused()) return false;
  if (!writeFile(values_)) return false;
  if (flushObserver_) flushObserver_();
  return true;
}

bool KeyValueStore::flushInBackground() {
#ifdef __EMSCRIPTEN__
  return flush();
#else
  if (path_.empty()) return true;
  if (writesRefused()) return false;
  std::lock_guard<std::mutex> lock(writerMutex_);
  // Assigning replaces a copy not yet picked up: three calls during one slow write lead to one
  // more write, with the latest values. True means only that the copy is queued; a failed write
  // shows up in finishBackgroundWrites().
  waiting_ = values_;
  if (!writer_.joinable()) writer_ = std::thread(&KeyValueStore::runWriter, this);
  writerWake_.notify_one();
  return true;
#endif
}

bool KeyValueStore::finishBackgroundWrites() {
  bool wrote = false;
  bool failed = false;
  {
    std::unique_lock<std::mutex> lock(writerMutex_);
    // Both tests are needed, since the writer empties waiting_ before it starts writing. With no
    // writer started, both hold at once.
    writerIdle_.wait(lock, [this] { return !waiting_ && !writing_; });
    // Swapping with false reads and clears each flag, so a result is reported once.
    std::swap(wrote, backgroundWrote_);
    std::swap(failed, backgroundFailed_);
  }
  // The lock is released by now, so the observer can call methods that take writerMutex_ without
  // deadlock.
  if (wrote && flushObserver_) flushObserver_();
  return !failed;
}

// The writer writes a copy still waiting before it ends.
KeyValueStore::~KeyValueStore() {
  {
    std::lock_guard<std::mutex> lock(writerMutex_);
    // Set under the mutex so that the writer cannot miss it between testing its condition and
    // going to sleep. Writes finished from here on do not reach the flush observer.
    stopping_ = true;
  }
  writerWake_.notify_one();
  if (writer_.joinable()) writer_.join();
}

void KeyValueStore::runWriter() {
  std::unique_lock<std::mutex> lock(writerMutex_);
  for (;;) {
    writerWake_.wait(lock, [this] { return waiting_ || stopping_; });
    if (!waiting_) return;
    Values values = std::move(*waiting_);
    // Moving the map out leaves the optional engaged; only reset() marks that nothing is waiting.
    waiting_.reset();
    // Raised before unlocking, so that a waiting thread sees no idle gap. The lock is then dropped
    // for the slow file work, and the store's thread can queue a newer copy meanwhile.
    writing_ = true;
    lock.unlock();
    const bool ok = writeFile(values);
    lock.lock();
    writing_ = false;
    (ok ? backgroundWrote_ : backgroundFailed_) = true;
    if (!waiting_) writerIdle_.notify_all();
  }
}

// Runs on the store's thread or the writer thread, so it uses only its argument and path_, which
// is set once in the constructor.
bool KeyValueStore::writeFile(const Values& values) const {
  Json::Value root(Json::objectValue);
  for (const auto& [key, value] : values) root[key] = encode(value);
  Json::StreamWriterBuilder builder;
  builder["indentation"] = " ";
  // Strings are written byte for byte, so that any bytes (not only valid UTF-8, which the
  // escaping writer would turn into other characters) read back exactly as they were stored.
  builder["emitUTF8"] = true;
  std::string text = Json::writeString(builder, root) + "\n";

  std::string temporary;
  int fd = createTemporary(path_, temporary);
  if (fd < 0) {
    logMessage(LogLevel::Error, "store", "cannot write beside %s: %s", path_.c_str(), std::strerror(errno));
    return false;
  }
  // The data must be on disk before the rename; otherwise a crash could leave an incomplete file
  // under the save's name.
  bool ok = writeAll(fd, text) && fileOps.fsync(fd) == 0;
  // Kept because close() below may overwrite errno; it is used only when a step failed.
  int error = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // The rename replaces the old save in one step, which needs both names on one file system; hence
  // the temporary beside the save.
  if (ok && fileOps.rename(temporary.c_str(), path_.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    logMessage(LogLevel::Error, "store", "cannot save %s: %s", path_.c_str(), std::strerror(error));
    ::unlink(temporary.c_str());
    return false;
  }
  // Syncing the folder makes the rename itself durable. A failure here is not reported, since the
  // new file is already in place.
  int dir = fileOps.open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dir >= 0) {
    fileOps.fsync(dir);
    ::close(dir);
  }
  return true;
}

// A stored int counts as true when it is not zero; a stored float or string gives the default.
bool KeyValueStore::getBoolForKey(const std::string& key, bool defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  if (auto* i = std::get_if<int>(&it->second)) return *i != 0;
  return defaultValue;
}

// A stored bool reads as 1 or 0, and a float in range is cut toward zero, so -2.7 gives -2.
int KeyValueStore::getIntegerForKey(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  if (auto* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
  // A float outside the int range (or NaN) has no int value.
  if (auto* f = std::get_if<float>(&it->second))
    return *f > -2147483648.0f && *f < 2147483648.0f ? static_cast<int>(*f) : defaultValue;
  return defaultValue;
}

float KeyValueStore::getFloatForKey(const std::string& key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  // Ints beyond 2^24 may be rounded: 16777217 reads as 16777216.
  if (auto* i = std::get_if<int>(&it->second)) return static_cast<float>(*i);
  return defaultValue;
}

// Numbers and bools are not converted to text; they give the default.
std::string KeyValueStore::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}
