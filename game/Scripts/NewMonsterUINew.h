#pragma once
// The new-fighter screen on "NewMonsterUI": child 0 is the screen, opened by a merge into a new
// highest level. While it shows, the playground takes no drags; a tap (press and release) closes it.
#include <string>

#include "scene/Behaviour.h"

namespace eng {
class UiText;
}

class NewMonsterUINew : public eng::Behaviour {
 public:
  eng::UiText* nameText = nullptr;
  eng::UiText* levelText = nullptr;

  // What the screen shows, kept here as well for tests.
  std::string shownName;
  std::string shownLevel;
  int timesOpened = 0;

  bool IsOpen() const;
  void Close();
  // Writes the strongest fighter's name and level on the screen.
  void Fill();

  void OnFrame() override;

 private:
  void Opened();
  bool wasOpen_ = false;
  bool pressSeen_ = false;
  bool draggableBefore_ = true;
};

// On the screen itself: fills it the moment it is shown, before it is first drawn (the merge that
// opens it runs after the screen's owner in the frame).
class NewMonsterCardNew : public eng::Behaviour {
 public:
  NewMonsterUINew* owner = nullptr;
  void OnEnabled() override {
    if (owner) owner->Fill();
  }
};
