/*
 * Sets up a host in which generated ships can be stepped one event at a time, and gives tests the
 * means to place instances, run handlers on them and read back the result. Instances are passed
 * around as id Values and looked up in the instance table when needed, so a test can keep an id
 * after its instance is gone. Placing aboard writes the ship-frame position first, then lists the
 * instance in its ship's contents.
 */
#include "interior_fixture.h"

#include <algorithm>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/script/script.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"

using namespace game;

InteriorTest::InteriorTest() {
  MakeTimeController(host_);
  Global(gv::TimeScale) = 1;
  Global(gv::Debug) = 0;
  // The game sets its colours at start, before any item is made: an item's create event reads the
  // rarity colours and a gun its sprite sets, and without them kitting a guard stops its step.
  Run(qsl_Script_SetUpColours);
  ConfigureGunSprites();
  MakeTipsController(host_);
}

// An id that finds no instance fails the test but does not end it: the caller gets an empty Value
// and runs on.
Value InteriorTest::RunOn(ScriptFunction f, const Value& id, std::initializer_list<Value> args) {
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  EXPECT_NE(in, nullptr) << "no instance " << id.Real();
  if (!in) return {};
  return Run(f, args, in);
}

Value InteriorTest::PutAboard(CInstance* ship, int32_t object, double fore, double starboard) {
  CInstance* in = Spawn(object);
  Value id = in->id;
  // Parent is set before the script below runs, as that is handed only the id and must find the
  // ship through it.
  On(id, iv::Parent) = ship->id;
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  Run(qsl_Script_AddToParentsContents, {id});
  return id;
}

Value InteriorTest::PutPlayer(CInstance* ship, double fore, double starboard) {
  CInstance* in = Make(oPlayer);
  Value id = in->id;
  // The inventory empty, as the character's creation starts it (the rest of that creation reads
  // the galaxy's files, which this host has not).
  Run(qsl_Script_InitialiseInventory, {}, in);
  On(id, iv::Parent) = ship->id;
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  Run(qsl_Script_AddToParentsContents, {id});
  Global(gv::Player) = id;
  return id;
}

// A destroyed instance may still be in the table with its mark set, so being found is not enough.
bool InteriorTest::Stands(const Value& id) {
  if (!id.IsNumber()) return false;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return in && !in->marked;
}

namespace {

// Calls `cell(blocked)` for every grid cell the ship-frame rectangle covers.
template <typename F>
void ForCells(CGrid* grid, double left, double top, double right, double bottom, F cell) {
  // Cells are 32 pixels and the right and bottom edges are exclusive: 40 to 96 covers columns 1
  // and 2, since 95 / 32 is 2. A null grid or a cell outside it counts as blocked.
  const int32_t size = 32;
  for (int32_t h = static_cast<int32_t>(left) / size; h <= static_cast<int32_t>(right - 1) / size; ++h)
    for (int32_t v = static_cast<int32_t>(top) / size; v <= static_cast<int32_t>(bottom - 1) / size; ++v)
      cell(!grid || !grid->Inside(h, v) || grid->At(h, v) != 0);
}

}  // namespace

bool InteriorTest::AllBlocked(CInstance* ship, InstanceSlot grid, double left, double top, double right,
                              double bottom) const {
  bool all = true;
  ForCells(Grid(ship, grid), left, top, right, bottom, [&](bool blocked) { all = all && blocked; });
  return all;
}

// Not the opposite of AllBlocked: a partly blocked rectangle fails both.
bool InteriorTest::NoneBlocked(CInstance* ship, InstanceSlot grid, double left, double top, double right,
                               double bottom) const {
  bool none = true;
  ForCells(Grid(ship, grid), left, top, right, bottom, [&](bool blocked) { none = none && !blocked; });
  return none;
}

Value InteriorTest::Mask(std::initializer_list<int> flags) {
  Value mask = 0;
  for (int f : flags) mask = Run(qsl_Script_SetDamageFlag, {mask, f, 1});
  return mask;
}

int InteriorTest::ReportsNaming(const std::string& part) const {
  int n = 0;
  // Adds one per line that starts with "Crash: ", however often the part occurs in it.
  for (const std::string& line : host_.ScriptLines()) n += line.rfind("Crash: ", 0) == 0 && line.find(part) != std::string::npos;
  return n;
}

int InteriorTest::CallsOf(const std::string& name) const {
  // Without a watch begun first, even this name falls through to the failure, so an expected 0
  // cannot pass unnoticed.
  if (name == "UnlockAchievement" && AchievementWatch()) return static_cast<int>(AchievementWatch()->Count());
  ADD_FAILURE() << "only the achievements raised are counted, not calls of " << name;
  return 0;
}
