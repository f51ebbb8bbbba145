#pragma once
// A tiny HTTP server on 127.0.0.1 for the picture downloader's tests, on a thread of its own (one
// more thread per connection). Routes, by the user id U in "/U/picture":
//   "png…"   302 to "/img/U.png", which answers a PNG image;
//   "stall…" accepts the request and never answers (until the server stops);
//   "cut…"   302 to "/img/U.jpg", which announces more bytes than it sends;
//   "gone…"  404;
//   others   302 to "/img/U.jpg", which answers "JPEG:U".
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackServer {
 public:
  /// The name of the thread that serves one connection (tests leave these out of thread counts).
  static constexpr const char* kConnectionThreadName = "loopback-conn";

  /// Listens on an ephemeral port of 127.0.0.1.
  LoopbackServer();
  /// Stops accepting, drops stalled connections and joins every thread.
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// "127.0.0.1:PORT".
  std::string host() const;
  /// The paths requested so far, in arrival order.
  std::vector<std::string> requests() const;
  /// Requests received for the path.
  int count(const std::string& path) const;

 private:
  void acceptLoop();
  void serve(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  std::vector<std::thread> workers_;
  std::vector<std::string> requests_;
};
