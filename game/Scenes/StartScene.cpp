// Scene 0: the start scene. It keeps the ad objects alive for the whole run and shows the loading
// screen while the playground loads.
#include "AdModule/AdsScene.h"
#include "LoadPlayGround.h"
#include "LoadingScreen.h"
#include "Scenes/SceneFlowUi.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace game {

namespace {

eng::UiRect& Place(eng::SceneObject& obj, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& rect = obj.Add<eng::UiRect>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return rect;
}

}  // namespace

void BuildStartScene(eng::World& world) {
  // Kept alive across loads; going home builds this scene again, and the copies made then remove
  // themselves, so there is only ever one of each.
  CreateAdObjects(world);

  auto& canvasObj = world.Create("LoadingCanvas");
  auto& canvas = canvasObj.Add<eng::Canvas>();
  canvas.referenceResolution = {1080.f, 1920.f};
  canvas.matchWidthOrHeight = 0.5f;

  // LoadingScreen first, so that its instance is set before LoadPlayGround runs.
  auto& screenObj = world.Create("LoadingScreen", &canvasObj);
  screenObj.Add<eng::UiRect>().Stretch();
  auto& loading = screenObj.Add<LoadingScreen>();

  auto& panel = world.Create("LoadingPanel", &screenObj);  // child 0, shown by the load sequence
  panel.Add<eng::UiRect>().Stretch();
  panel.Add<eng::UiImage>().colour = {0.12f, 0.14f, 0.22f, 1.f};

  auto& title = world.Create("LoadingTitle", &panel);
  Place(title, {0.5f, 0.5f}, {0.f, 300.f}, {900.f, 160.f});
  auto& titleText = title.Add<eng::UiText>();
  titleText.text = "BRAWLYARD";
  titleText.fontSize = 110.f;
  titleText.bold = true;
  titleText.colour = {1.f, 0.85f, 0.25f, 1.f};
  titleText.outlineWidth = 4.f;

  auto& barBack = world.Create("LoadingBarBack", &panel);
  Place(barBack, {0.5f, 0.5f}, {0.f, -300.f}, {800.f, 60.f});
  auto& backImage = barBack.Add<eng::UiImage>();
  backImage.colour = {0.f, 0.f, 0.f, 0.55f};
  backImage.cornerRadius = 30.f;

  auto& bar = world.Create("LoadingBar", &barBack);
  bar.Add<eng::UiRect>().Stretch();
  auto& barImage = bar.Add<eng::UiImage>();
  barImage.colour = {0.35f, 0.85f, 0.35f, 1.f};
  barImage.cornerRadius = 30.f;
  barImage.fillMethod = eng::FillMethod::Horizontal;
  barImage.fillOrigin = eng::FillOrigin::Left;
  barImage.SetFillAmount(0.f);
  loading.loadingBar = &barImage;

  auto& percent = world.Create("TextPercentage", &panel);
  Place(percent, {0.5f, 0.5f}, {0.f, -390.f}, {400.f, 80.f});
  auto& percentText = percent.Add<eng::UiText>();
  percentText.text = LoadingScreen::PercantageFormat(0.f);
  percentText.fontSize = 56.f;
  percentText.bold = true;
  percentText.outlineWidth = 3.f;
  loading.textPercentage = &percentText;

  panel.SetActive(false);

  world.Create("LoadPlayGround").Add<LoadPlayGround>();
}

}  // namespace game
