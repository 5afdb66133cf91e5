#pragma once
// A local test ad network: no server, no vendor. A load answers after a short real-time delay with a
// fill, a no-fill or an error, as its mode says. Full-screen ads show as an overlay that survives
// scene loads: a rewarded video counts down, then pays its reward and may be closed; an interstitial
// may be closed after a few seconds. While one shows the app loses focus, as it would on a phone. A
// banner is a strip at the bottom centre of the screen. With autoClose (headless and scripted runs) a
// full-screen ad closes itself once its length has passed; Skip closes it at once (before the reward).
// The overlay is UI (a canvas with a high sort order), so the renderer draws it over the game.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ads/AdMediation.h"

namespace eng {

class World;
class SceneObject;

class LocalAdNetwork final : public AdMediation {
 public:
  // Fill: loads succeed. NoFill: loads find nothing. Fail: loads fail with an error, and showing an
  // ad loaded earlier fails too.
  enum class Mode { Fill, NoFill, Fail };
  static std::optional<Mode> ParseMode(std::string_view word);  // "fill", "nofill", "fail"
  static const char* ModeName(Mode mode);

  struct Options {
    Mode mode = Mode::Fill;
    float fillDelay = 0.5f;           // real seconds from a load to its answer
    float rewardedSeconds = 5.f;      // the rewarded countdown, real seconds
    float interstitialSeconds = 2.f;  // an interstitial may be closed after this
    bool autoClose = false;           // close full-screen ads by themselves (no player)
  };

  // What the overlay shows; the ui draws it from these fields.
  struct Overlay {
    bool visible = false;
    AdKind kind = AdKind::Interstitial;
    std::string unit;
    std::string title;      // "Test ad"
    std::string countdown;  // whole seconds left, empty once closable
    bool closable = false;  // the close button is shown
    bool rewarded = false;  // the reward was sent
    float elapsed = 0.f;    // real seconds on screen
  };
  struct BannerView {
    bool visible = false;
    std::string unit;
    int x = 0, y = 0, width = 0, height = 0;  // screen px, top left, y down
    BannerSettings settings;                  // what it was loaded with: placed again on a resize
  };

  // Makes a network for `world` and installs it there (as AdMediation and as LocalAdNetwork). The
  // network must not outlive the world.
  static std::shared_ptr<LocalAdNetwork> Install(World& world, Options options);
  LocalAdNetwork(World& world, Options options);

  void Initialize(const std::string& appId) override;
  void LoadBanner(const std::string& unit, const std::string& sceneId, const BannerSettings& extra) override;
  void LoadInterstitial(const std::string& unit) override;
  void LoadRewarded(const std::string& unit) override;
  bool IsReady(AdKind kind, const std::string& unit) const override;
  void Show(AdKind kind, const std::string& unit, const std::string& sceneId) override;
  void HideBanner(const std::string& unit) override;
  void DestroyBanner(const std::string& unit) override;

  void SetMode(Mode mode) { options_.mode = mode; }
  Mode GetMode() const { return options_.mode; }
  const Options& GetOptions() const { return options_; }

  // Closes the full-screen ad now, reward or not. False when none shows.
  bool Skip();
  // The player's close button: closes only once the ad is closable.
  bool Close();
  // The player taps the ad itself.
  void Click();

  const Overlay& GetOverlay() const { return overlay_; }
  const BannerView& GetBanner() const { return banner_; }
  // The overlay's root object (a canvas above every other, kept alive across scene loads), made
  // when an ad first shows; null before. Its close button is the object "TestAdClose".
  SceneObject* OverlayObject() const;
  static constexpr int kSortOrder = 30000;
  int LoadsStarted() const { return loadsStarted_; }

 protected:
  void Update() override;

 private:
  struct Slot {
    bool loading = false;
    bool loaded = false;
    float due = 0.f;  // real time of the answer
    BannerSettings banner;
  };
  using Key = std::pair<int, std::string>;
  void StartLoad(AdKind kind, const std::string& unit);
  void Answer(AdKind kind, const std::string& unit, Slot& slot);
  void CloseOverlay();
  void Refresh();
  float Now() const;
  void EnsureUi();
  void SyncUi();
  // Puts the banner where its settings say on the screen as it is now.
  void PlaceBanner();

  World& world_;
  Options options_;
  std::map<Key, Slot> slots_;
  Overlay overlay_;
  float shownAt_ = 0.f;
  BannerView banner_;
  int loadsStarted_ = 0;
  uint64_t root_ = 0, panel_ = 0, countdownText_ = 0, close_ = 0, bannerPanel_ = 0;
  // What the overlay's objects were last made to show; they are written again when it changes.
  struct UiSeen {
    uint64_t activity = 0, root = 0, panel = 0, countdownText = 0, close = 0, bannerPanel = 0;
    int screenWidth = 0, screenHeight = 0;
    bool visible = false, closable = false;
    std::string countdown;
    bool bannerVisible = false;
    int bannerX = 0, bannerY = 0, bannerWidth = 0, bannerHeight = 0;
    bool operator==(const UiSeen&) const = default;
  };
  UiSeen uiSeen_;
  bool uiSeenKnown_ = false;
};

}  // namespace eng
