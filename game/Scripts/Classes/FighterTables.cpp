/*
 * Turns a handful of growth constants into the balance figures, generates the ally and enemy
 * tables from them, and writes and reads those tables as JSON. Nothing random goes into
 * generation, so it gives equal tables each time. Loading goes from file to JSON array to records
 * checked one by one; it stops at the first failure, whose text comes back through one error
 * string shared by the steps. A caller that cannot do without fighters gets the generated tables
 * when loading fails.
 */
#include "Classes/FighterTables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Numbers.h"
#include "compat/CharConv.h"

namespace {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------------------------------------
// Balance constants (tuned with tools/balance/Balance.cpp; its README records the figures).

// Income of a level-1 fighter in gold per second, and the factor per merge level. The first upgrade
// (25,000 gold) comes about a minute into a new game; the factor keeps pace with monster prices
// (3.6x per step), so a bought level pays for the next one in a steady rhythm.
constexpr double kIncomeBase = 22;
// The early factor applies to the steps into levels 2 to 10, the late one from the step into level
// 11. Before rounding, level 10 earns about 39,625 a second and level 11 about 110,951.
constexpr double kIncomeGrowthEarly = 2.3;
constexpr double kIncomeGrowthLate = 2.8;
constexpr int kLastEarlyLevel = 10;
// A merge pays this many seconds of the new fighter's income.
constexpr double kMergeRewardSeconds = 40;

// These are the level-1 figures. Level 2 has 156 hp and 39 atk; level 3 comes to 202.8 and 50.7,
// stored as 203 and 51.
constexpr double kHpBase = 120;
constexpr double kAtkBase = 30;
constexpr double kStatGrowth = 1.3;  // hp and atk per level: power (hp x atk) grows 1.69x per level

// Enemy power over the matching ally's, by tier. The first two battles of the game teach (won without a
// tap); from the third on a fighter that only watches loses (from about 1.6) and one that keeps the tap
// gauge up wins (a full gauge adds a quarter to each punch and makes the fighter strike up to twice as
// fast: it beats up to about 2.5). Within each ten battles the tiers rise, and the boss sits at the top.
constexpr std::array<double, kEnemyTierCount> kEnemyPowerByTier = {0.8, 2.0, 2.06, 2.12, 2.18};
constexpr int kTeachingBattles = 2;
constexpr int kBossTier = kEnemyTierCount - 1;
// How an enemy splits its power between hp and atk (the product is kept): brawlers, tanks, hitters.
constexpr std::array<double, 4> kEnemyHpShare = {1.0, 1.15, 0.9, 1.05};
// An entry's reward is the least a win against it pays (the win screen pays seconds of the field's
// income when that is more): 45 s of one fighter of its level, never under the first game's consolation.
constexpr double kRewardSeconds = 45;
// The floor decides the reward for ally levels 1 to 3, where 45 s of income is 990, 2,277 and
// about 5,237. Level 4 reaches about 12,045 by itself, which still rounds to 12,000.
constexpr double kRewardFloor = 12000;

// ---------------------------------------------------------------------------------------------------------
// Names: our own, growing in grandeur with the level.

constexpr std::array<const char*, kAllyLevelCount> kAllyNames = {
    "Rookie Jab",        "Scrappy Southpaw",    "Gym Rat",           "Sparring Buddy",   "Corner Kid",
    "Street Slugger",    "Block Bruiser",       "Club Contender",    "Canvas Shaker",    "Hook Hustler",
    "Granite Jaw",       "Uppercut Ace",        "City Champ",        "Ring General",     "Thunder Fist",
    "Steel Gloves",      "Storm Puncher",       "Regional Titan",    "Golden Belt",      "Blaze Knuckle",
    "National Hero",     "Diamond Guard",       "Volcano Hook",      "Continental King", "Crowned Crusher",
    "Titan of the Ring", "Legend in Gloves",    "Horned Juggernaut", "Planet Shaker",    "Emperor of Blows",
    "Starlight Striker", "Eclipse Brawler",     "Meteor Monarch",    "Nebula Knight",    "Galaxy Gladiator",
    "Supernova Slugger", "Celestial Sovereign", "Astral Overlord",   "Boundless Fist",   "Cosmic Champion",
    "Comet Rider",       "Quasar Crusher",      "Pulsar Pugilist",   "Orbit Breaker",    "Solar Flare",
    "Gravity Hammer",    "Void Walker",         "Stellar Warden",    "Aurora Fist",      "Zenith Brawler",
    "Infinity Guard",    "Timeless Titan",      "Dawn of Blows",     "Eternal Uppercut", "Myth of the Ring",
    "Immortal Gloves",   "Primal Thunder",      "Omega Slugger",     "Worldbreaker",     "The Undisputed",
};

// Regular opponents are "<place> <kind>"; 19 and 13 are coprime, so the first 247 names are all different.
constexpr std::array<const char*, 19> kEnemyPlaces = {
    "Alley",      "Dockyard",  "Rusty",  "Grim",     "Sly",     "Rowdy",   "Shady",
    "Crooked",    "Scrapyard", "Brick",  "Midnight", "Harbour", "Railway", "Foggy",
    "Backstreet", "Warehouse", "Gutter", "Quarry",   "Tin Roof"};
constexpr std::array<const char*, 13> kEnemyKinds = {"Brawler",  "Bruiser",  "Slugger",  "Scrapper", "Thug",
                                                     "Knuckles", "Basher",   "Goon",     "Mauler",   "Pug",
                                                     "Crusher",  "Hooligan", "Roughneck"};
// Bosses are "<title> <name>"; 12 and 5 are coprime, so the first 60 are all different.
constexpr std::array<const char*, 12> kBossTitles = {"Baron",   "Madame",     "Count",   "Lord",
                                                     "Duke",    "Empress",    "Warlord", "Yardmaster",
                                                     "Marshal", "Grand Dame", "Captain", "King"};
constexpr std::array<const char*, 5> kBossNames = {"Bonecrack", "Haymaker", "Lockjaw", "Anvil", "Knockout"};
// 60 levels with 4 regular tiers need 240 names, and 247 are available. Changing the level count,
// the tier count or the length of a word list means checking these limits again, since the list
// lengths are written here as plain numbers.
static_assert(kAllyLevelCount * (kEnemyTierCount - 1) <= 19 * 13, "regular enemy names would repeat");
static_assert(kAllyLevelCount <= 12 * 5, "boss names would repeat");

// ---------------------------------------------------------------------------------------------------------
// Formulas.

// Rounds to 3 significant digits: the figures a player reads on screen.
double RoundSig3(double x) {
  // Zero, negative and NaN inputs go back unchanged, because the logarithm below has no usable
  // value for them.
  if (!(x > 0)) return x;
  // The power of ten of the last digit kept. For 12,045 the logarithm is about 4.08, so the
  // exponent is 2, the scale is 100, and 120.45 rounds to 120 and goes back to 12,000.
  int exponent = eng::ToInt(std::log10(x), eng::Rounding::Down) - 2;
  double scale = 1;
  for (int i = 0; i < std::abs(exponent); ++i) scale *= 10;
  // With a negative exponent the scale stays a whole power of ten and is divided out at the end.
  // 50.7 becomes 507 / 10, the double nearest to 50.7; multiplying by an inexact 0.1 could leave
  // stray digits in the JSON.
  return exponent >= 0 ? std::round(x / scale) * scale : std::round(x * scale) / scale;
}

// Returns the unrounded figure so that rounding happens once, in the callers, and does not build
// up from level to level. At level 1 the loop does not run and the base comes back.
double RawIncome(int level) {
  double income = kIncomeBase;
  for (int l = 2; l <= level; ++l) income *= l <= kLastEarlyLevel ? kIncomeGrowthEarly : kIncomeGrowthLate;
  return income;
}

double RawStat(double base, int level) {
  return base * std::pow(kStatGrowth, level - 1);
}

// Rounds twice: first to 3 significant digits, then to a whole number, which matters only below
// 100 (63.28 becomes 63.3, then 63). The largest generated hp is about 1.03 billion, roughly half
// of what an int holds, so raising the growth or the level count needs a fresh look at this limit.
int RoundStat(double x) {
  return eng::ToInt(RoundSig3(x), eng::Rounding::Nearest);
}

// ---------------------------------------------------------------------------------------------------------
// Looks.

std::string Hex(double r, double g, double b) {
  // Clamping keeps each channel within 0..255 and so at exactly two hex digits. The text is then
  // always 7 characters and fills the 8-byte buffer with its terminator.
  auto channel = [](double v) { return eng::ToInt(std::clamp(v, 0.0, 1.0) * 255, eng::Rounding::Nearest); };
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", channel(r), channel(g), channel(b));
  return text;
}

// hue in degrees, saturation and value in 0..1.
std::string Hsv(double hue, double saturation, double value) {
  // Folds large hues back into one turn. fmod keeps the sign of its input, so callers pass hues
  // from 0 up.
  hue = std::fmod(hue, 360.0);
  // c is the gap between the strongest and the weakest channel, x the middle channel's share of
  // it, and m the amount added to all three to reach the wanted value. Hue 200, saturation 0.7,
  // value 0.35 gives c 0.245, x about 0.163 and m 0.105; sector 3 then puts x in green and c in
  // blue, so the result is "#1B4459".
  double c = value * saturation;
  double x = c * (1 - std::fabs(std::fmod(hue / 60, 2) - 1));
  double m = value - c;
  double r = 0, g = 0, b = 0;
  switch (eng::ToInt(hue / 60)) {
    case 0:
      r = c, g = x;
      break;
    case 1:
      r = x, g = c;
      break;
    case 2:
      g = c, b = x;
      break;
    case 3:
      g = x, b = c;
      break;
    case 4:
      r = x, b = c;
      break;
    default:
      r = c, b = x;
      break;
  }
  return Hex(r + m, g + m, b + m);
}

constexpr double kGoldenAngle = 137.508;  // consecutive hues far apart, none repeating

// Runs from 0 at level 1 to 1 at the last level, so colour ranges written as start + span * p end
// exactly at their sum.
double Progress(int level) {
  return (level - 1) / double(kAllyLevelCount - 1);
}

FighterLook AllyLook(int level) {
  static constexpr std::array<const char*, 5> kSkins = {"#F1C27D", "#C68642", "#FFDBAC", "#8D5524",
                                                        "#E0AC69"};
  double p = Progress(level);
  // Trunks take the hue opposite the gloves, 180 degrees on. Level 1 has gloves at 8 and trunks at
  // 188; level 2 has gloves at 145.508.
  double hue = 8 + (level - 1) * kGoldenAngle;
  FighterLook look;
  look.bodyColour = kSkins[(level - 1) % kSkins.size()];
  look.gloveColour = Hsv(hue, 0.6 + 0.35 * p, 0.8 + 0.2 * p);
  look.trunksColour = Hsv(hue + 180, 0.5 + 0.4 * p, 0.55 + 0.4 * p);
  look.headgear = level <= 4 ? "none" : level <= 12 ? "band" : level <= 24 ? "helmet" : "crown";
  look.belt = level <= 7    ? "none"
              : level <= 15 ? "leather"
              : level <= 23 ? "silver"
              : level <= 31 ? "gold"
                            : "jewelled";
  // Larger up to level 40, then the same size (the field's framing leaves room for that much).
  look.size = std::round(1000 * (1 + 0.015 * std::min(level - 1, 39))) / 1000;
  // These add up rather than replace each other: level 20 wears shoulder pads, cape and aura, and
  // from level 34 a fighter has all five. The order of the pushes is the order they are drawn in.
  if (level >= 10) look.accessories.push_back("shoulderPads");
  if (level >= 16) look.accessories.push_back("cape");
  if (level >= 20) look.accessories.push_back("aura");
  if (level >= 28) look.accessories.push_back("horns");
  if (level >= 34) look.accessories.push_back("stars");
  return look;
}

// `entry` is the table entry (1-based); bosses are the last tier of each ally level.
FighterLook EnemyLook(int entry) {
  static constexpr std::array<const char*, 6> kSkins = {"#7A5230", "#5C4033", "#6B6B6B",
                                                        "#4E5B31", "#5A3E5D", "#3B3B58"};
  static constexpr std::array<const char*, 3> kHeadgear = {"bandana", "none", "helmet"};
  const int battle = entry;
  const int allyLevel = EnemyAllyLevel(entry);
  // Measures progress over the whole enemy table, not within one ally level: 0 at entry 1 and 1 at
  // entry 300.
  double p = (battle - 1) / double(kEnemyEntryCount - 1);
  double hue = 200 + (battle - 1) * kGoldenAngle;
  FighterLook look;
  look.bodyColour = kSkins[(battle - 1) % kSkins.size()];
  look.gloveColour = Hsv(hue, 0.7, 0.35 + 0.25 * p);
  look.trunksColour = Hsv(hue + 150, 0.45, 0.15 + 0.2 * p);
  // Bosses leave the function inside this branch, so the remainder patterns below dress regular
  // opponents only.
  if (EnemyEntryTier(entry) == kBossTier) {
    look.headgear = allyLevel % 2 == 0 ? "crown" : "helmet";
    look.belt = allyLevel <= 13 ? "silver" : allyLevel <= 26 ? "gold" : "jewelled";
    // Boss sizes run from 1.353 at entry 5 to 1.6 at entry 300. Regular opponents stay below 1.23,
    // so a boss is larger than any of them.
    look.size = std::round(1000 * (1.35 + 0.25 * p)) / 1000;
    look.accessories = {"spikes", "horns", "cape"};
    if (allyLevel >= 17) look.accessories.push_back("aura");
    if (allyLevel >= 30) look.accessories.push_back("chains");
    return look;
  }
  look.headgear = kHeadgear[battle % kHeadgear.size()];
  // Size grows slowly over the table, with a step of 0, 0.04 or 0.08 that repeats every three
  // entries. Entry 2 gets 1 + 0.0005 + 0.08, rounded to 1.081.
  look.size = std::round(1000 * (1 + 0.15 * p + 0.04 * (battle % 3))) / 1000;
  // The tests are independent, so one opponent can match several. Entry 17 leaves 1 when divided
  // by 4 and 2 when divided by 3, and wears both mask and spikes.
  if (battle % 4 == 1) look.accessories.push_back("mask");
  if (battle % 3 == 2) look.accessories.push_back("spikes");
  if (battle % 5 == 0) look.accessories.push_back("scar");
  if (allyLevel > 13 && battle % 2 == 0) look.accessories.push_back("chains");
  if (allyLevel > 23 && battle % 7 == 3) look.accessories.push_back("shoulderPads");
  return look;
}

// digits is a minimum width filled with zeros, so 1 with width 2 gives "ally_01". A longer number
// is printed in full, not cut.
std::string Key(const char* prefix, int number, int digits) {
  char text[32];
  std::snprintf(text, sizeof text, "%s_%0*d", prefix, digits, number);
  return text;
}

// ---------------------------------------------------------------------------------------------------------
// Writing.

// A float written as the shortest decimal that reads back to the same float (its widened double would
// print as 1.2300000079e+20).
double ShortestFloat(float value) {
  char text[64];
  // One byte is held back from the writer for the terminator that strtod needs, which is added by
  // hand at the end of the digits.
  auto result = eng::ToChars(text, text + sizeof text - 1, value);
  *result.ptr = '\0';
  // Going back through text gives the double nearest to those short digits, which the JSON writer
  // then prints in the same short form.
  return std::strtod(text, nullptr);
}

// The JSON type keeps members in the order they are first assigned, so the order of these lines is
// the order in the data file. EntryReader::Look finds them by the same names, so a rename has to
// be made in both places.
Json LookToJson(const FighterLook& look) {
  Json json;
  json["bodyColour"] = look.bodyColour;
  json["gloveColour"] = look.gloveColour;
  json["trunksColour"] = look.trunksColour;
  json["headgear"] = look.headgear;
  json["belt"] = look.belt;
  json["size"] = look.size;
  json["accessories"] = look.accessories;
  return json;
}

// dump() without an indent keeps each entry on one line, so a changed fighter shows as one changed
// line. An empty list gives a valid empty array, which ReadArray refuses.
std::string ArrayText(const std::vector<Json>& entries) {
  std::string text = "[\n";
  for (size_t i = 0; i < entries.size(); ++i) {
    text += "  " + entries[i].dump() + (i + 1 < entries.size() ? ",\n" : "\n");
  }
  return text + "]\n";
}

// ---------------------------------------------------------------------------------------------------------
// Reading and checking.

constexpr std::uintmax_t kMaxFileBytes = 4u << 20;  // our tables are a few tens of KB

// Keeps error messages to one short line: text over 40 bytes is cut to 37 plus three dots, so it
// is 40 at most.
std::string Shown(const Json& value) {
  std::string text = value.dump();
  return text.size() > 40 ? text.substr(0, 37) + "..." : text;
}

// Reads the members of one entry; the first failure is kept as the error line.
class EntryReader {
 public:
  // Stores the pointers without copying what they point at, so the file name and the error string
  // must outlive the reader. error is written without a null check; LoadFighterTables puts in a
  // string of its own when its caller gave none.
  EntryReader(const char* file, int entry, std::string* error) : file_(file), entry_(entry), error_(error) {}

