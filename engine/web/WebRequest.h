#pragma once
// One web request, shared between the client that runs it (possibly on a worker thread) and the game
// on the main thread. Its result becomes visible only when the client delivers it on the main thread
// (WebClient::Poll at the start of a frame), so game code sees a request finish between frames.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace eng {

class WebRequest {
 public:
  using Callback = std::function<void(const WebRequest&)>;

  // What a client hands over when a request ends. An empty error means a reply arrived, whatever its
  // HTTP status; a non-empty error means there is no usable reply (status 0 unless one was read).
  struct Result {
    long status = 0;
    std::string body;
    std::string error;
  };

  explicit WebRequest(std::string url) : url_(std::move(url)) {}
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& Url() const { return url_; }
  // True once delivered on the main thread; every getter below reads the delivered result.
  bool IsDone() const;
  // Transport failures only: no connection, time-out, refused scheme, too many redirects, a body over
  // the cap, offline. An HTTP error status (404, 500) is a reply: check Status().
  bool HasError() const;
  std::string Error() const;
  long Status() const;
  std::string Body() const;
  // 0 to 1: the share of the body received while the size is known, 1 once done.
  float Progress() const { return progress_.load(std::memory_order_relaxed); }

  // Runs once, on the main thread, when the request is delivered; at once if it already is. A second
  // call replaces a callback that has not run yet.
  void OnDone(Callback callback);

  // Client side. SetProgress may be called from any thread; Deliver on the main thread, once.
  void SetProgress(float progress) { progress_.store(progress, std::memory_order_relaxed); }
  void Deliver(Result result);

 private:
  const std::string url_;
  mutable std::mutex mutex_;
  bool done_ = false;
  Result result_;
  Callback callback_;
  std::atomic<float> progress_{0.f};
};

// The web service as the game sees it, so tests and the headless runner can put a fake in its place.
class IWebClient {
 public:
  virtual ~IWebClient();
  // Starts a GET of url; the connection and the whole transfer each end after timeoutSeconds.
  virtual std::shared_ptr<WebRequest> Get(std::string url, float timeoutSeconds) = 0;
  // Main thread, start of a frame: delivers finished requests in the order they finished.
  virtual void Poll() = 0;
  // While offline every new request fails with "network down" on the next Poll, touching no network.
  virtual void SetOffline(bool offline) = 0;
};

}  // namespace eng
