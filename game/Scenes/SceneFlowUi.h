#pragma once
// Scene flow objects: scene 0 (the start scene with the loading screen, which loads the playground)
// and the scene 1 parts that leave or reload it (home button, quit screen, no-internet panel).
namespace eng {
class World;
}  // namespace eng

namespace game {

struct SceneRefs;

// Scene 0: the kept-alive ad objects (made once per run; a second start copies none), the loading
// canvas with "LoadingScreen" (panel "LoadingPanel", bar "LoadingBar", text "TextPercentage") and
// "LoadPlayGround", which starts loading scene 1 on its first frame.
void BuildStartScene(eng::World& world);

// Scene 1: "SceneFlowCanvas" with "HomeButton" (HomeButtonNew; under refs.playgroundUI when that is
// built already, so it hides with the playground screen), "NoInternet" (NoInternetNew, its panel
// "NoInternetPanel" a strip at the top with "RetryButton"), "SaveNotice" (SaveFailureNotice, its
// panel "SaveNoticePanel" shown while saves fail) and "QuitScreen" (QuitScreenNew and
// QuitGameNew, its panel "QuitPanel" with "QuitButton" and "QuitCancelButton"). Needs
// refs.gameManager for the home button's field map.
void BuildSceneFlowUi(eng::World& world, SceneRefs& refs);

}  // namespace game
