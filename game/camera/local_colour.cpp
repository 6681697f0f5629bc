// The space around the player takes the colour of the galaxy sector the camera is in: the local
// colour chases the sector's colour from the galaxy's colour grid, restarting a four-second blend
// from where it is every half second, and the backdrop layers take it as their blend colour.
#include "game/camera/camera.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// Sectors outside the grid take the colour of the nearest edge sector.
GAME_SCRIPT(GetLocalColourOfSector) {
  Value x = floor(clamp(Arg(0), 0, On(oGalaxy, iv::MaxColourSectorX)));
  Value y = floor(clamp(Arg(1), 0, On(oGalaxy, iv::MaxColourSectorY)));
  return On(oGalaxy, iv::ColourGrid)(x, y);
}

// As oCamera, once per step. The first colour is taken at once, without a blend from black.
GAME_SCRIPT(SetLocalColour) {
  if (!Self(iv::LocalColourHasEverBeenSet)) {
    Self(iv::LocalColour) = GetLocalColourOfSector(Self(iv::SectorX), Self(iv::SectorY));
    Self(iv::OldLocalColour) = Self(iv::LocalColour);
    Self(iv::TargetLocalColour) = Self(iv::LocalColour);
    Self(iv::LocalColourHasEverBeenSet) = 1;
  }
  if (Self(iv::SecondsSinceColourChange) > 0.5) {
    Self(iv::OldLocalColour) = Self(iv::LocalColour);
    Self(iv::TargetLocalColour) = GetLocalColourOfSector(Self(iv::SectorX), Self(iv::SectorY));
    Self(iv::SecondsSinceColourChange) = 0;
    DebugLog(colour_get_value(Self(iv::LocalColour)), "LocalColour");
  }
  if (Self(iv::SecondsSinceColourChange) <= 4)
    Self(iv::LocalColour) =
        merge_colour(Self(iv::OldLocalColour), Self(iv::TargetLocalColour), Self(iv::SecondsSinceColourChange) / 4);
  else
    Self(iv::LocalColour) = Self(iv::TargetLocalColour);
  Self(iv::VapourColour) = Self(iv::LocalColour);
  Self(iv::SecondsSinceColourChange) += RealSecondsPassed();
  return {};
}

GAME_SCRIPT(ColourOfNearestBlob) {
  Value blob = NearestInstance(Self(bv::x), Self(bv::y), oBlob, oNoone);
  Value colour = 0;
  if (Exists(blob)) {
    DebugLog("Found blob", "ColourOfNearestBlob");
    colour = On(blob, bv::image_blend);
  }
  DebugLog(string(colour_get_hue(colour)) + "," + string(colour_get_saturation(colour)) + "," +
               string(colour_get_value(colour)),
           "ColourOfNearestBlob");
  return colour;
}

}  // namespace game
