#pragma once
// A web client that touches no network: every request gets the same configured reply on the next
// Poll. Headless runs and tests use it so that a run never depends on a real server.
#include <memory>
#include <string>
#include <vector>

#include "web/WebRequest.h"

namespace eng {

class CannedWebClient final : public IWebClient {
 public:
  // The reply every request gets while online; a non-empty error makes every request fail with it.
  void SetReply(WebRequest::Result reply) { reply_ = std::move(reply); }

  std::shared_ptr<WebRequest> Get(std::string url, float timeoutSeconds) override;
  void Poll() override;
  void SetOffline(bool offline) override { offline_ = offline; }
  bool IsOffline() const { return offline_; }

  // Every address asked for, in order (offline ones included).
  const std::vector<std::string>& Requested() const { return requested_; }

 private:
  struct Queued {
    std::shared_ptr<WebRequest> request;
    WebRequest::Result result;
  };
  WebRequest::Result reply_{200, "", ""};
  bool offline_ = false;
  std::vector<Queued> queued_;
  std::vector<std::string> requested_;
};

}  // namespace eng
