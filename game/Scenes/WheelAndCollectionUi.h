#pragma once
// Scene 1: the fortune wheel, the collection with its showroom, and the mini-game entry.
namespace eng {
class World;
}  // namespace eng

namespace game {

struct SceneRefs;

// "WheelCanvas" (UiManagerMainNew, FortuneWheelManagerNew) with the buttons "WheelButton",
// "CollectionButton" and "MiniGameButton" (under refs.playgroundUI when that is built already, so they
// hide with the playground screen) and three screens, closed at start: "WheelPanel" ("SpinButton",
// "SpinVideoButton" with SpinRewardNew, "WheelCloseButton"), "CollectionPanel" (CollectionScreenNew,
// cards "Card0".., "CollectionPrevButton", "CollectionNextButton", "CollectionCloseButton", the
// showroom picture "ShowroomView") and "MiniGamePanel" ("MiniGameCloseButton"). Also the showroom
// stand "ShowroomStand" and its camera "ShowroomCamera", far from the playground.
void BuildWheelAndCollection(eng::World& world, SceneRefs& refs);

}  // namespace game