  // Returns false like FailEntry, so a check can report and leave in one return statement. A
  // missing hp in the third ally reads: allies.json entry 3: member "hp" is missing.
  bool Fail(const std::string& member, const std::string& what) {
    return FailEntry("member \"" + member + "\" " + what);
  }

  bool FailEntry(const std::string& what) {
    *error_ = std::string(file_) + " entry " + std::to_string(entry_) + ": " + what;
    return false;
  }

  // The pointer leads into the parsed document and holds while that is alive and unchanged. The
  // prefix is used only for the message, not for the lookup. On null the error is already written,
  // so callers just return false.
  const Json* Find(const Json& object, const std::string& prefix, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) {
      Fail(prefix + name, "is missing");
      return nullptr;
    }
    return &*it;
  }

  bool Int(const Json& object, const char* name, int* out) {
    const Json* value = Find(object, "", name);
    if (!value) return false;
    if (!value->is_number_integer()) return Fail(name, "must be an integer, got " + Shown(*value));
    constexpr std::int64_t kMax = std::numeric_limits<int>::max();
    // Unsigned values are compared as unsigned first, because one above the signed 64-bit range
    // would turn negative when read as signed: 18446744073709551615 would be reported through the
    // wrong type. Once this passes, the signed read below is exact and can reject zero and
    // negatives.
    bool inRange = value->is_number_unsigned() ? value->get<std::uint64_t>() <= std::uint64_t(kMax)
                                               : value->get<std::int64_t>() <= kMax;
    if (!inRange || value->get<std::int64_t>() < 1) {
      return Fail(name, "must be a positive integer up to 2147483647, got " + Shown(*value));
    }
    *out = value->get<int>();
    return true;
  }

