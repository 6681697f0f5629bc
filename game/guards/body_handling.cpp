// Getting rid of the knocked-out player: the guard that claimed the body runs to it, carries it to
// the nearest airlock it can reach (opening the inner door on the way), puts it down in the
// chamber, walks back toward its post and, once clear of the inner door, cycles the airlock, which
// throws the body out into space. Each state runs its entering block (only aboard), its checks
// (the first request of a step wins) and its staying block while no change is pending.
// The airlock is cycled once the guard is 70 pixels clear of the inner door; a carrier that leaves
// for anything but putting the body down gives up its claim.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace body_handling_local {

// The guard stands this far back from an airlock that has no inner door.
constexpr double kBackFromDoorlessAirlock = 32;
// Within this much on both ship axes of the airlock the closed inner door is opened.
constexpr double kOpenInnerDoorWithin = 64;
// The body is in the guard's arms while it is no farther than this.
constexpr double kArmsReach = 32;
// The guard flushes once it is this far from the open inner door, and rushes into the airlock's
// module instead of walking back when its post is this close.
constexpr double kClearOfInnerDoor = 70;

// The interrupts every body-handling state tests first, in their order.
void InterruptChecks() {
  EnemyHandleDamageSignal();
  if (Self(iv::StaggerSignal)) ChangeStateTo("Stagger");
  if (Self(iv::PanicSignal)) ChangeStateTo("Panicking");
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
}

void TeleportedCheck() {
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
}

bool Arrived() { return floor(Self(iv::Arrived)) > 0; }

// The airlock's inner door, when the airlock and its door are both there and the door is open.
bool InnerDoorOpen(const Value& airlock) {
  if (!Exists(airlock)) return false;
  Value inner = On(airlock, iv::InnerDoor);
  return Exists(inner) && Truth(On(inner, iv::Open));
}

void FlushInPracticeModeRestarts() {
  if (PlayerInPracticeMode()) On(Global(gv::Player), iv::RestartPracticeModeSignal) = 1;
}

void HeadForTheAirlock() {
  Self(iv::DestinationAirlock) = NearestAirlock(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent));
  Self(iv::Arrived) = 0;
  Value airlock = Self(iv::DestinationAirlock);
  if (Exists(airlock)) {
    Value inner = On(airlock, iv::InnerDoor);
    if (Exists(inner)) {
      SetPathToShipwisePoint(On(inner, iv::Fore), On(inner, iv::Starboard));
    } else {
      Value facing = On(airlock, iv::MyImageAngle);
      SetPathToShipwisePoint(On(airlock, iv::Fore) - lengthdir_x(kBackFromDoorlessAirlock, facing),
                             On(airlock, iv::Starboard) - lengthdir_y(kBackFromDoorlessAirlock, facing));
    }
  }
  Self(iv::Speed) = Self(iv::WalkingSpeed);
  Self(iv::Animation) = "Carrying";
  Value player = Global(gv::Player);
  On(player, iv::Carried) = 1;
  On(player, iv::MySaviour) = SelfId();
  AutoOpenDoors();
  ResetRecognizingPlayer();
}

// With both doors the body goes midway between the airlock and its outer door, inside the
// chamber; otherwise on the airlock itself, where a forcefield may take it at once.
void PutTheBodyDown(const Value& airlock) {
  Value player = Global(gv::Player);
  Value inner = On(airlock, iv::InnerDoor), outer = On(airlock, iv::OuterDoor);
  if (Exists(inner) && Exists(outer)) {
    On(player, iv::Fore) = Average(On(airlock, iv::Fore), On(outer, iv::Fore));
    On(player, iv::Starboard) = Average(On(airlock, iv::Starboard), On(outer, iv::Starboard));
  } else {
    On(player, iv::Fore) = On(airlock, iv::Fore);
    On(player, iv::Starboard) = On(airlock, iv::Starboard);
    for (With w(player); w.Next();) EjectIfTouchingForcefield();
  }
  ProgressTip(On(oTips, iv::CarriedTipIndex), 100);
  ChangeStateTo("Leaving Body");
}

void Carry() {
  Value airlock = Self(iv::DestinationAirlock);
  Value player = Global(gv::Player);
  ResetAvoidanceVector();
  On(Self(iv::Parent), iv::ContentsMustStayActive) = 1;
  On(player, iv::MySaviour) = SelfId();
  EnemyMoveTowardsDestination();
  KeepAllDoorsOnMyShipOpen();
  Value inner = On(airlock, iv::InnerDoor);
  if (Exists(inner) && !Truth(On(inner, iv::Open)) &&
      Difference(Self(iv::Fore), On(airlock, iv::Fore)) < kOpenInnerDoorWithin &&
      Difference(Self(iv::Starboard), On(airlock, iv::Starboard)) < kOpenInnerDoorWithin)
    On(airlock, iv::Activate) = 1;
  AutoOpenDoors();
  if (Arrived()) PutTheBodyDown(airlock);
  Value d = point_distance(Self(iv::Fore), Self(iv::Starboard), On(player, iv::Fore), On(player, iv::Starboard));
  DebugLog(d, "CarriedDistance");
  if (d > kArmsReach) {
    DebugLog("DistanceToPlayer > 32", "CarriedDistance");
    ChangeStateTo("Panicking");
  }
}

