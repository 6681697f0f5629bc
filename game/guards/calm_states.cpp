// The guard's calm states and its restless one: standing sentry at a post (with errands to the
// terminals of its segment), standing static, idling round points of interest, patrolling from
// module to module, running an errand, and panicking. Each state script runs its entering block,
// its own sequence of checks (the first request of a step wins, so the order is the priority), then
// its staying block only while no check has asked for another state.
// A terminal outside every module is never chosen for an errand.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace calm_states_local {

// Damage first, then the interrupts and the sight of the player. A state that ignores the panic
// signal leaves it to be cleared at the end of the step.
void LeadingChecks(bool panicSignal) {
  EnemyHandleDamageSignal();
  // Since the first request wins, the order here ranks the interrupts: a guard with both the
  // stagger and the panic signal set goes to Stagger, and sight of the player counts only when
  // none of the lines above asked for a change.
  if (Self(iv::StaggerSignal)) ChangeStateTo("Stagger");
  if (panicSignal && Self(iv::PanicSignal)) ChangeStateTo("Panicking");
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  IfSeeingPlayerChangeToConfrontingOrChasing();
}

// Both tests ask for the same state, so the flag does not change the outcome. It only decides
// whether SeeingPlayersBody runs before or after the signal is read.
void BodyChecks(bool signalFirst) {
  if (signalFirst) {
    if (Self(iv::FetchingBodySignal)) ChangeStateTo("Fetching Body");
    if (SeeingPlayersBody()) ChangeStateTo("Fetching Body");
  } else {
    if (SeeingPlayersBody()) ChangeStateTo("Fetching Body");
    if (Self(iv::FetchingBodySignal)) ChangeStateTo("Fetching Body");
  }
}

// Every state here that uses this check runs it before DistractionChecks, so a guard called to a
// loud noise and a quiet one in the same step responds to the loud one.
void RespondingCheck() {
  if (Self(iv::RespondingSignal)) ChangeStateTo("Responding");
}

void DistractionChecks() {
  // Runs before the signal is read, so a distraction signal raised by the search is acted on in
  // this same step.
  CheckForNearbyDistractingItems();
  if (Self(iv::DistractionSignal)) ChangeStateTo("Distracted");
}

void ControllingCheck() {
  if (ControllingExists()) ChangeStateTo("Controlling");
}

void TeleportedCheck() {
  // Comes last in the states that use it, so any other request made in the step outranks it.
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
}

// The thirteen checks of a sentry, in their canonical order.
void SentryChecks() {
  LeadingChecks(true);
  BodyChecks(false);
  RespondingCheck();
  DistractionChecks();
  ControllingCheck();
  TeleportedCheck();
}

bool HasPath() { return Truth(path_exists(Self(iv::MyPath))); }

// Tries the listed modules once round from a random start, stopping at the first that gives a path
// to a free spot in it.
bool TryModules() {
  Value count = Count(Self(iv::SearchModulesCount));
  Value s = RandomIntRangeClamp(0, count - 1);
  // Each module is tried at most once, wrapping past the end: with 3 modules and a start of 2 the
  // order is 2, 0, 1. An empty list skips the loop and gives false.
  for (Value tried = 0; tried < count; tried += 1) {
    Value module = Self(iv::SearchModules)[s];
    if (RushToEmptyPositionInModule(On(module, iv::Fore), On(module, iv::Starboard), Self(iv::Parent))) return true;
    s = Mod(s + 1, count);
  }
  return false;
}

bool PickModule() {
  // The list is rebuilt from where the guard is now before any module is tried. False means that
  // no listed module gave a path, which the staying block of Patrolling turns into Panicking.
  FindModulesToRoam();
  return TryModules();
}

