/*
 * Fetches pictures one after another on a single background thread with libcurl.
 * loadFacebookPicture() copies the folder, the accepted ids and the current settings into a Job,
 * and Worker::add() queues one entry per id; run() takes the entries off and fetchOne() writes
 * each to a temporary file that is renamed into place. The object and the queue share the Job
 * through a shared_ptr: progress comes back through its atomic counter, and a cancel goes in
 * through its atomic flag. The settings have a mutex of their own, which is never held together
 * with the queue's.
 */
#include "PictureDownloader.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

#include "Log.h"

/// One download: its copies of the folder, ids and settings, and its progress. Shared by the
/// queue and the object, so either may go first.
struct PictureDownloader::Job {
  // Kept without trailing slashes, because folder plus id is the text that waiting_ compares:
  // "pics" and "pics/" must give the same entry.
  std::string directory;
  std::vector<std::string> ids;
  std::string host;
  long connectMs = 0;
  long totalMs = 0;
  long folderLimit = 0;
  std::atomic<int> pending{0};  ///< queued entries not yet fetched or dropped
  // Written by cancel() and read by the worker without a lock, hence atomic; it never goes back to
  // false.
  std::atomic<bool> cancelled{false};
};

namespace {

// Settings are read on the thread that starts a download and copied into its job.
std::mutex settingsMutex;
std::string hostSetting;
long connectTimeoutMs = 10000;
long totalTimeoutMs = 30000;
long folderLimitSetting = PictureDownloader::kDefaultFolderLimit;

using JobPtr = std::shared_ptr<PictureDownloader::Job>;

#ifndef __EMSCRIPTEN__
struct Sink {
  FILE* file;
  long written = 0;
};

// curl takes a return value other than the block's size as a write error and ends the transfer, so
// both the size limit and a full disk stop it here. With 8380000 bytes written, a block of 16384
// would make 8396384, above the limit of 8388608, and is refused whole.
size_t writeBlock(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->written + static_cast<long>(bytes) > PictureDownloader::kMaxPictureBytes) return 0;  // aborts
  const size_t done = std::fwrite(data, 1, bytes, sink->file);
  sink->written += static_cast<long>(done);
  return done;
}

/// Makes room for a picture of `bytes` among the folder's pictures: the oldest other ones go
/// until all fit in the limit. False when the picture alone is larger than the limit.
bool makeRoom(const std::string& directory, const std::string& keep, long bytes, long limit) {
  namespace fs = std::filesystem;
  if (bytes > limit) return false;
  std::vector<std::pair<fs::file_time_type, fs::path>> pictures;
  // Starts with the new picture, so the sum is what the folder would hold after the rename.
  long total = bytes;
  std::error_code ec;
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& path = it->path();
    // The user's old picture is left out of the sum because the rename replaces it; temporary
    // files end in ".part" and do not count either.
    if (path.extension() != ".jpg" || path.filename() == keep || !it->is_regular_file(ec)) continue;
    total += static_cast<long>(it->file_size(ec));
    pictures.emplace_back(it->last_write_time(ec), path);
  }
  std::sort(pictures.begin(), pictures.end());
  for (const auto& [time, path] : pictures) {
    // With a limit of 32 MB, 31 MB of other pictures and a new one of 2 MB, the sum is 33;
    // removing an oldest picture of 1 MB gives 32 and the loop stops.
    if (total <= limit) break;
    const long size = static_cast<long>(fs::file_size(path, ec));
    if (fs::remove(path, ec)) total -= size;
  }
  return total <= limit;
}

/// The one worker of the process and its queue.
class Worker {
 public:
  ~Worker() { shutdown(); }

