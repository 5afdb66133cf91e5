/*
 * Declares the behaviour that keeps a text showing the current battle number.
 */
#pragma once
// The battle-number label: "battle 3".
#include "scene/Behaviour.h"

namespace eng {
class UiText;
}

class BattleNameNew : public eng::Behaviour {
 public:
  eng::UiText* text = nullptr;

  void OnCreated() override;
  void OnFrame() override;
};