// No second errand in a segment while one is under way; a terminal sentry only goes to a terminal
// nobody stands at. A terminal or a guard outside every module has no segment to compare, so that
// terminal is not chosen.
void ErrandCheck() {
  // Looks for a terminal to visit in three steps: give up if the segment already has an errand
  // under way, gather the terminals that qualify, then pick one of them at random. With none found
  // the guard simply stays a sentry.
  Value ship = Self(iv::Parent);
  Value guards = Count(On(ship, iv::GuardCount));
  for (Value i = 0; i < guards; i += 1) {
    Value g = On(ship, iv::Guards)[i];
    if (Exists(g) && On(g, iv::State) == "Errand" && On(g, iv::Segment) == Self(iv::Segment)) return;
  }
  Value myModule = ModuleAt(Self(iv::Fore), Self(iv::Starboard), ship);
  Value n = 0;
  Value contents = Count(On(ship, iv::ContentsCount));
  for (Value i = 0; i < contents; i += 1) {
    Value t = On(ship, iv::Contents)[i];
    if (!Exists(t) || On(t, bv::object_index) != oTerminal) continue;
    Value tx = On(t, bv::x), ty = On(t, bv::y);
    Value d = point_distance(Self(bv::x), Self(bv::y), tx, ty);
    // Both limits are inclusive: a terminal at exactly 64 or 1536 pixels still qualifies. The
    // lower one rules out the terminal a sentry is already standing at.
    if (d > 1536 || d < 64) continue;
    Value theirModule = ModuleAt(On(t, iv::Fore), On(t, iv::Starboard), ship);
    if (theirModule == oNoone || myModule == oNoone) continue;
    if (On(theirModule, iv::Segment) != On(myModule, iv::Segment)) continue;
    // Only a terminal sentry takes over the terminal as its post, so only it needs the place to be
    // free. Other sentries just pay a visit and may share it.
    if (Self(iv::SentryAtTerminal).Int() > 0) {
      bool occupied = false;
      Value list = ds_list_create();
      GetContentsInNearbyModules(On(t, iv::Fore), On(t, iv::Starboard), 64, ship, list);
      Value size = ds_list_size(list);
      for (Value k = 0; k < size; k += 1) {
        Value person = ds_list_find_value(list, k);
        if (point_distance(On(person, bv::x), On(person, bv::y), tx, ty) <= 64) {
          occupied = true;
          // Leaves only the inner loop, so the list below is still destroyed whether or not
          // somebody was found.
          break;
        }
      }
      ds_list_destroy(list);
      if (occupied) continue;
    }
    // The array is reused between checks and not cleared. Entries from n upward may be left from
    // an earlier check, so the pick below must stay within 0 to n - 1.
    Self(iv::ErrandObjects)[n] = t;
    n += 1;
  }
  if (n > 0) {
    Self(iv::MyErrandObject) = Self(iv::ErrandObjects)[RandomIntRangeClamp(0, n - 1)];
    ChangeStateTo("Errand");
  }
}

}  // namespace calm_states_local

using namespace calm_states_local;

GAME_SCRIPT(EnemyStateSentry) {
  if (EnteringState()) {
    Self(iv::Speed) = Self(iv::WalkingSpeed);
    Self(iv::Animation) = "Walking";
    DebugLog("Guard", SelfId(), "entered Sentry state", "ClusterTimings");
    EndRoute();
    ResetAvoidanceVector();
  }
  SentryChecks();
  // The guard either walks a path it already has or stands at its post. A path set while standing,
  // by the post check below, is followed from the next step on.
  if (StayingInThisState()) {
    UpdateRecognizingPlayer();
    ReactToBodies();
    FindPersonsToAvoid();
    if (HasPath()) {
      // While it walks, the post check and the errand timer wait.
      Self(iv::Animation) = "Walking";
      EnemyMoveTowardsDestination();
      AutoOpenDoors();
    } else {
      Self(iv::Animation) = Self(iv::SentryAtTerminal) ? "Terminal" : "Walking";
      AvoidOtherPersons();
      // The post's own angle is put back on every standing step. To make a sentry face another way
      // for good, OriginalImageAngle has to change, as the errand state does for a terminal
      // sentry; DesiredImageAngle alone would be overwritten here.
      Self(iv::DesiredImageAngle) = Self(iv::OriginalImageAngle);
      EnemyTurnTowardsDesiredAngle();
      if (RealSecondsHavePassedWithOffset(0.25, SelfId())) {
        // Squared distances are compared, so the limit is 32 pixels from the post: being 20 off on
        // one axis and 25 on the other gives 400 + 625 = 1025, just over 1024, and the guard walks
        // back. At exactly 32 it stays.
        Value off2 = sqr(Self(iv::Fore) - Self(iv::OriginalFore)) + sqr(Self(iv::Starboard) - Self(iv::OriginalStarboard));
        if (off2 > 32 * 32) SetPathToShipwisePoint(Self(iv::OriginalFore), Self(iv::OriginalStarboard));
      }
      if (Self(iv::SecondsUntilErrandCheck) > 0) {
        Self(iv::SecondsUntilErrandCheck) -= GameSecondsPassed();
      } else {
        // The timer is renewed before the check, so a check that finds no terminal waits a whole
        // new interval instead of searching the ship's contents again on the next step.
        Self(iv::SecondsUntilErrandCheck) = RandomErrandCheckInterval();
        ErrandCheck();
      }
    }
  }
  return {};
}

