#pragma once
// Fetches the social network's profile pictures of a list of users into a folder, one file per
// user, on a worker thread of its own.
//
// Each download copies the folder and at most 100 ids before its thread starts; the thread reads
// nothing else of the caller's. For each id U it asks "http://HOST/U/picture" (redirects
// followed), writes the bytes to "DIR/U.tmp" and, when the transfer succeeded and its last URL
// contains ".jpg", renames that file to "DIR/U.jpg" (so a reader sees the old or the new picture,
// never half of one). An id names a file and a URL path, so only ids made of letters, digits, "_"
// and "-" are fetched; others are skipped with a log line. Transfers time out (connect and
// total), so a stalled server cannot hold the thread for ever.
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

  /// Starts downloading the first min(count, 100) ids into the folder. Returns the download,
  /// autoreleased (the caller retains it to keep it), or null (logged) when the thread cannot
  /// start. Releasing the object does not stop the thread; it finishes on its own copy. Without a
  /// folder (null or "") nothing is fetched (logged).
  static PictureDownloader* loadFacebookPicture(const char* directory, const std::vector<std::string>& ids,
                                                int count);

  /// True once this download's thread has finished.
  bool completed() const;
  /// True when no download of the process is running.
  static bool allCompleted();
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

  struct Job;

 private:
  PictureDownloader() = default;
  std::shared_ptr<Job> job_;
};