  /// Queues the job's ids (an id already waiting for the same folder is left out); false when the
  /// worker thread cannot start.
  bool add(const JobPtr& job) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Also the case after shutdown() has joined the old thread. stopping_ must be cleared before
    // the new thread starts, or run() would leave at once.
    if (!thread_.joinable()) {
      stopping_ = false;
      try {
        thread_ = std::thread([this] { run(); });
      } catch (const std::system_error& error) {
        logMessage(LogLevel::Error, "PictureDownloader", "PictureDownloader: cannot start the download thread: %s",
                   error.what());
        return false;
      }
    }
    for (const std::string& id : job->ids) {
      if (!waiting_.insert(job->directory + "/" + id).second) {
        logMessage(LogLevel::Debug, "PictureDownloader", "PictureDownloader: %s is already queued; not queued again",
                   id.c_str());
        continue;
      }
      // Counted under the lock that run() needs to take an entry, so the count cannot fall to zero
      // while ids are still being added. Ids left out above are not counted.
      job->pending.fetch_add(1);
      queue_.emplace_back(job, id);
    }
    wake_.notify_one();
    return true;
  }

  bool idle() {
    std::lock_guard<std::mutex> lock(mutex_);
    // An entry being fetched is no longer in the queue; busy_ covers that time.
    return queue_.empty() && !busy_;
  }

  void shutdown() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
      // run() will not see these entries, so they are counted down here; the one in transfer is
      // counted down by run() itself.
      for (auto& [job, id] : queue_) job->pending.fetch_sub(1);
      queue_.clear();
      waiting_.clear();
      wake_.notify_one();
    }
    // Joined after the lock is released, since run() must take mutex_ again before it can end.
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    pthread_setname_np(pthread_self(), PictureDownloader::kWorkerThreadName);
    // If this gives null, entries are still taken and counted down, only not fetched, so
    // completed() still turns true.
    CURL* curl = curl_easy_init();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) break;
      auto [job, id] = queue_.front();
      queue_.pop_front();
      // Removed before the fetch starts, so the same id can be queued again while this transfer
      // runs.
      waiting_.erase(job->directory + "/" + id);
      busy_ = true;
      lock.unlock();
      if (curl && !job->cancelled.load()) fetchOne(curl, *job, id);
      // Comes after fetchOne() has returned, so the picture is in place or given up before
      // completed() can turn true.
      job->pending.fetch_sub(1);
      lock.lock();
      busy_ = false;
    }
    lock.unlock();
    if (curl) curl_easy_cleanup(curl);
  }

  static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* self = static_cast<std::pair<Worker*, const PictureDownloader::Job*>*>(user);
    return self->second->cancelled.load() || self->first->stopping_.load() ? 1 : 0;  // non-zero aborts
  }

  /// Fetches one picture; "DIR/U.jpg" is replaced only by a whole picture.
  void fetchOne(CURL* curl, const PictureDownloader::Job& job, const std::string& id) {
    // Process id and running number make the temporary name. A leftover file of that name gives
    // EEXIST and the next number is tried, at most ten times; another error ends the loop at once.
    static std::atomic<unsigned> serial{0};
    const std::string jpgPath = job.directory + "/" + id + ".jpg";
    const std::string url = "http://" + job.host + "/" + id + "/picture";
    std::string tmpPath;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
      tmpPath = job.directory + "/" + id + "." + std::to_string(::getpid()) + "-" +
                std::to_string(serial.fetch_add(1)) + ".part";
      fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
      if (fd < 0 && errno != EEXIST) break;
    }
    FILE* file = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!file) {
      logMessage(LogLevel::Error, "PictureDownloader", "PictureDownloader: cannot write into %s: %s",
                 job.directory.c_str(), std::strerror(errno));
      if (fd >= 0) ::close(fd);
      return;
    }
    Sink sink{file};
    std::pair<Worker*, const PictureDownloader::Job*> self{this, &job};
    // Clears the options of the previous fetch but keeps the handle's open connections for reuse.
    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalMs);
    // Works when the size is known in advance; otherwise the count in writeBlock() stops the
    // transfer.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, PictureDownloader::kMaxPictureBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &self);
    const CURLcode result = curl_easy_perform(curl);
    // The bytes are pushed to the disk before the rename gives them their final name. The fclose()
    // on the next line stands first in its condition so that it runs even when this step failed.
    bool whole = std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    whole = std::fclose(file) == 0 && whole;
    long status = 0;
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    // A failed, cut-off or cancelled transfer, an error page or anything but a JPEG never
    // replaces a picture, and leaves nothing behind.
    const bool picture = whole && result == CURLE_OK && status >= 200 && status < 300 && effective &&
                         std::strstr(effective, ".jpg") != nullptr;
    if (!picture || !makeRoom(job.directory, id + ".jpg", sink.written, job.folderLimit) ||
        std::rename(tmpPath.c_str(), jpgPath.c_str()) != 0) {
      if (picture)
        logMessage(LogLevel::Warning, "PictureDownloader", "PictureDownloader: no room for the picture of %s",
                   id.c_str());
      ::unlink(tmpPath.c_str());
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<JobPtr, std::string>> queue_;
  std::set<std::string> waiting_;  ///< "DIR/U" of every queued entry
  bool busy_ = false;
  // Atomic because progress() reads it during a transfer without holding mutex_.
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

Worker& worker() {
  static Worker instance;  // joined at exit by its destructor
  return instance;
}
#endif

}  // namespace