  // Accepts whole numbers as well as decimals. *out may already hold a refused value when this
  // returns false, so a record is to be used only after its whole read succeeds.
  bool Number(const Json& object, const std::string& prefix, const char* name, double* out) {
    const Json* value = Find(object, prefix, name);
    if (!value) return false;
    if (!value->is_number()) return Fail(prefix + name, "must be a number, got " + Shown(*value));
    *out = value->get<double>();
    if (!std::isfinite(*out) || *out <= 0) {
      return Fail(prefix + name, "must be a finite positive number, got " + Shown(*value));
    }
    return true;
  }

  bool String(const Json& object, const std::string& prefix, const char* name, std::string* out) {
    const Json* value = Find(object, prefix, name);
    if (!value) return false;
    if (!value->is_string()) return Fail(prefix + name, "must be a string, got " + Shown(*value));
    *out = value->get<std::string>();
    if (out->empty()) return Fail(prefix + name, "must not be empty");
    return true;
  }

  // The match is exact, including case. Taking the list by its array type lets lists of different
  // lengths share this code.
  template <size_t N>
  bool Kind(const Json& object, const std::string& prefix, const char* name,
            const std::array<std::string_view, N>& kinds, std::string* out) {
    if (!String(object, prefix, name, out)) return false;
    if (std::find(kinds.begin(), kinds.end(), *out) == kinds.end()) {
      return Fail(prefix + name, "has unknown kind \"" + *out + "\"");
    }
    return true;
  }

