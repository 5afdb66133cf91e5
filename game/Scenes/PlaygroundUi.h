#pragma once
// Scene 1's playground screen: the canvas "PlaygroundCanvas" with the screen "PlaygroundScreen"
// (gold counter, level and experience bar, the three upgrade buttons, the boost buttons, free coins,
// the spawn progress bar, the settings button and panel), and the modal canvas "PlaygroundModals"
// (level-up screen, welcome-back screen, the no-video notice, flying coins).
// Sets refs.canvas and refs.playgroundUI (unless set already): build it before the parts that put
// their buttons on the playground screen (playground, battle, scene flow).
namespace eng {
class World;
}

namespace game {

struct SceneRefs;

void BuildPlaygroundUi(eng::World& world, SceneRefs& refs);

}  // namespace game
