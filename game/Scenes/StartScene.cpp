// Scene 0: the start scene. It keeps the ad objects alive for the whole run and shows the loading
// screen while the playground loads.
#include "LoadPlayGround.h"
#include "LoadingScreen.h"
#include "Scenes/AdsScene.h"
#include "Scenes/SceneFlowUi.h"
#include "Scenes/UiKit.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

namespace game {

using namespace kit;

void BuildStartScene(eng::World& world) {
  // Kept alive across loads; going home builds this scene again, and the copies made then remove
  // themselves, so there is only ever one of each.
  CreateAdObjects(world);

  auto& canvasObj = CanvasRoot(world, "LoadingCanvas");

  // LoadingScreen first, so that its instance is set before LoadPlayGround runs.
  auto& loading = Node(canvasObj, "LoadingScreen").Add<LoadingScreen>();
  auto& screenObj = loading.Object();

  // Child 0, shown by the load sequence.
  auto& panel = Panel(screenObj, "LoadingPanel", Fill(), {0.12f, 0.14f, 0.22f, 1.f}).Object();
  Label(panel, "LoadingTitle", "BRAWLYARD", {110.f, kGold, 4.f},
        At(eng::anchor::kCentre, {0.f, 300.f}, {900.f, 160.f}));
  auto& barBack = Panel(panel, "LoadingBarBack", At(eng::anchor::kCentre, {0.f, -300.f}, {800.f, 60.f}),
                        {0.f, 0.f, 0.f, 0.55f}, 30.f)
                      .Object();
  auto& barImage = Panel(barBack, "LoadingBar", Fill(), {0.35f, 0.85f, 0.35f, 1.f}, 30.f);
  barImage.fillMethod = eng::FillMethod::Horizontal;
  barImage.fillOrigin = eng::FillOrigin::Left;
  barImage.SetFillAmount(0.f);
  loading.loadingBar = &barImage;
  loading.textPercentage = &Label(panel, "TextPercentage", LoadingScreen::PercantageFormat(0.f), 56.f,
                                  At(eng::anchor::kCentre, {0.f, -390.f}, {400.f, 80.f}));

  panel.SetActive(false);

  world.Create("LoadPlayGround").Add<LoadPlayGround>();
}

}  // namespace game