// Back to the post, unless the post is gone or so close that the guard would still be in the
// doorway: then anywhere free in the airlock's module.
void WalkAway() {
  Self(iv::Speed) = Self(iv::WalkingSpeed);
  Self(iv::Animation) = "Walking";
  Value airlock = Self(iv::DestinationAirlock);
  if (Exists(airlock) &&
      (!ThereIsAModuleAt(Self(iv::OriginalFore), Self(iv::OriginalStarboard), Self(iv::Parent)) ||
       point_distance(Self(iv::Fore), Self(iv::Starboard), Self(iv::OriginalFore), Self(iv::OriginalStarboard)) <=
           kClearOfInnerDoor)) {
    Value module = On(airlock, iv::MyModule);
    RushToEmptyPositionInModule(On(module, iv::Fore), On(module, iv::Starboard), Self(iv::Parent));
  } else {
    SetPathToShipwisePoint(Self(iv::OriginalFore), Self(iv::OriginalStarboard));
  }
  ResetAvoidanceVector();
  ResetRecognizingPlayer();
  EnemyBecomeWitness();
  DebugLog("Enemy Starting Leaving Body, path:", path_exists(Self(iv::MyPath)), "EnemyEjectBug");
}

void Leave() {
  FindPersonsToAvoid();
  EnemyMoveTowardsDestination();
  AutoOpenDoors();
  Value airlock = Self(iv::DestinationAirlock);
  if (InnerDoorOpen(airlock)) {
    Value inner = On(airlock, iv::InnerDoor);
    if (point_distance(Self(bv::x), Self(bv::y), On(inner, bv::x), On(inner, bv::y)) >= kClearOfInnerDoor) {
      DebugLog("Enemy Flushes Player", "EnemyEjectBug");
      On(airlock, iv::Activate) = 1;
      ChangeStateTo("Patrolling");
      FlushInPracticeModeRestarts();
    }
  }
  if (Arrived()) {
    if (InnerDoorOpen(airlock)) {
      On(airlock, iv::Activate) = 1;
      FlushInPracticeModeRestarts();
    }
    ChangeStateTo("Patrolling");
  }
}

}  // namespace body_handling_local

GAME_SCRIPT(EnemyStateFetchingBody) {
  using namespace body_handling_local;
  if (EnteringState() && HasParent(SelfId())) {
    Self(iv::Speed) = Self(iv::RunningSpeed);
    Self(iv::Animation) = "Running";
    Self(iv::OriginalFore) = Self(iv::Fore);
    Self(iv::OriginalStarboard) = Self(iv::Starboard);
    Self(iv::OriginalState) = Self(iv::PreviousState);
    PathToPlayersBody(1);
    ResetRecognizingPlayer();
    EnemyBecomeWitness();
  }
  InterruptChecks();
  IfSeeingPlayerChangeToConfrontingOrChasing();
  if (NoPathToPlayer()) ChangeStateTo("Patrolling");
  if (PlayerExists() && On(Global(gv::Player), iv::State) != "Unconscious") ChangeStateTo("Patrolling");
  if (ArrivedAtPlayersBody()) ChangeStateTo("Carrying Body");
  TeleportedCheck();
  if (StayingInThisState()) {
    PathToPlayersBody();
    CanTriggerAlarm();
    // A guard still sounding the alarm stands where it is.
    if (EnemyFinishedSoundingAlarm()) {
      ResetAvoidanceVector();
      EnemyMoveTowardsDestination();
    } else {
      AvoidOtherPersons();
    }
    AutoOpenDoors();
  }
  return {};
}

// The player's existence is left to the check before it.
GAME_SCRIPT(ArrivedAtPlayersBody) {
  using namespace body_handling_local;
  return StayingInThisState() && !Truth(path_exists(Self(iv::MyPath))) && floor(Self(iv::Arrived)) > 0 &&
         On(Global(gv::Player), iv::State) == "Unconscious";
}

GAME_SCRIPT(EnemyStateCarryingBody) {
  using namespace body_handling_local;
  if (EnteringState() && HasParent(SelfId())) HeadForTheAirlock();
  InterruptChecks();
  if (!PlayerExists()) ChangeStateTo("Patrolling");
  if (EnemyCantReachAirlock()) ChangeStateTo("Patrolling");
  TeleportedCheck();
  if (StayingInThisState()) Carry();
  // The claim goes with the body, except to the state that puts it in the airlock.
  if (ExitingState() && PlayerExists() && Self(iv::NewState) != "Leaving Body" &&
      On(Global(gv::Player), iv::MySaviour) == SelfId())
    On(Global(gv::Player), iv::MySaviour) = oNoone;
  return {};
}

// Planning failed (no path and not arrived), or there is no airlock to go to.
GAME_SCRIPT(EnemyCantReachAirlock) {
  using namespace body_handling_local;
  if (!StayingInThisState()) return 0;
  return (!Truth(path_exists(Self(iv::MyPath))) && Self(iv::Arrived) == 0) || !Exists(Self(iv::DestinationAirlock));
}

GAME_SCRIPT(EnemyStateLeavingBody) {
  using namespace body_handling_local;
  if (EnteringState() && HasParent(SelfId())) WalkAway();
  InterruptChecks();
  IfSeeingPlayerChangeToConfrontingOrChasing();
  TeleportedCheck();
  if (StayingInThisState()) Leave();
  return {};
}

}  // namespace game
