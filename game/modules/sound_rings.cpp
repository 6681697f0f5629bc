// Rings that show the player a noise guards can hear: one oSound aboard the ship where the noise
// happened. An unimportant noise is not shown next to a ring already there.
#include "game/modules/modules.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// The crowding test compares squared distances: rings are few, but noises are many.
GAME_SCRIPT(VisualiseSoundInsideShip) {
  Value fore = Arg(0), starboard = Arg(1), radius = Arg(2), ship = Arg(3), important = Arg(4);
  if (!(important > 0.5)) {
    bool crowded = false;
    for (With w(oSound); w.Next();) {
      Value df = fore - Self(iv::Fore), ds = starboard - Self(iv::Starboard);
      Value d2 = df * df + ds * ds;
      Value reach = 0.8 * max(radius, Self(iv::Radius));
      if (d2 < reach * reach) crowded = true;
    }
    if (crowded) {
      DebugLog("Unimportant sound is nearby an important sound, not playing", "SoundViz");
      return {};
    }
  }
  Value x = GetX(Self(iv::Fore), Self(iv::Starboard), ship);
  Value y = GetY(Self(iv::Fore), Self(iv::Starboard), ship);
  Value ring = instance_create(x, y, oSound);
  for (With w(ring); w.Next();) {
    Self(iv::Radius) = radius;
    Self(iv::Parent) = ship;
    AddToParentsContents(SelfId());
    Self(iv::Fore) = fore;
    Self(iv::Starboard) = starboard;
  }
  DebugLog("Created Sound in ship at ", Self(iv::Fore), ", ", Self(iv::Starboard), "SoundViz");
  return {};
}

GAME_SCRIPT(VisualiseSound) {
  Value x = Arg(0), y = Arg(1), radius = Arg(2), ship = Arg(3);
  Value ring = instance_create(x, y, oSound);
  for (With w(ring); w.Next();) {
    Self(iv::Radius) = radius;
    Self(iv::Parent) = ship;
    AddToParentsContents(SelfId());
    Self(iv::Fore) = GetFore(x, y, ship);
    Self(iv::Starboard) = GetStarboard(x, y, ship);
  }
  DebugLog("Created Sound at ", Self(bv::x), ", ", Self(bv::y), "SoundViz");
  return {};
}

}  // namespace game
