// Emptying the world.
#include "world.h"

// Zero suits every layer, being both ckEmpty and an unset mark.
void ClearLayers(TWorld& world) {
  world.MarkGrid.Element.fill(0);
  world.SnapshotGrid.Element.fill(0);
  world.KindGrid.Element.fill(0);
}
