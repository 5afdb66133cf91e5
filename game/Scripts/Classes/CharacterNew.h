#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// How the model builder dresses a fighter. Colours are "#RRGGBB"; the kinds below are the only words the
// builder knows, and the table loader rejects any other.
struct FighterLook {
  std::string bodyColour;
  std::string gloveColour;
  std::string trunksColour;
  std::string headgear = "none";         // one of kHeadgearKinds
  std::string belt = "none";             // one of kBeltKinds
  double size = 1.0;                     // scale of the whole model; 1 is a rookie's build
  std::vector<std::string> accessories;  // each one of kAccessoryKinds, drawn in this order

  bool operator==(const FighterLook&) const = default;
};

inline constexpr std::array<std::string_view, 5> kHeadgearKinds = {"none", "band", "bandana", "helmet",
                                                                   "crown"};
inline constexpr std::array<std::string_view, 5> kBeltKinds = {"none", "leather", "silver", "gold",
                                                               "jewelled"};
inline constexpr std::array<std::string_view, 9> kAccessoryKinds = {
    "cape", "horns", "aura", "stars", "shoulderPads", "mask", "spikes", "chains", "scar"};

// One fighter of the tables. `model` is the key of the model template ("ally_01", "enemy_017"); the scene
// code resolves it to a template.
struct CharacterNew {
  std::string name;
  int hp = 0;
  int atk = 0;
  std::string model;
  int level = 0;  // allies: the merge level; enemies: the battle number
  FighterLook look;

  bool operator==(const CharacterNew&) const = default;
};

// A player's fighter of one level. `income` is paid (doubled) every 2 s; `mergeReward` is the gold for
// merging two fighters into this level. `image` is the portrait key (portraits are drawn from the model).
struct AllyNew : CharacterNew {
  double income = 0;
  std::string image;
  double mergeReward = 0;

  bool operator==(const AllyNew&) const = default;
};

// The opponent of one battle. `reward` is the gold paid for the win; `iamge` is the portrait key.
struct EnemyNew : CharacterNew {
  float reward = 0;
  std::string iamge;

  bool operator==(const EnemyNew&) const = default;
};
