/*
 * Shows one tip object and hides it when its deadline passes: ShowTip sets the deadline and
 * OnFrame compares it with the clock.
 */
#include "AdModule/Scripts/Ads/WaitUI.h"

#include "scene/SceneObject.h"
#include "scene/World.h"

WaitUI* WaitUI::instance = nullptr;

WaitUI::~WaitUI() {
  // The test keeps a duplicate from clearing the survivor's slot.
  if (instance == this) instance = nullptr;
}

void WaitUI::OnCreated() {
  if (instance != nullptr && instance != this) {
    GetWorld().Destroy(&Object());
    return;
  }
  instance = this;
  GetWorld().KeepAlive(&Object());
}

void WaitUI::OnDestroyed() {
  if (instance == this) instance = nullptr;
}

void WaitUI::ShowTip() {
  ++asked_;
  // Real time: the tip reads the same during a slow-motion finish.
  hideAt_ = GetWorld().GetTime().realTime + kSeconds;
  if (tip) tip->SetActive(true);
}

bool WaitUI::TipShowing() const {
  return tip && tip->ActiveSelf();
}

void WaitUI::OnFrame() {
  if (tip && tip->ActiveSelf() && GetWorld().GetTime().realTime >= hideAt_) tip->SetActive(false);
}
