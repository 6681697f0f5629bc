// Modules that add little to the standard room: the practice ships' terminal room, the freight
// hold, and the retired terminal module, which only reports that it is retired.
#include "game/modules/modules.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"

namespace game {

GAME_EVENT(oPracticeTerminalModule, Create, 0) {
  event_inherited();
  Self(iv::Deactivatable) = 1;
  Self(iv::DecoSprite) = sNull;
  Self(iv::ModuleSprite) = sNull;
  Self(iv::ModuleTintSprite) = sNull;
  Self(iv::ObjectiveText) = "";
  return {};
}

GAME_EVENT(oFreightModule, Create, 0) {
  event_inherited();
  Self(iv::Deactivatable) = 0;
  return {};
}

// Reported, not refused: the instance stays and behaves as a standard room.
GAME_EVENT(oTerminalModule, Create, 0) {
  event_inherited();
  Crash("oTerminalModule is deprecated");
  return {};
}

GAME_EVENT(oTerminalModule, Draw, 0) {
  event_inherited();
  return {};
}

}  // namespace game
