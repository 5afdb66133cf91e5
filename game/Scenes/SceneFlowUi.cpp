// Scene 1 parts of the scene flow: the home button, the no-internet strip, the failing-saves notice
// and the quit confirmation.
#include "Scenes/SceneFlowUi.h"

#include "HomeButtonNew.h"
#include "MonsterSpawnerNew.h"
#include "NoInternetNew.h"
#include "QuitGameNew.h"
#include "QuitScreenNew.h"
#include "SaveFailureNotice.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/Scenes.h"
#include "Scenes/UiKit.h"
#include "ScreenOwner.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiButton.h"

namespace game {

using namespace kit;

void BuildSceneFlowUi(eng::World& world, SceneRefs& refs) {
  // The strip: over the playground and the battle, hidden under other screens.
  auto& canvasObj = CanvasRoot(world, "SceneFlowCanvas", 60);

  // Home, at the left of the playground's top bar.
  eng::SceneObject* homeParent = refs.playgroundUI ? refs.playgroundUI : &canvasObj;
  auto& homeButton = Button(*homeParent, "HomeButton",
                            Pinned(eng::anchor::kTopLeft, {layout::kEdge, -layout::kTopBarTop},
                                   {170.f, layout::kTopBarHeight}),
                            kBlue, "HOME", 42.f)
                         .Object()
                         .Add<HomeButtonNew>();
  homeButton.spawner = refs.gameManager ? refs.gameManager->Get<MonsterSpawnerNew>() : nullptr;
  if (!homeButton.spawner)
    world.GetLog().Warning("HomeButton: no field map in the scene; saves an empty field");

  // The offline strip, in its own band under the top bar (and over the battle screen's free band):
  // it hides no counter or button. Only its button takes presses, so the game under it plays on.
  auto& noInternetObj = Node(canvasObj, "NoInternet");
  auto& noInternet = noInternetObj.Add<NoInternetNew>();
  auto& strip = Backdrop(noInternetObj, "NoInternetPanel",  // child 0
                         Span(eng::anchor::kTopRow, {0.f, -layout::kStripTop},
                              {-2.f * layout::kEdge, layout::kStripHeight}, eng::anchor::kTop),
                         {0.62f, 0.12f, 0.12f, 0.92f}, layout::kStripHeight * 0.5f)
                    .Object();
  // The message fills the strip left of the button.
  Label(strip, "NoInternetText", "No internet: playing offline", {34.f, kWhite, 2.f},
        Span(eng::anchor::kStretch, {-110.f, 0.f}, {-240.f, 0.f}));
  eng::UiButton& retryButton = Button(
      strip, "RetryButton", Pinned(eng::anchor::kRight, {-12.f, 0.f}, {190.f, layout::kStripHeight - 20.f}),
      {0.95f, 0.75f, 0.2f, 1.f}, "RETRY", 34.f);
  retryButton.onClick.AddListener([&noInternet] { noInternet.Retry(); });
  noInternet.retryButton = &retryButton;
  noInternet.retryLabel = retryButton.Object().Child(0)->Get<eng::UiText>();
  strip.SetActive(false);

  // The failing-saves notice, in the offline strip's band (drawn over its message: it matters more)
  // and clear of its RETRY button; it takes no presses.
  constexpr float kRetryRoom = 214.f;
  auto& saveNoticeObj = Node(canvasObj, "SaveNotice");
  saveNoticeObj.Add<SaveFailureNotice>();
  auto& saveNotice =
      Backdrop(saveNoticeObj, "SaveNoticePanel",  // child 0
               Span(eng::anchor::kTopRow, {-kRetryRoom * 0.5f, -layout::kStripTop},
                    {-2.f * layout::kEdge - kRetryRoom, layout::kStripHeight}, eng::anchor::kTop),
               {0.55f, 0.35f, 0.05f, 1.f}, layout::kStripHeight * 0.5f)
          .Object();
  Label(saveNotice, "SaveNoticeText", "Saving failed: progress is not stored yet", {32.f, kWhite, 2.f});
  saveNotice.SetActive(false);

  // The quit confirmation, opened and closed by the back key, on a canvas over every screen's (raised
  // screens included; only a full-screen ad is higher).
  auto& quitCanvasObj = CanvasRoot(world, "QuitCanvas", kQuitSortOrder);
  auto& quitObj = Node(quitCanvasObj, "QuitScreen");
  auto& quitScreen = quitObj.Add<QuitScreenNew>();
  auto& quitGame = quitObj.Add<QuitGameNew>();
  auto& quitPanel = Panel(quitObj, "QuitPanel", Fill(), kDim).Object();  // child 0
  auto& box = Panel(quitPanel, "QuitBox", At(eng::anchor::kCentre, {0.f, 0.f}, {820.f, 520.f}),
                    {0.16f, 0.18f, 0.28f, 1.f}, kDialogCorner)
                  .Object();
  Label(box, "QuitQuestion", "Quit the game?", {70.f, kWhite, 0.f},
        Pinned(eng::anchor::kTop, {0.f, -60.f}, {760.f, 160.f}));
  Button(box, "QuitButton", Pinned(eng::anchor::kBottom, {-190.f, 60.f}, {320.f, 130.f}), kRed, "QUIT", 52.f)
      .onClick.AddListener([&quitGame, &quitScreen] {
        quitScreen.ResumeFight();  // the quit waits 0.3 s of game time
        quitGame.OnClick();
      });
  Button(box, "QuitCancelButton", Pinned(eng::anchor::kBottom, {190.f, 60.f}, {320.f, 130.f}),
         {0.3f, 0.65f, 0.3f, 1.f}, "PLAY", 52.f)
      .onClick.AddListener([&quitScreen] { quitScreen.Close(); });
  quitPanel.SetActive(false);
  if (ScreenOwner* screens = ScreensOf(refs))
    screens->Register("Quit", &quitPanel, ScreenLayer::Quit).OnBack([&quitScreen] {
      quitScreen.Close();
      return true;
    });
}

}  // namespace game
