#include "PictureDownloader.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include "Log.h"

/// What the worker thread owns: its copies of the folder, ids and settings, and its flag. Shared
/// by the thread and the object, so either may go first.
struct PictureDownloader::Job {
  std::string directory;
  std::vector<std::string> ids;
  std::string host;
  long connectMs = 0;
  long totalMs = 0;
  std::atomic<bool> done{false};
};

namespace {

constexpr long kMaxPictureBytes = 8L * 1024 * 1024;

std::atomic<int> running{0};

// Settings are read on the thread that starts a download and copied into its job.
std::mutex settingsMutex;
std::string hostSetting;
long connectTimeoutMs = 10000;
long totalTimeoutMs = 30000;

#ifndef __EMSCRIPTEN__
struct Sink {
  FILE* file;
  long written = 0;
};

size_t writeBlock(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const size_t bytes = size * count;
  if (sink->written + static_cast<long>(bytes) > kMaxPictureBytes) return 0;  // aborts the transfer
  const size_t done = std::fwrite(data, 1, bytes, sink->file);
  sink->written += static_cast<long>(done);
  return done;
}

/// Fetches one picture; true when "DIR/U.jpg" was put in place.
bool fetchOne(CURL* curl, const PictureDownloader::Job& job, const std::string& id) {
  const std::string tmpPath = job.directory + "/" + id + ".tmp";
  const std::string jpgPath = job.directory + "/" + id + ".jpg";
  const std::string url = "http://" + job.host + "/" + id + "/picture";
  FILE* file = std::fopen(tmpPath.c_str(), "wb");
  if (file == nullptr) return false;
  Sink sink{file};
  curl_easy_reset(curl);
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job.connectMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job.totalMs);
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, kMaxPictureBytes);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBlock);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  const CURLcode result = curl_easy_perform(curl);
  std::fflush(file);
  fsync(fileno(file));
  std::fclose(file);
  if (result != CURLE_OK) return false;  // a failed or cut-off transfer never replaces a picture
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status >= 300) return false;
  char* effective = nullptr;
  if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) != CURLE_OK || effective == nullptr ||
      std::strstr(effective, ".jpg") == nullptr) {
    return false;  // not a JPEG: the ".tmp" file stays behind
  }
  return std::rename(tmpPath.c_str(), jpgPath.c_str()) == 0;
}

void work(std::shared_ptr<PictureDownloader::Job> job) {
  if (CURL* curl = curl_easy_init()) {
    for (const std::string& id : job->ids) fetchOne(curl, *job, id);
    curl_easy_cleanup(curl);
  }
  job->done.store(true);
  running.fetch_sub(1);
}
#endif

}  // namespace

PictureDownloader* PictureDownloader::loadFacebookPicture(const char* directory,
                                                          const std::vector<std::string>& ids, int count) {
#ifdef __EMSCRIPTEN__
  // A page cannot fetch from the picture host (no CORS headers there): downloads are off.
  logLine("PictureDownloader: picture downloads are off in the browser");
  return nullptr;
#else
  // curl's global set-up is not thread-safe; do it once, here on the caller's thread.
  static std::once_flag curlReady;
  std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  auto job = std::make_shared<Job>();
  job->directory = directory ? directory : "";
  while (job->directory.size() > 1 && job->directory.back() == '/') job->directory.pop_back();
  size_t taken = std::min<size_t>(static_cast<size_t>(std::clamp(count, 0, kMaxIds)), ids.size());
  if (job->directory.empty() && taken > 0) {
    // "/" + id would put the files at the top of the file system.
    logLine("PictureDownloader: no target folder given; nothing is downloaded");
    taken = 0;
  }
  for (size_t i = 0; i < taken; ++i) {
    if (isSafeId(ids[i])) {
      job->ids.push_back(ids[i]);
    } else {
      logLine("PictureDownloader: skipping the user id \"%s\" (only letters, digits, _ and - are fetched)",
              ids[i].c_str());
    }
  }
  job->host = endpointHost();
  {
    std::lock_guard<std::mutex> lock(settingsMutex);
    job->connectMs = connectTimeoutMs;
    job->totalMs = totalTimeoutMs;
  }

  auto* downloader = new PictureDownloader();
  downloader->job_ = job;
  running.fetch_add(1);
  try {
    std::thread(work, job).detach();
  } catch (const std::system_error& error) {
    running.fetch_sub(1);
    logLine("PictureDownloader: cannot start the download thread: %s", error.what());
    delete downloader;
    return nullptr;
  }
  downloader->autorelease();
  return downloader;
#endif
}

bool PictureDownloader::completed() const { return job_->done.load(); }

bool PictureDownloader::allCompleted() { return running.load() == 0; }

const std::vector<std::string>& PictureDownloader::ids() const { return job_->ids; }

const std::string& PictureDownloader::directory() const { return job_->directory; }

bool PictureDownloader::isSafeId(const std::string& id) {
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
  connectTimeoutMs = std::max(1L, connectMs);
  totalTimeoutMs = std::max(1L, totalMs);
}
