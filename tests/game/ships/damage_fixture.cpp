/*
 * Builds small ships from text, records sounds and explosions, and checks that a ship's lists and
 * grids agree. The recording works by swapping two entries of the shared builtin table when a test
 * is constructed and putting them back when it is destroyed. The replacement functions reach the
 * running test through one global pointer, so only one such test can exist at a time. Drawing a
 * ship also fills a map of its cells, which later tells who owns each module after the ship has
 * broken up.
 */
#include "game/ships/damage_fixture.h"

#include <algorithm>
#include <sstream>

#include "bursts_seen.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"

using namespace game;

namespace {

// The replacement functions have the fixed signature of a builtin and no room for a test, so they
// find it here. It is null outside a test's lifetime, which they check before recording.
DamageTest* g_Damage = nullptr;

// Nothing is played: the sound's index is noted and each caller gets the same handle, 1.
void DamagePlaySound(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  if (g_Damage) g_Damage->sounds.push_back(static_cast<int32_t>(ScriptValue_ToReal(&args[0])));
  ScriptValue_SetReal(r, 1);
}

// A burst being configured places its particle system first: each one is recorded as a call of
// the configuration on the burst, and the test's hook runs then.
BuiltinFunction g_PlaceSystem = nullptr;
// A burst is recorded only the first time its system is placed, so moving it later adds no second
// call. It is marked as seen before the hook runs. The real function is called in every case,
// after the hook, so particles behave as usual.
void DamagePlaceSystem(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_Damage && self != nullptr && self->object_index == oParticleBurst && !g_Damage->burstsSeen.count(self->id)) {
    g_Damage->burstsSeen.insert(self->id);
    // The effect type is left empty here because the burst is still being set up; CallsOf fills it
    // in.
    g_Damage->calls.push_back({"ConfigureParticleBurst", double(self->id), {Value(), Value(self->id)}});
    if (g_Damage->onBurst) g_Damage->onBurst();
  }
  g_PlaceSystem(r, self, other, argc, args);
}

}  // namespace

DamageTest* DamageTest::Current() { return g_Damage; }

DamageTest::DamageTest() {
  g_Damage = this;
  const int32_t index = BuiltinTable_Find("audio_play_sound");
  // The real body must be saved before it is replaced, or the destructor would restore the
  // replacement.
  savedBodies_.push_back({"audio_play_sound", reinterpret_cast<void*>(BuiltinTable_Entry(index)->body)});
  BuiltinTable_ReplaceBody("audio_play_sound", DamagePlaySound);
  // Taken from the table before the swap; read afterwards, it would be DamagePlaceSystem itself,
  // which would then call itself without end.
  g_PlaceSystem = BuiltinTable_Entry(BuiltinTable_Find("part_system_position"))->body;
  savedBodies_.push_back({"part_system_position", reinterpret_cast<void*>(g_PlaceSystem)});
  BuiltinTable_ReplaceBody("part_system_position", DamagePlaceSystem);
  // The factions' cells as the start script gives them: 8 units of 32 pixels a side.
  for (int f = 0; f < 5; ++f) {
    Value faction = Global(gv::Factions)[f];
    On(faction, iv::UnitSize) = 32;
    On(faction, iv::HalfUnit) = 16;
    On(faction, iv::ModuleWidthGrid) = 8;
    On(faction, iv::ModuleLengthGrid) = 8;
    On(faction, iv::RoomWidthGrid) = 6;
    On(faction, iv::RoomLengthGrid) = 6;
    On(faction, iv::CorridorWidthGrid) = 2;
  }
  // The door tests expect exactly these two depths after a toggle.
  Global(gv::DoorOpenDepth) = -10;
  Global(gv::DoorClosedDepth) = -20;
  Global(gv::Objective) = oNoone;
  Global(gv::SpeedLimit) = 30000;
  Global(gv::ThrusterThrust) = 3600;
  Make(oCollisionMask);
}

// The builtin table outlives the test, so its entries are restored here. After HearSoundsForReal
// the list is empty and the loop does nothing.
DamageTest::~DamageTest() {
  for (const auto& [name, body] : savedBodies_) BuiltinTable_ReplaceBody(name.c_str(), reinterpret_cast<BuiltinFunction>(body));
  MotionGrid_FreeAll();
  g_Damage = nullptr;
}

// Both saved bodies go back, the one for particle systems as well, so explosions are no longer
// recorded after this call either.
void DamageTest::HearSoundsForReal() {
  for (const auto& [name, body] : savedBodies_) BuiltinTable_ReplaceBody(name.c_str(), reinterpret_cast<BuiltinFunction>(body));
  savedBodies_.clear();
}

