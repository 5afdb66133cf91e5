/*
 * Drives the loading bar from one task that runs across frames. The bar first climbs on a timer,
 * before any loading has begun, and then follows the real load through LoadBarValue. Both stages
 * draw through Show, so the image and the text agree.
 */
#include "LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

LoadingScreen* LoadingScreen::instance = nullptr;

void LoadingScreen::OnCreated() {
  ClaimInstance(instance);
}

std::string LoadingScreen::PercantageFormat(float number) {
  const float percent = number * 100.f;
  if (!std::isfinite(percent)) return "0%";
  // Half away from zero, as a fixed-point format with no decimals rounds; -0.4 shows as "0%".
  const double rounded = std::round(static_cast<double>(percent));
  if (rounded == 0.0) return "0%";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f%%", rounded);
  return buf;
}

float LoadingScreen::LoadBarValue(float p) {
  if (std::isnan(p)) p = 0.f;
  if (p >= 0.8f) return std::clamp(p / 0.9f, 0.3f, 1.f);
  // For example, 0.5 gives 0.3, raised to 0.4, and 0.7 gives 0.42; the floor keeps the bar from
  // dropping back below the 0.36 that the timed climb reached.
  return std::clamp(p * 0.6f, 0.4f, 1.f);
}

void LoadingScreen::Show(float fill) {
  if (loadingBar) loadingBar->SetFillAmount(fill);
  if (textPercentage) textPercentage->text = PercantageFormat(fill);
}

void LoadingScreen::LoadScreen(int sceneID) {
  StartTask(LoadSequence(sceneID));
}

eng::Task LoadingScreen::LoadSequence(int sceneID) {
  eng::World& world = GetWorld();
  if (Object().ChildCount() > 0)
    Object().Child(0)->SetActive(true);
  else
    world.GetLog().Warning("LoadingScreen has no loading panel to show");
  co_await eng::WaitSeconds(1.f);

  for (int i = 0; i < 10; ++i) {
    Show(static_cast<float>(i) * 0.04f);
    co_await eng::WaitSeconds(0.1f);
  }

  std::shared_ptr<eng::SceneLoad> load = world.LoadSceneAsync(sceneID);
  // Yielding each frame lets the game keep running while the load goes on.
  while (!load->IsDone()) {
    Show(LoadBarValue(load->Progress()));
    co_await eng::NextFrame();
  }
}
