// When the player is out of the game for the moment. A hit's damage signal becomes a knock-out
// unless a shield or god mode takes it, and is consumed in the step it is handled either way.
// A player stranded with no way back (adrift without a pod, or with a pod out of fuel) is told
// so on the HUD, one line after another as the seconds pass; any rescue starts them over.
#include "game/player/player.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace damage_signal_local {

constexpr int kShieldKit = 4;
constexpr int kLethalFlag = 0;
constexpr int kConcussiveFlag = 1;
constexpr double kUpdateSeconds = 0.5;

// The knock-out; forced, it also overrides a state already requested in this step.
void KnockOut(bool force) {
  ChangeStateTo("Unconscious");
  if (force) Self(iv::NewState) = "Unconscious";
}

void LogWhyNotStranded() {
  const char* channel = "NoUnrecoverableMessage";
  DebugLog("State", Self(iv::State), channel);
  DebugLog("Bleeding", Self(iv::Bleeding), channel);
  DebugLog("Exists(MySaviour)", Exists(Self(iv::MySaviour)), channel);
  DebugLog("SecondsUntilGetUp", Self(iv::SecondsUntilGetUp), channel);
  DebugLog("EnteringState()", EnteringState(), channel);
  DebugLog("Dead", Self(iv::Dead), channel);
}

}  // namespace damage_signal_local

// A hit with both flags counts as lethal; a hit with neither leaves the state alone.
GAME_SCRIPT(PlayerHandleDamageSignal) {
  using namespace damage_signal_local;
  bool force = ArgCount() > 0 && static_cast<bool>(Arg(0));
  if (!Self(iv::DamageSignal)) return {};
  if (!Value(Self(iv::Kit)[kShieldKit]) && !Global(gv::GodMode)) {
    if (GetDamageFlag(Self(iv::DamageMask), kLethalFlag)) {
      Self(iv::Bleeding) = 1;
      KnockOut(force);
    } else if (GetDamageFlag(Self(iv::DamageMask), kConcussiveFlag)) {
      KnockOut(force);
    }
  }
  ResetDamageSignal();
  return {};
}

// The lines and their thresholds are rewritten on every call: the last one depends on practice
// mode, which may begin or end at any time.
GAME_SCRIPT(ShowUnrecoverableMessage) {
  using namespace damage_signal_local;
  bool stranded = false;
  for (With w(Global(gv::Player)); w.Next();) {
    LogWhyNotStranded();
    if (!Self(iv::Dead) && !InTutorial()) {
      DebugLog("Dead false", "NoUnrecoverableMessage");
      const bool aboard = static_cast<bool>(HasParent(SelfId()));
      if (!PlayerShipExists() && !aboard) stranded = true;
      if (PlayerShipExists() && !PlayerShipHasFuel() && (PlayerIsInPod() || !aboard)) stranded = true;
    }
  }
  if (stranded) Self(iv::SecondsUnrecoverable) = Self(iv::SecondsUnrecoverable) + GameSecondsPassed();
  else Self(iv::SecondsUnrecoverable) = 0;
  Self(iv::ScrewedMessages)[0] = "";
  Self(iv::ScrewedTimes)[1] = 4;
  Self(iv::ScrewedMessages)[1] = "Well, this doesn't look good.";
  Self(iv::ScrewedTimes)[2] = Self(iv::ScrewedTimes)[1] + 4;
  Self(iv::ScrewedMessages)[2] = "Maybe you have an elaborate plan where this is just phase one?";
  Self(iv::ScrewedTimes)[3] = Self(iv::ScrewedTimes)[2] + 6;
  Self(iv::ScrewedMessages)[3] = PlayerInPracticeMode(Global(gv::Player))
                                     ? Value("If not, you can hit R to restart Practice Mode any time.")
                                     : Value("If not, you can always start a new life from the menu.");
  for (int line = 3; line >= 1; --line) {
    if (Self(iv::SecondsUnrecoverable) > Value(Self(iv::ScrewedTimes)[line])) {
      ShowUpdate(Value(Self(iv::ScrewedMessages)[line]), kUpdateSeconds);
      break;
    }
  }
  return {};
}

}  // namespace game
