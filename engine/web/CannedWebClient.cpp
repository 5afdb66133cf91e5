#include "web/CannedWebClient.h"

namespace eng {

std::shared_ptr<WebRequest> CannedWebClient::Get(std::string url, float /*timeoutSeconds*/) {
  auto request = std::make_shared<WebRequest>(std::move(url));
  requested_.push_back(request->Url());
  WebRequest::Result result;
  if (offline_) {
    result.error = "network down";
  } else {
    result = reply_;
  }
  queued_.push_back({request, std::move(result)});
  return request;
}

void CannedWebClient::Poll() {
  // Swapped out first: a callback that asks again is answered on the next Poll.
  std::vector<Queued> ready;
  ready.swap(queued_);
  for (auto& item : ready) item.request->Deliver(std::move(item.result));
}

}  // namespace eng
