/*
 * Swaps the bodies of a few builtins for test versions while a test stands, and builds ships,
 * modules and things aboard them by hand. The hooks are plain functions, so they reach the test
 * through one global pointer, which the constructor sets and the destructor clears. Create and
 * Destroy both go through RunEvent, which notes the running event and the object owning its
 * handler in globals. The event_inherited hook reads those globals to find the next handler up,
 * and whoever changes them puts the old values back, so events may nest.
 */
#include "modules_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "value/value_convert.h"

using namespace game;

namespace {

ModulesTest* g_ModulesTest = nullptr;
// The object whose handler of the running event runs, so that event_inherited finds the parent's.
int g_ModulesEventType = -1, g_ModulesEventSubtype = -1;
// Holds -1 while RunEvent runs nothing, and event_inherited then does nothing.
int32_t g_ModulesEventObject = -1;
constexpr double kModulesCellSize = 256;

// The manifest parent of an object (the last row naming it, -1 for none), from a table made
// once: every instance made and every inherited event asks it, and the manifest never changes.
int32_t ModulesParentOf(int32_t object) {
  static std::vector<int32_t> parents;
  if (parents.empty()) {
    for (const HostObject& o : ManifestObjects()) {
      if (o.index < 0) continue;
      // Indexes skipped over stay -1 and so read as parentless: index 5 arriving at a table of 3
      // makes it 6 long, with 3 and 4 at -1.
      if (static_cast<size_t>(o.index) >= parents.size()) parents.resize(static_cast<size_t>(o.index) + 1, -1);
      parents[static_cast<size_t>(o.index)] = o.parent;
    }
  }
  // An index outside the table, -1 included, also answers -1, so a walk up the parents ends by
  // itself.
  return object >= 0 && static_cast<size_t>(object) < parents.size() ? parents[static_cast<size_t>(object)] : -1;
}

// Keeps calls in the order they were made, for Answered to search by name; with no test standing
// the call is dropped.
void ModulesRecord(const char* name, const std::vector<Value>& args) {
  if (g_ModulesTest) g_ModulesTest->recorded.push_back({name, args});
}

// Builtins: creation runs the Create event; inheritance runs the parent's handler of the running
// event; destruction runs the Destroy event; the forcefield under a point is the test's.
void ModulesSet(ScriptValue* r, double v) { ScriptValue_SetReal(r, v); }
// The arguments come as x, y, object. The id is returned only after the Create event has run, so
// the calling script finds the new instance's fields already filled.
void ModulesInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  CInstance* made = g_ModulesTest ? g_ModulesTest->Create(Arg_GetInt32(args, 2), ScriptValue_ToReal(&args[0]),
                                                          ScriptValue_ToReal(&args[1]))
                                  : nullptr;
  ModulesSet(r, made ? made->id : -1);
}
void ModulesInstanceDestroy(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  ModulesSet(r, 0);
  if (!g_ModulesTest || !self) return;
  g_ModulesTest->Destroy(self);
}
void ModulesEventInherited(ScriptValue* r, CInstance* self, CInstance* other, int, ScriptValue*) {
  ModulesSet(r, 0);
  if (g_ModulesEventObject < 0) return;
  const int32_t parent = ModulesParentOf(g_ModulesEventObject);
  if (parent < 0) return;
  ScriptFunction f = CameraTest::HandlerFor(parent, g_ModulesEventType, g_ModulesEventSubtype);
  if (!f) return;
  // The handler found may belong to a further ancestor; inheritance continues from there.
  int32_t owner = parent;
  // Suppose A is the parent of B and B of C, and only A and C have handlers. From C's handler the
  // parent is B, which answers with A's handler, so the owner climbs to A. Were it left at B, an
  // event_inherited inside A's handler would find A's handler again and never end.
  for (int32_t object = parent; object >= 0;) {
    if (CameraTest::HandlerFor(object, g_ModulesEventType, g_ModulesEventSubtype) != f) break;
    owner = object;
    object = ModulesParentOf(object);
  }
  // Put back after the call, because the calling handler goes on and may inherit again. Type and
  // subtype stay as they are: it is still the same event.
  const int32_t saved = g_ModulesEventObject;
  g_ModulesEventObject = owner;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(self, other, &result, 0, nullptr);
  ScriptValue_Release(&result);
  g_ModulesEventObject = saved;
}
void ModulesInstancePosition(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
  ModulesSet(r, g_ModulesTest ? g_ModulesTest->forcefieldUnderPoint : -4);
}
// The event is not run: the caller's id and the two event numbers are recorded, so a test checks
// the request and not its effects.
void ModulesEventPerform(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue* args) {
  ModulesSet(r, 0);
  if (g_ModulesTest && self)
    g_ModulesTest->recorded.push_back(
        {"event_perform", {Value(self->id), Value(ScriptValue_ToReal(&args[0])), Value(ScriptValue_ToReal(&args[1]))}});
}
void ModulesDrawSprite(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  ModulesSet(r, 0);
  std::vector<Value> values;
  for (int i = 0; i < argc; ++i) values.push_back(Value(args[i]));
  ModulesRecord("draw_sprite", values);
}

