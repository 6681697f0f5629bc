#include "station_interior_fixture.h"

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/script/script.h"

using namespace game;

GAME_CODE_(PrepareStationInteriors) {
  InitialiseEnums();
  for (int32_t f : {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift}) {
    On(f, iv::StationInterior) = 930 + f;
    On(f, iv::StationInteriorMask) = sNull;
    On(f, iv::StationDockLift) = 940 + f;
    On(f, iv::StationResidentialLift) = 960 + f;
  }
  On(oFactionGlitchers, iv::FactionCharacter) = oGlitchersCharacter;
  On(oFactionFoundry, iv::FactionCharacter) = oFoundryCharacter;
  On(oFactionOffworld, iv::FactionCharacter) = oOffworldCharacter;
  On(oFactionSovereign, iv::FactionCharacter) = oSovereignCharacter;
  Global(gv::StationOffsetScale) = 0.625;
  SetUpStationSeating();
  return {};
}
