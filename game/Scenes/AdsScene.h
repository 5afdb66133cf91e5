#pragma once
// The ad objects that live for the whole run, and the local test ad network behind them.
// Settings (game/Data/ads.json, under "ads."; the world's Settings service wins key by key):
//   ads.appId, ads.splashId, ads.bannerId, ads.interId, ads.rewardIds (one rewarded placement per
//   id), ads.network.mode (fill|nofill|fail), ads.network.autoClose, ads.network.fillDelay,
//   ads.network.rewardedSeconds, ads.network.interstitialSeconds.
#include <memory>
#include <string>
#include <vector>

#include "ads/LocalAdNetwork.h"

namespace eng {
class World;
}  // namespace eng

namespace game {

struct AdsConfig {
  std::string appId;
  std::string splashId;
  std::string bannerId;
  std::string interId;
  std::vector<std::string> rewardIds;  // never empty
  eng::LocalAdNetwork::Options network;
};

// Reads the settings above; a bad or missing value logs one line and takes its default.
AdsConfig ReadAdsConfig(eng::World& world);

// Installs the local test ad network with `mode` ("fill", "nofill", "fail"; empty: the setting).
// autoClose: full-screen ads close themselves after their length (no player at the screen).
std::shared_ptr<eng::LocalAdNetwork> InstallAdNetwork(eng::World& world, const std::string& mode,
                                                      bool autoClose);

// Makes "AdsManager" and "MediationAdsManager" (with its placements "AdSplash", "AdBanner",
// "AdInter", "AdReward0"...) and "WaitUI" (the waiting tip) as kept-alive root objects; installs the network
// from the settings if none is installed yet. Called again (a second start-scene load) the copies destroy
// themselves.
void CreateAdObjects(eng::World& world);

}  // namespace game
