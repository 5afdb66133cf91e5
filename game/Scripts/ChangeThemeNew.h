#pragma once
// The playground's look: day or night. On ThemeClick from `testButton` or `button2` it switches to the
// other theme, paints the sky, the platforms and the arena's floor, and keeps the choice in the store
// key kThemeKey (0 day, 1 night), so that the next start looks the same. The saved theme is applied
// when it first runs.
#include <glm/vec4.hpp>
#include <vector>

#include "Observer/SubjectNew.h"

namespace eng {
class Camera;
class MeshRenderer;
class UiImage;
class UiText;
}  // namespace eng

class ChangeThemeNew : public eng::Behaviour, public IObserverNew {
 public:
  static constexpr const char* kThemeKey = "playgroundTheme";
  enum Theme { Day = 0, Night = 1 };
  struct Look {
    const char* name;
    glm::vec4 sky, platform, battleSky, battleFloor, battleBand;
  };
  static const Look& LookOf(int theme);

  SubjectNew* testButton = nullptr;
  SubjectNew* button2 = nullptr;
  eng::Camera* sky = nullptr;  // the playground's camera: its clear colour is the sky
  std::vector<eng::MeshRenderer*> platforms;
  eng::Camera* battleSky = nullptr;
  eng::UiImage* battleBackdrop = nullptr;  // the bands above and below the battle picture
  eng::MeshRenderer* ring = nullptr;       // the arena's floor
  eng::UiImage* battleBand = nullptr;      // the floor's band below the battle picture
  eng::UiText* label = nullptr;            // the switch's label

  int CurrentTheme() const { return theme_; }
  void SetTheme(int theme);  // paints and saves

  void OnNotify(GameActionNew action) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnFirstRun() override;

 private:
  void Apply();
  int theme_ = Day;
  bool subscribed_ = false;
};
