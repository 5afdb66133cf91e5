#pragma once
// The playground's battle button: opens the battle screen and announces Battle.
#include "Observer/SubjectNew.h"

namespace eng {
class SceneObject;
}

class BattleButtonNew : public SubjectNew {
 public:
  eng::SceneObject* battleCanvas = nullptr;

  void OnClick();
  void OnCreated() override;
};
