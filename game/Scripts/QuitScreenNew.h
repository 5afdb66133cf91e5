#pragma once
// The quit confirmation: the back key (Escape on the desktop) opens its panel, the first child of its
// object; the back key again, or Close, hides it. The panel's quit button is wired to QuitGameNew.
#include "scene/Behaviour.h"

class QuitScreenNew : public eng::Behaviour {
 public:
  void Open();
  void Close();
  bool IsOpen() const;

  void OnFrame() override;
};
