// A new galaxy in one call on the galaxy controller: the colour pair (from the whitelist file or
// at random), one region per enemy faction on a spiral around the first, stations grown over the
// regions and thinned out, trade routes, the home station, the removal of dead-end stations while
// the galaxy has more than its minimum, strongholds and the colour map; and the small colour and
// sprite choices generation and the nebula objects share.
// The dead-end removal never cuts stations off from home.
#include "game/galaxy/galaxy.h"

#include "game/generated/liberation_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"

namespace game {

void ReadColourWhitelist() {
  Value file = file_text_open_read(Value(Self(bv::working_directory)) + "Galaxy Colours.txt");
  while (!file_text_eof(file)) {
    Value line = file_text_read_string(file);
    file_text_readln(file);
    Value key = Field(line);
    if (key == "ColourA") Self(iv::ColoursA)[Self(iv::ColourCount)] = ColourData(line);
    else if (key == "ColourB") Self(iv::ColoursB)[Self(iv::ColourCount)] = ColourData(line);
    else if (line == "Next") Self(iv::ColourCount) += 1;
  }
  file_text_close(file);
}

namespace galaxy_generation_local {

// Dead-end stations (one route, culled last by neither search) go while the galaxy has more
// stations than its minimum; a removed station's slot takes the list's last station. A dead end
// of its own faction's routes can still be the one station linking others to home: it stays.
void DestroyProngs() {
  Value excess = instance_number(oStation) - On(oGalaxy, iv::MinStations);
  bool again = true;
  Value passesLeft = 50;
  DebugLog("About to destroy prongs", "ProngDestroyer");
  while (again && passesLeft > 0 && excess > 0) {
    DebugLog("LoopsLeft", passesLeft, "ProngDestroyer");
    passesLeft -= 1;
    again = false;
    for (Value i = 0; i < Self(iv::StationCount) && excess > 0; i += 1) {
      Value s = Self(iv::Stations)[i];
      if (On(s, iv::CullingScore) > 0 && On(s, iv::ConnectionCount) == 1 && !CutsOffStations(s, Global(gv::HomeStation))) {
        DebugLog("Destroying a prong", "ProngDestroyer");
        DestroyTradeRouteBetween(s, On(s, iv::Connections)[0]);
        ActivateAndRemoveFromList(s);
        for (With w(s); w.Next();) DestroyInstance();
        again = true;
        excess -= 1;
      }
    }
  }
  DebugLog("Final Station count:", instance_number(oStation), "GalaxyGen");
}

}  // namespace galaxy_generation_local

GAME_SCRIPT(GenerateGalaxy) {
  using namespace galaxy_generation_local;
  Value filename = Arg(0);
  for (With galaxy(oGalaxy); galaxy.Next();) {
    // 1. Reset.
    Self(iv::GalaxyFilename) = filename;
    Value whitelist = Self(iv::WhitelistOption);
    Self(iv::Over) = 0;
    Self(iv::LiberationProgress) = 0;
    Self(iv::LiberationsAvailable) = 0;
    DestroyTheGalaxy();
    Self(iv::GalaxyRadius) = 0;
    Self(iv::ColourCount) = 0;

    // 2. The colour pair: every closed pair of the whitelist equally likely, else two random colours.
    if (file_exists(Value(Self(bv::working_directory)) + "Galaxy Colours.txt") && Value(whitelist.Real() < 0 ? -floor(-whitelist) : floor(whitelist)) >= 1)
      ReadColourWhitelist();
    if (Self(iv::ColourCount) > 0) {
      Value i = irandom_range(0, Self(iv::ColourCount) - 1);
      Self(iv::ColourA) = Self(iv::ColoursA)[i];
      Self(iv::ColourB) = Self(iv::ColoursB)[i];
    } else {
      Self(iv::ColourA) = RandomGalaxyColour();
      Self(iv::ColourB) = RandomGalaxyColour();
    }

    // 3. The galaxy's two colours.
    Self(iv::ColourCount) = 2;
    Self(iv::BlobHue)[0] = colour_get_hue(Self(iv::ColourA));
    Self(iv::BlobSaturation)[0] = colour_get_saturation(Self(iv::ColourA));
    Self(iv::BlobHue)[1] = colour_get_hue(Self(iv::ColourB));
    Self(iv::BlobSaturation)[1] = colour_get_saturation(Self(iv::ColourB));
    SetBackgroundColourFromHue(Self(iv::BlobHue)[0]);
    Self(iv::BackgroundVapourCloud) = NebulaBlobSprite();

    // 4. Region settings.
    Self(iv::MinBlobsPerRegion) = 2;
    Self(iv::MaxBlobsPerRegion) = 4;
    Self(iv::CurrentBlobFaction) = 0;
    Self(iv::BlobsOfThisFaction) = 0;
    Self(iv::RegionSeparation) = Self(iv::NormalBlobSize) / 2;

    // 5. The first region, at the galaxy centre.
    DebugLog("Creating foirst region", "OneBigBlob");
    Value blobs = irandom_range(Self(iv::MinBlobsPerRegion), Self(iv::MaxBlobsPerRegion));
    Value first = CreateRegion(Global(gv::CenterX), Global(gv::CenterY), 0, blobs, 0, 1);

    // 6. The other regions on an outward spiral: 20 candidates a turn, at most 100.
    Value angle = random(360);
    Value distance = Self(iv::MinBlobSize);
    Value tries = 100;
    DebugLog("CurrentBlobFaction", Self(iv::CurrentBlobFaction), "OneBigBlob");
    Self(iv::CurrentBlobFaction) = 1;
    DebugLog("global.EnemyFactionCount", Global(gv::EnemyFactionCount), "OneBigBlob");
    while (Self(iv::CurrentBlobFaction) < Global(gv::EnemyFactionCount) && tries > 0) {
      DebugLog("At start of loop, currentblobfaction", Self(iv::CurrentBlobFaction), "StationFactions");
      DebugLog("At start of loop, global.EnemyFactionCount", Global(gv::EnemyFactionCount), "StationFactions");
      DebugLog("For loop iteration", "OneBigBlob");
      Value cx = On(first, bv::x) + lengthdir_x(distance, angle);
      Value cy = On(first, bv::y) + lengthdir_y(distance, angle);
      bool free = true;
      for (With w(oBlob); w.Next();) {
        if (point_distance(Self(bv::x), Self(bv::y), cx, cy) < On(oGalaxy, iv::RegionSeparation)) {
          free = false;
          DebugLog("BlobAlreadyThere", "OneBigBlob");
        }
      }
      if (free) {
        Value n = instance_number(oRegion);
        Value direction = random(360);
        Value count = irandom_range(Self(iv::MinBlobsPerRegion), Self(iv::MaxBlobsPerRegion));
        CreateRegion(cx, cy, direction, count, Modulo(n, Self(iv::ColourCount)), Modulo(n + 1, Self(iv::ColourCount)));
        Self(iv::CurrentBlobFaction) += 1;
      }
      angle += 18;
      distance += Value(Self(iv::MinBlobSize)) / 40;
      tries -= 1;
    }

    // 7. Stations.
    PlaceStations();
    SelectHomeStation();
    CullExcessStations(Global(gv::HomeStation));
    DebugLog("StationsPlaced:", instance_number(oStation), "GalaxyGen");

    // 8. Routes and home: the home station starts with no trade route.
    CreateAllTradeRoutes();
    RemoveAllTradeRoutesToStation(Global(gv::HomeStation));
    CreateCosmeticFeatureSprite();
    Self(iv::MissionsSinceLiberation) = 0;
    Self(iv::MissionsBetweenLiberations) = 10;
    Self(iv::LiberationMode) = 0;
    FixGalaxyCoordinates();
    ConfigureHomeStation();

    // 9. Prongs.
    DestroyProngs();

    // 10. Finishing.
    SetAllFactionLabelPositions();
    SetDefaultLockStatusForTechnologies();
    PlaceStrongholds();
    AssignLockedTechnologiesToStations();
    AssignChallengeCharactersToStations();
    CreateGalaxyColourMap();
    SaveGalaxy();
    Self(iv::ScreenshotStatus) = "Preparing";
    DebugLog("StationCount", Self(iv::StationCount), "StationCount");
  }
  return {};
}

GAME_SCRIPT(GalaxyCreationDefaults) {
  Self(iv::GalaxyScale) = 60000;
  Self(iv::MinBlobSize) = 80 * Value(Self(iv::GalaxyScale));
  Self(iv::MaxBlobSize) = 80 * Value(Self(iv::GalaxyScale));
  Self(iv::NormalBlobSize) = mean(Self(iv::MinBlobSize), Self(iv::MaxBlobSize));
  Self(iv::StationSeparation) = 10 * Value(Self(iv::GalaxyScale));
  Self(iv::StationConnectRange) = 18 * Value(Self(iv::GalaxyScale));
  return {};
}

// Components 0 to 254, drawn blue, green, red. The hue band 260 to 320 it once avoided lies
// beyond the 0 to 255 hue scale, so no colour is ever drawn again.
GAME_SCRIPT(RandomGalaxyColour) {
  Value blue = floor(random(255));
  Value green = floor(random(255));
  Value red = floor(random(255));
  return make_colour_rgb(red, green, blue);
}

GAME_SCRIPT(SetBackgroundColourFromHue) {
  Value hue = Arg(0);
  Value value = random_range(15, 50);
  Self(bv::background_colour) = make_colour_hsv(hue, 255, value);
  return {};
}

GAME_SCRIPT(NebulaBlobSprite) { return choose(sBlob1, sBlob3, sBlob5, sBlob7, sBlob8); }

GAME_SCRIPT(NebulaFeatureSprite) {
  return choose(sCloud1, sCloud2, sCloud3, sCloud4, sNebula6, sNebula7, sNebula8, sNebula9, sNebula10);
}

}  // namespace game
