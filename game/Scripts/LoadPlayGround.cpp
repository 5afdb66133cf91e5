#include "LoadPlayGround.h"

#include "LoadingScreen.h"
#include "SceneIndices.h"
#include "scene/World.h"

void LoadPlayGround::OnFirstRun() {
  if (LoadingScreen::instance) {
    LoadingScreen::instance->LoadScreen(game::kPlaygroundScene);
    return;
  }
  // Without a loading screen the playground still has to come up.
  GetWorld().GetLog().Error("LoadPlayGround: no loading screen; loading the playground at once");
  GetWorld().LoadScene(game::kPlaygroundScene);
}
