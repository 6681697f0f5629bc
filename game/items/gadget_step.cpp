// The opening of a gadget's step, the same for every gadget that rolls its traits on its first
// step: the parent item's step first, then the roll while the gadget is not generated yet, then the
// pick-up check, so a gadget picked up in this step is already generated when its holder takes it.
#include "game/items/items.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"

namespace game {

void OpenGadgetStep(void (*generate)()) {
  event_inherited();
  if (Self(iv::Generated) == 0) generate();
  JustPickedUp();
}

}  // namespace game