// The browser build uses none of the parameters.
PictureDownloader* PictureDownloader::loadFacebookPicture([[maybe_unused]] const char* directory,
                                                          [[maybe_unused]] const std::vector<std::string>& ids,
                                                          [[maybe_unused]] int count) {
#ifdef __EMSCRIPTEN__
  // A page cannot fetch from the picture host (no CORS headers there): downloads are off.
  logMessage(LogLevel::Info, "PictureDownloader", "PictureDownloader: picture downloads are off in the browser");
  return nullptr;
#else
  // curl's global set-up is not thread-safe; do it once, here on the caller's thread.
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  auto job = std::make_shared<Job>();
  job->directory = directory ? directory : "";
  while (job->directory.size() > 1 && job->directory.back() == '/') job->directory.pop_back();
  // A negative count becomes 0, and 500 with 120 ids gives 100. The cut comes before the id check,
  // so a skipped id is not replaced by a later one.
  size_t taken = std::min<size_t>(static_cast<size_t>(std::clamp(count, 0, kMaxIds)), ids.size());
  if (job->directory.empty() && taken > 0) {
    // "/" + id would put the files at the top of the file system.
    logMessage(LogLevel::Warning, "PictureDownloader",
               "PictureDownloader: no target folder given; nothing is downloaded");
    taken = 0;
  }
  for (size_t i = 0; i < taken; ++i) {
    if (isSafeId(ids[i])) {
      job->ids.push_back(ids[i]);
    } else {
      logMessage(LogLevel::Warning, "PictureDownloader",
                 "PictureDownloader: skipping the user id \"%s\" (only letters, digits, _ and - are fetched)",
                 ids[i].c_str());
    }
  }
  // Called before settingsMutex is taken below, because endpointHost() locks that mutex itself and
  // it is not recursive.
  job->host = endpointHost();
  {
    std::lock_guard<std::mutex> lock(settingsMutex);
    job->connectMs = connectTimeoutMs;
    job->totalMs = totalTimeoutMs;
    job->folderLimit = folderLimitSetting;
  }
  // An empty id list also passes through here and gives an object that is completed from the
  // start.
  if (!worker().add(job)) return nullptr;
  auto* downloader = new PictureDownloader();
  downloader->job_ = job;
  downloader->autorelease();
  return downloader;
#endif
}

bool PictureDownloader::completed() const { return job_->pending.load() == 0; }

// Only sets the flag. Queued ids stay in line until the worker reaches them, and each is then
// counted down without a fetch.
void PictureDownloader::cancel() { job_->cancelled.store(true); }

bool PictureDownloader::allCompleted() {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return worker().idle();
#endif
}

void PictureDownloader::shutdown() {
#ifndef __EMSCRIPTEN__
  worker().shutdown();
#endif
}

const std::vector<std::string>& PictureDownloader::ids() const { return job_->ids; }

const std::string& PictureDownloader::directory() const { return job_->directory; }

bool PictureDownloader::isSafeId(const std::string& id) {
  // Dots and slashes fail the test below, so ".." or "a/b" can neither leave the folder nor change
  // the URL's path.
  if (id.empty() || id.size() > 128) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

void PictureDownloader::setEndpointHost(const std::string& host) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  hostSetting = host;
}

std::string PictureDownloader::endpointHost() {
  {
    std::lock_guard<std::mutex> lock(settingsMutex);
    if (!hostSetting.empty()) return hostSetting;
  }
  const char* fromEnvironment = std::getenv("ORVELLE_PICTURE_HOST");
  if (fromEnvironment != nullptr && *fromEnvironment != '\0') return fromEnvironment;
  return kDefaultHost;
}

void PictureDownloader::setTimeouts(long connectMs, long totalMs) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  // curl reads 0 as its own default for the connect limit and as no limit for the total, so 0 and
  // negative values become 1 ms.
  connectTimeoutMs = std::max(1L, connectMs);
  totalTimeoutMs = std::max(1L, totalMs);
}

void PictureDownloader::setFolderLimit(long bytes) {
  std::lock_guard<std::mutex> lock(settingsMutex);
  folderLimitSetting = bytes > 0 ? bytes : kDefaultFolderLimit;
}
