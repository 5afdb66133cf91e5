/*
 * Registers the `ads` verb in two stages. Reading a line builds an action that holds the word, and
 * the action looks up the test network when it runs, so a script can be read without a world.
 */
#include "AdsVerbs.h"

#include <string>

#include "ads/LocalAdNetwork.h"
#include "scene/World.h"
#include "script/Script.h"

void RegisterAdsVerbs(eng::ScriptRunner& runner) {
  runner.Register("ads", eng::ScriptRunner::OneOf({"fill", "nofill", "fail", "skip"}),
                  [](const eng::ScriptLine& line) -> eng::ScriptRunner::Action {
                    const std::string word = line.args[0];
                    return [word](eng::World& w) {
                      auto* network = w.GetService<eng::LocalAdNetwork>();
                      if (!network) {
                        w.GetLog().Warning("script: ads " + word + ": no test ad network");
                      } else if (word == "skip") {
                        // Handled before ParseMode because skip acts on the ad now showing and
                        // sets no mode.
                        if (!network->Skip()) w.GetLog().Info("Test ads: skip, no ad showing");
                      } else if (auto mode = eng::LocalAdNetwork::ParseMode(word)) {
                        network->SetMode(*mode);
                        w.GetLog().Info("Test ads: " + word);
                      }
                      // True on each path, so a missing network shows only in the log.
                      return true;
                    };
                  });
}
