// The world a station's shops are stocked in, for the stocking tests and the benchmark that times
// them: four enemy factions and the player's the fifth, new lives prepared, an empty roster, every
// technology at its default lock and no special good due; and a friendly station to build.
#pragma once
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/resources.h"
#include "shipgen_fixture.h"
#include "station_interior_fixture.h"

class StockingTest : public ShipgenTest {
 protected:
  void PrepareStocking() {
    using namespace game;
    Global(gv::EnemyFactionCount) = 4;
    Global(gv::PlayerFactionIndex) = 4;
    RerunStartSteps(PrepareNewLives);
    PrepareEmptyRoster(Make(oGalaxy), host_.SaveArea());
    Run(qsl_Script_SetDefaultLockStatusForTechnologies);
    Global(gv::SpecialItemDue) = 0;
  }
  // The player's faction's station, founded by faction 3, with no building yet.
  CInstance* MakeFriendlyStation() {
    using namespace game;
    CInstance* station = Make(oStation, 20000, 30000);
    On(station->id, iv::FactionIndex) = 4;
    On(station->id, iv::OriginalFactionIndex) = 3;
    On(station->id, iv::Spin) = 2.5;
    On(station->id, iv::MyImageAngle) = 0;
    On(station->id, iv::MyBuilding) = oNoone;
    return station;
  }
};
