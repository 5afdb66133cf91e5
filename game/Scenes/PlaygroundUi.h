#pragma once
// Scene 1's playground screen: the canvas "PlaygroundCanvas" with the screen "PlaygroundScreen"
// (gold counter, level and experience bar, the three upgrade buttons, the boost buttons, free coins,
// the spawn progress bar, the settings button and panel), and the modal canvas "PlaygroundModals"
// (level-up screen, welcome-back screen, the no-video notice, flying coins).
// Sets refs.canvas and refs.playgroundUI (unless set already): build it before the parts that put
// their buttons on the playground screen (playground, battle, scene flow).
#include "BannerSpaceNew.h"

namespace eng {
class World;
}

namespace game {

struct SceneRefs;

void BuildPlaygroundUi(eng::World& world, SceneRefs& refs);

// The screen's bands, in canvas units of the 1080 x 1920 reference (a canvas that matches width and
// height half and half: 1080 x 1920 units on a 9:16 screen, about 978 x 2119 on a 9:19.5 one, so
// rows are laid out for 940 units of width). From the top: the top bar (home, gold, settings), the
// level row, the no-internet strip, the feature row (wheel, fighters, mini-game, free coins); from
// the bottom: the banner, the upgrade row, the action row (boosts, spawn bar, battle). The field of
// platforms has the space between the two, where no button goes (the main camera frames it there).
namespace layout {
inline constexpr float kEdge = 24.f;       // margin from the screen's sides
inline constexpr float kTopBarTop = 24.f;  // from the top
inline constexpr float kTopBarHeight = 100.f;
inline constexpr float kLevelRowCentre = 180.f;  // from the top
inline constexpr float kStripTop = 236.f;        // the no-internet strip, from the top
inline constexpr float kStripHeight = 84.f;
inline constexpr float kFeatureRowTop = 336.f;  // from the top
inline constexpr float kFeatureHeight = 124.f;
inline constexpr float kFeatureWidth = 210.f;
inline constexpr float kFeaturePitch = 232.f;  // centre to centre; four buttons, centred
inline constexpr float kBannerReserve = BannerSpaceNew::kBannerReserve;  // kept free for the banner
inline constexpr float kUpgradeRowBottom = 116.f;
inline constexpr float kUpgradeHeight = 196.f;
inline constexpr float kActionRowBottom = 352.f;
inline constexpr float kActionHeight = 150.f;
// The field keeps the space between kFieldTop (from the top) and kFieldBottom (from the bottom).
inline constexpr float kFieldTop = kFeatureRowTop + kFeatureHeight + 16.f;
inline constexpr float kFieldBottom = kActionRowBottom + kActionHeight + 60.f;  // with a boost's timer

// The centre x of feature button `index` (0..3, left to right), from the screen's centre.
constexpr float FeatureX(int index) {
  return (static_cast<float>(index) - 1.5f) * kFeaturePitch;
}
// The centre y of the feature row, from the top (negative: down).
constexpr float FeatureY() {
  return -(kFeatureRowTop + kFeatureHeight * 0.5f);
}
}  // namespace layout

}  // namespace game
