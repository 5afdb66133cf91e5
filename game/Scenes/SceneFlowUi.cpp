// Scene 1 parts of the scene flow: the home button, the no-internet strip and the quit confirmation.
#include "Scenes/SceneFlowUi.h"

#include <string>

#include "HomeButtonNew.h"
#include "MonsterSpawnerNew.h"
#include "NoInternetNew.h"
#include "QuitGameNew.h"
#include "QuitScreenNew.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/Scenes.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace game {

namespace {

eng::UiRect& Place(eng::SceneObject& obj, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto& rect = obj.Add<eng::UiRect>();
  rect.anchorMin = rect.anchorMax = anchor;
  rect.pivot = anchor;
  rect.anchoredPosition = position;
  rect.sizeDelta = size;
  return rect;
}

eng::UiText& Label(eng::SceneObject& parent, const char* name, const std::string& text, float size) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  obj.Add<eng::UiRect>().Stretch();
  auto& label = obj.Add<eng::UiText>();
  label.text = text;
  label.fontSize = size;
  label.bold = true;
  label.outlineWidth = 3.f;
  return label;
}

eng::UiButton& Button(eng::SceneObject& obj, glm::vec4 colour, const std::string& text, float textSize) {
  auto& image = obj.Add<eng::UiImage>();
  image.colour = colour;
  image.cornerRadius = 24.f;
  auto& button = obj.Add<eng::UiButton>();
  Label(obj, "Label", text, textSize);
  return button;
}

}  // namespace

void BuildSceneFlowUi(eng::World& world, SceneRefs& refs) {
  auto& canvasObj = world.Create("SceneFlowCanvas");
  auto& canvas = canvasObj.Add<eng::Canvas>();
  canvas.referenceResolution = {1080.f, 1920.f};
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = 60;  // over the game's screens: the quit confirmation is modal

  // Home, at the left of the playground's top bar.
  eng::SceneObject* homeParent = refs.playgroundUI ? refs.playgroundUI : &canvasObj;
  auto& home = world.Create("HomeButton", homeParent);
  Place(home, {0.f, 1.f}, {layout::kEdge, -layout::kTopBarTop}, {170.f, layout::kTopBarHeight});
  Button(home, {0.25f, 0.55f, 0.95f, 1.f}, "HOME", 42.f);
  auto& homeButton = home.Add<HomeButtonNew>();
  homeButton.spawner = refs.gameManager ? refs.gameManager->Get<MonsterSpawnerNew>() : nullptr;
  if (!homeButton.spawner)
    world.GetLog().Warning("HomeButton: no field map in the scene; saves an empty field");

  // The offline strip, in its own band under the top bar (and over the battle screen's free band):
  // it hides no counter or button. Only its button takes presses, so the game under it plays on.
  auto& noInternetObj = world.Create("NoInternet", &canvasObj);
  noInternetObj.Add<eng::UiRect>().Stretch();
  auto& noInternet = noInternetObj.Add<NoInternetNew>();
  auto& strip = world.Create("NoInternetPanel", &noInternetObj);  // child 0
  {
    auto& rect = strip.Add<eng::UiRect>();
    rect.anchorMin = {0.f, 1.f};
    rect.anchorMax = {1.f, 1.f};
    rect.pivot = {0.5f, 1.f};
    rect.anchoredPosition = {0.f, -layout::kStripTop};
    rect.sizeDelta = {-2.f * layout::kEdge, layout::kStripHeight};
    auto& back = strip.Add<eng::UiImage>();
    back.colour = {0.62f, 0.12f, 0.12f, 0.92f};
    back.cornerRadius = layout::kStripHeight * 0.5f;
    back.raycastTarget = false;
  }
  auto& message = world.Create("NoInternetText", &strip);
  {
    auto& rect = message.Add<eng::UiRect>();  // the strip left of the button
    rect.anchorMin = {0.f, 0.f};
    rect.anchorMax = {1.f, 1.f};
    rect.sizeDelta = {-240.f, 0.f};
    rect.anchoredPosition = {-110.f, 0.f};
    auto& text = message.Add<eng::UiText>();
    text.text = "No internet: playing offline";
    text.fontSize = 34.f;
    text.bold = true;
    text.outlineWidth = 2.f;
  }
  auto& retry = world.Create("RetryButton", &strip);
  Place(retry, {1.f, 0.5f}, {-12.f, 0.f}, {190.f, layout::kStripHeight - 20.f});
  eng::UiButton& retryButton = Button(retry, {0.95f, 0.75f, 0.2f, 1.f}, "RETRY", 34.f);
  retryButton.onClick.AddListener([&noInternet] { noInternet.Retry(); });
  noInternet.retryButton = &retryButton;
  noInternet.retryLabel = retry.Child(0) ? retry.Child(0)->Get<eng::UiText>() : nullptr;
  strip.SetActive(false);

  // The quit confirmation, opened and closed by the back key.
  auto& quitObj = world.Create("QuitScreen", &canvasObj);
  quitObj.Add<eng::UiRect>().Stretch();
  auto& quitScreen = quitObj.Add<QuitScreenNew>();
  auto& quitGame = quitObj.Add<QuitGameNew>();
  auto& quitPanel = world.Create("QuitPanel", &quitObj);  // child 0
  quitPanel.Add<eng::UiRect>().Stretch();
  quitPanel.Add<eng::UiImage>().colour = {0.f, 0.f, 0.f, 0.7f};
  auto& box = world.Create("QuitBox", &quitPanel);
  Place(box, {0.5f, 0.5f}, {0.f, 0.f}, {820.f, 520.f}).pivot = {0.5f, 0.5f};
  auto& boxImage = box.Add<eng::UiImage>();
  boxImage.colour = {0.16f, 0.18f, 0.28f, 1.f};
  boxImage.cornerRadius = 40.f;
  auto& question = world.Create("QuitQuestion", &box);
  Place(question, {0.5f, 1.f}, {0.f, -60.f}, {760.f, 160.f}).pivot = {0.5f, 1.f};
  question.Add<eng::UiText>().text = "Quit the game?";
  question.Get<eng::UiText>()->fontSize = 70.f;
  question.Get<eng::UiText>()->bold = true;
  auto& quit = world.Create("QuitButton", &box);
  Place(quit, {0.5f, 0.f}, {-190.f, 60.f}, {320.f, 130.f}).pivot = {0.5f, 0.f};
  Button(quit, {0.85f, 0.25f, 0.2f, 1.f}, "QUIT", 52.f).onClick.AddListener([&quitGame] {
    quitGame.OnClick();
  });
  auto& cancel = world.Create("QuitCancelButton", &box);
  Place(cancel, {0.5f, 0.f}, {190.f, 60.f}, {320.f, 130.f}).pivot = {0.5f, 0.f};
  Button(cancel, {0.3f, 0.65f, 0.3f, 1.f}, "PLAY", 52.f).onClick.AddListener([&quitScreen] {
    quitScreen.Close();
  });
  quitPanel.SetActive(false);
}

}  // namespace game
