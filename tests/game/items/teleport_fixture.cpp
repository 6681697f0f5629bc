/*
 * Builds the scene for teleport tests and answers questions about the ship's floor plan. The
 * constructor sets the globals and makes the cursor and menu; Board then creates the ship and the
 * player, and must run before helpers that rely on ship_ or player_. Points are given in the
 * ship's frame as fore and starboard, and the game's scripts turn them into room positions. The
 * floor queries ask those same scripts, so tests can pick spots on whatever layout a seed
 * produces.
 */
#include "teleport_fixture.h"

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/script.h"
#include "gamedata/path_table.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"

using namespace game;

TeleportTest::TeleportTest() {
  Global(gv::Debug) = 0;
  // The trait figures and money unit the start script sets.
  Global(gv::MediumCapacity) = 3;
  Global(gv::HighCapacity) = 5;
  Global(gv::LongRange) = 1.5;
  Global(gv::ExtremeRange) = 2;
  Global(gv::CurrencyMultiplier) = 1;
  WatchAchievements();
  cursor_ = Make(oCursor);
  menu_ = Make(oMenu);
  On(menu_->id, iv::Mode) = "";
  On(menu_->id, iv::HUD) = 1;
  On(menu_->id, iv::UpdateText) = "";
}

TeleportTest::~TeleportTest() = default;

// Only achievements are recorded, so asking for another name fails the test instead of returning
// an empty list that would read as "never called". Each raised id becomes one call with that id as
// its single argument.
std::vector<TeleportTest::Call> TeleportTest::CallsTo(const std::string& name) const {
  std::vector<Call> out;
  if (name != "UnlockAchievement") {
    ADD_FAILURE() << "only the achievements raised are recorded, not calls of " << name;
    return out;
  }
  for (const std::string& id : AchievementWatch()->Raised()) out.push_back({name, {Value(id)}});
  return out;
}

void TeleportTest::Board(int32_t seed, int faction) {
  ship_ = Ship(seed, faction);
  // FreeFloor falls back on ship_, so the ship has to be stored before the cells are searched. The
  // player gets the middle entry of the list: with 101 free cells, index 50.
  const auto floor = Cells([this](double f, double s) { return FreeFloor(f, s); });
  // With no free cell the index below would be out of bounds; the assertion leaves Board before
  // that.
  ASSERT_FALSE(floor.empty());
  player_ = PutPlayer(ship_, floor[floor.size() / 2].first, floor[floor.size() / 2].second);
  CInstance* player = InstanceTable_Lookup(static_cast<int32_t>(player_.Int()));
  On(player_, iv::Name) = "Ada";
  On(player_, iv::State) = "Free";
  On(player_, iv::MySaviour) = oNoone;
  for (InstanceSlot s : {iv::PrimaryItem, iv::SecondaryItem, iv::LastPrimaryItem, iv::LastSecondaryItem,
                         iv::CurrentlySelectedItem})
    On(player_, s) = oNoone;
  On(player_, iv::StashCount) = 0;
  On(player_, iv::Status) = "Available";
  On(player_, iv::Money) = 0;
  Run(qsl_Script_InitialiseInventory, {}, player);
  Run(qsl_Script_InitialisePathfinder, {}, player);
  // Writes the ship-frame and room positions together once the set-up scripts have run, so both
  // describe the same spot.
  Place(player_, floor[floor.size() / 2].first, floor[floor.size() / 2].second);
}

// Fore and Starboard are the place aboard, x and y the same place in the room. The room values are
// worked out once from the ship as it stands, so call this again if a test moves or turns the
// ship.
void TeleportTest::Place(const Value& id, double fore, double starboard, CInstance* ship) {
  if (!ship) ship = ship_;
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  On(id, bv::x) = Run(qsl_Script_GetX, {fore, starboard, ship->id});
  On(id, bv::y) = Run(qsl_Script_GetY, {fore, starboard, ship->id});
  On(id, iv::xReal) = On(id, bv::x);
  On(id, iv::yReal) = On(id, bv::y);
}

void TeleportTest::Aim(double fore, double starboard) {
  On(cursor_->id, bv::x) = X(fore, starboard);
  On(cursor_->id, bv::y) = Y(fore, starboard);
}

// Run is not const, hence the cast, which lets const helpers and tests ask for a position.
Value TeleportTest::X(double fore, double starboard) const {
  return const_cast<TeleportTest*>(this)->Run(qsl_Script_GetX, {fore, starboard, ship_->id});
}

Value TeleportTest::Y(double fore, double starboard) const {
  return const_cast<TeleportTest*>(this)->Run(qsl_Script_GetY, {fore, starboard, ship_->id});
}

Value TeleportTest::Give(int32_t object) {
  CInstance* item = Spawn(object);
  Run(qsl_Script_AddToInventory, {item->id, player_});
  return item->id;
}

// Being clear in both grids is not enough: a point without a module under it is outside the ship
// and does not count as floor.
bool TeleportTest::FreeFloor(double fore, double starboard, CInstance* ship) {
  if (!ship) ship = ship_;
  return Run(qsl_Script_CollisionAtShipwisePoint, {fore, starboard, ship->id}).Real() < 0.5 &&
         Run(qsl_Script_CollisionAtShipwisePoint, {fore, starboard, ship->id, 1}).Real() < 0.5 &&
         !(Run(qsl_Script_ModuleAt, {fore, starboard, ship->id}) == oNoone);
}

// Not the opposite of FreeFloor: a point blocked in just one of the two grids is neither floor nor
// wall.
bool TeleportTest::Wall(double fore, double starboard, CInstance* ship) {
  if (!ship) ship = ship_;
  return Run(qsl_Script_CollisionAtShipwisePoint, {fore, starboard, ship->id}).Real() > 0.5 &&
         Run(qsl_Script_CollisionAtShipwisePoint, {fore, starboard, ship->id, 1}).Real() > 0.5 &&
         !(Run(qsl_Script_ModuleAt, {fore, starboard, ship->id}) == oNoone);
}

bool TeleportTest::OpenSpace(double fore, double starboard, CInstance* ship) {
  if (!ship) ship = ship_;
  return Run(qsl_Script_ModuleAt, {fore, starboard, ship->id}) == oNoone;
}

// Without a grid the size is 0 by 0, and Cells then tries only its margin, h and v from -1 to 0,
// four points in all.
std::pair<int, int> TeleportTest::GridSize(CInstance* ship) const {
  CGrid* grid = Grid(ship, iv::CollisionGrid);
  return grid ? std::make_pair(grid->hcells, grid->vcells) : std::make_pair(0, 0);
}

// The grid lies in the ship's frame, so fore and starboard serve directly as its x and y. Diagonal
// steps are allowed. The path is only a place for the result and is deleted again, so asking
// leaves PathCount unchanged.
bool TeleportTest::Route(double fromFore, double fromStarboard, double toFore, double toStarboard) {
  Value path = path_add();
  const bool found = Value(mp_grid_path(On(ship_->id, iv::CollisionGrid), path, fromFore, fromStarboard, toFore,
                                        toStarboard, true))
                         .Real() > 0.5;
  path_delete(path);
  return found;
}

// Walks the whole table and adds 1 for each slot that holds a path, since a slot within the count
// need not be in use.
int TeleportTest::PathCount() {
  int n = 0;
  for (int i = 0; i < PathTable_Count(); ++i) n += PathTable_Exists(i);
  return n;
}

std::vector<Value> TeleportTest::Guards() { return ContentsOf(ship_, oEnemy); }