  bool Colour(const Json& object, const char* name, std::string* out) {
    if (!String(object, "look.", name, out)) return false;
    // String has already refused empty text, and the length test runs before the digits are looked
    // at. The cast is needed because isxdigit is undefined for negative char values; both upper
    // and lower case digits pass.
    bool ok = out->size() == 7 && (*out)[0] == '#' && std::all_of(out->begin() + 1, out->end(), [](char c) {
                return std::isxdigit((unsigned char)c);
              });
    return ok || Fail(std::string("look.") + name, "must be a colour \"#RRGGBB\", got \"" + *out + "\"");
  }

  bool Look(const Json& entry, FighterLook* look) {
    const Json* object = Find(entry, "", "look");
    if (!object) return false;
    if (!object->is_object()) return Fail("look", "must be an object, got " + Shown(*object));
    // The chain stops at the first failure, so the error names the earliest bad member in this
    // order and later checks cannot overwrite it.
    if (!Colour(*object, "bodyColour", &look->bodyColour) ||
        !Colour(*object, "gloveColour", &look->gloveColour) ||
        !Colour(*object, "trunksColour", &look->trunksColour) ||
        !Kind(*object, "look.", "headgear", kHeadgearKinds, &look->headgear) ||
        !Kind(*object, "look.", "belt", kBeltKinds, &look->belt) ||
        !Number(*object, "look.", "size", &look->size)) {
      return false;
    }
    // Number has just succeeded on this member, so the find here cannot miss and may be
    // dereferenced directly.
    if (look->size > 4) return Fail("look.size", "must be at most 4, got " + Shown(*object->find("size")));
    const Json* accessories = Find(*object, "look.", "accessories");
    if (!accessories) return false;
    if (!accessories->is_array())
      return Fail("look.accessories", "must be an array, got " + Shown(*accessories));
    look->accessories.clear();
    for (const Json& item : *accessories) {
      // The type test must come first: get<std::string>() throws on anything but a string, and
      // nothing around this loop catches it. An empty array is fine and leaves the fighter without
      // accessories.
      if (!item.is_string() || std::find(kAccessoryKinds.begin(), kAccessoryKinds.end(),
                                         item.get<std::string>()) == kAccessoryKinds.end()) {
        return Fail("look.accessories", "has unknown accessory " + Shown(item));
      }
      look->accessories.push_back(item.get<std::string>());
    }
    return true;
  }

