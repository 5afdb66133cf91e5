/*
 * Holds the wheel's default sectors and the arithmetic on them: what gold a sector is worth, how
 * it is labelled and which one a roll lands on. Labels and payment both go through SectorGold, so
 * they agree while the prices stay the same.
 */
#include "Plugin/FortuneWheel/Scripts/WheelSectors.h"

#include <algorithm>
#include <cmath>

#include "GameValuesNew.h"
#include "app/Numbers.h"

const std::vector<WheelSector>& DefaultWheelSectors() {
  // The weights add up to 100, so each is a percentage here.
  static const std::vector<WheelSector> sectors = {
      {WheelRewardKind::Gold, 0.25, 20},      {WheelRewardKind::AutoMerge, 60, 15},
      {WheelRewardKind::Gold, 0.5, 15},       {WheelRewardKind::SpeedBoost, 60, 15},
      {WheelRewardKind::Gold, 1.0, 10},       {WheelRewardKind::Fighter, 0, 10},
      {WheelRewardKind::SpeedBoost, 120, 10}, {WheelRewardKind::Gold, 2.0, 5},
  };
  return sectors;
}

double SectorGold(const WheelSector& sector, const GameValuesNew* values) {
  double base = 30000;
  if (values) {
    // Gold follows the cheapest next upgrade: at a price of 2000, a sector of 0.25 gives 500.
    base = std::min({values->nextSpeedPrice, values->nextMonsterPrice, values->nextIncomePrice});
    if (!std::isfinite(base) || base <= 0) base = 30000;
  }
  const double gold = std::round(base * sector.amount);
  // At least 1 is paid, even when the product overflows.
  return std::isfinite(gold) ? std::max(gold, 1.0) : 1.0;
}

std::string SectorLabel(const WheelSector& sector, const GameValuesNew* values) {
  auto seconds = [](double s) { return std::to_string(eng::ToInt(s)) + "s"; };
  switch (sector.kind) {
    case WheelRewardKind::Gold:
      return GameValuesNew::FormatNumber(SectorGold(sector, values));
    case WheelRewardKind::AutoMerge:
      return "AUTO\n" + seconds(sector.amount);
    case WheelRewardKind::SpeedBoost:
      return "SPEED\n" + seconds(sector.amount);
    case WheelRewardKind::Fighter:
      return "FIGHTER\nLv " + std::to_string(values ? values->monsterLevel : 1);
  }
  return "";
}

int TotalWeight(const std::vector<WheelSector>& sectors) {
  int total = 0;
  for (const auto& s : sectors) total += std::max(s.weight, 0);
  return total;
}

int SectorForRoll(const std::vector<WheelSector>& sectors, int roll) {
  if (sectors.empty()) return -1;
  roll = std::clamp(roll, 0, std::max(TotalWeight(sectors) - 1, 0));
  for (size_t i = 0; i < sectors.size(); ++i) {
    // Each weight takes its share of the roll: with the default sectors 40 becomes 20, 5, then
    // -10, which picks index 2.
    roll -= std::max(sectors[i].weight, 0);
    if (roll < 0) return static_cast<int>(i);
  }
  // Reached only when no weight is positive.
  return static_cast<int>(sectors.size()) - 1;
}
