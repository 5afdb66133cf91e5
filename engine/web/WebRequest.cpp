/*
 * Carries one result from the client's Deliver to the getters and the callback. They share done_,
 * result_ and callback_ under one mutex, and both OnDone and Deliver release it before running a
 * callback, since the getters a callback uses lock that same non-recursive mutex.
 */
#include "web/WebRequest.h"

#include <cassert>

namespace eng {

IWebClient::~IWebClient() = default;

bool WebRequest::IsDone() const {
  std::lock_guard lock(mutex_);
  return done_;
}

bool WebRequest::HasError() const {
  std::lock_guard lock(mutex_);
  return !result_.error.empty();
}

std::string WebRequest::Error() const {
  std::lock_guard lock(mutex_);
  return result_.error;
}

long WebRequest::Status() const {
  std::lock_guard lock(mutex_);
  return result_.status;
}

std::string WebRequest::Body() const {
  std::lock_guard lock(mutex_);
  return result_.body;
}

void WebRequest::OnDone(Callback callback) {
  {
    std::lock_guard lock(mutex_);
    if (!done_) {
      // Passing an empty callback drops the waiting one, as the client's destructor does.
      callback_ = std::move(callback);
      return;
    }
  }
  if (callback) callback(*this);
}

void WebRequest::Deliver(Result result) {
  Callback callback;
  {
    std::lock_guard lock(mutex_);
    assert(!done_ && "WebRequest delivered twice");
    result_ = std::move(result);
    done_ = true;
    // Moved out so a callback that holds this request does not keep it alive forever.
    callback = std::move(callback_);
    // A moved-from std::function is left in an unspecified state, so it is cleared explicitly.
    callback_ = nullptr;
  }
  progress_.store(1.f, std::memory_order_relaxed);
  if (callback) callback(*this);
}

}  // namespace eng
