#pragma once
// Scene 1 with the playground screen and the ad objects on a local network that closes its videos by
// itself; helpers to click buttons by name and to wait for a rewarded video.
#include <string>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "ErrorAdsNew.h"
#include "PlaygroundFixture.h"
#include "Scenes/AdsScene.h"
#include "Scenes/PlaygroundUi.h"
#include "Scenes/Scenes.h"
#include "ads/LocalAdNetwork.h"
#include "scene/SceneObject.h"
#include "ui/UiEvents.h"
#include "ui/UiGraphic.h"

namespace test {

class UpgradesFixture : public PlaygroundFixture {
 protected:
  void SetUp() override {
    PlaygroundFixture::SetUp();  // the game's ad objects on a network that closes its videos itself
    EnsureUi();
    net = world->GetService<eng::LocalAdNetwork>();
    ASSERT_NE(net, nullptr);
    ASSERT_TRUE(net->GetOptions().autoClose);
    Step(2);
    RunFor(1.f);  // the first rewarded video loads
  }

  // The screen is part of scene 1 once it is wired there; until then it is built here.
  void EnsureUi() {
    if (world->FindAnyState("PlaygroundScreen")) return;
    game::SceneRefs refs;
    refs.gameManager = world->Find("GameManager");
    game::BuildPlaygroundUi(*world, refs);
  }

  void RunFor(float seconds) { RunUntil(world->GetTime().realTime + seconds); }

  // A press and release at the centre of the named button, through the UI routing.
  void Click(const std::string& name) {
    eng::ClickPoint at = eng::ClickByName(*world, name);
    ASSERT_TRUE(at) << at.error;
    world->GetInput().FeedMove(*at.centre);
    world->GetInput().FeedPress(*at.centre);
    Step(1);
    world->GetInput().FeedRelease();
    Step(1);
  }

  // Long enough for a rewarded video to play, pay and close, and for the next one to load.
  void WatchVideo() { RunFor(net->GetOptions().rewardedSeconds + 1.5f); }

  template <class T>
  T& On(const std::string& name) {
    eng::SceneObject* obj = world->FindAnyState(name);
    EXPECT_NE(obj, nullptr) << name;
    return *obj->Get<T>();
  }
  int NoticesShown() { return world->FindBehaviour<ErrorAdsNew>()->Shown(); }

  eng::LocalAdNetwork* net = nullptr;
};

}  // namespace test
