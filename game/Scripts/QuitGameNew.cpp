/*
 * Asks the world to quit a short delay after a click.
 */
#include "QuitGameNew.h"

#include "scene/World.h"

void QuitGameNew::OnClick() {
  if (Quitting()) return;
  CallLater("Quit", kDelay, [this] { GetWorld().RequestQuit(); });
}
