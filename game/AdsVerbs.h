#pragma once
// The script verb `ads fill|nofill|fail|skip`: sets the local test ad network's mode, or closes the
// full-screen ad showing now (before its reward).
namespace eng {
class ScriptRunner;
}  // namespace eng

void RegisterAdsVerbs(eng::ScriptRunner& runner);
