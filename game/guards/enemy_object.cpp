// The guard object: its variables at creation, its tidying up, and its step, which does the upkeep
// every guard needs and then runs the one state script its State names.
// The State text is looked up once in the 21-state table, so an unknown text runs nothing.
#include <string>
#include <string_view>
#include <unordered_map>

#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace enemy_object_local {

using StateScript = Value (*)(SourceLine);

// The name has to point at text that outlives the program's use of the table, because the lookup
// map keeps views of these names and not copies. The string literals in kStates meet that.
struct StateEntry {
  const char* name;
  StateScript script;
};

// The guard's states in the order the step tests them. Names are exact and case-sensitive.
const StateEntry kStates[] = {
    {"Patrolling", &EnemyStatePatrolling},
    {"Idle", &EnemyStateIdle},
    {"Sentry", &EnemyStateSentry},
    {"Static", &EnemyStateStatic},
    {"Errand", &EnemyStateErrand},
    {"Stagger", &EnemyStateStagger},
    {"Panicking", &EnemyStatePanicking},
    {"Searching", &EnemyStateSearching},
    {"Controlling", &EnemyStateControlling},
    {"Responding", &EnemyStateResponding},
    {"Investigating", &EnemyStateInvestigating},
    {"Distracted", &EnemyStateDistracted},
    {"Chasing", &EnemyStateChasing},
    {"Confronting", &EnemyStateConfronting},
    {"Fetching Body", &EnemyStateFetchingBody},
    {"Carrying Body", &EnemyStateCarryingBody},
    {"Leaving Body", &EnemyStateLeavingBody},
    {"Sucking", &EnemyStateSucking},
    {"Floating", &EnemyStateFloating},
    {"Carried", &EnemyStateCarried},
    {"Down", &EnemyStateDown},
};

// The names are looked up once; the table's order still decides nothing more, since the names
// are distinct.
StateScript ScriptOfState(const Value& state) {
  // Built on the first call and reused by every later one. Because emplace keeps an entry that is
  // already there, a repeated name would leave its second script unreachable, so a new state needs
  // a name of its own.
  static const std::unordered_map<std::string_view, StateScript> byName = [] {
    std::unordered_map<std::string_view, StateScript> m;
    for (const StateEntry& e : kStates) m.emplace(e.name, e.script);
    return m;
  }();
  // A State that is not text is turned away before Text() is called on it, and the callers see it
  // just like an unknown name.
  if (!state.IsString()) return nullptr;
  auto found = byName.find(state.Text());
  return found == byName.end() ? nullptr : found->second;
}

}  // namespace enemy_object_local

bool IsGuardStateName(const Value& state) { return enemy_object_local::ScriptOfState(state) != nullptr; }

// The script is picked before it runs, so a state change made inside it does not start a second
// script in the same call. The script's own result is dropped; true means that one was found and
// run.
bool RunGuardState(const Value& state) {
  enemy_object_local::StateScript script = enemy_object_local::ScriptOfState(state);
  if (script == nullptr) return false;
  script(SourceLine::Here());
  return true;
}

