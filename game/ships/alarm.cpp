// A ship raises its alarm once: the first call that finds a manned, living bridge and an alarm to
// raise counts it against the mission and the player, makes the ship flee and sounds it for a
// player aboard. In a practice mission a ship that cannot raise it the normal way (dead, without
// a bridge or without an alarm) raises it all the same, wherever the player is, without fleeing.
#include "game/ships/ships.h"
#include "game/generated/player_scripts.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// An unmanned bridge is no reason for the practice path: such a ship raises nothing.
GAME_SCRIPT(TriggerShipsAlarm) {
  for (With w(Arg(0)); w.Next();) {
    DebugLog("AlarmTriggered", "PracticeBug");
    bool normal = Self(iv::Alarm) == 0 && Self(iv::Dead) == 0 && Truth(Exists(Self(iv::Bridge))) &&
                  Self(iv::AlarmTime) != -1;
    if (normal) {
      if (On(Self(iv::Bridge), iv::Manned) == 1) {
        ShipIncreasesMissionAlarms();
        Self(iv::Alarm) = 1;
        Self(iv::FleeSignal) = 1;
        if (Truth(PlayerExists()) && On(Global(gv::Player), iv::Parent) == SelfId()) PlaySound(aAlarm);
      }
    } else if (Self(iv::Alarm) == 0 && Truth(Exists(Global(gv::Mission))) && On(Global(gv::Mission), iv::Practice) == 1) {
      ShipIncreasesMissionAlarms();
      PlaySound(aAlarm);
      Self(iv::Alarm) = 1;
    }
  }
  return {};
}

}  // namespace game
