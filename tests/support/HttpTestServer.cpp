/*
 * Serves canned HTTP replies to tests from one background thread that polls a wake pipe, the
 * listening socket and the open clients. Start binds the socket and creates the pipe before
 * launching Run, which collects each request head, records its path and hands it to Answer. Test
 * threads change replies under mutex_ while the server runs, and Answer reads them under the same
 * lock. Stop writes to the pipe, joins the thread and only then closes the descriptors that Run
 * was using.
 */
#include "support/HttpTestServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testsupport {

namespace {

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Loops because send may take only part of the data. A send timeout, set in Run on each accepted
// socket, also ends it, leaving the reply cut short.
void SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default end
    // the whole test process.
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // the client went away (a capped body, an abort): nothing more to do
    sent += static_cast<size_t>(n);
  }
}

// Request line: METHOD SP PATH SP VERSION.
std::string RequestPath(const std::string& head) {
  // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the result is the 6 characters
  // "/a?x=1". The query stays in, so a route must include it to match.
  const size_t start = head.find(' ');
  if (start == std::string::npos) return "/";
  const size_t end = head.find(' ', start + 1);
  if (end == std::string::npos) return "/";
  return head.substr(start + 1, end - start - 1);
}

}  // namespace

HttpTestServer::HttpTestServer() {
  if (!Start()) ADD_FAILURE() << "HttpTestServer: cannot listen on 127.0.0.1: " << std::strerror(errno);
}

HttpTestServer::~HttpTestServer() {
  Stop();
}

std::string HttpTestServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

void HttpTestServer::SetReply(int status, std::string body) {
  std::lock_guard lock(mutex_);
  defaultReply_.status = status;
  defaultReply_.body = std::move(body);
}

void HttpTestServer::SetReply(Reply reply) {
  std::lock_guard lock(mutex_);
  defaultReply_ = std::move(reply);
}

void HttpTestServer::SetRoute(std::string path, Reply reply) {
  std::lock_guard lock(mutex_);
  routes_[std::move(path)] = std::move(reply);
}

std::string HttpTestServer::LastPath() const {
  std::lock_guard lock(mutex_);
  return lastPath_;
}

bool HttpTestServer::Listen(uint16_t port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const int on = 1;
  // Lets a restart bind its previous port while old connections still linger in TIME_WAIT.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  socklen_t length = sizeof address;
  // With port 0 the kernel picks the port at bind, so getsockname must read it back before port_
  // is set.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return false;
  }
  listenFd_ = fd;
  port_ = ntohs(address.sin_port);
  return true;
}

bool HttpTestServer::Start() {
  if (Running()) return true;
  // On the first start port_ is 0, so only Listen(0) runs; a restart tries the old port first.
  if (!(port_ != 0 && Listen(port_)) && !Listen(0)) return false;
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) {
    close(listenFd_);
    listenFd_ = -1;
    return false;
  }
  wakeRead_ = pipeFds[0];
  wakeWrite_ = pipeFds[1];
  thread_ = std::thread([this] { Run(); });
  return true;
}

void HttpTestServer::Stop() {
  if (!Running()) return;
  const char byte = 0;
  // The byte's value is irrelevant, its arrival ends Run's endless poll. An interrupted write is
  // retried, or join would wait forever.
  while (write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
  close(listenFd_);
  close(wakeRead_);
  close(wakeWrite_);
  listenFd_ = wakeRead_ = wakeWrite_ = -1;
}

void HttpTestServer::Run() {
  struct Client {
    int fd;
    std::string head;
    bool read;  // the whole head has arrived
  };
  std::vector<Client> clients;
  for (;;) {
    // Rebuilt every round: entry 0 is the wake pipe, 1 the listener, and client i sits at i + 2.
    std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
    for (const auto& client : clients) fds.push_back({client.fd, POLLIN, 0});
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents) break;
    if (fds[1].revents & POLLIN) {
      const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) {
        ++connections_;
        // A client that stops reading must not hang the server thread.
        timeval sendTimeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
        clients.push_back({fd, {}, false});
      }
    }
    // Clients accepted just now have no entry in fds yet: they are read from on the next round.
    std::vector<Client> kept;
    for (size_t i = 0; i < clients.size(); ++i) {
      Client& client = clients[i];
      // With two clients polled, fds has 4 entries; one just accepted has i = 2, and 4 < 4 fails,
      // so its events are 0.
      const short events = i + 2 < fds.size() ? fds[i + 2].revents : 0;
      bool keep = true;
      if (events & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[4096];
        const ssize_t n = recv(client.fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
          keep = false;  // the client closed; a silent peer's connection ends here too
        } else if (!client.read) {
          // A head may arrive in several pieces, so they are joined until the blank line shows up.
          client.head.append(buffer, static_cast<size_t>(n));
          if (client.head.size() > 65536) {
            keep = false;  // no request head is this long
          } else if (client.head.find("\r\n\r\n") != std::string::npos) {
            client.read = true;
            // Count and path are recorded before answering, so a test holding its reply sees both
            // updated.
            ++requests_;
            const std::string path = RequestPath(client.head);
            {
              std::lock_guard lock(mutex_);
              lastPath_ = path;
            }
            if (!silent_) {
              Answer(client.fd, path);
              keep = false;
            }
          }
        }
      }
      if (keep) {
        kept.push_back(std::move(client));
      } else {
        close(client.fd);
      }
    }
    clients.swap(kept);
  }
  for (const auto& client : clients) close(client.fd);
}

void HttpTestServer::Answer(int fd, const std::string& path) {
  Reply reply;
  {
    // Copies the reply under the lock and sends after releasing it, so a slow client cannot block
    // a test calling SetReply.
    std::lock_guard lock(mutex_);
    auto it = routes_.find(path);
    reply = it != routes_.end() ? it->second : defaultReply_;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  out += "Content-Type: text/plain\r\nConnection: close\r\n";
  if (reply.sendLength) out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n";
  for (const auto& [name, value] : reply.headers) out += name + ": " + value + "\r\n";
  out += "\r\n";
  out += reply.body;
  SendAll(fd, out);
}

}  // namespace testsupport
