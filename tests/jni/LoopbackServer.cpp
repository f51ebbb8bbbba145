/*
 * Answers each connection with one canned HTTP reply chosen by the request path, then closes it.
 * The constructor opens the listening socket before it starts the accept thread, which hands each
 * client to a worker thread that reads the request head, records the path and replies. One mutex
 * guards the recorded paths and the list of workers, since test code reads the paths while workers
 * add to them. Waits for input last at most 20 ms at a time, so that the threads notice stopping_,
 * which the destructor sets before it joins them.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void sendAll(int socket, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes. MSG_NOSIGNAL turns a vanished client into an error
    // instead of a SIGPIPE, which would end the test program.
    const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<size_t>(n);
  }
}

std::string response(const char* status, const std::string& headers, const std::string& body) {
  return std::string("HTTP/1.1 ") + status + "\r\n" + headers + "Content-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

// The length is explicit because a plain C string would end at the first zero, after 8 of the 16
// bytes.
const std::string kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
}  // namespace

LoopbackServer::LoopbackServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname below reads it back.
  address.sin_port = 0;
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 64);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread(&LoopbackServer::acceptLoop, this);
}

LoopbackServer::~LoopbackServer() {
  stopping_ = true;
  acceptor_.join();
  ::close(listener_);
  std::vector<std::thread> workers;
  {
    // The workers are moved out and joined without the lock, since serve needs mutex_ to record
    // its path.
    std::lock_guard<std::mutex> lock(mutex_);
    workers.swap(workers_);
  }
  for (auto& worker : workers) worker.join();
}

std::string LoopbackServer::host() const { return "127.0.0.1:" + std::to_string(port_); }

std::vector<std::string> LoopbackServer::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

int LoopbackServer::count(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(std::count(requests_.begin(), requests_.end(), path));
}

void LoopbackServer::acceptLoop() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    std::lock_guard<std::mutex> lock(mutex_);
    workers_.emplace_back(&LoopbackServer::serve, this, client);
  }
}

void LoopbackServer::serve(int client) {
  pthread_setname_np(pthread_self(), kConnectionThreadName);
  std::string request;
  char buffer[2048];
  while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
    pollfd waiting{client, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  std::string path;
  // "GET /1001/picture HTTP/1.1" has its second space at index 17, so 17 - 4 = 13 characters give
  // "/1001/picture".
  if (startsWith(request, "GET ")) path = request.substr(4, request.find(' ', 4) - 4);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Recorded before the reply, so a request that stalls can already be counted.
    requests_.push_back(path);
  }
  const std::string suffix = "/picture";
  if (path.size() > suffix.size() + 1 && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
    // For "/1001/picture", 13 - 8 - 1 leaves the 4 characters "1001".
    const std::string id = path.substr(1, path.size() - suffix.size() - 1);
    if (startsWith(id, "stall")) {
      while (!stopping_) ::poll(nullptr, 0, 20);
    } else if (startsWith(id, "gone")) {
      sendAll(client, response("404 Not Found", "", "no such user"));
    } else if (startsWith(id, "png")) {
      sendAll(client, response("302 Found", "Location: /img/" + id + ".png\r\n", ""));
    } else {
      sendAll(client, response("302 Found", "Location: /img/" + id + ".jpg\r\n", ""));
    }
  } else if (startsWith(path, "/img/cut")) {
    // Must come before the .jpg route, which would answer "/img/cut4004.jpg" in full.
    sendAll(client, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\nJPEG:cut");
  } else if (startsWith(path, "/img/") && path.size() > 9 && path.compare(path.size() - 4, 4, ".png") == 0) {
    sendAll(client, response("200 OK", "Content-Type: image/png\r\n", kPng));
  } else if (startsWith(path, "/img/") && path.size() > 9 && path.compare(path.size() - 4, 4, ".jpg") == 0) {
    // "/img/55.jpg" has 11 characters; taking off 9 for the prefix and the ending leaves "55".
    const std::string id = path.substr(5, path.size() - 9);
    sendAll(client, response("200 OK", "Content-Type: image/jpeg\r\n", "JPEG:" + id));
  } else {
    sendAll(client, response("404 Not Found", "", ""));
  }
  ::shutdown(client, SHUT_RDWR);
  ::close(client);
}
