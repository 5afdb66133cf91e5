#pragma once
// The new-fighter screen on "NewMonsterUI": child 0 is the screen, opened by a merge into a new
// highest level. While it shows, the playground takes no drags (the screen owner sees it open); a
// tap (press and release) closes it while nothing is over it.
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

  void OnFrame() override;

 private:
  void Opened();
  bool wasOpen_ = false;
  bool pressSeen_ = false;
};
