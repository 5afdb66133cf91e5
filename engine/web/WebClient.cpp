#include "web/WebClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kDefaultTimeoutSeconds = 10.f;
constexpr float kMaxTimeoutSeconds = 3600.f;
constexpr const char* kShutDownError = "web client shut down";
constexpr const char* kOfflineError = "network down";
constexpr const char* kBodyTooLargeError = "reply body over 1 MiB";
constexpr const char* kAllowedProtocols = "http,https";

// The part of libcurl the client calls. The library brings dozens of libraries of its own (TLS,
// Kerberos, LDAP, ...), so the executable does not link it: the worker of the first request loads it,
// off the main thread, and a run that makes no request never does. The headers give only the types.
struct CurlApi {
  decltype(&curl_global_init) globalInit = nullptr;
  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_multi_init) multiInit = nullptr;
  decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
  decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
  decltype(&curl_multi_perform) multiPerform = nullptr;
  decltype(&curl_multi_info_read) multiInfoRead = nullptr;
  decltype(&curl_multi_poll) multiPoll = nullptr;
  decltype(&curl_multi_wakeup) multiWakeup = nullptr;
  decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

struct CurlLoad {
  std::unique_ptr<CurlApi> api;  // null when the library could not be used
  std::string error;
};

template <typename Fn>
bool Find(void* library, const char* name, Fn& fn, std::string& error) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (fn == nullptr && error.empty()) error = std::string("no ") + name + " in it";
  return fn != nullptr;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define BRAWLYARD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define BRAWLYARD_SANITIZED 1
#endif
#endif

// Deep binding makes the library and what it brings look up their symbols among themselves first:
// without it each of their many relocations searches every library the game links, which costs
// about three times as much. The sanitizers refuse it (they must see every call to malloc).
#ifdef BRAWLYARD_SANITIZED
constexpr int kOpenFlags = RTLD_LAZY | RTLD_LOCAL;
#else
constexpr int kOpenFlags = RTLD_LAZY | RTLD_LOCAL | RTLD_DEEPBIND;
#endif

CurlLoad Load(const std::string& name) {
  CurlLoad out;
  void* library = dlopen(name.c_str(), kOpenFlags);
  if (library == nullptr) {
    const char* why = dlerror();
    out.error = why ? why : "not found";
    return out;
  }
  auto api = std::make_unique<CurlApi>();
  bool ok = Find(library, "curl_global_init", api->globalInit, out.error);
  ok = Find(library, "curl_easy_init", api->easyInit, out.error) && ok;
  ok = Find(library, "curl_easy_setopt", api->easySetopt, out.error) && ok;
  ok = Find(library, "curl_easy_getinfo", api->easyGetinfo, out.error) && ok;
  ok = Find(library, "curl_easy_cleanup", api->easyCleanup, out.error) && ok;
  ok = Find(library, "curl_easy_strerror", api->easyStrerror, out.error) && ok;
  ok = Find(library, "curl_multi_init", api->multiInit, out.error) && ok;
  ok = Find(library, "curl_multi_add_handle", api->multiAddHandle, out.error) && ok;
  ok = Find(library, "curl_multi_remove_handle", api->multiRemoveHandle, out.error) && ok;
  ok = Find(library, "curl_multi_perform", api->multiPerform, out.error) && ok;
  ok = Find(library, "curl_multi_info_read", api->multiInfoRead, out.error) && ok;
  ok = Find(library, "curl_multi_poll", api->multiPoll, out.error) && ok;
  ok = Find(library, "curl_multi_wakeup", api->multiWakeup, out.error) && ok;
  ok = Find(library, "curl_multi_cleanup", api->multiCleanup, out.error) && ok;
  if (!ok) {
    dlclose(library);
    return out;
  }
  const CURLcode code = api->globalInit(CURL_GLOBAL_DEFAULT);
  if (code != CURLE_OK) {
    out.error = std::string("curl_global_init failed: ") + api->easyStrerror(code);
    return out;  // kept loaded: a half-initialised library is not unloaded
  }
  out.api = std::move(api);
  return out;  // never unloaded: curl's global state lives until the process ends
}

// Loads and initialises a library once per process, whichever worker asks first; the others wait.
// The result (a failure too) is kept. Only workers call curl, all after this, so curl_global_init
// never runs beside another call into the library.
const CurlLoad& Curl(const std::string& name) {
  static std::mutex mutex;
  static std::map<std::string, CurlLoad> loads;
  const std::lock_guard lock(mutex);
  auto it = loads.find(name);
  if (it == loads.end()) it = loads.emplace(name, Load(name)).first;
  return it->second;
}