  // The members every fighter has; `level` must be the entry's position.
  bool Character(const Json& entry, CharacterNew* out) {
    // Level is checked before the other members, so an entry that is missing or out of place is
    // reported by its position. If level 3 is left out, the third entry holds 4 and the message
    // says it must be 3.
    if (!Int(entry, "level", &out->level)) return false;
    if (out->level != entry_) {
      return Fail("level", "must be " + std::to_string(entry_) +
                               " (levels run 1..N in order, no gaps), got " + std::to_string(out->level));
    }
    return String(entry, "", "name", &out->name) && Int(entry, "hp", &out->hp) &&
           Int(entry, "atk", &out->atk) && String(entry, "", "model", &out->model) && Look(entry, &out->look);
  }

  bool Ally(const Json& entry, AllyNew* out) {
    return Character(entry, out) && Number(entry, "", "income", &out->income) &&
           Number(entry, "", "mergeReward", &out->mergeReward) && String(entry, "", "image", &out->image);
  }

  bool Enemy(const Json& entry, EnemyNew* out) {
    // Read as a double first, so that a value beyond the float range can be refused before the
    // cast; converting such a value to float is undefined.
    double reward = 0;
    if (!Character(entry, out) || !Number(entry, "", "reward", &reward) ||
        !String(entry, "", "iamge", &out->iamge)) {
      return false;
    }
    if (reward > std::numeric_limits<float>::max())
      return Fail("reward", "is too large, got " + Shown(*entry.find("reward")));
    out->reward = static_cast<float>(reward);
    return true;
  }

