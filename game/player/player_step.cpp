// The character's step: upkeep, the state script of its state, the state machine moved on, the
// gadgets' signals latched for one step, the skeleton animated and the timers counted down at
// game time. It runs for every character, played or not.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace player_step_local {

// The kit entry the emergency shield's signal latches into.
constexpr int kShieldKit = 4;

// A State that is not a string matches no name, so a number left in the field counts as no known
// state.
bool StateIs(const char* name) {
  Value state = Self(iv::State);
  return state.IsString() && state == name;
}

// A state outside the table runs no state script.
void RunStateScript() {
  // The chain ends at the first match, so at most one state script runs per step, even when that
  // script asks for a change of state.
  if (StateIs("Free")) PlayerStateFree();
  else if (StateIs("Controlling")) PlayerStateControlling();
  else if (StateIs("Dashing")) PlayerStateDashing();
  else if (StateIs("Unconscious")) PlayerStateUnconscious();
  else if (StateIs("Carrying")) PlayerStateCarrying();
  else if (StateIs("Carried")) PlayerStateCarried();
  else if (StateIs("Scripted")) PlayerStateScripted();
  else if (StateIs("Sucking")) PlayerStateSucking();
  else if (StateIs("Floating")) PlayerStateFloating();
  else if (StateIs("Resting")) PlayerStateResting();
  else if (StateIs("CharacterSelect")) PlayerStateCharacterSelect();
}

// A window that runs out ends at -1; one that is 0 or less is left alone.
void CountDownWindow(InstanceSlot remaining) {
  // With 0.05 seconds left and 0.1 passed, the difference is -0.05, which is replaced by -1; the
  // next step then finds nothing above 0 to count.
  if (Self(remaining) > 0) {
    Self(remaining) = Self(remaining) - GameSecondsPassed();
    if (Self(remaining) <= 0) {
      Self(remaining) = -1;
      // The sword's type lasts as long as its own window. Lightning running out leaves it alone.
      if (remaining == iv::DoubleSwordTimeRemaining) Self(iv::DoubleSwordType) = oNoone;
    }
  }
}

}  // namespace player_step_local

// Order matters here: the state script runs first, then UpdateState, then the signals are latched.
// A gadget signal raised by the state script is therefore already a state by the end of the same
// step, and holds until the same point of the next one.
GAME_EVENT(oPlayer, Step, 0) {
  using namespace player_step_local;
  DebugLog("ForeSpeed", Self(iv::ForeSpeed), "ForeSpeed");
  DebugLog("Exists(PersonalMission)", Exists(Self(iv::PersonalMission)), "PersonalMissions");
  DebugLog("Missions:", instance_number(oMission), "AcceptingWhiteWhale");
  for (Value i = 0; i < Self(iv::InventoryCount); i += 1)
    DebugLog("Inventory item", i, "is active?", Exists(Self(iv::Inventory)[i]), "InventoryItemsActive");
  DebugLog(Self(iv::SeenAsThreat), "SeenAsThreat");
  SetOnlyMeAsThingToDebugOnChannel("PlayerSucking");
  Self(iv::SecondsSinceSeen) = IncreaseTimer(Self(iv::SecondsSinceSeen));
  if (Global(gv::Player) == SelfId()) SetOnlyMeAsThingToDebugOnChannel("TorsoChanges");
  DebugLog("TorsoRate", Self(iv::TorsoRate), "TorsoRate");
  // The length of the two speeds together: 30 fore and 40 starboard give 50. It is taken before
  // the state script, so speeds that script sets show up here a step later.
  Self(iv::MeasuredSpeed) = point_distance(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed));
  // A request to draw a range lasts one step; whatever wants the range shown has to set the item
  // again after this line.
  Self(iv::ItemToDrawRangeFor) = oNoone;
  CollisionSensorStep();
  RunStateScript();
  // State is read again after the state script has run. In the two quiet states the inventory
  // button is not handled at all.
  if (!StateIs("Resting") && !StateIs("CharacterSelect")) PlayerInventoryButton();
  if (PlayerInPracticeMode(SelfId()) && ControlPressed(On(oControls, iv::RestartPractice))) RestartPracticeMode();
  // The change is logged ahead of UpdateState, while the old and the new state still differ.
  if (Self(iv::NewState) != Self(iv::State)) DebugLog("Player state changed to", Self(iv::NewState), "PlayerStates");
  UpdateState();
  ControlLockUpdate();
  // Each signal is copied and then cleared, so a gadget must raise its signal again every step to
  // stay in effect. Clearing before copying would lose it.
  Self(iv::StealthArcState) = Self(iv::StealthArcSignal);
  Self(iv::StealthArcSignal) = 0;
  // The shield follows the same pattern, but its state lives in an entry of the Kit array instead
  // of a field of its own.
  Self(iv::Kit)[kShieldKit] = Self(iv::ShieldSignal);
  Self(iv::ShieldSignal) = 0;
  Self(iv::SpeedState) = Self(iv::SpeedSignal);
  Self(iv::SpeedSignal) = 0;
  ResetStateMachineSignals();
  AnimatePlayer();
  ShowUnrecoverableMessage();
  DebugLog(Self(iv::State), "PlayerState");
  DebugLog(Self(iv::Teleported), "TeleportedSlippery");
  // DestroyMe is a request that may have been raised by the state script earlier in this step.
  // There is no return here, so the lines below still run for a character being removed.
  if (Self(iv::DestroyMe)) {
    Self(bv::visible) = false;
    DestroyContents(SelfId());
  }
  Self(iv::UsedItemState) = Self(iv::UsedItemSignal);
  if (Self(iv::UsedItemState)) DebugLog("UsedItemState set to true", "UsedItemSignal");
  Self(iv::UsedItemSignal) = 0;
  // Both practice signals are cleared even when practice mode is off, so a request made outside it
  // does not wait for the next practice. Practice mode is asked about again before ending it,
  // after a restart may have run.
  if (Value(Value(Self(iv::RestartPracticeModeSignal)).Int()) > 0 && PlayerInPracticeMode()) RestartPracticeMode();
  Self(iv::RestartPracticeModeSignal) = 0;
  if (Value(Value(Self(iv::EndPracticeModeSignal)).Int()) > 0 && PlayerInPracticeMode()) EndPracticeMode();
  Self(iv::EndPracticeModeSignal) = 0;
  // Unlike the windows below, this timer is not set to -1 when it runs out: 0.05 less 0.1 stays at
  // -0.05. Test readiness with "not above 0", not with "equals 0".
  if (Self(iv::SecondsUntilGlitchGrabberReady) > 0)
    Self(iv::SecondsUntilGlitchGrabberReady) = Self(iv::SecondsUntilGlitchGrabberReady) - GameSecondsPassed();
  Self(iv::CursorIsOverAnyInventoryButtonsState) = Self(iv::CursorIsOverAnyInventoryButtonsSignal);
  Self(iv::CursorIsOverAnyInventoryButtonsSignal) = 0;
  ChallengeCharacterRetireAfterMission();
  CountDownWindow(iv::LightningTimeRemaining);
  CountDownWindow(iv::DoubleSwordTimeRemaining);
  return {};
}

}  // namespace game
