/*
 * Acts as an ad network inside the program: timers and options decide each answer, and ads appear
 * as canvas objects in the world. A load marks a slot keyed by kind and unit, Update answers it
 * once due, and Show puts a loaded ad into banner_ or overlay_. SyncUi copies those two onto the
 * scene objects that EnsureUi builds, so a show builds first and syncs after changing the state.
 * Outcomes go through Post, so a caller gets its events from a later delivery, not inside its own
 * call.
 */
#include "ads/LocalAdNetwork.h"

#include <cmath>

#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace eng {

namespace {
// These maps have static storage, so queued events can use them without capturing a copy.
const AdInfo kNoFill{{"code", "204"}, {"message", "No fill"}};
const AdInfo kNetworkError{{"code", "500"}, {"message", "Network error"}};
const AdInfo kNotReady{{"code", "404"}, {"message", "Ad not ready"}};
const AdInfo kBusy{{"code", "409"}, {"message", "Another ad is showing"}};
const AdInfo kShowError{{"code", "500"}, {"message", "Show failed"}};
const AdInfo kInfo{{"network", "local"}};
}  // namespace

// The match is exact and case-sensitive: "Fill" or an empty word gives nullopt. Keep the words in
// step with ModeName.
std::optional<LocalAdNetwork::Mode> LocalAdNetwork::ParseMode(std::string_view word) {
  if (word == "fill") return Mode::Fill;
  if (word == "nofill") return Mode::NoFill;
  if (word == "fail") return Mode::Fail;
  return std::nullopt;
}

const char* LocalAdNetwork::ModeName(Mode mode) {
  switch (mode) {
    case Mode::Fill:
      return "fill";
    case Mode::NoFill:
      return "nofill";
    case Mode::Fail:
      return "fail";
  }
  return "?";
}

std::shared_ptr<LocalAdNetwork> LocalAdNetwork::Install(World& world, Options options) {
  auto network = std::make_shared<LocalAdNetwork>(world, options);
  AdMediation::Install(world, network);
  // The same object is registered under its concrete type as well, for callers that need Skip,
  // Close or Click, which the AdMediation interface lacks.
  world.SetService<LocalAdNetwork>(network);
  return network;
}

LocalAdNetwork::LocalAdNetwork(World& world, Options options) : world_(world), options_(options) {
  // The negated test also catches NaN, which fails every comparison. A NaN delay let through would
  // make a due time that never arrives.
  if (!(options_.fillDelay >= 0.f)) options_.fillDelay = 0.f;
  if (!(options_.rewardedSeconds >= 0.f)) options_.rewardedSeconds = 0.f;
  if (!(options_.interstitialSeconds >= 0.f)) options_.interstitialSeconds = 0.f;
}

float LocalAdNetwork::Now() const {
  return world_.GetTime().realTime;
}

void LocalAdNetwork::Initialize(const std::string& appId) {
  const bool ok = !appId.empty();
  Post([this, ok] { initFinished.Emit(ok); });
}

void LocalAdNetwork::StartLoad(AdKind kind, const std::string& unit) {
  // The first load of a unit creates its slot. A slot that is already loaded can load again and
  // stays ready meanwhile.
  Slot& slot = slots_[{static_cast<int>(kind), unit}];
  if (slot.loading) return;  // one answer per outstanding load
  slot.loading = true;
  slot.due = Now() + options_.fillDelay;
  ++loadsStarted_;
}

void LocalAdNetwork::LoadBanner(const std::string& unit, const std::string& /*sceneId*/,
                                const BannerSettings& extra) {
  StartLoad(AdKind::Banner, unit);
  // Stored even when StartLoad ignored a repeated load, so the latest settings are the ones Show
  // uses.
  slots_[{static_cast<int>(AdKind::Banner), unit}].banner = extra;
}

void LocalAdNetwork::LoadInterstitial(const std::string& unit) {
  StartLoad(AdKind::Interstitial, unit);
}
void LocalAdNetwork::LoadRewarded(const std::string& unit) {
  StartLoad(AdKind::Rewarded, unit);
}

bool LocalAdNetwork::IsReady(AdKind kind, const std::string& unit) const {
  // Uses find because indexing would add an empty slot for a unit that was only asked about.
  auto it = slots_.find({static_cast<int>(kind), unit});
  return it != slots_.end() && it->second.loaded;
}

