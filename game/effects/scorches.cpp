// Scorch marks: a blood splatter showing the scorch sprite, its marks laid out at once in a
// pattern (the spokes of an explosion, the streak of a teleport) and from then on aged, faded and
// drawn as splats are.
#include "game/effects/blood.h"
#include "game/effects/effects.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace scorches_local {

// Sets the sprite before any mark is added. The callers then append their marks inside a With on
// the returned splatter.
Value StartScorch(const Value& fore, const Value& starboard, const Value& parent) {
  Value id = CreateAtShipPoint(oBloodSplatter, fore, starboard, parent);
  On(id, bv::sprite_index) = sTeleporterScorch;
  return id;
}

}  // namespace scorches_local

GAME_SCRIPT(CreateExplosionScorch) {
  Value fore = Arg(0), starboard = Arg(1), parent = Arg(2);
  Value id = scorches_local::StartScorch(fore, starboard, parent);
  for (With w(id); w.Next();) {
    AppendSplat(fore, starboard, irandom_range(0, 3), 0.8, random_range(0, 359), 5, 0);
    // Seven spokes, 360 / 7 degrees apart. Each is turned by up to 20 degrees either way, so
    // neighbours stay at least 11 degrees apart.
    for (Value m = 0; m < 7; m += 1) {
      Value direction = 51.4285714285714 * m + random_range(-20, 20);
      // Marks lie 18 apart, out to 90 from the centre, and shrink outwards: the scale is 0.7 at t
      // = 1 and 0.3 at t = 5.
      for (Value t = 1; t <= 5; t += 1) {
        Value pointFore = fore + lengthdir_x(18 * t, direction);
        Value pointStarboard = starboard + lengthdir_y(18 * t, direction);
        Value scale = 0.8 - (t / 5) * 0.5;
        // Tested from the centre each time, so an obstacle stops the marks beyond it as well. A
        // blocked mark is skipped without ending the spoke, and draws no random numbers for its
        // splat.
        if (ClearLineBetweenShipWisePointsWithStep(fore, starboard, pointFore, pointStarboard, Self(iv::Parent), 5))
          AppendSplat(pointFore, pointStarboard, irandom_range(0, 3), scale, random_range(0, 359),
                      random_range(4, 5) - (t / 5) * 3, 0);
      }
    }
  }
  return id;
}

GAME_SCRIPT(CreateTeleporterScorch) {
  Value fore1 = Arg(0), starboard1 = Arg(1), fore2 = Arg(2), starboard2 = Arg(3), parent = Arg(4);
  // Runs from the second point to the first: the splatter sits at the second, and the streak heads
  // for the first.
  Value direction = point_direction(fore2, starboard2, fore1, starboard1);
  Value id = scorches_local::StartScorch(fore2, starboard2, parent);
  DebugLog("Creating teleporter scorch", "TeleporterEffects");
  const double size = 0.5;
  for (With w(id); w.Next();) {
    // Up to three loose marks within 10 of the first point on each axis. Only the spot itself is
    // tested, not the line to it.
    for (int n = 0; n < 3; ++n) {
      Value pointFore = fore1 + random_range(-10, 10);
      Value pointStarboard = starboard1 + random_range(-10, 10);
      if (!CollisionAtShipwisePoint(pointFore, pointStarboard, Self(iv::Parent)))
        AppendSplat(pointFore, pointStarboard, irandom_range(0, 3), random_range(0.6, 1) * size,
                    random_range(0, 359), random_range(1.5, 5), 0);
    }
    if (!CollisionAtShipwisePoint(fore2, starboard2, Self(iv::Parent)))
      AppendSplat(fore2, starboard2, irandom_range(0, 3), 0.8 * size, random_range(0, 359), 5, 0);
    // The streak has a fixed length of 60, five marks 12 apart, however far away the first point
    // is. Halved by size, the scale falls from 0.35 to 0.15.
    for (Value t = 1; t <= 5; t += 1) {
      Value pointFore = fore2 + lengthdir_x(12 * t, direction);
      Value pointStarboard = starboard2 + lengthdir_y(12 * t, direction);
      Value scale = (0.8 - (t / 5) * 0.5) * size;
      if (ClearLineBetweenShipWisePointsWithStep(fore2, starboard2, pointFore, pointStarboard, Self(iv::Parent), 5))
        AppendSplat(pointFore, pointStarboard, irandom_range(0, 3), scale, random_range(0, 359),
                    random_range(4, 5) - (t / 5) * 3, 0);
    }
  }
  return id;
}

}  // namespace game
