// The character in play is written to its file only at safe moments; the save warning state tells
// the menus what leaving now would cost; the death and select cards' layout animation is fed here.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

GAME_SCRIPT(SaveActivePlayer) {
  if (!PlayerExists()) return {};
  Value player = Global(gv::Player);
  if (!IsText(On(player, iv::Status), "Active")) return {};
  SetAgentStatus(player, "Active", true);
  SaveCharacter(player);
  if (Global(gv::DeveloperMode)) ShowLog("Character saved", On(player, bv::x), On(player, bv::y));
  return {};
}

GAME_SCRIPT(SavePlayerIfOnStation) {
  if (PlayerIsAboardAnyStation()) SaveActivePlayer();
  return {};
}

// 0 nothing at stake, 1 the character would die, 3 the progress since the last station would be
// lost, 4 a practice or challenge character whose file is not at stake.
GAME_SCRIPT(PlayerSaveWarningState) {
  if (!PlayerExists()) return 0;
  Value player = Global(gv::Player);
  if (PlayerInPracticeMode(player) || On(player, iv::IsChallengeCharacter)) return 4;
  if (PlayerIsAboardAnyStation()) return 0;
  if (PlayerShipSaveStatus() != 0) return 1;
  Value state = On(player, iv::State);
  if (IsText(state, "Unconscious") || IsText(state, "Floating") || IsText(state, "Carried")) return 1;
  return 3;
}

GAME_SCRIPT(SetDeathGUIProgress) {
  Value character = Arg(0), progress = Arg(1);
  Value eased = EaseInOutQuadratic(progress);
  for (With w(character); w.Next();) {
    if (Self(iv::DeathGUIProgress) == -1) {
      Self(iv::DeathGUIStartX) = GUIxOfXY(Self(bv::x), Self(bv::y));
      Self(iv::DeathGUIStartY) = GUIyOfXY(Self(bv::x), Self(bv::y));
    }
    Self(iv::DeathGUIProgress) = eased;
  }
  return {};
}

}  // namespace game
