#include "station_interior_fixture.h"

#include <filesystem>

#include "game/generated/globals.h"
#include "game/generated/items_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/script/script.h"
#include "game/startup/startup.h"
#include "object/instance.h"

using namespace game;

namespace {

void Interiors() {
  InitialiseEnums();
  for (int32_t f : {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift}) {
    On(f, iv::StationInterior) = 930 + f;
    On(f, iv::StationInteriorMask) = sNull;
    On(f, iv::StationDockLift) = 940 + f;
    On(f, iv::StationResidentialLift) = 960 + f;
    // A faction whose art was never read has no decoration to spend.
    if (!Value(On(f, iv::DecoSpriteCount)).IsNumber()) On(f, iv::DecoSpriteCount) = 0;
  }
  On(oFactionGlitchers, iv::FactionCharacter) = oGlitchersCharacter;
  On(oFactionFoundry, iv::FactionCharacter) = oFoundryCharacter;
  On(oFactionOffworld, iv::FactionCharacter) = oOffworldCharacter;
  On(oFactionSovereign, iv::FactionCharacter) = oSovereignCharacter;
  Global(gv::StationOffsetScale) = 0.625;
  // The developer flag off, as the start leaves it: the Rerodo a new interior seats asks whether
  // the war is won, and only with the flag on does that question walk the galaxy's stations.
  Global(gv::DeveloperShortcut) = 0;
  SetUpStationSeating();
  // The interface's palette, which the start sets before anything: a new interior seats random
  // characters, and the gadgets they are handed take their text colour from it on creation.
  SetUpColours();
  // No technology registered unless the fixture set the item tables up: a new interior's shops are
  // stocked from them, and without them hold only the crate key.
  if (!Value(Global(gv::TraitCount)).IsNumber()) Global(gv::TraitCount) = 0;
}

}  // namespace

GAME_CODE_(PrepareStationInteriors) {
  Interiors();
  return {};
}

GAME_CODE_(PrepareNewLives) {
  SetTuningConstants();
  SetDepthConstants();
  ConfigureGunSprites();
  SetItemTables();
  SetupItemIndexAndNameArrays();
  const char* forenames[] = {"Ada", "Bram", "Celi"};
  const char* surnames[] = {"Vos", "Lin", "Tamsin"};
  for (int i = 0; i < 3; ++i) {
    Global(gv::Forenames)[i] = forenames[i];
    Global(gv::Surnames)[i] = surnames[i];
  }
  Global(gv::ForenameCount) = 3;
  Global(gv::SurnameCount) = 3;
  Interiors();
  return {};
}

void PrepareEmptyRoster(CInstance* galaxy, const std::string& saveArea) {
  using namespace game;
  On(galaxy->id, iv::GalaxyFolder) = "Galaxy 1\\";
  On(galaxy->id, iv::DeactivatedObjectCount) = 0;
  // An empty station list unless the test made one: the questions a new interior's people ask of
  // the campaign walk it.
  if (!Value(On(galaxy->id, iv::StationCount)).IsNumber()) On(galaxy->id, iv::StationCount) = 0;
  std::filesystem::create_directories(saveArea + "/Galaxy 1/Characters");
  Global(gv::SaveFileExtension) = ".dat";
  Global(gv::Forenames)[0] = "Ada";
  Global(gv::ForenameCount) = 1;
  Global(gv::Surnames)[0] = "Vos";
  Global(gv::SurnameCount) = 1;
}
