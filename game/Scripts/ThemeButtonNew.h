#pragma once
// The theme switch of the settings panel: a press announces ThemeClick (the theme's observer does
// the rest).
#include "Observer/SubjectNew.h"

class ThemeButtonNew : public SubjectNew {
 public:
  void OnClick() { NotifyObserver(GameActionNew::ThemeClick); }
};