// The type is looked up when the test asks, once the burst has been set up. It is written into the
// returned copies only; a burst no longer in the instance table leaves it empty.
std::vector<DamageTest::Call> DamageTest::CallsOf(const std::string& name) const {
  std::vector<Call> found;
  for (const Call& c : calls)
    if (c.name == name) found.push_back(c);
  // A configuration's effect type is read from what the burst shows.
  for (Call& c : found)
    if (c.name == "ConfigureParticleBurst")
      if (CInstance* burst = InstanceTable_Lookup(static_cast<int32_t>(c.args[1].Real()))) c.args[0] = EffectOfBurst(burst);
  return found;
}

// The rows must not be empty, and each should be as long as the first, which sets the width. The
// cell map, size and first_ describe the latest ship drawn, so after a second call Cell and
// Ownership follow the second drawing.
CInstance* DamageTest::ShipFromText(const std::vector<std::string>& rows) {
  rows_ = static_cast<int>(rows.size());
  columns_ = static_cast<int>(rows[0].size());
  CInstance* ship = NewShip(rows_, columns_, 256);
  Value id = ship->id;
  Run(qsl_Script_SetGridSizes, {}, ship);
  first_ = ship;
  cells_.clear();
  for (int line = 0; line < rows_; ++line)
    for (int c = 0; c < columns_; ++c) {
      const int r = rows_ - 1 - line;
      int32_t object = -1;
      switch (rows[line][c]) {
        case 'M': object = oStandardModule; break;
        case 'B': object = oBridgeModule; break;
        case 'T': object = oTurretModule; break;
        case 'E': object = oThrusterModule; break;
        case 'F': object = oFreightModule; break;
        default: break;
      }
      if (object < 0) continue;
      CInstance* m = AddModule(ship, object, r, c);
      On(m->id, iv::ModuleCollisionMask) = sNull;
      if (object == oTurretModule) {
        // The count before the addition is the new turret's index, so the first gets 0 and the
        // list has no gaps.
        const Value n = Count(On(id, iv::TurretCount));
        On(id, iv::Turret)[n] = m->id;
        On(m->id, iv::TurretIndex) = n;
        On(id, iv::TurretCount) = n + 1;
      }
      if (object == oThrusterModule) On(id, iv::ThrusterCount) = Count(On(id, iv::ThrusterCount)) + 1;
      if (object == oBridgeModule) On(id, iv::Bridge) = m->id;
      if (object == oFreightModule) On(id, iv::Freight) = m->id;
      cells_[{r, c}] = m;
    }
  // Doorways need a second pass, when all modules exist. Each module looks only fore and starboard
  // and sets both sides of the opening, so each pair is handled once.
  for (const auto& [at, m] : cells_) {
    const auto fore = cells_.find({at.first + 1, at.second});
    if (fore != cells_.end()) {
      On(m->id, iv::ForeDoorway) = 1;
      On(fore->second->id, iv::AftDoorway) = 1;
    }
    const auto starboard = cells_.find({at.first, at.second + 1});
    if (starboard != cells_.end()) {
      On(m->id, iv::StarboardDoorway) = 1;
      On(starboard->second->id, iv::PortDoorway) = 1;
    }
  }
  Run(qsl_Script_CenterByMass, {id}, ship);
  Run(qsl_Script_UpdateAnchor, {}, ship);
  Run(qsl_Script_CreateCollisionGrid, {}, ship);
  return ship;
}

// Gives null for a cell drawn without a module or outside the drawing. A module destroyed since is
// still returned, so callers test Alive first.
CInstance* DamageTest::Cell(int row, int column) const {
  const auto found = cells_.find({row, column});
  return found == cells_.end() ? nullptr : found->second;
}

// Ids are tried upwards until 256 in a row are missing, so instances beyond such a gap are not
// found. Instances still in the table but no longer alive reset the gap count without being
// listed.
std::vector<CInstance*> DamageTest::LiveOf(int32_t objectIndex) {
  std::vector<CInstance*> found;
  for (int32_t id = 100001, misses = 0; misses < 256; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (in && Alive(in) && in->object_index == objectIndex) found.push_back(in);
  }
  return found;
}

std::vector<CInstance*> DamageTest::LiveShips() { return LiveOf(oShip); }

// A ship without the grid counts as blocked too, so a result of false proves that the grid exists
// and the cell is free.
bool DamageTest::Blocked(CInstance* ship, InstanceSlot grid, int h, int v) {
  CGrid* g = MotionGrid_Get(static_cast<int32_t>(On(ship->id, grid).Int()));
  return !g || !g->Inside(h, v) || g->At(h, v) != 0;
}

