#pragma once
// The new-fighter screen on "NewMonsterUI": child 0 is the screen, opened by a merge into a new
// highest level, shows that fighter's portrait, name and level. A merge asks for it (Request); it
// opens once no fighter is in hand, so a drag under way ends before it. While it shows, the
// playground takes no drags (the screen owner sees it open); a tap (press and release) closes it
// while nothing is over it.
#include <string>

#include "scene/Behaviour.h"

namespace eng {
class SceneObject;
class UiImage;
class UiText;
}  // namespace eng

class NewMonsterUINew : public eng::Behaviour {
 public:
  eng::UiText* nameText = nullptr;
  eng::UiText* levelText = nullptr;
  eng::UiImage* portrait = nullptr;  // the fighter's picture

  // What the screen shows, kept here as well for tests.
  std::string shownName;
  std::string shownLevel;
  std::string shownPortrait;
  int timesOpened = 0;

  bool IsOpen() const;
  bool Pending() const { return pending_; }
  // Opens the screen as soon as no fighter is in hand.
  void Request();
  // Asks the screen on `canvas` ("NewMonsterUI") to open; a canvas without one opens its child 0.
  static void RequestOn(eng::SceneObject* canvas);
  void Close();
  // Writes the strongest fighter's name and level on the screen.
  void Fill();

  void OnFrame() override;

 private:
  void Opened();
  bool wasOpen_ = false;
  bool pressSeen_ = false;
  bool pending_ = false;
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