// Makes the same checks as a sentry, but its staying block neither follows a path nor sets one.
// There is no walk back to a post and no errand timer; the guard only avoids others and turns.
GAME_SCRIPT(EnemyStateStatic) {
  if (EnteringState()) {
    Self(iv::Speed) = Self(iv::WalkingSpeed);
    Self(iv::Animation) = "Walking";
    EndRoute();
    ResetAvoidanceVector();
  }
  SentryChecks();
  if (StayingInThisState()) {
    UpdateRecognizingPlayer();
    ReactToBodies();
    FindPersonsToAvoid();
    AvoidOtherPersons();
    EnemyTurnTowardsDesiredAngle();
  }
  return {};
}

GAME_SCRIPT(EnemyStateIdle) {
  if (EnteringState() && HasParent(SelfId())) {
    // Cleared before the first move, because the check further down sends a stuck guard to
    // Patrolling. A value left from an earlier stay would end this one at once.
    Self(iv::Stuck) = 0;
    MoveToNextPointOfInterest();
    // Zero means no wait: if there is no path to walk and more than one point, the first standing
    // step already moves on to the next point.
    Self(iv::SecondsUntilLeaving) = 0;
    Self(iv::Speed) = Self(iv::WalkingSpeed);
  }
  LeadingChecks(true);
  // Unlike in the other states, this runs among the checks and not in the staying block, so it
  // happens even in a step where a change has already been requested.
  ReactToBodies();
  BodyChecks(false);
  RespondingCheck();
  DistractionChecks();
  if (Self(iv::SentrySignal)) ChangeStateTo("Sentry");
  ControllingCheck();
  if (Self(iv::Stuck)) ChangeStateTo("Patrolling");
  TeleportedCheck();
  if (StayingInThisState()) {
    Value point = oNoone;
    if (Count(Self(iv::InterestPointCount)) > 0) point = Self(iv::InterestPoints)[Self(iv::CurrentInterestPoint)];
    UpdateRecognizingPlayer();
    if (HasPath()) {
      FindPersonsToAvoid();
      EnemyMoveTowardsDestination();
      // The point is claimed on approach, overwriting any earlier user. A guard waiting there sees
      // below that User is no longer itself and moves on, so the latest to come near gets the
      // place.
      if (Exists(point) && point_distance(Self(bv::x), Self(bv::y), On(point, bv::x), On(point, bv::y)) < 64)
        On(point, iv::User) = SelfId();
      if (Self(iv::Arrived).Int() > 0 && Exists(point)) {
        Self(iv::SecondsUntilLeaving) = random_range(3, 6);
        // The guard faces opposite to the point's own angle: 270 becomes 450, which wraps to 90.
        // Torso and legs are set along with it, so it snaps round without turning.
        Self(iv::MyImageAngle) = Mod(On(point, iv::MyImageAngle) + 180, 360);
        Self(iv::TorsoAngle) = Self(iv::MyImageAngle);
        Self(iv::LegAngle) = Self(iv::MyImageAngle);
      }
    } else if (Self(iv::InterestPointCount) > 1 && Exists(point)) {
      Self(iv::SecondsUntilLeaving) -= GameSecondsPassed();
      if (Self(iv::SecondsUntilLeaving) <= 0 || On(point, iv::User) != SelfId()) MoveToNextPointOfInterest();
    }
  }
  return {};
}

GAME_SCRIPT(EnemyStatePatrolling) {
  if (EnteringState() && HasParent(SelfId())) {
    EndRoute();
    Self(iv::Speed) = Self(iv::WalkingSpeed);
    Self(iv::Animation) = "Walking";
    AutoOpenDoors();
    UpdateEnemyCurrentModule();
    ResetAvoidanceVector();
    // A failure here is left to the staying block of the next step.
    PickModule();
  }
  LeadingChecks(false);
  BodyChecks(false);
  RespondingCheck();
  DistractionChecks();
  ControllingCheck();
  TeleportedCheck();
  if (StayingInThisState()) {
    UpdateRecognizingPlayer();
    UpdateLaserSight();
    // Keeps an alarm count that has already begun running while the guard walks; at -1 the call
    // does nothing. The sentry, static and idle scripts make no such call themselves.
    CanTriggerAlarm();
    FindPersonsToAvoid();
    if (HasPath()) {
      EnemyMoveTowardsDestination();
      AutoOpenDoors();
      // Walking into a module with one way on turns the walk that way at once.
      if (UpdateEnemyCurrentModule()) {
        FindModulesToRoam();
        DebugLog("Special Check in new room: ", "Searching");
        // With several ways on, the guard finishes its present walk and chooses afterwards. Only
        // the single choice replaces the path at once.
        if (Self(iv::SearchModulesCount) == 1) TryModules();
      }
    } else {
      AvoidOtherPersons();
      if (!PickModule()) ChangeStateTo("Panicking");
    }
  }
  return {};
}

