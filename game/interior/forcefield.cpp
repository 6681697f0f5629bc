// Forcefields seal a hull opening: a field grows into place over its first 0.3 game seconds and,
// for its first 0.5, throws every loose thing of its module straight at itself (people lose their
// route as well); after that it only stands there, and what touches it leaves through its airlock.
// A joiner is the post at each end of a field across a big room: it never moves.
#include "game/interior/interior.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace forcefield_local {

constexpr double kSuctionSpeed = 2000;

}  // namespace forcefield_local

GAME_EVENT(oForcefield, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::DoorClosedDepth);
  Self(iv::Suckable) = 0;
  Self(iv::SecondsToAppear) = 0.3;
  Self(iv::SecondsAlive) = 0;
  Self(bv::image_speed) = 60 / Self(bv::room_speed);
  Self(iv::FullScale) = 0.5;
  Self(iv::SecondsToSuck) = 0.5;
  return {};
}

GAME_EVENT(oForcefield, Step, 0) {
  bool ran = false;
  if (Self(iv::SecondsAlive) <= Self(iv::SecondsToAppear)) {
    ran = true;
    Value p = FractionalProgress(Self(iv::SecondsAlive), 0, Self(iv::SecondsToAppear), 1);
    Value e = min(SpeedRampsDownLinearly(p), 1);
    SetScale(e * Self(iv::FullScale));
  }
  if (Self(iv::SecondsAlive) <= Self(iv::SecondsToSuck) && Truth(HasParent(SelfId()))) {
    ran = true;
    DebugLog("Forcefield", SelfId(), "sucking", "NoPauseSuck");
    Value ship = Self(iv::Parent);
    Value module = Self(iv::MyModule);
    Value fore = Self(iv::Fore), starboard = Self(iv::Starboard);
    Value count = Count(On(ship, iv::ContentsCount));
    for (Value i = 0; i < count; i += 1) {
      Value thing = On(ship, iv::Contents)[i];
      if (!(On(thing, iv::Suckable) > 0.5)) continue;
      if (ModuleAt(On(thing, iv::Fore), On(thing, iv::Starboard), ship) != module) continue;
      Value d = point_direction(On(thing, iv::Fore), On(thing, iv::Starboard), fore, starboard);
      On(thing, iv::ForeSpeed) = lengthdir_x(forcefield_local::kSuctionSpeed, d);
      On(thing, iv::StarboardSpeed) = lengthdir_y(forcefield_local::kSuctionSpeed, d);
      if (Truth(IsEnemy(thing)) || thing == Global(gv::Player))
        for (With w(thing); w.Next();) EndRoute();
    }
  }
  if (ran) Self(iv::SecondsAlive) = Self(iv::SecondsAlive) + GameSecondsPassed();
  return {};
}

GAME_EVENT(oForcefield, Draw, 0) {
  draw_set_blend_mode(1);
  draw_self();
  draw_set_blend_mode(0);
  return {};
}

GAME_EVENT(oForcefieldJoiner, Create, 0) {
  event_inherited();
  SetScale(1);
  Self(bv::depth) = Global(gv::ForcefieldJoinerDepth);
  return {};
}

GAME_EVENT(oForcefieldJoiner, Step, 0) {
  Self(iv::ForeSpeed) = 0;
  Self(iv::StarboardSpeed) = 0;
  return {};
}

}  // namespace game