void LocalAdNetwork::Answer(AdKind kind, const std::string& unit, Slot& slot) {
  slot.loading = false;
  // The reference points into this object's own event array, so queued events can keep it. The
  // unit is copied into them, because DestroyBanner may erase the slot that holds the key before
  // they run.
  AdKindEvents& ev = Events(kind);
  switch (options_.mode) {
    case Mode::Fill:
      // Set before the event is delivered, so IsReady is already true when a loaded handler asks.
      slot.loaded = true;
      Post([&ev, unit] { ev.loaded.Emit(unit, kInfo); });
      break;
    case Mode::NoFill:
      Post([&ev, unit] {
        ev.oneLayerLoadFailed.Emit(unit, kNoFill);
        ev.loadFailed.Emit(unit, kNoFill);
      });
      break;
    case Mode::Fail:
      Post([&ev, unit] { ev.loadFailed.Emit(unit, kNetworkError); });
      break;
  }
}

void LocalAdNetwork::Show(AdKind kind, const std::string& unit, const std::string& /*sceneId*/) {
  AdKindEvents& ev = Events(kind);
  auto it = slots_.find({static_cast<int>(kind), unit});
  const bool loaded = it != slots_.end() && it->second.loaded;
  // A banner keeps its loaded flag, so it can be hidden and shown again without a new load. It can
  // also appear while an overlay is up.
  if (kind == AdKind::Banner) {
    if (!loaded) {
      Post([&ev, unit] { ev.showFailed.Emit(unit, kInfo, kNotReady); });
      return;
    }
    EnsureUi();
    banner_.visible = true;
    banner_.unit = unit;
    banner_.settings = it->second.banner;
    PlaceBanner();
    SyncUi();
    Post([&ev, unit] { ev.impression.Emit(unit, kInfo); });
    return;
  }
  // Tested before the loaded flag is cleared, so an ad refused as busy stays ready for a later
  // show.
  if (overlay_.visible) {
    Post([&ev, unit] { ev.showFailed.Emit(unit, kInfo, kBusy); });
    return;
  }
  if (!loaded) {
    Post([&ev, unit] { ev.showFailed.Emit(unit, kInfo, kNotReady); });
    return;
  }
  it->second.loaded = false;  // an ad is shown once
  // The flag is already cleared here, so a failed show uses up the ad too.
  if (options_.mode == Mode::Fail) {
    Post([&ev, unit] { ev.showFailed.Emit(unit, kInfo, kShowError); });
    return;
  }
  EnsureUi();
  // A fresh Overlay drops the elapsed time and the closable and rewarded flags of the previous ad.
  overlay_ = Overlay{};
  overlay_.visible = true;
  overlay_.kind = kind;
  overlay_.unit = unit;
  overlay_.title = "Test ad";
  shownAt_ = Now();
  // Fills in the countdown before the first sync, so the opening frame already shows the full
  // length.
  Refresh();
  SyncUi();
  world_.PostFocus(false);
  Post([&ev, unit] { ev.impression.Emit(unit, kInfo); });
}

void LocalAdNetwork::PlaceBanner() {
  const BannerSettings& b = banner_.settings;
  const Screen& screen = world_.GetScreen();
  banner_.width = b.width;
  banner_.height = b.height;
  switch (b.position) {
    case BannerPosition::BottomCenter:
      // On a 1080 x 1920 screen a 320 x 50 banner gets x = 380 and y = 1870. One wider than the
      // screen gets a negative x and overhangs both sides.
      banner_.x = (screen.width - b.width) / 2;
      banner_.y = screen.height - b.height;
      break;
    case BannerPosition::TopCenter:
      banner_.x = (screen.width - b.width) / 2;
      banner_.y = 0;
      break;
    case BannerPosition::Custom:
      banner_.x = b.x;
      banner_.y = b.y;
      break;
  }
}

void LocalAdNetwork::HideBanner(const std::string& unit) {
  // Hiding a unit other than the one on display leaves the visible banner alone.
  if (banner_.unit == unit) banner_.visible = false;
  SyncUi();
}

void LocalAdNetwork::DestroyBanner(const std::string& unit) {
  HideBanner(unit);
  // An outstanding load goes with the slot, so it is never answered.
  slots_.erase({static_cast<int>(AdKind::Banner), unit});
}

void LocalAdNetwork::CloseOverlay() {
  AdKindEvents& ev = Events(overlay_.kind);
  // The kind and unit must be read before the reset below wipes them; the closed event needs both.
  const std::string unit = overlay_.unit;
  overlay_ = Overlay{};
  SyncUi();
  world_.PostFocus(true);
  Post([&ev, unit] { ev.closed.Emit(unit, kInfo); });
}