GAME_SCRIPT(EnemyStateErrand) {
  if (EnteringState() && HasParent(SelfId())) {
    Value object = Self(iv::MyErrandObject);
    if (!Exists(object)) {
      // Asked for before any check runs, so this request wins the step. Without an object there is
      // nowhere to walk to and no return point is recorded.
      ChangeStateTo("Sentry");
    } else {
      // An errand broken off by a distraction is resumed, not restarted. The saved return point is
      // kept, since the guard now stands wherever the distraction led it, and ArrivedAtErrand
      // tells whether the way out or the way back is walked.
      if (Self(iv::DistractionStateToRestore) == "Errand") {
        Self(iv::DistractionStateToRestore) = "";
        if (Self(iv::ArrivedAtErrand))
          SetPathToShipwisePoint(Self(iv::ClusterReturnFore), Self(iv::ClusterReturnStarboard));
        else
          SetPathToShipwisePoint(On(object, iv::Fore), On(object, iv::Starboard));
      } else {
        SetPathToShipwisePoint(On(object, iv::Fore), On(object, iv::Starboard));
        Self(iv::ClusterReturnFore) = Self(iv::Fore);
        Self(iv::ClusterReturnStarboard) = Self(iv::Starboard);
        Self(iv::ClusterReturnImageAngle) = Self(iv::DesiredImageAngle);
        Self(iv::ArrivedAtErrand) = 0;
      }
      Self(iv::Speed) = Self(iv::WalkingSpeed);
      Self(iv::Animation) = "Walking";
      // -1 marks a stop whose length has not been chosen yet. The choice is made on arrival.
      Self(iv::ErrandTimeRemaining) = -1;
      ResetAvoidanceVector();
    }
  }
  LeadingChecks(true);
  BodyChecks(true);
  RespondingCheck();
  DistractionChecks();
  TeleportedCheck();
  if (StayingInThisState()) {
    UpdateRecognizingPlayer();
    UpdateLaserSight();
    CanTriggerAlarm();
    ReactToBodies();
    if (HasPath()) {
      FindPersonsToAvoid();
      EnemyMoveTowardsDestination();
      AutoOpenDoors();
      Self(iv::Animation) = "Walking";
      return {};
    }
    ResetAvoidanceVector();
    // A walk given up before its end (a door it may not pass) leaves the guard lost.
    if (!Self(iv::Arrived)) {
      ChangeStateTo("Panicking");
      return {};
    }
    // Only the distance tells that the guard is back, so a walk that ends within 32 pixels of the
    // return point closes the errand, whichever leg it was on.
    if (point_distance(Self(iv::Fore), Self(iv::Starboard), Self(iv::ClusterReturnFore),
                       Self(iv::ClusterReturnStarboard)) <= 32) {
      Self(iv::DesiredImageAngle) = Self(iv::ClusterReturnImageAngle);
      ChangeStateTo("Sentry");
      return {};
    }
    if (Self(iv::ErrandTimeRemaining) == -1) {
      Value object = Self(iv::MyErrandObject);
      if (!Exists(object) || !HasParent(object)) {
        Self(iv::ErrandTimeRemaining) = random_range(0.5, 1);
      } else if (point_distance(Self(bv::x), Self(bv::y), On(object, bv::x), On(object, bv::y)) > 32) {
        Self(iv::ErrandTimeRemaining) = random_range(0.5, 1);
      } else if (IsInstanceOf(object, oInventoryItems)) {
        DebugLog("Completed errand by picking up an object", "Distractions");
        AddToInventory(object, SelfId());
        Self(iv::ErrandTimeRemaining) = 0.5;
      } else if (On(object, bv::object_index) != oTerminal) {
        Self(iv::ErrandTimeRemaining) = random_range(3, 5);
      } else {
        Self(iv::DesiredImageAngle) = AsAngle(On(object, iv::MyImageAngle) + 180);
        if (Self(iv::SentryAtTerminal)) {
          // A terminal sentry takes the terminal over as its new post.
          Self(iv::OriginalFore) = On(object, iv::Fore);
          Self(iv::OriginalStarboard) = On(object, iv::Starboard);
          Self(iv::OriginalImageAngle) = Self(iv::DesiredImageAngle);
          // The time stays at -1 here, so the last branch below still plans the way back in this
          // step. Sentry calls EndRoute when entered, ahead of its own walking.
          ChangeStateTo("Sentry");
        } else {
          Self(iv::Animation) = "Terminal";
          Self(iv::ErrandTimeRemaining) = random_range(3, 5);
        }
      }
    }
    if (Self(iv::ErrandTimeRemaining) > 0) {
      EnemyTurnTowardsDesiredAngle();
      // Stopping at 0 keeps the count from ever landing on -1, which would read as a new arrival.
      // At 0 the next step takes the other branch and starts the way back.
      Self(iv::ErrandTimeRemaining) = max(0, Self(iv::ErrandTimeRemaining) - GameSecondsPassed());
    } else {
      SetPathToShipwisePoint(Self(iv::ClusterReturnFore), Self(iv::ClusterReturnStarboard));
      // Set on leaving the object, not on reaching it. A guard distracted during its pause
      // therefore goes to the object again when it resumes.
      Self(iv::ArrivedAtErrand) = 1;
    }
  }
  return {};
}

