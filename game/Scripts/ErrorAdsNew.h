#pragma once
// The "no video right now" notice: on AdFail from any of its subjects it puts a copy of `notice`
// under its first child at scale 1; each copy goes away after kSeconds. While the waiting tip shows
// (the offer that failed asked its placement, which showed it) no copy is added: one message.
#include <vector>

#include "Observer/SubjectNew.h"
#include "scene/Template.h"

class ErrorAdsNew : public eng::Behaviour, public IObserverNew {
 public:
  static constexpr float kSeconds = 2.f;

  SubjectNew* GetCoinButtonNew_ = nullptr;
  SubjectNew* Speed = nullptr;
  SubjectNew* Monster = nullptr;
  SubjectNew* Income = nullptr;
  SubjectNew* WinScreen = nullptr;
  SubjectNew* offline = nullptr;
  SubjectNew* loseReward = nullptr;
  SubjectNew* spin = nullptr;
  std::vector<SubjectNew*> others;  // level-up, boosts
  eng::TemplateRef notice;

  int Shown() const { return shown_; }        // notices put up
  int Failures() const { return failures_; }  // AdFail announcements received

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnFirstRun() override;
  void OnDisabled() override;

 private:
  std::vector<SubjectNew*> Subjects() const;
  std::vector<SubjectNew*> subscribed_;
  int shown_ = 0;
  int failures_ = 0;
};