// One request the worker runs; owned by the worker alone.
struct Transfer {
  std::shared_ptr<WebRequest> request;
  CURL* easy = nullptr;
  std::string body;
  bool overflow = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  if (transfer->body.size() + bytes > WebClient::kMaxBodyBytes) {
    transfer->overflow = true;
    return 0;  // a short write makes curl end the transfer
  }
  transfer->body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t downTotal, curl_off_t downNow, curl_off_t, curl_off_t) {
  if (downTotal > 0) {
    auto* transfer = static_cast<Transfer*>(user);
    const double share = static_cast<double>(downNow) / static_cast<double>(downTotal);
    transfer->request->SetProgress(static_cast<float>(std::clamp(share, 0.0, 1.0)));
  }
  return 0;
}

}  // namespace

struct WebClient::Impl {
  struct Pending {
    std::shared_ptr<WebRequest> request;
    Clock::time_point deadline;
  };
  struct Finished {
    std::shared_ptr<WebRequest> request;
    WebRequest::Result result;
  };

  Logger log;
  std::string library;
  std::thread worker;  // started by the first request

  // Main thread only.
  bool offline = false;
  bool shutDown = false;

  std::mutex mutex;  // guards the ones below
  std::vector<Pending> pending;
  std::deque<Finished> finished;
  bool stopping = false;
  // Set by the worker once the library is in; read by the main thread together with it. `multi` is
  // cleaned up by the main thread after the worker ends.
  const CurlApi* curl = nullptr;
  CURLM* multi = nullptr;
  bool unavailable = false;  // the library could not be used: requests fail as when offline
  std::string notice;        // a line for the main thread's logger, given on the next Poll

  void Finish(std::shared_ptr<WebRequest> request, WebRequest::Result result) {
    std::lock_guard lock(mutex);
    finished.push_back({std::move(request), std::move(result)});
  }

  void FailAtOnce(std::shared_ptr<WebRequest> request, const char* error) {
    WebRequest::Result result;
    result.error = error;
    Finish(std::move(request), std::move(result));
  }

  void Run();
  void Begin(Pending& item, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active);
  void End(Transfer& transfer, CURLcode code);
};

void WebClient::Impl::Run() {
  const CurlLoad& load = Curl(library);
  CURLM* made = load.api ? load.api->multiInit() : nullptr;
  {
    std::lock_guard lock(mutex);
    if (made == nullptr) {
      unavailable = true;
      notice = load.api ? "web: cannot create the curl multi handle"
                        : "web: cannot load " + library + " (" + load.error + ")";
      notice += "; every web request fails as when offline";
      for (auto& item : pending) finished.push_back({std::move(item.request), {0, {}, kOfflineError}});
      pending.clear();
      return;
    }
    curl = load.api.get();
    multi = made;
  }
  const CurlApi& api = *curl;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
  for (;;) {
    std::vector<Pending> incoming;
    {
      std::lock_guard lock(mutex);
      if (stopping) break;
      incoming.swap(pending);
    }
    for (auto& item : incoming) Begin(item, active);

    int running = 0;
    api.multiPerform(multi, &running);
    int left = 0;
    while (CURLMsg* message = api.multiInfoRead(multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode code = message->data.result;
      auto it = active.find(easy);
      api.multiRemoveHandle(multi, easy);
      if (it != active.end()) {
        End(*it->second, code);
        active.erase(it);
      }
      api.easyCleanup(easy);
    }
    // Returns early on curl_multi_wakeup (a new request or shutdown) and on curl's own time-outs.
    api.multiPoll(multi, nullptr, 0, 1000, nullptr);
  }

  // Shutting down: abort what is in flight without waiting for any time-out.
  for (auto& [easy, transfer] : active) {
    api.multiRemoveHandle(multi, easy);
    api.easyCleanup(easy);
    FailAtOnce(std::move(transfer->request), kShutDownError);
  }
  std::vector<Pending> rest;
  {
    std::lock_guard lock(mutex);
    rest.swap(pending);
  }
  for (auto& item : rest) FailAtOnce(std::move(item.request), kShutDownError);
}

void WebClient::Impl::Begin(Pending& item, std::unordered_map<CURL*, std::unique_ptr<Transfer>>& active) {
  // The time-out counts from the Get call, not from when the worker got to it.
  const auto remaining =
      std::chrono::duration_cast<std::chrono::milliseconds>(item.deadline - Clock::now()).count();
  const long timeoutMs = static_cast<long>(std::max<decltype(remaining)>(remaining, 1));

  auto transfer = std::make_unique<Transfer>();
  transfer->request = std::move(item.request);
  const CurlApi& api = *curl;
  CURL* easy = api.easyInit();
  if (!easy) {
    FailAtOnce(std::move(transfer->request), "cannot create a curl handle");
    return;
  }
  transfer->easy = easy;

  bool ok = true;
  auto set = [&](CURLoption option, auto value) {
    ok = ok && api.easySetopt(easy, option, value) == CURLE_OK;
  };
  set(CURLOPT_URL, transfer->request->Url().c_str());
  set(CURLOPT_HTTPGET, 1L);
  set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075500
  set(CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
  set(CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols);
#else
  set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
  set(CURLOPT_REDIR_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
#if LIBCURL_VERSION_NUM >= 0x075700
  // Lets an abort during name resolution leave the resolver thread behind instead of joining it.
  set(CURLOPT_QUICK_EXIT, 1L);
#endif
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, kMaxRedirects);
  set(CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  set(CURLOPT_TIMEOUT_MS, timeoutMs);
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxBodyBytes));
  set(CURLOPT_USERAGENT, "brawlyard");
  set(CURLOPT_WRITEFUNCTION, &OnWrite);
  set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
  set(CURLOPT_NOPROGRESS, 0L);
  set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(transfer.get()));
  set(CURLOPT_ERRORBUFFER, transfer->errorText);
  if (!ok || api.multiAddHandle(multi, easy) != CURLM_OK) {
    api.easyCleanup(easy);
    FailAtOnce(std::move(transfer->request), "cannot set up the request");
    return;
  }
  active.emplace(easy, std::move(transfer));
}

