#pragma once
// The sectors of the fortune wheel: what each pays and how likely it is. Sector i covers the arc
// [i, i + 1) x 360 / count degrees clockwise from the wheel's zero mark.
#include <string>
#include <vector>

class GameValuesNew;

enum class WheelRewardKind { Gold, AutoMerge, SpeedBoost, Fighter };

struct WheelSector {
  WheelRewardKind kind = WheelRewardKind::Gold;
  double amount = 0;  // Gold: a fraction of the cheapest upgrade price; boosts: seconds; Fighter: unused
  int weight = 1;     // relative chance of being drawn
};

// The wheel as it ships: eight sectors, gold amounts alternating with the boosts and a fighter.
const std::vector<WheelSector>& DefaultWheelSectors();

// The gold a Gold sector pays for the player's current prices: amount x the cheapest of the three next
// upgrade prices, rounded to whole gold, at least 1. Without game values: amount x 30000.
double SectorGold(const WheelSector& sector, const GameValuesNew* values);

// What a sector shows: "12.5K", "AUTO\n60s", "SPEED\n60s", "FIGHTER\nLv 3".
std::string SectorLabel(const WheelSector& sector, const GameValuesNew* values);

// Picks a sector by weight from a number in [0, total weight); out-of-range numbers are kept within.
int SectorForRoll(const std::vector<WheelSector>& sectors, int roll);
int TotalWeight(const std::vector<WheelSector>& sectors);
