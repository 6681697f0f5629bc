#include "game/ships/ships_fixture.h"

#include <algorithm>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/support/person_skeletons.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

ShipsTest::ShipsTest() {
  Run(qsl_Script_InitialiseEnums);  // the kit table the guard kits are bought from
  // The debug log, which the ships' scripts write to.
  Run(qsl_Object_oDebug_Create_0, {}, Make(oDebug));
  // The name lists the start reads, which a ship's crew and its captain draw from.
  InstallPeopleNames();
  // The factions the ship's creation draws from, and the player's, which is the neutral one.
  Global(gv::PlayerFactionIndex) = 4;
  Global(gv::IndependentFactionIndex) = 4;
  const int32_t factions[5] = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift};
  // Their names and the article each is said with ("the Foundry"), as their creation gives them.
  const char* names[5] = {"Glitchers", "Foundry", "Offworld Security", "Sovereign", "Drift"};
  const char* articles[5] = {"the ", "the ", "", "", ""};
  for (int f = 0; f < 5; ++f) {
    CInstance* faction = Make(factions[f]);
    On(faction->id, iv::FactionIndex) = f;
    On(faction->id, iv::Name) = names[f];
    On(faction->id, iv::DefiniteArticle) = articles[f];
    Global(gv::Factions)[f] = faction->id;
  }
  Global(gv::PlayerShip) = oNoone;
  Global(gv::Player) = oNoone;
  Global(gv::Mission) = oNoone;
  Global(gv::PausedMission) = oNoone;
  Global(gv::PausedObjective) = oNoone;
  Global(gv::PlayerSensorRange) = 10000;
  camera_ = Make(oCamera, 0, 0);
  On(camera_->id, iv::HUDTrackingRange) = 100000;
  On(camera_->id, iv::CurrentZoom) = 1;
}

CInstance* ShipsTest::NewShip(int rows, int columns, double cell, double x, double y) {
  CInstance* ship = Create(oShip, x, y);
  Value id = ship->id;
  On(id, iv::Generated) = 1;
  On(id, iv::MyImageAngle) = 0;
  On(id, iv::AverageFore) = 0;
  On(id, iv::AverageStarboard) = 0;
  Run(qsl_Script_UpdateAnchor, {}, ship);
  On(id, iv::ModuleLength) = cell;
  On(id, iv::ModuleWidth) = cell;
  On(id, iv::ModulesLong) = rows;
  On(id, iv::ModulesWide) = columns;
  On(id, iv::FirstRow) = 0;
  On(id, iv::LastRow) = rows - 1;
  On(id, iv::FirstColumn) = 0;
  On(id, iv::LastColumn) = columns - 1;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) On(id, iv::ModuleGrid)(r, c) = oNoone;
  return ship;
}

CInstance* ShipsTest::AddModule(CInstance* ship, int32_t objectIndex, int row, int column) {
  Value id = ship->id;
  const double length = On(id, iv::ModuleLength).Real(), width = On(id, iv::ModuleWidth).Real();
  const double fore = (row + 0.5) * length, starboard = (column + 0.5) * width;
  CInstance* module = Create(objectIndex, Real(ship, bv::x) + fore, Real(ship, bv::y) + starboard);
  On(module->id, iv::Parent) = id;
  On(module->id, iv::Fore) = fore;
  On(module->id, iv::Starboard) = starboard;
  On(module->id, iv::Row) = row;
  On(module->id, iv::Column) = column;
  const Value count = On(id, iv::ModuleCount);
  On(id, iv::ModuleList)[count] = module->id;
  On(module->id, iv::Index) = count;
  On(id, iv::ModuleCount) = count + 1;
  On(id, iv::ModuleGrid)(row, column) = module->id;
  return module;
}

std::vector<CInstance*> ShipsTest::NamingAsParent(CInstance* ship) const {
  // Asleep or awake: ids are handed out in order, and a run of unused ids ends the list.
  std::vector<CInstance*> found;
  for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (!in || in == ship || !Alive(in)) continue;
    Value parent = On(in->id, iv::Parent);
    if (parent.IsNumber() && parent.Real() == ship->id) found.push_back(in);
  }
  return found;
}

ShipsTest::~ShipsTest() {}

int ShipsTest::Reports() const {
  return static_cast<int>(std::count_if(host_.ScriptLines().begin(), host_.ScriptLines().end(),
                                        [](const std::string& line) { return line.rfind("Crash: ", 0) == 0; }));
}