GAME_EVENT(oEnemy, Create, 0) {
  // The inherited event goes first, so the values set below replace whatever it gave to the same
  // variables.
  event_inherited();
  Self(iv::PathBackup) = -4;
  Self(iv::IconPulseFraction) = 0;
  Self(iv::TimeForIconToDecay) = 3;
  Self(iv::SecondsUntilGlitchReady) = 0;
  Self(iv::AnnotationText) = "";
  Self(iv::InitialSecondsOfOxygen) = 15;
  Self(iv::SecondsOfOxygenLeft) = Self(iv::InitialSecondsOfOxygen);
  Self(iv::OriginalShip) = oNoone;
  Self(iv::OriginalOwner) = -1;
  Self(iv::SecondsUntilMeleeAttackReady) = 0;
  RandomiseSkinAndHead();
  Self(iv::Role) = 0;
  Self(iv::EmergencyShieldDuration) = 3;
  Self(iv::SecondsUntilEmergencyShieldTurnsOff) = -1;
  Self(iv::SecondsUntilEmergencyShieldTurnsOn) = -1;
  Self(iv::HasEquipment) = 0;
  Self(bv::depth) = Global(gv::ShipCrewDepth);
  Self(iv::DirectionToHunt) = -1;
  Self(iv::Witness) = 0;
  // Here -1 stands for no alarm running: ChooseLabel spells out its warning when this differs from
  // -1, so 0 would start the warning at once.
  Self(iv::SecondsSinceAlarmed) = -1;
  Self(iv::SecondsToSoundAlarm) = 1;
  Self(iv::SecondsDistracted) = -1;
  Self(iv::SecondsToBeDistracted) = 3;
  Self(iv::DistractionStateToRestore) = "";
  Self(iv::ShowAlarm) = 0;
  Self(iv::RespondingText) = "";
  Self(iv::ObjectiveText) = "";
  Self(iv::Dead) = 0;
  Self(iv::Conscious) = 1;
  Self(iv::Draw) = 1;
  Self(iv::FactionIndex) = NeutralFactionIndex();
  Self(iv::ObjectiveType) = "";
  Self(iv::ShownAssassinationHelpMessage) = 0;
  Self(iv::Value) = 0;
  Self(iv::Waiting) = 0;
  Self(iv::OriginalState) = "";
  // Also the mark for a post not yet recorded. The step compares it with -1 and then fills in all
  // four Original values together.
  Self(iv::OriginalFore) = -1;
  Self(iv::OriginalStarboard) = -1;
  Self(iv::OriginalImageAngle) = -1;
  Self(iv::LaserX) = Self(bv::x);
  Self(iv::LaserY) = Self(bv::y);
  // The draw comes first so that the tutorial test does not change the sequence of random numbers.
  Value lootDraw = random(1);
  // With random(1) spread evenly from 0 to 1, about one guard in twenty has loot: a draw of 0.03
  // gives it, 0.05 does not, and in the tutorial no draw does.
  Self(iv::HasLoot) = (lootDraw < 0.05 && !InTutorial()) ? 1 : 0;
  Self(iv::Animation) = "";
  // The text must be spelled exactly as in kStates, since RunGuardState runs nothing for a state
  // it cannot find.
  InitialiseStateMachine("Sentry");
  Self(iv::HeatSensorRange) = 130;
  // The range has to be set first. With 130 the scale is 260 / 509, about 0.51; it is worked out
  // once here, so changing HeatSensorRange later does not resize the sprite by itself.
  Self(iv::HeatSensorSpriteScale) = Self(iv::HeatSensorRange) * 2 / 509;
  Self(iv::HeatSensorOn) = 0;
  Self(iv::SentryAtTerminal) = 0;
  Self(iv::Laser) = 0;
  Self(iv::SecondsUntilErrandCheck) = random(15);
  Self(iv::MyErrandObject) = oNoone;
  Self(iv::CurrentModule) = oNoone;
  Self(iv::PreviousModule) = oNoone;
  Self(iv::Segment) = -1;
  Self(iv::ShowMission) = oNoone;
  Self(iv::BloodScale) = 0;
  Self(iv::BloodAngle) = 0;
  Self(iv::BloodSplatter) = oNoone;
  Self(iv::FieldOfView) = 145;
  Self(iv::WalkingSpeed) = 90;
  Self(iv::RunningSpeed) = 180;
  Self(iv::Security) = 0;
  Self(iv::SectorSecurity) = 0;
  Self(iv::InterestPointCount) = 0;
  Self(iv::CurrentInterestPoint) = 0;
  Value surname = RandomSurname();
  // The surname is joined on when it is text; otherwise the name is just the prefix with its
  // trailing space.
  Self(iv::Name) = surname.IsString() ? Value("Guard ") + surname : Value("Guard ");
  InitialiseInventory();
  InitialiseGunOwnerShip();
  CreateUseHandle("Guard", "", "", 0, 50, sCursorDefault);
  Self(iv::Dead) = 0;
  Self(iv::LastKnownPlayerFore) = -1;
  Self(iv::LastKnownPlayerStarboard) = -1;
  Self(iv::DecelerationDistance) = 1;
  Self(iv::LastModule) = oNoone;
  Self(iv::VisionRange) = 500;
  Self(iv::FireRate) = 0.5;
  Self(iv::SecondsUntilFire) = 0;
  Self(iv::FiredGun) = 0;
  Self(iv::ReactionTime) = 0.5;
  Self(iv::AlertReactionTime) = 0.25;
  // Starts at the full reaction time. ChooseLabel wants a value strictly below ReactionTime, so a
  // new guard shows no reaction sign until this begins to count down.
  Self(iv::SecondsUntilReaction) = Self(iv::ReactionTime);
  Self(iv::TurnSpeed) = 2;
  Self(iv::Waiting) = 0;
  Self(iv::PanicDelayTurn) = 0;
  InitializeStepCounter();
  Self(iv::MyImageAngle) = choose(0, 90, 180, 270);
  // Copied from the random facing just chosen, so that the facing and the wanted facing agree at
  // the start.
  Self(iv::DesiredImageAngle) = Self(iv::MyImageAngle);
  // TeleportEffect divides by this, so it must not be zero. The remaining time below starts at -1,
  // which fails the > 0 tests and so means no effect is running.
  Self(iv::TeleportEffectTime) = 1.5;
  Self(iv::TeleportEffectTimeRemaining) = -1;
  Self(iv::TeleportEffectDirection) = 0;
  Self(iv::TeleportEffectDistance) = 0;
  Self(iv::SwappedTimer) = -1;
  Self(iv::CullCounter) = 0;
  return {};
}