 private:
  const char* file_;
  int entry_;
  std::string* error_;
};

// Reads and parses one file into a JSON array.
std::optional<Json> ReadArray(const std::filesystem::path& path, const char* file, std::string* error) {
  // With an error code, a missing file becomes a message instead of an exception. The size is
  // tested before the contents are read into memory.
  std::error_code ec;
  std::uintmax_t bytes = std::filesystem::file_size(path, ec);
  if (ec) {
    *error = std::string(file) + ": cannot read " + path.string() + " (" + ec.message() + ")";
    return std::nullopt;
  }
  if (bytes > kMaxFileBytes) {
    *error = std::string(file) + ": " + std::to_string(bytes) + " bytes is too large for a fighter table";
    return std::nullopt;
  }
  std::ifstream stream(path, std::ios::binary);
  std::stringstream text;
  text << stream.rdbuf();
  // Catches a file that did not open. An empty file gets past this point with empty text and is
  // refused by the parser below.
  if (!stream) {
    *error = std::string(file) + ": cannot read " + path.string();
    return std::nullopt;
  }
  Json json;
  // The parser reports by throwing; this is where that turns into the error string and empty
  // result used by the rest of the loader.
  try {
    json = Json::parse(text.str());
  } catch (const Json::exception& e) {  // a syntax error, or a number beyond a double (out_of_range)
    *error = std::string(file) + ": not valid JSON: " + e.what();
    return std::nullopt;
  }
  // An empty array is refused too, so a loaded table has at least one fighter.
  if (!json.is_array() || json.empty()) {
    *error = std::string(file) + ": must be a non-empty array of entries";
    return std::nullopt;
  }
  return json;
}

