// Throwing things out through an airlock: the thing leaves its ship with the ship's velocity, a
// push along the airlock's way out and a slow random spin; the player's leaving is recorded and
// announced, an item marked for the stash goes there. Suction carries a thing along its path to
// a breach and out of the nearest airlock once it has arrived.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/items_scripts.h"

namespace game {

namespace ejection_local {

Value TextOr(const Value& name) { return name.IsString() ? name : Value(""); }

}  // namespace ejection_local

// Nothing happens to an instance that is gone or asleep. The flush is heard in full within 128
// units of the camera and not at all from 600 on.
GAME_SCRIPT(EjectContentsFromAirlock) {
  using namespace ejection_local;
  Value instance = Arg(0), airlock = Arg(1), speed = Arg(2), direction = Arg(3);
  for (With w(instance); w.Next();) {
    if (SelfId() == Global(gv::Player)) {
      EndManualZoom();
      Self(iv::Ejected) = 1;
      for (With ship(Self(iv::Parent)); ship.Next();) SetInteriorVisibilityTo(0);
      Self(iv::AirlockWeWereEjectedFrom) = airlock;
      Self(iv::ModuleWeJustLeft) = On(airlock, iv::MyModule);
      BlackBoxLog(TextOr(Self(iv::Name)) + " was ejected into space.");
      ShowControlGroup(On(oControls, iv::OnBoardInteractionGroup));
      ShowControlGroup(On(oControls, iv::UseGroup));
    }
    Self(iv::MyImageAngle) = Self(bv::image_angle);
    Value spinSign = choose(1, -1);
    Value spinRate = random_range(2, 4);
    Self(iv::Spin) = spinSign * spinRate;
    Value pushX = speed + random_range(0, 10);
    Self(iv::xSpeed) = On(Self(iv::Parent), iv::xSpeed) + lengthdir_x(pushX, direction);
    Value pushY = speed + random_range(0, 10);
    Self(iv::ySpeed) = On(Self(iv::Parent), iv::ySpeed) + lengthdir_y(pushY, direction);
    Value volume = FractionalProgress(
        point_distance(Self(bv::x), Self(bv::y), On(oCamera, bv::x), On(oCamera, bv::y)), 600, 128, 1);
    if (volume > 0) {
      Value voice = audio_play_sound(aAirlockFlush, 1, false);
      audio_sound_gain(voice, volume, 0);
    }
    RemoveFromParentsContents(SelfId());
    if (Truth(IsInventoryItem(SelfId())) && int64(Self(iv::StashOnExit)) > 0) {
      AddToStash(SelfId());
      ShowLog(TextOr(Self(iv::Name)) + " sent to stash.", Self(bv::x), Self(bv::y));
    }
  }
  return {};
}

// Suction ends with the path: a thing that arrived goes out of the nearest airlock, facing the
// airlock's way out in the world; one that did not is let go. With no airlock in the room it is
// let go as well.
GAME_SCRIPT(GetSucked) {
  if (!Truth(Self(iv::Sucking))) return {};
  Self(iv::MyImageAngle) =
      point_direction(Self(iv::PathFore), Self(iv::PathStarboard), Self(iv::Fore), Self(iv::Starboard));
  MoveTowardsDestination();
  bool eject = false;
  if (!Truth(path_exists(Self(iv::MyPath)))) {
    if (Truth(Self(iv::Arrived))) eject = true;
    else EndRoute();
    Self(iv::Sucking) = 0;
  }
  if (!eject) return {};
  Value airlock = instance_nearest(Self(bv::x), Self(bv::y), oAirlock);
  if (!Truth(instance_exists(airlock))) return {};
  EjectContentsFromAirlock(SelfId(), airlock, Self(iv::CurrentSpeed),
                           On(airlock, iv::MyImageAngle) + On(On(airlock, iv::Parent), iv::MyImageAngle));
  return {};
}

GAME_SCRIPT(SuckTowards) {
  Crash("SuckTowards is unused");
  return {};
}

}  // namespace game
