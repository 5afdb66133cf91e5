/*
 * Deactivates both lists of flames whenever the component is enabled, skipping null entries.
 */
#include "TurnOffTool.h"

#include "scene/SceneObject.h"

void TurnOffTool::AllOff() {
  for (auto* list : {&fire1s, &fire2s})
    for (auto* f : *list)
      if (f) f->SetActive(false);
}

void TurnOffTool::OnEnabled() {
  AllOff();
}
