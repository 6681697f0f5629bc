// Where a guard walks when it chases nobody: a free spot at or beside a point (the patrol step the
// game uses), the next of its points of interest, an exit of its module that does not lead back,
// or the neighbouring cell that needs the smallest turn.
// A guard with no points of interest is stuck.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The point itself when free, else the first free spot 48 pixels to starboard, port, fore or aft,
// tried in that order from a random one; the first free spot decides, reachable or not.
GAME_SCRIPT(RushToEmptyPositionInModule) {
  Value fore = Arg(0), starboard = Arg(1), ship = Arg(2);
  if (!CollisionAtShipwisePoint(fore, starboard, ship)) return RushToLocation(fore, starboard);
  Value count = Count(Global(gv::OffsetCount));
  Value i = irandom_range(0, count - 1);
  for (Value tried = 0; tried < count; tried += 1) {
    Value candidateFore = fore + Global(gv::OffsetArray)(i, 0);
    Value candidateStarboard = starboard + Global(gv::OffsetArray)(i, 1);
    if (!CollisionAtShipwisePoint(candidateFore, candidateStarboard, ship))
      return RushToLocation(candidateFore, candidateStarboard);
    i = Mod(i + 1, count);
  }
  return 0;
}

// No guard the game makes has points of interest, and the idle state asks for the next one on
// entry all the same: with none the guard is stuck, rather than dividing by a count of zero.
GAME_SCRIPT(MoveToNextPointOfInterest) {
  Value count = Count(Self(iv::InterestPointCount));
  if (!(count > 0)) {
    Self(iv::Stuck) = 1;
    return {};
  }
  Self(iv::CurrentInterestPoint) = Mod(Self(iv::CurrentInterestPoint) + 1, count);
  Value point = Self(iv::InterestPoints)[Self(iv::CurrentInterestPoint)];
  if (Exists(point)) {
    if (!SetPathToShipwisePoint(On(point, iv::Fore), On(point, iv::Starboard))) Self(iv::Stuck) = 1;
  } else {
    Self(iv::Stuck) = 1;
  }
  return {};
}

GAME_SCRIPT(AddInterestPointToGuard) {
  Value point = Arg(1);
  for (With w(Arg(0)); w.Next();) {
    Value count = Count(Self(iv::InterestPointCount));
    Self(iv::InterestPoints)[count] = point;
    Self(iv::InterestPointCount) = count + 1;
  }
  return {};
}

// A guard standing in no module and on no airlock has nothing to choose from: after the report
// it keeps its path and its last module.
GAME_SCRIPT(ChooseNewPatrolPoint) {
  Value parent = Self(iv::Parent);
  Value module = ModuleAt(Self(iv::Fore), Self(iv::Starboard), parent);
  if (!Exists(module)) {
    Value airlock = instance_position(Self(bv::x), Self(bv::y), oAirlock);
    if (Exists(airlock)) {
      module = On(airlock, iv::MyModule);
    } else {
      Crash("Guard is in no module or airlock");
      return {};
    }
  }
  Self(iv::ExitCount) = 0;
  Self(iv::BacktrackF) = -1;
  Self(iv::BacktrackS) = -1;
  Value reach = (On(parent, iv::ModuleWidthGrid) + 1) * On(parent, iv::HalfUnit);
  Value fore = On(module, iv::Fore), starboard = On(module, iv::Starboard);
  const struct {
    const char* word;
    int fore, starboard;
  } sides[4] = {{"Fore", 1, 0}, {"Port", 0, -1}, {"Aft", -1, 0}, {"Starboard", 0, 1}};
  for (const auto& side : sides)
    if (ClearPathToModuleInDirection(module, side.word))
      AddExitAt(fore + reach * side.fore, starboard + reach * side.starboard);
  DebugLog("Exits Found: " + string(Self(iv::ExitCount)), "A Star");
  if (Self(iv::ExitCount) > 0) {
    Value i = irandom(Self(iv::ExitCount) - 1);
    SetPathToShipwisePoint(Self(iv::ExitF)[i], Self(iv::ExitS)[i]);
  } else if (Self(iv::BacktrackF) > -1) {
    SetPathToShipwisePoint(Self(iv::BacktrackF), Self(iv::BacktrackS));
  }
  Self(iv::LastModule) = module;
  return {};
}

// The way back into the module last patrolled is kept apart, used only when there is no other.
GAME_SCRIPT(AddExitAt) {
  Value fore = Arg(0), starboard = Arg(1);
  Value module = ModuleAt(fore, starboard, Self(iv::Parent));
  if (!Exists(module)) return {};
  if (module == Self(iv::LastModule)) {
    Self(iv::BacktrackF) = fore;
    Self(iv::BacktrackS) = starboard;
    return {};
  }
  Self(iv::ExitF)[Self(iv::ExitCount)] = fore;
  Self(iv::ExitS)[Self(iv::ExitCount)] = starboard;
  Self(iv::ExitCount) += 1;
  return {};
}

// Each candidate plans a path of its own, so with none accepted the guard keeps the path of the
// last one that could be planned.
GAME_SCRIPT(ChooseNewPatrolPointInSector) {
  Value unit = On(Self(iv::Parent), iv::UnitSize);
  Self(iv::RoundedFore) = RoundToGridCenterpoints(Self(iv::Fore), unit);
  Self(iv::RoundedStarboard) = RoundToGridCenterpoints(Self(iv::Starboard), unit);
  Self(iv::BestFore) = Self(iv::RoundedFore);
  Self(iv::BestStarboard) = Self(iv::RoundedStarboard);
  Self(iv::BestDirectionDifference) = -1;
  Value fore = Self(iv::RoundedFore), starboard = Self(iv::RoundedStarboard);
  CheckDirectionToPatrolPoint(fore + unit, starboard);
  CheckDirectionToPatrolPoint(fore - unit, starboard);
  CheckDirectionToPatrolPoint(fore, starboard + unit);
  CheckDirectionToPatrolPoint(fore, starboard - unit);
  if (Self(iv::BestDirectionDifference) != -1) SetPathToShipwisePoint(Self(iv::BestFore), Self(iv::BestStarboard));
  return {};
}

// A shut door within a cell of the candidate on both axes, on whichever ship, rules it out; equal
// turns keep the candidate tried first.
GAME_SCRIPT(CheckDirectionToPatrolPoint) {
  Value fore = Arg(0), starboard = Arg(1);
  if (!SetPathToShipwisePoint(fore, starboard)) return {};
  bool nearShutDoor = false;
  for (With w(oDoor); w.Next();) {
    if (Self(iv::Open)) continue;
    Value unit = On(Self(iv::Parent), iv::UnitSize);
    if (Difference(Self(iv::Fore), fore) < unit && Difference(Self(iv::Starboard), starboard) < unit) nearShutDoor = true;
  }
  if (nearShutDoor) return {};
  Self(iv::ThisDirectionDifference) =
      abs(angle_difference(Self(iv::MyImageAngle), point_direction(Self(iv::Fore), Self(iv::Starboard), fore, starboard)));
  if (Self(iv::ThisDirectionDifference) < Self(iv::BestDirectionDifference) || Self(iv::BestDirectionDifference) == -1) {
    Self(iv::BestFore) = fore;
    Self(iv::BestStarboard) = starboard;
    Self(iv::BestDirectionDifference) = Self(iv::ThisDirectionDifference);
  }
  return {};
}

}  // namespace game
