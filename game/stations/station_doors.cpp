// The dock door of a station: a skeleton animation with two idle states and two movements between
// them. The station's step opens and closes it as the pod comes and goes, and the pod's docking
// waits for the movement to finish; the asteroid exterior draws it.
#include "game/stations/stations.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// A missing station or door: nothing moves.
GAME_SCRIPT(StationOpenDoor) {
  Value station = Arg(0);
  if (!Exists(station)) return {};
  for (With w(On(station, iv::MyDoor)); w.Next();) {
    if (Self(iv::CurrentAnimation) == "Idle_Closed" || Self(iv::CurrentAnimation) == "Close") {
      Self(iv::CurrentAnimation) = "Open";
      Self(iv::CurrentFrame) = 0;
      Self(iv::AnimationComplete) = false;
      PlaySound(aStationDoorOpen);
    }
  }
  return {};
}

GAME_SCRIPT(StationCloseDoor) {
  Value station = Arg(0);
  Value instantly = ArgCount() > 1 ? Arg(1) : Value(false);
  if (!Exists(station)) return {};
  for (With w(On(station, iv::MyDoor)); w.Next();) {
    if (instantly > 0.5) {
      Self(iv::CurrentAnimation) = "Idle_Closed";
      Self(iv::CurrentFrame) = 0;
      Self(iv::AnimationComplete) = true;
    } else if (Self(iv::CurrentAnimation) == "Idle_Open" || Self(iv::CurrentAnimation) == "Open") {
      Self(iv::CurrentAnimation) = "Close";
      Self(iv::CurrentFrame) = 0;
      Self(iv::AnimationComplete) = false;
      PlaySound(aStationDoorClose);
    }
  }
  return {};
}

// A missing station or door counts as finished, so that nobody waits on it.
GAME_SCRIPT(StationDoorAnimationComplete) {
  Value station = Arg(0);
  Value result = true;
  if (Exists(station))
    for (With w(On(station, iv::MyDoor)); w.Next();) result = Self(iv::AnimationComplete);
  return result;
}

GAME_EVENT(oStationDoor, Create, 0) {
  Self(iv::CurrentAnimation) = "Idle_Closed";
  Self(iv::CurrentFrame) = 0;
  Self(iv::AnimationComplete) = true;
  skeleton_skin_set("default");
  skeleton_animation_set(Self(iv::CurrentAnimation));
  return {};
}

GAME_EVENT(oStationDoor, Step, 0) {
  Value n = Self(bv::image_number);
  // The movement stops on its last frame; it never starts over.
  Self(iv::CurrentFrame) = ProgressAByBWithinC(Self(iv::CurrentFrame), Value(2) * Global(gv::TimeScale), n, false);
  if (Self(iv::CurrentFrame) == n - 1) {
    if (Self(iv::CurrentAnimation) == "Open") {
      Self(iv::CurrentAnimation) = "Idle_Open";
      Self(iv::AnimationComplete) = true;
    } else if (Self(iv::CurrentAnimation) == "Close") {
      Self(iv::CurrentAnimation) = "Idle_Closed";
      Self(iv::AnimationComplete) = true;
    }
  }
  if (skeleton_animation_get() != Self(iv::CurrentAnimation)) skeleton_animation_set(Self(iv::CurrentAnimation));
  return {};
}

// The asteroid exterior draws the door with the station's transform.
GAME_EVENT(oStationDoor, Draw, 0) { return {}; }

}  // namespace game
