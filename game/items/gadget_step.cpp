// The opening of a gadget's step, the same for every gadget that rolls its traits on its first
// step: the parent item's step first, then the roll while the gadget is not generated yet, then the
// pick-up check, so a gadget picked up in this step is already generated when its holder takes it;
// and the whole step of the gadgets fired on release whose use asks only that they be carried.
#include "game/items/items.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"

namespace game {

void OpenGadgetStep(void (*generate)()) {
  event_inherited();
  if (Self(iv::Generated) == 0) generate();
  JustPickedUp();
}

void ChargedGadgetStep(void (*generate)(), bool (*fire)()) {
  OpenGadgetStep(generate);
  if (Truth(Self(iv::Carried)) && Self(iv::Activate) == 1 && Value(Self(iv::Uses)) >= 1) {
    if (!fire()) return;
  }
  Self(iv::Activate) = 0;
}

}  // namespace game