bool LocalAdNetwork::Skip() {
  // Unlike Close, this ignores closable. A rewarded ad skipped before its length is up gets a
  // closed event but no reward, since only Update posts that.
  if (!overlay_.visible) return false;
  CloseOverlay();
  return true;
}

bool LocalAdNetwork::Close() {
  if (!overlay_.visible || !overlay_.closable) return false;
  CloseOverlay();
  return true;
}

void LocalAdNetwork::Click() {
  if (!overlay_.visible) return;
  AdKindEvents& ev = Events(overlay_.kind);
  const std::string unit = overlay_.unit;
  Post([&ev, unit] { ev.clicked.Emit(unit, kInfo); });
}

void LocalAdNetwork::Refresh() {
  if (!overlay_.visible) return;
  const float length =
      overlay_.kind == AdKind::Rewarded ? options_.rewardedSeconds : options_.interstitialSeconds;
  // With a length of 5 s, 3.2 s elapsed leaves 1.8, shown as "2". The text never reads "0": at 5 s
  // the ad becomes closable and the text goes blank.
  overlay_.closable = overlay_.elapsed >= length;
  overlay_.countdown =
      overlay_.closable ? "" : std::to_string(static_cast<int>(std::ceil(length - overlay_.elapsed)));
}

void LocalAdNetwork::Update() {
  const float now = Now();
  // Answer only posts events, so no handler can erase a slot while this loop walks the map. Pump
  // empties the queue after Update, so these events still go out in the same frame.
  for (auto& [key, slot] : slots_)
    if (slot.loading && now >= slot.due) Answer(static_cast<AdKind>(key.first), key.second, slot);

  if (overlay_.visible) {
    overlay_.elapsed = now - shownAt_;
    Refresh();
    // The ad stays closable on later frames; the rewarded flag limits it to one reward.
    if (overlay_.kind == AdKind::Rewarded && overlay_.closable && !overlay_.rewarded) {
      overlay_.rewarded = true;
      AdKindEvents& ev = Events(AdKind::Rewarded);
      const std::string unit = overlay_.unit;
      Post([&ev, unit] { ev.reward.Emit(unit, kInfo); });
    }
    // Must follow the reward step: closing resets overlay_, and this order queues the reward ahead
    // of the closed event.
    if (overlay_.closable && options_.autoClose) CloseOverlay();
  }
  if (banner_.visible) PlaceBanner();  // a window resized since: the banner keeps its edge
  SyncUi();
}

SceneObject* LocalAdNetwork::OverlayObject() const {
  return root_ ? world_.ById(root_) : nullptr;
}

// A screen-sized canvas (one canvas unit is one pixel) over everything else, with a full-screen
// panel for interstitials and rewarded videos and a strip for the banner.
void LocalAdNetwork::EnsureUi() {
  // Looks the root up by id, so a UI whose root has been destroyed is built again.
  if (root_ && world_.ById(root_)) return;
  SceneObject& root = world_.Create("TestAdOverlay");
  auto& canvas = root.Add<Canvas>();
  canvas.sortOrder = kSortOrder;
  canvas.matchWidthOrHeight = 0.5f;

  SceneObject& panel = world_.Create("TestAdPanel", &root);
  panel.Add<UiRect>().Stretch();
  panel.Add<UiImage>().colour = {0.08f, 0.09f, 0.12f, 0.96f};  // takes every press: nothing below sees it
  auto& panelButton = panel.Add<UiButton>();
  panelButton.pressAnimation = false;
  panelButton.onClick.AddListener([this] { Click(); });

  auto label = [&](const char* name, SceneObject& parent, glm::vec2 anchor, glm::vec2 size,
                   float fontSize) -> UiText& {
    SceneObject& o = world_.Create(name, &parent);
    auto& r = o.Add<UiRect>();
    // With both anchors on one point, sizeDelta is the label's whole size.
    r.anchorMin = r.anchorMax = anchor;
    r.sizeDelta = size;
    auto& t = o.Add<UiText>();
    t.fontSize = fontSize;
    t.bold = true;
    return t;
  };
  label("TestAdTitle", panel, {0.5f, 0.6f}, {480.f, 80.f}, 48.f).text = "Test ad";
  UiText& countdown = label("TestAdCountdown", panel, {0.5f, 0.45f}, {480.f, 120.f}, 96.f);

  SceneObject& close = world_.Create("TestAdClose", &panel);
  auto& cr = close.Add<UiRect>();
  cr.anchorMin = cr.anchorMax = cr.pivot = {1.f, 1.f};
  // The canvas's y axis points up, so this is 16 units in from the right edge and 16 down from the
  // top.
  cr.anchoredPosition = {-16.f, -16.f};
  cr.sizeDelta = {72.f, 72.f};
  close.Add<UiImage>().colour = {0.9f, 0.9f, 0.9f, 1.f};
  close.Add<UiButton>().onClick.AddListener([this] { Close(); });
  UiText& x = label("TestAdCloseLabel", close, {0.5f, 0.5f}, {72.f, 72.f}, 40.f);
  x.text = "X";
  x.colour = {0.1f, 0.1f, 0.1f, 1.f};

  SceneObject& banner = world_.Create("TestAdBanner", &root);
  banner.Add<UiRect>();
  banner.Add<UiImage>().colour = {0.95f, 0.85f, 0.3f, 1.f};
  UiText& bannerText = label("TestAdBannerLabel", banner, {0.5f, 0.5f}, {320.f, 50.f}, 24.f);
  bannerText.text = "Test ad";
  bannerText.colour = {0.1f, 0.1f, 0.1f, 1.f};

  root_ = root.Id();
  panel_ = panel.Id();
  countdownText_ = countdown.Object().Id();
  close_ = close.Id();
  bannerPanel_ = banner.Id();
  // Both parts start hidden; SyncUi turns on whichever the state calls for.
  panel.SetActive(false);
  banner.SetActive(false);
  world_.KeepAlive(&root);
}

