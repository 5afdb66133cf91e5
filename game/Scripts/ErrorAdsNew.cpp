#include "ErrorAdsNew.h"

#include <algorithm>

#include "AdModule/Scripts/Ads/WaitUI.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

std::vector<SubjectNew*> ErrorAdsNew::Subjects() const {
  std::vector<SubjectNew*> all{GetCoinButtonNew_, Speed,   Monster,    Income,
                               WinScreen,         offline, loseReward, spin};
  all.insert(all.end(), others.begin(), others.end());
  return all;
}

void ErrorAdsNew::OnFirstRun() {
  OnEnabled();
}  // subjects set after it was enabled

void ErrorAdsNew::OnEnabled() {
  // Each subject once, also those set after an earlier call.
  for (SubjectNew* s : Subjects())
    if (s && std::find(subscribed_.begin(), subscribed_.end(), s) == subscribed_.end()) {
      s->AddObserver(this);
      subscribed_.push_back(s);
    }
}

void ErrorAdsNew::OnDisabled() {
  for (SubjectNew* s : subscribed_) s->RemoveObserver(this);
  subscribed_.clear();
}

void ErrorAdsNew::OnNotify(GameActionNew action) {
  if (action != GameActionNew::AdFail) return;
  ++failures_;
  // The waiting tip already tells the player (the offer asked its placement first): one message.
  if (WaitUI::instance && WaitUI::instance->TipShowing()) return;
  eng::SceneObject& self = Object();
  if (self.ChildCount() == 0 || !notice) {
    GetWorld().GetLog().Warning("ErrorAds: no place or notice for the message");
    return;
  }
  eng::SceneObject& copy = GetWorld().Instantiate(notice, self.Child(0));
  copy.SetLocalScale(glm::vec3(1.f));
  ++shown_;
  GetWorld().Destroy(&copy, kSeconds);
}
