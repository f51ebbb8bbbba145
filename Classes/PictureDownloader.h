#pragma once
// Fetches the social network's profile pictures of a list of users into a folder, one file per
// user.
//
// One worker thread of the process, owned by the downloader, fetches every download's ids in
// turn from one queue; an id already waiting in the queue for the same folder is not queued again.
// Each download copies the folder and at most 100 ids. For each id U it asks
// "http://HOST/U/picture" (redirects followed), writes the bytes to a temporary file of its own
// ("DIR/U.<n>.part", created new) and, when the transfer succeeded and its last URL contains
// ".jpg", renames that file to "DIR/U.jpg" (so a reader sees the old or the new picture, never
// half of one). The temporary file is deleted on every failure. The pictures of a folder stay
// within a total size: the oldest are removed to make room. An id names a file and a URL path, so
// only ids made of letters, digits, "_" and "-" are fetched; others are skipped with a log line.
// Transfers time out (connect and total), stop at 8 MB, and stop at once when their download is
// cancelled (the social service cancels when it closes) or the downloader shuts down (at exit, or
// by shutdown(), which joins the worker).
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "RefCounted.h"

class PictureDownloader : public RefCounted {
 public:
  /// The most ids one download takes; further ids are ignored.
  static constexpr int kMaxIds = 100;
  /// The picture host used when no other is set.
  static constexpr const char* kDefaultHost = "graph.facebook.com";
  /// The name of the one thread that serves every download (as the system lists it).
  static constexpr const char* kWorkerThreadName = "orv-download";

  /// The most bytes one picture may have.
  static constexpr long kMaxPictureBytes = 8L * 1024 * 1024;
  /// The total size of a folder's pictures when no other is set.
  static constexpr long kDefaultFolderLimit = 32L * 1024 * 1024;

  /// Queues the first min(count, 100) ids for the folder. Returns the download, autoreleased (the
  /// caller retains it to keep it), or null (logged) when the worker cannot start. Releasing the
  /// object does not stop the download; cancel() does. Without a folder (null or "") nothing is
  /// fetched (logged).
  static PictureDownloader* loadFacebookPicture(const char* directory, const std::vector<std::string>& ids, int count);

  /// True once every id of this download has been fetched, failed or been dropped.
  bool completed() const;
  /// Drops the ids not fetched yet and stops the transfer in progress; completed() soon after.
  void cancel();
  /// True when no download of the process is waiting or running.
  static bool allCompleted();
  /// Cancels every download and joins the worker (a later download starts a new one).
  static void shutdown();
  /// The ids this download fetches (after the limit and the id check), in order.
  const std::vector<std::string>& ids() const;
  /// The folder this download writes into.
  const std::string& directory() const;

  /// True for an id the downloader accepts: 1 to 128 letters, digits, "_" or "-".
  static bool isSafeId(const std::string& id);

  /// The picture host ("name" or "name:port") for downloads started from now on: the one set
  /// here, else $ORVELLE_PICTURE_HOST, else the default. An empty host clears the setting.
  static void setEndpointHost(const std::string& host);
  static std::string endpointHost();
  /// Connect and total time limits in milliseconds for downloads started from now on.
  static void setTimeouts(long connectMs, long totalMs);
  /// The total size of a folder's pictures ("*.jpg") for downloads started from now on; 0
  /// restores the default.
  static void setFolderLimit(long bytes);

  struct Job;

 private:
  PictureDownloader() = default;
  std::shared_ptr<Job> job_;
};