// Shared by both tables: read is a pointer to the EntryReader method that fills this kind of
// record. On failure out keeps the entries read so far, so the caller must drop it.
template <typename Record, typename ReadFn>
bool ReadEntries(const Json& array, const char* file, std::vector<Record>* out, std::string* error,
                 ReadFn read) {
  out->clear();
  out->reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    // The 1-based position serves twice: it is the number in messages and the level that the entry
    // must carry.
    EntryReader reader(file, static_cast<int>(i + 1), error);
    if (!array[i].is_object()) return reader.FailEntry("must be an object, got " + Shown(array[i]));
    Record record;
    if (!(reader.*read)(array[i], &record)) return false;
    out->push_back(std::move(record));
  }
  return true;
}

}  // namespace

double AllyIncome(int level) {
  return RoundSig3(RawIncome(level));
}

// Works from the unrounded income. Level 3 earns 116.38 a second, so the reward is 4,655.2,
// rounded to 4,660; starting from the rounded 116 would give 4,640.
double AllyMergeReward(int level) {
  return RoundSig3(kMergeRewardSeconds * RawIncome(level));
}

int AllyHp(int level) {
  return RoundStat(RawStat(kHpBase, level));
}

int AllyAtk(int level) {
  return RoundStat(RawStat(kAtkBase, level));
}

bool IsBossBattle(int battle) {
  return battle % 10 == 0;
}

int EnemyTier(int battle) {
  if (battle <= kTeachingBattles) return 0;
  if (IsBossBattle(battle)) return kBossTier;
  // Evaluated left to right: the place within the ten, then groups of three. Battle 3 gives 2 / 3
  // = 0 and tier 1, battles 4 to 6 give tier 2, 7 to 9 tier 3, and 11 starts again at tier 1.
  return 1 + (battle - 1) % 10 / 3;
}

double EnemyPowerRatio(int tier) {
  // A tier outside the table takes the nearest end, so the index is always valid.
  return kEnemyPowerByTier[static_cast<size_t>(std::clamp(tier, 0, kBossTier))];
}

int EnemyEntry(int battle, int allyLevel, int entryCount) {
  // Entries lie in blocks of five per ally level, in tier order. Battle 14 is tier 2, so for ally
  // level 3 the entry is 2 * 5 + 2 + 1 = 13.
  const int entry = (std::clamp(allyLevel, 1, kAllyLevelCount) - 1) * kEnemyTierCount + EnemyTier(battle) + 1;
  // A loaded table may be shorter than the generated one; a battle beyond it meets the last entry.
  // The inner max keeps the upper bound from falling below the lower, which clamp does not allow,
  // so a count of 0 gives 1.
  return std::clamp(entry, 1, std::max(1, entryCount));
}

// Undoes the block layout of EnemyEntry, together with EnemyEntryTier: entry 13 gives 12 / 5 + 1 =
// 3 and tier 12 % 5 = 2. Entries must start at 1.
int EnemyAllyLevel(int entry) {
  return (entry - 1) / kEnemyTierCount + 1;
}

int EnemyEntryTier(int entry) {
  return (entry - 1) % kEnemyTierCount;
}