// Mirrors the overlay state onto its UI objects.
void LocalAdNetwork::SyncUi() {
  const Screen& screen = world_.GetScreen();
  // Filled by position, so the order must match the fields of UiSeen. The object ids are included
  // so that a rebuilt UI with new ids differs from the last snapshot and gets filled in.
  UiSeen seen{world_.ActivityVersion(),
              root_,
              panel_,
              countdownText_,
              close_,
              bannerPanel_,
              screen.width,
              screen.height,
              overlay_.visible,
              overlay_.closable,
              {},
              banner_.visible,
              banner_.x,
              banner_.y,
              banner_.width,
              banner_.height};
  // The text is compared first and copied only when equal, which leaves the other fields to decide
  // the full comparison.
  if (uiSeenKnown_ && overlay_.countdown == uiSeen_.countdown) {
    seen.countdown = uiSeen_.countdown;
    if (seen == uiSeen_) return;  // nothing to show differently
  }
  seen.countdown = overlay_.countdown;
  uiSeen_ = std::move(seen);
  uiSeenKnown_ = true;
  // The snapshot is stored even while there is no UI. Once EnsureUi sets root_, the next call
  // differs from it and comes past this point.
  SceneObject* root = OverlayObject();
  if (!root) return;
  // Following the window size keeps one unit per pixel after a resize, which the banner's
  // placement below relies on.
  if (auto* canvas = root->Get<Canvas>())
    canvas->referenceResolution = {static_cast<float>(screen.width), static_cast<float>(screen.height)};
  if (auto* panel = world_.ById(panel_)) {
    if (panel->ActiveSelf() != overlay_.visible) panel->SetActive(overlay_.visible);
    if (auto* close = world_.ById(close_); close && close->ActiveSelf() != overlay_.closable)
      close->SetActive(overlay_.closable);
    if (auto* t = world_.ById(countdownText_))
      if (auto* text = t->Get<UiText>()) text->text = overlay_.countdown;
  }
  if (auto* banner = world_.ById(bannerPanel_)) {
    if (banner->ActiveSelf() != banner_.visible) banner->SetActive(banner_.visible);
    if (auto* r = banner->Get<UiRect>()) {
      // Screen px (top left, y down) to the canvas's units (bottom left, y up), one unit per pixel.
      r->anchorMin = r->anchorMax = r->pivot = {0.f, 0.f};
      // On a screen 1920 high, a 50 px banner at y = 1870 gets 1920 - 1870 - 50 = 0, the bottom
      // edge; at y = 0 it gets 1870.
      r->anchoredPosition = {static_cast<float>(banner_.x),
                             static_cast<float>(screen.height - banner_.y - banner_.height)};
      r->sizeDelta = {static_cast<float>(banner_.width), static_cast<float>(banner_.height)};
    }
  }
}

}  // namespace eng
