#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests: one thread, poll() and accept, one reply per
// connection ("Connection: close"). Every request gets the default reply unless its path has one of
// its own. In silent mode it accepts and reads but never answers, like a peer that hangs.
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class HttpTestServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // extra header lines, e.g. Location
    bool sendLength = true;  // false: no Content-Length, the body ends when the connection closes
  };

  // Starts at once on an ephemeral port; a failure to start fails the test that built it.
  HttpTestServer();
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  // Listens again, on the previous port if it is still free (else on a new one: see Port()).
  bool Start();
  // Closes the listening socket and every connection: a request afterwards is refused.
  void Stop();
  bool Running() const { return thread_.joinable(); }

  uint16_t Port() const { return port_; }
  std::string Url(std::string_view path = "/") const;

  void SetReply(int status, std::string body);
  void SetReply(Reply reply);
  void SetRoute(std::string path, Reply reply);
  void SetSilent(bool silent) { silent_ = silent; }

  // Connections accepted, and requests whose head was read in full (answered or not).
  int ConnectionCount() const { return connections_.load(); }
  int RequestCount() const { return requests_.load(); }
  std::string LastPath() const;

 private:
  bool Listen(uint16_t port);
  void Run();
  void Answer(int fd, const std::string& path);

  uint16_t port_ = 0;
  int listenFd_ = -1;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread thread_;

  mutable std::mutex mutex_;  // guards the replies and lastPath_
  Reply defaultReply_;
  std::map<std::string, Reply, std::less<>> routes_;
  std::string lastPath_;

  std::atomic<bool> silent_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> requests_{0};
};

}  // namespace testsupport
