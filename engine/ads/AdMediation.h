#pragma once
// The ad mediation interface the game drives: initialisation with an application id, then per ad kind
// load, ready, show (and for banners hide and destroy), with events per kind. A network may raise its
// events on any thread; they wait in a queue and are delivered on the main thread at the start of a
// frame (a World frame pump installed by Install), so handlers may touch scene objects freely.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace eng {

class World;

enum class AdKind { Banner, Interstitial, Rewarded };
const char* AdKindName(AdKind kind);

// The information and error maps that come with every event.
using AdInfo = std::map<std::string, std::string>;

enum class BannerPosition { BottomCenter, TopCenter, Custom };

// The banner settings handed to a banner load. x and y (screen px, top left) count for Custom only.
struct BannerSettings {
  bool closeAutoShow = false;
  int x = 0;
  int y = 0;
  int width = 320;
  int height = 50;
  BannerPosition position = BannerPosition::BottomCenter;
};

// Ends one subscription when reset or destroyed; safe after the signal itself is gone.
class AdSubscription {
 public:
  AdSubscription() = default;
  explicit AdSubscription(std::function<void()> end) : end_(std::move(end)) {}
  AdSubscription(AdSubscription&& o) noexcept : end_(std::exchange(o.end_, nullptr)) {}
  AdSubscription& operator=(AdSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      end_ = std::exchange(o.end_, nullptr);
    }
    return *this;
  }
  AdSubscription(const AdSubscription&) = delete;
  AdSubscription& operator=(const AdSubscription&) = delete;
  ~AdSubscription() { Reset(); }
  void Reset() {
    if (auto end = std::exchange(end_, nullptr)) end();
  }

 private:
  std::function<void()> end_;
};

// A list of handlers called in subscription order. Handlers may subscribe or unsubscribe while it
// emits: new handlers wait for the next emit, removed ones are not called again.
template <class... Args>
class AdSignal {
 public:
  using Handler = std::function<void(Args...)>;

  [[nodiscard]] AdSubscription Subscribe(Handler handler) {
    auto entry = std::make_shared<Entry>();
    entry->id = ++state_->nextId;
    entry->handler = std::move(handler);
    state_->entries.push_back(entry);
    std::weak_ptr<State> weak = state_;
    const uint64_t id = entry->id;
    return AdSubscription([weak, id] {
      if (auto s = weak.lock()) s->Remove(id);
    });
  }
  void Emit(Args... args) const {
    const auto entries = state_->entries;  // a copy: handlers may change the list
    for (const auto& e : entries)
      if (e->live) e->handler(args...);
  }
  size_t Count() const { return state_->entries.size(); }

 private:
  struct Entry {
    uint64_t id = 0;
    bool live = true;
    Handler handler;
  };
  struct State {
    uint64_t nextId = 0;
    std::vector<std::shared_ptr<Entry>> entries;
    void Remove(uint64_t id) {
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->id == id) {
          entries[i]->live = false;
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
          return;
        }
    }
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The events of one ad kind. Each passes the ad unit (placement id) and an information map; the
// load-failed and one-layer-load-failed maps are error maps, show failed passes both.
struct AdKindEvents {
  AdSignal<const std::string&, const AdInfo&> loaded;
  AdSignal<const std::string&, const AdInfo&> loadFailed;
  AdSignal<const std::string&, const AdInfo&> impression;
  AdSignal<const std::string&, const AdInfo&, const AdInfo&> showFailed;
  AdSignal<const std::string&, const AdInfo&> clicked;
  AdSignal<const std::string&, const AdInfo&> closed;
  AdSignal<const std::string&, const AdInfo&> reward;  // rewarded videos only
  // One source of the mediation's waterfall had nothing; the mediation tries the next one.
  AdSignal<const std::string&, const AdInfo&> oneLayerLoadFailed;
};

class AdMediation {
 public:
  AdMediation() = default;
  virtual ~AdMediation() = default;
  AdMediation(const AdMediation&) = delete;
  AdMediation& operator=(const AdMediation&) = delete;

  // Registers the network as the world's AdMediation service and installs the frame pump that
  // delivers its events. The pump holds the network weakly.
  static void Install(World& world, const std::shared_ptr<AdMediation>& network);

  // Raises initFinished(success) once initialisation ends.
  virtual void Initialize(const std::string& appId) = 0;

  virtual void LoadBanner(const std::string& unit, const std::string& sceneId,
                          const BannerSettings& extra) = 0;
  virtual void LoadInterstitial(const std::string& unit) = 0;
  virtual void LoadRewarded(const std::string& unit) = 0;
  virtual bool IsReady(AdKind kind, const std::string& unit) const = 0;
  virtual void Show(AdKind kind, const std::string& unit, const std::string& sceneId) = 0;
  virtual void HideBanner(const std::string& unit) = 0;
  virtual void DestroyBanner(const std::string& unit) = 0;

  AdSignal<bool> initFinished;
  AdKindEvents& Events(AdKind kind) { return events_[static_cast<int>(kind)]; }

  // Queues an event for the next delivery. Any thread.
  void Post(std::function<void()> event);
  // Runs at the start of every frame on the main thread: Update, then every event queued before
  // this call, in order. Events queued by the handlers wait for the next frame.
  void Pump();
  size_t QueuedEvents() const;

 protected:
  // Per-frame work of the network itself (timers), on the main thread before delivery.
  virtual void Update() {}

 private:
  AdKindEvents events_[3];
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace eng
