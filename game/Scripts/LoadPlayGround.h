#pragma once
// Starts loading the playground through the loading screen when it first runs.
#include "scene/Behaviour.h"

class LoadPlayGround : public eng::Behaviour {
 public:
  void OnFirstRun() override;
};
