#pragma once
// The connectivity watcher: from its first run, as long as its object lives, it sends one web request
// to the probe address (setting "net.probeUrl", time-out "net.timeoutSeconds"), shows the no-internet
// panel (the first child of its object) when the request fails and hides it when a reply arrives,
// then waits 10 s and probes again. Any HTTP reply counts as online: the network answered. The panel
// hides while a screen other than the battle is up (the screen owner's StripCovered), so it never
// takes a press meant for that screen, and comes back when the screen closes.
#include <string>

#include "scene/Behaviour.h"
#include "time/Task.h"

class NoInternetNew : public eng::Behaviour {
 public:
  static constexpr float kProbeInterval = 10.f;
  static constexpr float kDefaultTimeout = 5.f;
  static inline const std::string kDefaultProbeUrl = "https://www.example.com/";

  // The panel's button: stores "PlayTime", saves the game with the collection and the field map of
  // "GameManager", and reloads the active scene by its name.
  void Retry();

  bool PanelShown() const;
  // The last probe failed (the panel shows unless a screen covers it).
  bool Offline() const { return offline_; }
  int ProbesFinished() const { return probesFinished_; }

  void OnFirstRun() override;
  void OnFrame() override;

 private:
  eng::Task Watch();
  void ShowPanel(bool on);
  void Apply();
  bool offline_ = false;
  bool covered_ = false;

  int probesFinished_ = 0;
};