FighterTables GenerateFighterTables() {
  FighterTables tables;
  for (int level = 1; level <= kAllyLevelCount; ++level) {
    AllyNew ally;
    ally.name = kAllyNames[level - 1];
    ally.hp = AllyHp(level);
    ally.atk = AllyAtk(level);
    ally.model = Key("ally", level, 2);
    ally.level = level;
    ally.look = AllyLook(level);
    ally.income = AllyIncome(level);
    ally.image = ally.model;
    ally.mergeReward = AllyMergeReward(level);
    tables.allies.push_back(std::move(ally));
  }
  // Counts regular opponents only. Using the entry number instead would skip a name at each boss
  // and run past the 247 different ones.
  int regular = 0;
  for (int entry = 1; entry <= kEnemyEntryCount; ++entry) {
    const int allyLevel = EnemyAllyLevel(entry);
    const int tier = EnemyEntryTier(entry);
    const bool boss = tier == kBossTier;
    // The square root goes into both hp and atk, so their product grows by the full power ratio.
    // The share then multiplies one and divides the other, which leaves the product alone.
    const double strength = std::sqrt(EnemyPowerRatio(tier));
    const double hpShare = boss ? 1.1 : kEnemyHpShare[static_cast<size_t>(entry) % kEnemyHpShare.size()];
    EnemyNew enemy;
    if (boss) {
      const size_t n = static_cast<size_t>(allyLevel - 1);
      enemy.name = std::string(kBossTitles[n % kBossTitles.size()]) + " " + kBossNames[n % kBossNames.size()];
    } else {
      // Both lists advance together and wrap at their own lengths: number 0 is "Alley Brawler",
      // and number 19 returns to "Alley" but with "Basher".
      const size_t n = static_cast<size_t>(regular++);
      enemy.name =
          std::string(kEnemyPlaces[n % kEnemyPlaces.size()]) + " " + kEnemyKinds[n % kEnemyKinds.size()];
    }
    // Entry 13 is tier 2 of ally level 3 with share 1.15: hp is 202.8 * 1.435 * 1.15, stored as
    // 335, and atk is 50.7 * 1.435 / 1.15, stored as 63. Their product is about 2.05 times the
    // ally's, close to the 2.06 asked for.
    enemy.hp = RoundStat(RawStat(kHpBase, allyLevel) * strength * hpShare);
    enemy.atk = RoundStat(RawStat(kAtkBase, allyLevel) * strength / hpShare);
    enemy.model = Key("enemy", entry, 3);
    enemy.level = entry;
    enemy.look = EnemyLook(entry);
    enemy.reward =
        static_cast<float>(RoundSig3(std::max(kRewardSeconds * RawIncome(allyLevel), kRewardFloor)));
    enemy.iamge = enemy.model;
    tables.enemies.push_back(std::move(enemy));
  }
  return tables;
}

std::string AlliesToJsonText(const std::vector<AllyNew>& allies) {
  std::vector<Json> entries;
  for (const AllyNew& ally : allies) {
    Json json;
    json["level"] = ally.level;
    json["name"] = ally.name;
    json["hp"] = ally.hp;
    json["atk"] = ally.atk;
    json["income"] = ally.income;
    json["mergeReward"] = ally.mergeReward;
    json["model"] = ally.model;
    json["image"] = ally.image;
    json["look"] = LookToJson(ally.look);
    entries.push_back(std::move(json));
  }
  return ArrayText(entries);
}

std::string EnemiesToJsonText(const std::vector<EnemyNew>& enemies) {
  std::vector<Json> entries;
  for (const EnemyNew& enemy : enemies) {
    Json json;
    json["level"] = enemy.level;
    json["name"] = enemy.name;
    json["hp"] = enemy.hp;
    json["atk"] = enemy.atk;
    // The reward is a float, unlike the ally figures, so it goes through ShortestFloat to avoid
    // the extra digits of a plain widening.
    json["reward"] = ShortestFloat(enemy.reward);
    json["model"] = enemy.model;
    json["iamge"] = enemy.iamge;
    json["look"] = LookToJson(enemy.look);
    entries.push_back(std::move(json));
  }
  return ArrayText(entries);
}

std::optional<FighterTables> LoadFighterTables(const std::string& dataDir, std::string* error) {
  std::string scratch;
  // Lets the steps below write their message without testing for null.
  if (!error) error = &scratch;
  std::filesystem::path dir(dataDir);
  FighterTables tables;
  std::optional<Json> allies = ReadArray(dir / kAlliesFileName, kAlliesFileName, error);
  // Allies are read completely before the enemy file is opened, so when both are broken only the
  // ally problem is reported.
  if (!allies || !ReadEntries(*allies, kAlliesFileName, &tables.allies, error, &EntryReader::Ally)) {
    return std::nullopt;
  }
  std::optional<Json> enemies = ReadArray(dir / kEnemiesFileName, kEnemiesFileName, error);
  if (!enemies || !ReadEntries(*enemies, kEnemiesFileName, &tables.enemies, error, &EntryReader::Enemy)) {
    return std::nullopt;
  }
  // Cleared only on success, so a message left from an earlier call does not look like a failure
  // of this one.
  error->clear();
  return tables;
}

FighterTables LoadFighterTablesOrBuiltIn(const std::string& dataDir,
                                         const std::function<void(const std::string&)>& logFn) {
  std::string error;
  if (std::optional<FighterTables> tables = LoadFighterTables(dataDir, &error)) return std::move(*tables);
  // An empty logFn is allowed; the fallback then happens silently. Both tables are replaced
  // together, even when only one file was bad.
  if (logFn) logFn("Fighter tables: " + error + "; using the built-in tables");
  return GenerateFighterTables();
}
