#include "ErrorAdsNew.h"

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
  if (!subscribed_.empty()) return;
  for (SubjectNew* s : Subjects())
    if (s) {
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
  eng::SceneObject& self = Object();
  if (self.ChildCount() == 0 || !notice) {
    GetWorld().GetLog().Warning("ErrorAds: no place or notice for the message");
    return;
  }
  eng::SceneObject& copy = GetWorld().Instantiate(notice, self.Child(0));
  copy.localScale = glm::vec3(1.f);
  ++shown_;
  GetWorld().Destroy(&copy, kSeconds);
}
