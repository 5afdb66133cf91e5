#pragma once
// Where the game's data files live (settings.json, ads.json, the fighter tables).
#include <string>

namespace game {

// The data folder, found once: the folder given to SetDataRoot (the command line's --data-root),
// else $BRAWLYARD_DATA_ROOT, else beside the running executable: <exe dir>/data (a build folder)
// or <exe dir>/../share/brawlyard (an install). Empty when none of them holds settings.json.
const std::string& DataRoot();
void SetDataRoot(const std::string& dir);
// True when dir holds the game's settings file.
bool IsDataRoot(const std::string& dir);

}  // namespace game
