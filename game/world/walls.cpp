// Walls aboard: the push of an object out of a wall to the nearest free spot, searched in growing
// square rings; the per-step check of items lying in walls; the bounce sound of a blocked move,
// louder the faster it was; the forcefield check of moving objects; and an old debugging view of
// the collision grid.
#include "game/world/world.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The eight spots of a ring, as multiples of its offset: straight along the axes first, then the
// diagonals.
static constexpr int kRingSpots[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

GAME_SCRIPT(MoveObjectOutOfWalls) {
  Value step = Arg(1), rings = Arg(2), onModules = Arg(3);
  for (With w(Arg(0)); w.Next();) {
    for (Value offset = step; offset <= step * rings; offset += step) {
      DebugLog("Trying to remove ", Self(iv::Name), " from wall with step: ", step, "WallBug");
      for (const auto& spot : kRingSpots) {
        Value fore = Self(iv::Fore) + offset * spot[0], starboard = Self(iv::Starboard) + offset * spot[1];
        if (MoveToSpotIfEmpty(fore, starboard, onModules)) return 1;
      }
    }
  }
  return 0;
}

GAME_SCRIPT(MoveItemOutOfWalls) {
  if (Self(iv::Carried) == 0 && Self(iv::ForSale) == 0 && HasParent(SelfId()) == 1 &&
      CollisionAtShipwisePoint(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent)) == 1) {
    Self(iv::ForeSpeed) = 0;
    Self(iv::StarboardSpeed) = 0;
    if (MoveObjectOutOfWalls(SelfId(), 4, 8, 0) == 0) {
      Self(iv::FramesFailedToRemoveFromWall) += 1;
      return {};
    }
  }
  Self(iv::FramesFailedToRemoveFromWall) = 0;
  return {};
}

// Full volume from 300 units per game second up, quieter below.
GAME_SCRIPT(PlayBounceSound) {
  Value sound = Arg(0);
  if (sound == oNoone) return {};
  Value voice = audio_play_sound(sound, 3, 0);
  Value volume = min(1, point_distance(0, 0, Self(iv::ForeSpeed), Self(iv::StarboardSpeed)) / 300);
  DebugLog(volume, "BounceVolume");
  audio_sound_gain(voice, volume, 0);
  return {};
}

// A moving object is tested every step, a resting one ten times a real second.
GAME_SCRIPT(CheckForForcefieldsIfMoving) {
  if (Self(iv::ForeSpeed) == 0 && Self(iv::StarboardSpeed) == 0 && RealSecondsHavePassedWithOffset(0.1, SelfId()) == 0)
    return {};
  EjectIfTouchingForcefield();
  return {};
}

// Colours of the old view: blocked or free, and whether the centre can be reached from there.
static constexpr int kBlockedUnreachable = 0;         // black
static constexpr int kBlockedReachable = 16711935;    // magenta
static constexpr int kFreeUnreachable = 65535;        // yellow
static constexpr int kFreeReachable = c_white;

GAME_SCRIPT(OldExpensiveCollisionVis) {
  if (keyboard_check_released(8) == 0) return {};
  Value parent = Self(iv::Parent);
  Value halfLength = On(parent, iv::ModuleLength) / 2, halfWidth = On(parent, iv::ModuleWidth) / 2;
  for (Value i = 0; i < On(parent, iv::ModuleLength); i += 1) {
    for (Value j = 0; j < On(parent, iv::ModuleWidth); j += 1) {
      Value blocked = CollisionAtShipwisePoint(i, j, parent);
      Value path = path_add();
      Value reachable = mp_grid_path(On(parent, iv::CollisionGrid), path, i, j, halfLength, halfWidth, 1);
      int colour = blocked ? (reachable ? kBlockedReachable : kBlockedUnreachable)
                           : (reachable ? kFreeReachable : kFreeUnreachable);
      Self(iv::CollisionColour)(i, j) = colour;
      DeletePath(path);
    }
  }
  return {};
}

}  // namespace game