struct ModulesBuiltinHook {
  const char* name;
  BuiltinFunction body;
};
// The constructor walks this table, so a further builtin is answered by adding a row; its name
// must exist in the builtin table or every test of the fixture fails.
const ModulesBuiltinHook kModulesBuiltinHooks[] = {
    {"instance_create", ModulesInstanceCreate}, {"instance_destroy", ModulesInstanceDestroy},
    {"event_inherited", ModulesEventInherited}, {"instance_position", ModulesInstancePosition},
    {"event_perform", ModulesEventPerform},     {"draw_sprite", ModulesDrawSprite},
};

}  // namespace

ModulesTest* ModulesTest::Current() { return g_ModulesTest; }

// CameraTest's constructor has already run, so the bodies saved here are those in place after it,
// and the destructor puts these back before the base class is torn down.
ModulesTest::ModulesTest() {
  g_ModulesTest = this;
  for (const ModulesBuiltinHook& h : kModulesBuiltinHooks) {
    int32_t index = BuiltinTable_Find(h.name);
    if (index < 0) {
      ADD_FAILURE() << "no builtin " << h.name;
      continue;
    }
    // Saved before the replacement; the other way round the destructor would restore the hook
    // itself.
    savedModuleBodies_.push_back({h.name, BuiltinTable_Entry(index)->body});
    BuiltinTable_ReplaceBody(h.name, h.body);
  }

  SetModuleCreationGlobals();
  Global(gv::ThrusterThrust) = 3600;
  Global(gv::GodMode) = 0;
  Global(gv::Debug) = 0;
}

ModulesTest::~ModulesTest() {
  for (const auto& [name, body] : savedModuleBodies_) BuiltinTable_ReplaceBody(name.c_str(), body);
  g_ModulesTest = nullptr;
}

std::vector<ModulesTest::Recorded> ModulesTest::Answered(const std::string& name) const {
  std::vector<Recorded> found;
  // With a watch present, achievements come from the ids it raised and `recorded` is not searched
  // for that name.
  if (name == "UnlockAchievement" && AchievementWatch()) {
    for (const std::string& id : AchievementWatch()->Raised()) found.push_back({name, {Value(id)}});
    return found;
  }
  for (const Recorded& r : recorded)
    if (r.name == name) found.push_back(r);
  return found;
}

// A destroy asked for while the instance's Destroy event runs is ignored, as the runner ignores it.
void ModulesTest::Destroy(CInstance* instance) {
  // Without the search of destroying_, a Destroy event that calls instance_destroy on its own
  // instance would recurse without end, since the mark comes only after the event.
  if (instance->marked || std::find(destroying_.begin(), destroying_.end(), instance) != destroying_.end()) return;
  // Works as a stack: if A's event destroys B the list is A, B, and B is popped before A's event
  // goes on, so pop_back removes the right one.
  destroying_.push_back(instance);
  RunEvent(instance, 1, 0);
  destroying_.pop_back();
  Doom(instance);
}

