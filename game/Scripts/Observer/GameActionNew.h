#pragma once
#include <cstdint>

// The game's events. The numbers are fixed: saved scripts and tools refer to them.
enum class GameActionNew : int32_t {
  ThemeClick = 0,
  CollectionReady = 1,
  Battle = 2,
  Attack = 3,
  WinBattle = 4,
  LoseBattle = 5,
  ChangeShowcase = 6,
  BattleCancel = 7,
  EndBattle = 8,
  Spawn = 9,
  Begin = 10,
  AdFail = 11,
  Combat = 12,
};

const char* GameActionName(GameActionNew action);