void WebClient::Impl::End(Transfer& transfer, CURLcode code) {
  WebRequest::Result result;
  curl->easyGetinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
  if (transfer.overflow || code == CURLE_FILESIZE_EXCEEDED) {
    result.error = kBodyTooLargeError;
  } else if (code != CURLE_OK) {
    result.error = transfer.errorText[0] ? transfer.errorText : curl->easyStrerror(code);
  } else {
    result.body = std::move(transfer.body);
  }
  Finish(std::move(transfer.request), std::move(result));
}

WebClient::WebClient(Logger log) : WebClient(std::move(log), kCurlLibrary) {}

WebClient::WebClient(Logger log, std::string library) : impl_(std::make_unique<Impl>()) {
  impl_->log =
      log ? std::move(log) : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
  impl_->library = std::move(library);
}

WebClient::~WebClient() {
  Shutdown();
  // Never delivered now: drop their callbacks, which may hold the request itself.
  for (auto& item : impl_->finished) item.request->OnDone(nullptr);
}

std::shared_ptr<WebRequest> WebClient::Get(std::string url, float timeoutSeconds) {
  auto request = std::make_shared<WebRequest>(std::move(url));
  if (impl_->shutDown) {
    impl_->FailAtOnce(request, kShutDownError);
    return request;
  }
  if (impl_->offline) {
    impl_->FailAtOnce(request, kOfflineError);
    return request;
  }
  // Curl reads 0 as "no time-out", and a float beyond long's range does not convert.
  if (!(timeoutSeconds > 0.f) || !std::isfinite(timeoutSeconds)) {
    impl_->log("web: time-out " + std::to_string(timeoutSeconds) + " s for " + request->Url() +
               " is unusable, using " + std::to_string(static_cast<int>(kDefaultTimeoutSeconds)) + " s");
    timeoutSeconds = kDefaultTimeoutSeconds;
  } else if (timeoutSeconds > kMaxTimeoutSeconds) {
    impl_->log("web: time-out " + std::to_string(timeoutSeconds) + " s for " + request->Url() +
               " is too long, using " + std::to_string(static_cast<int>(kMaxTimeoutSeconds)) + " s");
    timeoutSeconds = kMaxTimeoutSeconds;
  }
  const auto timeout =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(timeoutSeconds));
  const CurlApi* curl = nullptr;
  CURLM* multi = nullptr;
  {
    std::lock_guard lock(impl_->mutex);
    if (impl_->unavailable) {
      impl_->finished.push_back({request, {0, {}, kOfflineError}});
      return request;
    }
    // A worker still loading the library takes the request when it is in.
    impl_->pending.push_back({request, Clock::now() + timeout});
    curl = impl_->curl;
    multi = impl_->multi;
  }
  if (!impl_->worker.joinable()) impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
  if (multi != nullptr) curl->multiWakeup(multi);
  return request;
}

void WebClient::Poll() {
  std::unique_lock lock(impl_->mutex);
  // Most frames have nothing to hand over: return before making the queue (a deque allocates).
  if (impl_->finished.empty() && impl_->notice.empty()) return;
  std::deque<Impl::Finished> ready;
  std::string notice;
  ready.swap(impl_->finished);
  notice.swap(impl_->notice);
  lock.unlock();
  if (!notice.empty()) impl_->log(notice);
  // Delivered outside the lock: a callback may start a new request, which waits for the next Poll.
  for (auto& item : ready) item.request->Deliver(std::move(item.result));
}

void WebClient::SetOffline(bool offline) {
  impl_->offline = offline;
}

bool WebClient::IsOffline() const {
  return impl_->offline;
}

void WebClient::Shutdown() {
  impl_->shutDown = true;
  if (!impl_->worker.joinable()) return;
  const CurlApi* curl = nullptr;
  CURLM* multi = nullptr;
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    curl = impl_->curl;
    multi = impl_->multi;
  }
  // A worker still loading the library sees `stopping` once it is in.
  if (multi != nullptr) curl->multiWakeup(multi);
  impl_->worker.join();
  if (impl_->multi != nullptr) impl_->curl->multiCleanup(impl_->multi);
  impl_->multi = nullptr;
}

}  // namespace eng
