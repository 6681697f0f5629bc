/*
 * Builds the small world that tests of people aboard share: the constructor sets the globals, the
 * time controller, the ship with its modules, and then the door and airlock that hang on those
 * modules. ShipFromPicture turns text into two motion grids, and the ship keeps their integer
 * handles, which Grid and CellBlocked resolve again on each call. Person and Move keep two
 * positions in step: the one in the ship's frame and the room's x and y, which are the ship's
 * anchor plus that offset, with no rotation.
 */
#include "people_fixture.h"

#include <cmath>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"
#include "room/motion_grid.h"

using namespace game;

// The start script's tuning constants: the offsets around a point that a patrol tries.
GAME_CODE_(PeopleFixtureConstants) {
  SetTuningConstants();
  return {};
}

const std::vector<std::string>& PeopleTest::Picture() {
  // 24 characters by 8 lines, so three modules of 8 cells along fore and one along starboard.
  static const std::vector<std::string> picture = {
      "########################",  //
      "#......##......##......#",  //
      "#......##......##......#",  //
      ".........      DD......#",  //
      ".........      DD......#",  //
      "#......##......##......#",  //
      "#......##......##......#",  //
      "###########WW###########",  //
  };
  return picture;
}

PeopleTest::PeopleTest() {
  Global(gv::TimeScale) = 1;
  Global(gv::Root2Over2) = std::sqrt(2.0) / 2;
  Run(PeopleFixtureConstants);
  // The time controller's step counter paces the ten-a-second checks; a write through the
  // object reaches every time controller the world holds.
  time_ = Make(oTime);
  On(oTime, iv::Step) = 0;
  ship_ = ShipFromPicture(Picture(), 3, 1);
  for (int r = 0; r < 3; ++r) modules_.push_back(AddModule(ship_, oStandardModule, r, 0));
  // This clears the door fields, so it has to run before door_ is stored in module 1 below.
  for (CInstance* m : modules_)
    for (InstanceSlot s : {iv::ForeDoor, iv::PortDoor, iv::AftDoor, iv::StarboardDoor}) On(m->id, s) = oNoone;
  // The doorway between modules 0 and 1, the door between 1 and 2, the airlock aft of 0.
  On(modules_[0]->id, iv::ForeDoorway) = 1;
  // An opening is marked on both modules that share it: module 0's fore side is module 1's aft
  // side.
  On(modules_[1]->id, iv::AftDoorway) = 1;
  On(modules_[1]->id, iv::ForeDoorway) = 1;
  On(modules_[2]->id, iv::AftDoorway) = 1;
  // Fore 512 is the edge between cells 15 and 16, the two 'D' columns, and starboard 128 is the
  // middle of the two rows they fill.
  door_ = Put(ship_, oDoor, 512, 128);
  On(door_->id, iv::Open) = 0;
  On(door_->id, iv::Security) = 2;
  On(door_->id, iv::MyModule) = modules_[1]->id;
  On(modules_[1]->id, iv::ForeDoor) = door_->id;
  airlock_ = Airlock(16, 128, 180);
  On(airlock_->id, iv::MyModule) = modules_[0]->id;
}

// The grids are known here by handle and are not freed one by one, so they are all released
// together.
PeopleTest::~PeopleTest() { MotionGrid_FreeAll(); }

CInstance* PeopleTest::ShipFromPicture(const std::vector<std::string>& picture, int rows, int columns) {
  CInstance* ship = NewShip(rows, columns, 256);
  Value id = ship->id;
  On(id, iv::UnitSize) = 32;
  On(id, iv::HalfUnit) = 16;
  On(id, iv::ModuleLengthGrid) = 8;
  On(id, iv::ModuleWidthGrid) = 8;
  On(id, iv::ContentsCount) = 0;
  // The first line sets the width for every row, so no later line may be shorter and the picture
  // may not be empty.
  const int along = static_cast<int>(picture[0].size()), across = static_cast<int>(picture.size());
  const int32_t collision = MotionGrid_Create(0, 0, along, across, 32, 32);
  const int32_t paths = MotionGrid_Create(0, 0, along, across, 32, 32);
  for (int v = 0; v < across; ++v)
    for (int h = 0; h < along; ++h) {
      const char c = picture[v][h];
      MotionGrid_Get(collision)->At(h, v) = c == '.' || c == ' ' ? 0 : -1;
      // 'D' is free here but blocked in the collision grid, so a route can be planned through a
      // closed door. Any character not listed blocks both grids.
      MotionGrid_Get(paths)->At(h, v) = c == '.' || c == ' ' || c == 'D' ? 0 : -1;
    }
  On(id, iv::CollisionGrid) = collision;
  On(id, iv::PathfindingGrid) = paths;
  return ship;
}

CInstance* PeopleTest::Person(int32_t objectIndex, double fore, double starboard, const char* state) {
  CInstance* person = Put(ship_, objectIndex, fore, starboard);
  Value id = person->id;
  // Runs before the assignments below, so that their values stand over whatever the script sets.
  Run(qsl_Script_InitialiseHumanMovement, {}, person);
  On(id, iv::DecelerationDistance) = 1;
  On(id, iv::Radius) = 10;
  On(id, iv::State) = state;
  On(id, iv::MeasuredSpeed) = 0;
  On(id, iv::Waiting) = 0;
  On(id, iv::AvoidPersonFore) = 0;
  On(id, iv::AvoidPersonStarboard) = 0;
  On(id, bv::x) = Real(ship_, bv::x) + fore;
  On(id, bv::y) = Real(ship_, bv::y) + starboard;
  return person;
}

CInstance* PeopleTest::Airlock(double fore, double starboard, double angle) {
  CInstance* airlock = Put(ship_, oAirlock, fore, starboard);
  On(airlock->id, iv::MyImageAngle) = angle;
  return airlock;
}

CGrid* PeopleTest::Grid(CInstance* ship, InstanceSlot which) const {
  return MotionGrid_Get(static_cast<int32_t>(On(ship->id, which).Int()));
}

bool PeopleTest::CellBlocked(CInstance* ship, InstanceSlot which, int column, int row) const {
  CGrid* g = Grid(ship, which);
  // Inside is tested first, so At is never asked for a cell off the grid.
  return !g->Inside(column, row) || g->At(column, row) != 0;
}

void PeopleTest::Move(CInstance* person) {
  Value id = person->id;
  // At a fore speed of 90 this adds 1.5 pixels a call. x and y are derived from the new position,
  // so they come last.
  On(id, iv::Fore) = On(id, iv::Fore) + On(id, iv::ForeSpeed) / 60;
  On(id, iv::Starboard) = On(id, iv::Starboard) + On(id, iv::StarboardSpeed) / 60;
  On(id, iv::MeasuredSpeed) = std::hypot(On(id, iv::ForeSpeed).Real(), On(id, iv::StarboardSpeed).Real());
  On(id, bv::x) = Real(ship_, bv::x) + On(id, iv::Fore).Real();
  On(id, bv::y) = Real(ship_, bv::y) + On(id, iv::Starboard).Real();
}

std::vector<std::pair<double, double>> PeopleTest::PathPoints(const Value& path) {
  std::vector<std::pair<double, double>> points;
  const int64_t n = Value(path_get_number(path)).Int();
  for (int64_t i = 0; i < n; ++i)
    points.push_back({Value(path_get_point_x(path, Value(i))).Real(), Value(path_get_point_y(path, Value(i))).Real()});
  return points;
}
