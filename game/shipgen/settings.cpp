// The generation settings every new ship carries before anyone gives it a purpose: the easy level's
// settings, the grid pass's door chances, the turret timings and a random non-player faction. A
// personal mission's ship is set from its stored values instead.
#include "game/shipgen/contents.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"

namespace game {

GAME_SCRIPT(ShipGenerationDefaults) {
  SetVariablesForDifficulty(0);
  // The hull generator sets the real row once the grid is sized; a fresh ship's grid is empty.
  Self(iv::AirlockRow) = floor(random(Self(iv::ModulesLong)));
  Self(iv::ChanceToSkipLateralDoor) = 0.7;
  Self(iv::ExtraAftDoorsPerModule) = 0.5;
  Self(iv::BreachCount) = 0;
  Self(iv::AimingTime) = 6;
  Self(iv::FiringCooldown) = 2;
  Self(iv::FactionIndex) = irandom(Global(gv::PlayerFactionIndex) - 1);
  return {};
}

GAME_SCRIPT(SetVariablesForDifficultyFromFile) {
  DebugLog("Configuring personal mission ship | Size: ", Arg(0), " | MinGuards: ", Arg(1), " | MaxGuards: ", Arg(2),
           " | Sentries: ", Arg(3), " | Guns: ", Arg(4), " | Shielded Guards: ", Arg(5), " | Armoured Guards: ", Arg(6),
           "LoadPersonalMission");
  SetShipSize(Arg(0));
  Self(iv::MinGuardsPerCluster) = Arg(1);
  Self(iv::SentriesPerSegment) = Arg(3);
  Self(iv::ShieldedGuards) = Arg(5);
  Self(iv::ArmouredGuards) = Arg(6);
  return {};
}

// An empty script: nothing calls it and it changes nothing.
GAME_SCRIPT(ShipGuardPlacements) { return {}; }

}  // namespace game