void ModulesTest::RunEvent(CInstance* instance, int type, int subtype) {
  ScriptFunction f = HandlerFor(instance->object_index, type, subtype);
  if (!f) return;
  int32_t owner = instance->object_index;
  // Climbs to the highest object that still answers with this same handler, which is the one it
  // belongs to; inheritance must start above that object, not above the instance's own.
  while (owner >= 0 && HandlerFor(owner, type, subtype) == f) {
    const int32_t next = ModulesParentOf(owner);
    if (next < 0 || HandlerFor(next, type, subtype) != f) break;
    owner = next;
  }
  // A handler may create or destroy other instances, which runs this method again; the outer event
  // needs its own values back afterwards.
  const int savedType = g_ModulesEventType, savedSubtype = g_ModulesEventSubtype;
  const int32_t savedObject = g_ModulesEventObject;
  g_ModulesEventType = type, g_ModulesEventSubtype = subtype, g_ModulesEventObject = owner;
  ScriptValue result = host_.Run(f, instance);
  ScriptValue_Release(&result);
  g_ModulesEventType = savedType, g_ModulesEventSubtype = savedSubtype, g_ModulesEventObject = savedObject;
}

CInstance* ModulesTest::Create(int32_t objectIndex, double x, double y) {
  CInstance* in = Make(objectIndex, static_cast<float>(x), static_cast<float>(y));
  RunEvent(in, 0, 0);
  return in;
}

// The ship's Create event is not run, so fields are written by hand here; a script under test that
// reads another field needs it added.
CInstance* ModulesTest::Ship(double x, double y, double unit) {
  CInstance* ship = Make(oShip, static_cast<float>(x), static_cast<float>(y));
  Run(qsl_Script_InitialiseVelocities, {}, ship);
  On(ship->id, iv::MyImageAngle) = 0;
  On(ship->id, iv::AngleOffset) = 0;
  On(ship->id, iv::AnchorX) = x;
  On(ship->id, iv::AnchorY) = y;
  // Module and Aboard rely on this heading: they add fore to x and starboard to y without any
  // rotation.
  On(ship->id, iv::ForeUnitX) = 1;
  On(ship->id, iv::ForeUnitY) = 0;
  On(ship->id, iv::StarboardUnitX) = 0;
  On(ship->id, iv::StarboardUnitY) = 1;
  On(ship->id, iv::ContentsCount) = 0;
  On(ship->id, iv::ContentsActive) = 1;
  On(ship->id, iv::Objective) = oNoone;
  On(ship->id, iv::ObjectiveType) = "";
  On(ship->id, iv::UnitSize) = unit;
  On(ship->id, iv::Station) = 0;
  On(ship->id, iv::ExteriorAlpha) = 0;
  On(ship->id, iv::Dead) = 0;
  On(ship->id, iv::Target) = oNoone;
  On(ship->id, iv::Bridge) = oNoone;
  // Drawing: out of surface range, no surfaces yet, the hull settled and seen from outside.
  On(ship->id, iv::InSurfaceRange) = 0;
  On(ship->id, iv::ShipSurfaceCount) = 0;
  On(ship->id, iv::ModulesOnSurface) = -1;
  On(ship->id, iv::ModuleCount) = 0;
  On(ship->id, iv::ExteriorAlphaDesired) = 0;
  On(ship->id, iv::IconAlpha) = 0;
  On(ship->id, iv::InteriorRevealed) = 0;
  On(ship->id, iv::Alpha) = 1;
  // An empty module grid of 256-pixel cells, which Module() grows to hold each module; the hull
  // may take every cell.
  On(ship->id, iv::ModuleLength) = kModulesCellSize;
  On(ship->id, iv::ModuleWidth) = kModulesCellSize;
  On(ship->id, iv::ModulesLong) = 0;
  On(ship->id, iv::ModulesWide) = 0;
  // Writing one cell makes the field an array while both counts still say that no cell is in use.
  On(ship->id, iv::ModuleGrid)(0, 0) = oNoone;
  return ship;
}