GAME_SCRIPT(EnemyStatePanicking) {
  if (EnteringState()) {
    Self(iv::Animation) = "Walking";
    // Zero makes the guard turn on its first staying step, unless PanicDelayTurn asks for one
    // delay of 1 to 1.5 seconds; that flag is used up here.
    Self(iv::SecondsUntilTurn) = 0;
    Self(iv::DesiredImageAngle) = Self(iv::MyImageAngle);
    Self(iv::TurnsUntilMove) = 0;
    EndRoute();
    ResetAvoidanceVector();
    if (Self(iv::PanicDelayTurn)) {
      Self(iv::SecondsUntilTurn) = random_range(1, 1.5);
      Self(iv::PanicDelayTurn) = 0;
    }
  }
  LeadingChecks(false);
  BodyChecks(false);
  RespondingCheck();
  DistractionChecks();
  ControllingCheck();
  // Takes the place of the usual teleport check, which would ask for the state the guard is
  // already in.
  IfTeleportedIntoSpaceChangeToFloating();
  if (StayingInThisState()) {
    UpdateRecognizingPlayer();
    if (Self(iv::SecondsUntilTurn) <= 0) {
      Value side = choose(1, -1);
      Self(iv::DesiredImageAngle) = Self(iv::MyImageAngle) + side * random_range(60, 180);
      Value probeFore = Self(iv::Fore) + lengthdir_x(32, Self(iv::DesiredImageAngle));
      Value probeStarboard = Self(iv::Starboard) + lengthdir_y(32, Self(iv::DesiredImageAngle));
      // The probe point is captured by reference, so each later call tests the direction the loop
      // has just set.
      auto clear = [&] {
        return Truth(ClearLineBetweenShipWisePointsWithStep(Self(iv::Fore), Self(iv::Starboard), probeFore,
                                                            probeStarboard, Self(iv::Parent), 4));
      };
      bool open = clear();
      // At most five directions are tried, all round the same side. From an angle of 0 with a
      // first turn of 70 they are 70, 130, 190, 250 and 310. If all are blocked, the guard still
      // turns to the last but does not walk.
      for (int extra = 0; extra < 4 && !open; ++extra) {
        Self(iv::DesiredImageAngle) += side * 60;
        probeFore = Self(iv::Fore) + lengthdir_x(32, Self(iv::DesiredImageAngle));
        probeStarboard = Self(iv::Starboard) + lengthdir_y(32, Self(iv::DesiredImageAngle));
        open = clear();
      }
      Self(iv::SecondsUntilTurn) = random_range(1, 1.5);
      Self(iv::TurnsUntilMove) -= 1;
      // After a walk the count is 3 to 5, so from 3 the third turn brings it to 0 and allows the
      // next walk. If that direction is blocked, the count goes on below 0 and the first open turn
      // is taken.
      if (Self(iv::TurnsUntilMove) <= 0 && open) {
        SetPathToShipwisePoint(probeFore, probeStarboard);
        Self(iv::TurnsUntilMove) = irandom_range(3, 5);
      }
    }
    CanTriggerAlarm();
    FindPersonsToAvoid();
    if (Self(iv::MyPath) == -4) {
      EnemyTurnTowardsDesiredAngle(1);
      // The turn timer runs only while the guard stands, so no new turn is chosen in the middle of
      // a walk.
      Self(iv::SecondsUntilTurn) -= GameSecondsPassed();
      AvoidOtherPersons();
    } else {
      AutoOpenDoors();
      EnemyMoveTowardsDestination();
    }
  }
  // Placed outside the staying block, which is skipped once a change is pending, so the hunting
  // direction is reset whichever state comes next.
  if (ExitingState()) Self(iv::DirectionToHunt) = -1;
  return {};
}

}  // namespace game