// If the fore one of two modules broke away, the drawing is "a", then "S", each ending in a
// newline. A '?' marks a standing module whose parent is not a live ship. Letters go to all other
// live ships, so one owning no drawn cell still uses up a letter.
std::string DamageTest::Ownership() const {
  std::map<double, char> letters;
  char next = 'a';
  for (CInstance* ship : LiveShips()) letters[ship->id] = ship == first_ ? 'S' : next++;
  std::string out;
  for (int line = 0; line < rows_; ++line) {
    const int r = rows_ - 1 - line;
    for (int c = 0; c < columns_; ++c) {
      CInstance* m = Cell(r, c);
      if (!m || !Alive(m)) {
        out += '.';
        continue;
      }
      const auto letter = letters.find(On(m->id, iv::Parent).Real());
      out += letter == letters.end() ? '?' : letter->second;
    }
    out += '\n';
  }
  return out;
}

std::string DamageTest::Faults(const Value& ship) { return DamageFaults(ship); }

// Collects all disagreements, one per line, instead of stopping at the first, so a failed test
// shows the whole state.
std::string DamageFaults(const Value& ship) {
  std::ostringstream out;
  const int count = static_cast<int>(On(ship, iv::ModuleCount).Real());
  int thrusters = 0;
  for (int i = 0; i < count; ++i) {
    Value m = On(ship, iv::ModuleList)[i];
    if (!(Exists(m) > 0.5)) {
      out << "module " << i << " is gone\n";
      // Nothing more can be asked of a module that is gone, so its remaining checks are skipped.
      continue;
    }
    if (!(On(m, iv::Index) == i)) out << "module " << i << " has Index " << On(m, iv::Index).Real() << "\n";
    if (!(On(m, iv::Parent) == ship)) out << "module " << i << " names another parent\n";
    if (!(On(ship, iv::ModuleGrid)(On(m, iv::Row), On(m, iv::Column)) == m)) out << "module " << i << " is not in the grid\n";
    if (On(m, bv::object_index) == oThrusterModule) thrusters += 1;
  }
  if (!(On(ship, iv::ThrusterCount) == thrusters)) out << "ThrusterCount is " << On(ship, iv::ThrusterCount).Real() << "\n";
  // The same link is followed from the other end: a module taken off the list may still be left in
  // a cell.
  for (int r = 0; r < On(ship, iv::ModulesLong).Real(); ++r)
    for (int c = 0; c < On(ship, iv::ModulesWide).Real(); ++c) {
      Value m = On(ship, iv::ModuleGrid)(r, c);
      if (m == oNoone) continue;
      if (!(Exists(m) > 0.5)) out << "cell " << r << "," << c << " holds a gone module\n";
      else if (!(On(m, iv::Parent) == ship)) out << "cell " << r << "," << c << " holds another ship's module\n";
    }
  for (int i = 0; i < Count(On(ship, iv::TurretCount)).Real(); ++i) {
    Value t = On(ship, iv::Turret)[i];
    if (!(On(t, iv::TurretIndex) == i) || !(On(t, iv::Parent) == ship)) out << "turret " << i << " is out of place\n";
  }
  CGrid* grid = MotionGrid_Get(static_cast<int32_t>(On(ship, iv::CollisionGrid).Int()));
  for (int i = 0; i < Count(On(ship, iv::ContentsCount)).Real(); ++i) {
    Value thing = On(ship, iv::Contents)[i];
    if (!(Exists(thing) > 0.5)) {
      out << "contents " << i << " is gone\n";
      continue;
    }
    if (!(On(thing, iv::ContentsIndex) == i)) out << "contents " << i << " has ContentsIndex " << On(thing, iv::ContentsIndex).Real() << "\n";
    if (!(On(thing, iv::Parent) == ship)) out << "contents " << i << " names another parent\n";
    // This looks at shut doors, in the one cell that holds the door's centre: 256, 128 gives cell
    // 8, 4, which must be blocked. Without a collision grid, or with the centre outside it, the
    // check is passed over.
    if (On(thing, bv::object_index) == oDoor && !(On(thing, iv::Open) > 0.5) && grid) {
      const int h = static_cast<int>(On(thing, iv::Fore).Real() / 32), v = static_cast<int>(On(thing, iv::Starboard).Real() / 32);
      if (grid->Inside(h, v) && grid->At(h, v) == 0) out << "closed door " << i << " stands on a free cell\n";
    }
  }
  return out.str();
}
