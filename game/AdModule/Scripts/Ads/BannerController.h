#pragma once
// Shows the banner while its object is enabled, hides it when disabled.
#include "scene/Behaviour.h"

class BannerController : public eng::Behaviour {
 public:
  void OnEnabled() override;
  void OnDisabled() override;
};
