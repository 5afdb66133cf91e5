#pragma once
// The quit confirmation: the back key (Escape on the desktop) opens its panel, the first child of its
// object, once the screens over the field have had it (the topmost one closes first; nothing opens
// behind a full-screen ad); the back key again, or Close, hides it. It draws over every other screen.
// The panel's quit button is wired to QuitGameNew.
#include "scene/Behaviour.h"

class QuitScreenNew : public eng::Behaviour {
 public:
  void Open();
  void Close();
  bool IsOpen() const;

  void OnFrame() override;
};
