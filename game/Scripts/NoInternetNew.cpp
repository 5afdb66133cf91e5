/*
 * Probes the network in an endless task and shows or hides the panel by the outcome. OnFirstRun
 * starts Watch, which reads its settings once and then loops: request, wait for the reply, update
 * the panel, pause. Retry saves, leaves a static mark and reloads the scene, where the next
 * watcher to run first in that world picks the mark up and starts in the checking state.
 */
#include "NoInternetNew.h"

#include <cmath>
#include <memory>

#include "HomeButtonNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterSpawnerNew.h"
#include "app/Settings.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "web/WebRequest.h"

bool NoInternetNew::PanelShown() const {
  return Object().ChildCount() > 0 && Object().Child(0)->ActiveSelf();
}

void NoInternetNew::ShowPanel(bool on) {
  if (Object().ChildCount() > 0) Object().Child(0)->SetActive(on);
}

void NoInternetNew::SetChecking(bool on) {
  checking_ = on;
  if (retryLabel) retryLabel->text = on ? "Checking..." : "RETRY";
  if (retryButton) retryButton->interactable = !on;
}

void NoInternetNew::OnFirstRun() {
  // The mark is static because it must outlive this object across the reload. Comparing worlds
  // keeps a watcher in another world from taking it, and clearing it makes it count once.
  if (retriedIn_ == &GetWorld()) {
    retriedIn_ = nullptr;
    ShowPanel(true);
    SetChecking(true);
  }
  StartTask(Watch());
}

eng::Task NoInternetNew::Watch() {
  eng::World& world = GetWorld();
  std::string url = kDefaultProbeUrl;
  float timeout = kDefaultTimeout;
  // Read before the loop, so a setting changed later has no effect on a running watch.
  if (const eng::Settings* settings = world.GetService<eng::Settings>()) {
    url = settings->GetString("net.probeUrl", kDefaultProbeUrl);
    timeout = settings->GetFloat("net.timeoutSeconds", kDefaultTimeout);
  }
  if (url.empty()) {
    world.GetLog().Warning("net.probeUrl is empty; probing " + kDefaultProbeUrl);
    url = kDefaultProbeUrl;
  }
  // NaN and infinity are caught by isfinite; zero and negative values by the comparison.
  if (!std::isfinite(timeout) || timeout <= 0.f) {
    world.GetLog().Warning("net.timeoutSeconds is not a positive number; using 5 s");
    timeout = kDefaultTimeout;
  }

  for (;;) {
    eng::IWebClient* web = world.GetService<eng::IWebClient>();
    // No web service at all counts as a failed probe.
    std::shared_ptr<eng::WebRequest> request = web ? web->Get(url, timeout) : nullptr;
    if (request) {
      // A named awaiter whose condition holds no reference count: g++ 12 releases a lambda
      // temporary of a co_await expression once too often.
      auto replied = eng::WaitUntil([r = request.get()] { return r->IsDone(); });
      co_await replied;
    }
    if (checking_) {
      // The wait starts after the reply, so it adds to the reply time: a reply after 2 s ends the
      // checking state at about 2.6 s.
      co_await eng::WaitSeconds(kCheckingAtLeast);
      SetChecking(false);
    }
    ShowPanel(!request || request->HasError());
    ++probesFinished_;
    // The pause follows the reply, so two probes start more than 10 s apart when the network is
    // slow.
    co_await eng::WaitSeconds(kProbeInterval);
  }
}

void NoInternetNew::Retry() {
  eng::World& world = GetWorld();
  retriedIn_ = &world;
  if (const eng::SceneObject* gameManager = world.Find("GameManager")) {
    HomeButtonNew::SaveBeforeLeaving(world, gameManager->Get<MonsterCollectionsNew>(),
                                     gameManager->Get<MonsterSpawnerNew>());
  } else {
    // Saving without the field map would write an empty field over the saved one.
    world.GetLog().Warning("Retry: no GameManager in the scene; nothing saved");
  }
  world.LoadScene(world.ActiveSceneName());
}
