#pragma once
#include "Observer/GameActionNew.h"

// A behaviour that reacts to a subject's announcements.
class IObserverNew {
 public:
  virtual ~IObserverNew() = default;
  virtual void OnNotify(GameActionNew action) = 0;
};
