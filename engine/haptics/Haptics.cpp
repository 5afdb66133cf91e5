/*
 * Decides from the player's choice and the device whether a pulse vibrates, and counts the pulses
 * asked for and sent.
 */
#include "haptics/Haptics.h"

#include <algorithm>

#include "scene/World.h"

namespace eng {

Haptics::Choice Haptics::ParseChoice(std::string_view text) {
  if (text == "on") return Choice::On;
  if (text == "off") return Choice::Off;
  return Choice::Auto;
}

bool Haptics::Active() const {
  if (!device_.vibrate || choice_ == Choice::Off) return false;
  return choice_ == Choice::On || device_.touch;
}

void Haptics::Pulse(int ms) {
  // Counted before the Active() check, so asked_ also covers pulses that are not sent.
  ++asked_;
  if (!Active()) return;
  ++sent_;
  device_.vibrate(std::clamp(ms, 1, 1000));
}

void Haptics::Pulse(World& world, int ms) {
  if (auto* haptics = world.GetService<Haptics>()) haptics->Pulse(ms);
}

}  // namespace eng