GAME_EVENT(oEnemy, Destroy, 0) {
  event_inherited();
  DebugLog("Enemy destroyed", "Controlling");
  EndRoute();
  // Pairs with the CreateUseHandle call in Create.
  DestroyUseHandle();
  return {};
}

GAME_EVENT(oEnemy, Step, 0) {
  if (HasParent(SelfId())) {
    // Waits for a parent because the kit is read from the parent's GuardKit. GiveGuardEquipment
    // sets HasEquipment at its end, which stops this from running again on the next step.
    if (Self(iv::HasEquipment) == 0) GiveGuardEquipment(SelfId());
    CheckForForcefieldsIfMoving();
    // The first step aboard records the post and the state about to run.
    if (Self(iv::OriginalFore) == -1) {
      Self(iv::OriginalFore) = Self(iv::Fore);
      Self(iv::OriginalStarboard) = Self(iv::Starboard);
      Self(iv::OriginalImageAngle) = Self(iv::MyImageAngle);
      Self(iv::OriginalState) = Self(iv::NewState);
    }
    // A carried guard keeps the depth its carrier gives it, and a body the corpse depth it took
    // when it went down.
    if (Self(iv::State) != "Carried" && Self(iv::State) != "Down") Self(bv::depth) = Global(gv::ShipCrewDepth);
  } else {
    // Without a parent the floating depth applies in every state, Carried and Down included.
    Self(bv::depth) = Global(gv::FloatingObjectsDepth);
  }
  EnemyCanSeePlayer();
  // The result is ignored on purpose of flow: with an unknown state the rest of the step still
  // runs.
  RunGuardState(Self(iv::State));
  UpdateState();
  // Signals are cleared after UpdateState. Clearing them earlier would drop those raised by the
  // state script before UpdateState had a chance to see them.
  ResetStateMachineSignals();
  ResetDamageSignal();
  if (!ObjectIsDeactivated(SelfId())) UpdateUseHandle();
  if (On(oMenu, iv::Mode) == "Inventory") UpdateEnemyCursorTip();
  // A guard on screen with the view height below 3000 is animated on every step; others take the
  // slower branch, about ten times a second, which saves work where it is hardly seen.
  if (Value(Self(bv::view_hview)[0]) < 3000 && IsOnScreenWithRadius(SelfId())) {
    AnimateEnemy();
  } else if (RealSecondsHavePassedWithOffset(0.1, SelfId())) {
    AnimateEnemy();
  }
  EnemyCheckObjectiveDelivered();
  // This countdown uses real seconds, while SwappedTimer below uses game seconds, so the two part
  // ways when game time runs at another pace. Either may end slightly below zero, which the > 0
  // tests read as finished.
  if (Self(iv::TeleportEffectTimeRemaining) > 0) Self(iv::TeleportEffectTimeRemaining) -= RealSecondsPassed();
  if (RealSecondsHavePassedWithOffset(0.25, SelfId()) && Self(iv::State) == "Down") EnemyCulling();
  if (Self(iv::SwappedTimer) > 0) Self(iv::SwappedTimer) -= GameSecondsPassed();
  return {};
}

}  // namespace game