CInstance* ModulesTest::Module(CInstance* ship, int32_t objectIndex, int64_t row, int64_t column) {
  // A module stands at the centre of its cell: on a ship at (1000, 1000), row 1 and column 0 give
  // fore 384 and starboard 128, so it is made at (1384, 1128).
  const double fore = (row + 0.5) * kModulesCellSize, starboard = (column + 0.5) * kModulesCellSize;
  CInstance* module = Make(objectIndex, static_cast<float>(Real(ship, bv::x) + fore),
                           static_cast<float>(Real(ship, bv::y) + starboard));
  // Runs before the fields below are set, so they win over what creation gave, and the Create
  // event cannot count on them.
  RunEvent(module, 0, 0);
  On(module->id, iv::Parent) = ship->id;
  On(module->id, iv::Fore) = fore;
  On(module->id, iv::Starboard) = starboard;
  On(module->id, iv::Row) = static_cast<double>(row);
  On(module->id, iv::Column) = static_cast<double>(column);
  Value id = ship->id;
  // The grid only grows. After a module at (0, 0), one at (2, 1) makes it 3 by 2: the five new
  // cells get oNoone and the old one keeps its module.
  const int64_t rows = std::max<int64_t>(row + 1, On(id, iv::ModulesLong).Int());
  const int64_t columns = std::max<int64_t>(column + 1, On(id, iv::ModulesWide).Int());
  for (int64_t r = 0; r < rows; ++r)
    for (int64_t c = 0; c < columns; ++c)
      if (r >= On(id, iv::ModulesLong).Int() || c >= On(id, iv::ModulesWide).Int()) On(id, iv::ModuleGrid)(Value(r), Value(c)) = oNoone;
  // Raised only after the loop, which tells new cells from old by the former counts.
  On(id, iv::ModulesLong) = static_cast<double>(rows);
  On(id, iv::ModulesWide) = static_cast<double>(columns);
  On(id, iv::FirstRow) = 0;
  On(id, iv::LastRow) = static_cast<double>(rows - 1);
  On(id, iv::FirstColumn) = 0;
  On(id, iv::LastColumn) = static_cast<double>(columns - 1);
  // Entered after the filling, which would otherwise overwrite it. A second module in the same
  // cell takes the earlier one's place in the grid, though the earlier instance remains.
  On(id, iv::ModuleGrid)(Value(row), Value(column)) = module->id;
  return module;
}

CInstance* ModulesTest::Aboard(CInstance* ship, int32_t objectIndex, double fore, double starboard, bool create) {
  // Measured from the ship's anchor, where Module measures from its x and y; Ship makes the two
  // the same point.
  const double x = Real(ship, iv::AnchorX) + fore, y = Real(ship, iv::AnchorY) + starboard;
  CInstance* in = Make(objectIndex, static_cast<float>(x), static_cast<float>(y));
  if (create) RunEvent(in, 0, 0);
  else Run(qsl_Script_InitialiseVelocities, {}, in);
  On(in->id, iv::Parent) = ship->id;
  On(in->id, iv::Fore) = fore;
  On(in->id, iv::Starboard) = starboard;
  if (!create) On(in->id, iv::UseHandle) = oNoone;
  // A person made without its creation still holds no legs and carries nothing, as every person
  // does from its creation on: its destroy event reads those.
  if (!create && Run(qsl_Script_IsInstanceOf, {in->id, oPerson}).Real() == 1) {
    On(in->id, iv::MyLegs) = oNoone;
    On(in->id, iv::InventoryCount) = 0;
    On(in->id, iv::PassiveInventoryCount) = 0;
  }
  // Comes after Parent is set, since the script is handed only the instance's id and not the ship.
  Run(qsl_Script_AddToParentsContents, {in->id});
  return in;
}

std::vector<double> ModulesTest::ContentsOf(CInstance* ship) {
  std::vector<double> ids;
  const int64_t count = On(ship->id, iv::ContentsCount).Int();
  for (int64_t i = 0; i < count; ++i) ids.push_back(On(ship->id, iv::Contents)[static_cast<double>(i)].Real());
  return ids;
}

// Matches the whole line, with the space and newline that end it, so part of a message does not
// count.
bool ModulesTest::Reported(const std::string& message) const {
  for (const std::string& line : host_.ScriptLines())
    if (line == "Crash: " + message + " \n") return true;
  return false;
}

bool ModulesTest::AnyReport() const {
  for (const std::string& line : host_.ScriptLines())
    if (line.rfind("Crash: ", 0) == 0) return true;
  return false;
}
