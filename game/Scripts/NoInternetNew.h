#pragma once
// The connectivity watcher: from its first run, as long as its object lives, it sends one web request
// to the probe address (setting "net.probeUrl", time-out "net.timeoutSeconds"), shows the no-internet
// panel (the first child of its object) when the request fails and hides it when a reply arrives,
// then waits 10 s and probes again. Any HTTP reply counts as online: the network answered. After a
// Retry the reloaded scene shows the panel at once with "Checking..." on its button (not pressable)
// until the first probe answers, so the press visibly does something.
#include <string>

#include "scene/Behaviour.h"
#include "time/Task.h"

namespace eng {
class UiButton;
class UiText;
class World;
}  // namespace eng

class NoInternetNew : public eng::Behaviour {
 public:
  static constexpr float kCheckingAtLeast = 0.6f;  // seconds "Checking..." shows, however quick the reply

  eng::UiButton* retryButton = nullptr;
  eng::UiText* retryLabel = nullptr;
  static constexpr float kProbeInterval = 10.f;
  static constexpr float kDefaultTimeout = 5.f;
  static inline const std::string kDefaultProbeUrl = "https://www.example.com/";

  // The panel's button: stores "PlayTime", saves the game with the collection and the field map of
  // "GameManager", and reloads the active scene by its name.
  void Retry();

  bool PanelShown() const;
  bool Checking() const { return checking_; }
  int ProbesFinished() const { return probesFinished_; }

  void OnFirstRun() override;

 private:
  eng::Task Watch();
  void ShowPanel(bool on);
  void SetChecking(bool on);

  int probesFinished_ = 0;
  bool checking_ = false;
  static inline const eng::World* retriedIn_ = nullptr;  // the world whose scene a Retry reloads
};
