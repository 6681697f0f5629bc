/*
 * Builds a small ship from a text picture, runs the game's sector scripts on it and turns the
 * result into text or an image for tests to compare. The constructor replaces three instance
 * builtins and makes the faction that BuildShip later copies from, so BuildShip must run before
 * anything that reads the ship. While GrowAllSegments runs the scripts, their instance_create
 * calls come back through g_SectorsTest to Spawn, which fills in the defaults of modules and
 * sectors. The destructor puts the saved builtin bodies back.
 */
#include "sectors_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "code/script_entry.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "value/random.h"
#include "support/image_encode.h"

using namespace game;

namespace sectors_fixture_local {

// The replaced builtins are plain functions with no fixture argument, so they find the running
// test here. The constructor sets it and the destructor clears it, which allows one live fixture
// at a time.
SectorsTest* g_SectorsTest = nullptr;

// One row holds what SectorCreation writes over the defaults from InitialiseSector. A moduleType
// of -1 or a null decoType leaves the default in place.
struct SectorTemplate {
  int32_t object;
  int longSide, shortSide;
  const char* interior;
  int32_t moduleType;  // -1: the default
  const char* decoType;  // null: the drawn default
  double angle;
  bool freightCentre;
};
// The sector templates' own values, used while their creation code is not in the game.
const SectorTemplate kTemplates[] = {
    {oSector1x1Bridge, 1, 1, "Room", oBridgeModule, nullptr, 0, false},
    {oSector1x1Cell, 1, 1, "Room", -1, "Brig", 0, false},
    {oSector1x1Corridor, 1, 1, "Corridor", -1, nullptr, 0, false},
    {oSector1x1HeatSensor, 1, 1, "Room", oSensorModule, nullptr, 0, false},
    {oSector1x1Office, 1, 1, "Room", -1, "Security Office", 0, false},
    {oSector1x1PracticeTerminal, 1, 1, "Room", oPracticeTerminalModule, nullptr, 0, false},
    {oSector1x1Thruster, 1, 1, "Room", oThrusterModule, nullptr, 0, false},
    {oSector1x1Turret, 1, 1, "Room", oTurretModule, nullptr, 0, false},
    {oSector1x1Window, 1, 1, "Room", oWindowModule, nullptr, 0, false},
    {oSector1x1Window90, 1, 1, "Room", oWindowModule, nullptr, 90, false},
    {oSector1x1Window270, 1, 1, "Room", oWindowModule, nullptr, 270, false},
    {oSector1x3Corridor, 3, 1, "Corridor", -1, nullptr, 0, false},
    {oSector1x3Room, 3, 1, "Big Room", -1, nullptr, 0, false},
    {oSector1x3Turrets, 3, 1, "Big Room", oTurretModule, nullptr, 0, false},
    {oSector2x3Room, 3, 2, "Big Room", -1, nullptr, 0, false},
    {oSector3x3Freight, 3, 3, "Big Room", -1, nullptr, 0, true},
};

// Climbs the parent chain from the object itself, so oShipModule and its descendants at any depth
// count. An index absent from the manifest leaves parent at -1, which ends the climb with false.
bool IsModuleObject(int32_t object) {
  for (int32_t o = object; o >= 0;) {
    if (o == oShipModule) return true;
    int32_t parent = -1;
    for (const HostObject& h : ManifestObjects())
      if (h.index == o) parent = h.parent;
    o = parent;
  }
  return false;
}

// Looks a script up by name at run time, so a handler that is not in the linked table gives
// nullptr instead of a failed link. Entries without a name are skipped before the comparison.
ScriptFunction GameHandler(const std::string& name) {
  const CompiledGameLink& link = GameHost::Current()->Link();
  for (int32_t i = 0; i < link.scriptTableSize; ++i)
    if (link.scriptTable[i].name && name == link.scriptTable[i].name) return link.scriptTable[i].function;
  return nullptr;
}

std::string ObjectName(int32_t object) {
  for (const HostObject& h : ManifestObjects())
    if (h.index == object) return h.name;
  return "";
}

// The creation defaults of a plain module, as its creation code gives them.
void ModuleDefaults(CInstance* module) {
  const Value id = module->id;
  On(id, iv::Security) = 0;
  On(id, iv::BigRoom) = 0;
  On(id, iv::Corridor) = 0;
  On(id, iv::Station) = 0;
  for (InstanceSlot s : {iv::Segment, iv::Sector, iv::Terminal, iv::MyAirlock}) On(id, s) = oNoone;
  // Not in any segment yet; BuildShip overwrites this for the modules it places.
  On(id, iv::IndexInSegment) = -1;
  On(id, iv::RevealTime) = 0;
  for (InstanceSlot s : {iv::RoomSprite, iv::RoomSpriteTint, iv::DecoSprite, iv::DecoType}) On(id, s) = sNull;
  On(id, iv::DecoAngle) = 0;
  On(id, iv::DrawAngle) = 0;
  On(id, iv::DecoCollisionMask) = -4;
  for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway}) On(id, s) = 0;
  for (InstanceSlot s : {iv::ForeDoor, iv::PortDoor, iv::AftDoor, iv::StarboardDoor}) On(id, s) = oNoone;
  // With walls on all four sides and no doorways, a new module starts closed, and Picture draws
  // its sides as closed until a doorway is set.
  for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) On(id, s) = 1;
}

// A sector's creation: the game's own code when it is there, else the record's defaults and the
// template's values.
void SectorCreation(CInstance* sector) {
  const std::string name = ObjectName(sector->object_index);
  // The game's own creation code replaces the table completely: after it has run, no template
  // value is applied.
  if (ScriptFunction own = GameHandler("qsl_Object_" + name + "_Create_0")) {
    ScriptValue r = GameHost::Current()->Run(own, sector);
    ScriptValue_Release(&r);
    return;
  }
  // Runs before the template loop so that the template's values are the last written.
  ScriptValue r = GameHost::Current()->Run(qsl_Script_InitialiseSector, sector);
  ScriptValue_Release(&r);
  const Value id = sector->id;
  // oSector and oSectorDebug have no row here and keep what InitialiseSector gave them.
  for (const SectorTemplate& t : kTemplates) {
    if (t.object != sector->object_index) continue;
    On(id, iv::LongSide) = t.longSide;
    On(id, iv::ShortSide) = t.shortSide;
    On(id, iv::InteriorType) = t.interior;
    if (t.moduleType >= 0) On(id, iv::ModuleType) = t.moduleType;
    if (t.decoType) On(id, iv::DecoType) = t.decoType;
    On(id, iv::MyImageAngle) = t.angle;
    // In a 3 by 3 room the insets run from 0 to 2, so 1 and 1 select the centre module.
    if (t.freightCentre) {
      On(id, iv::SpecialDecoType) = "Big";
      On(id, iv::SpecialModuleForeInset) = 1;
      On(id, iv::SpecialModuleStarboardInset) = 1;
    }
  }
}

// Parents' creation code reached from a child's: the sector templates call their parent's.
int32_t g_InheritedFrom = -1;
// Runs oSector's creation code on the calling instance, whichever child it is. It goes straight to
// oSector, without visiting parents in between, and does nothing when that code is not linked.
void F_EventInherited(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  ScriptValue_SetReal(r, 0);
  // The instance keeps its child's object index while the parent's code runs, so that index alone
  // would not stop a nested call. The g_InheritedFrom check does, and without it an
  // event_inherited inside oSector's code would recurse without end.
  if (self && self->object_index != oSector && g_InheritedFrom != oSector) {
    g_InheritedFrom = oSector;
    if (ScriptFunction f = GameHandler("qsl_Object_oSector_Create_0")) {
      ScriptValue out = GameHost::Current()->Run(f, self);
      ScriptValue_Release(&out);
    }
    g_InheritedFrom = -1;
  }
}

// Only the third argument, the object index, is used; the first two are ignored. The script gets
// the new instance's id, or -1 when no fixture is alive.
void F_InstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  CInstance* made = g_SectorsTest ? g_SectorsTest->Spawn(Arg_GetInt32(args, 2)) : nullptr;
  ScriptValue_SetReal(r, made ? made->id : -1);
}

// Destroyed instances stay in memory, marked, until the test ends: loops over them may still run.
void F_InstanceDestroy(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  // This mark is what makes the instance fail Made afterwards.
  if (self) self->marked = 1;
  ScriptValue_SetReal(r, 0);
}

struct Hook {
  const char* name;
  BuiltinFunction body;
};
const Hook kHooks[] = {
    {"instance_create", F_InstanceCreate},
    {"instance_destroy", F_InstanceDestroy},
    {"event_inherited", F_EventInherited},
};
// The bodies in place before the hooks, kept by name for the destructor.
std::vector<std::pair<std::string, BuiltinFunction>> g_SavedBodies;

}  // namespace sectors_fixture_local




SectorsTest::SectorsTest() {
  // Set before the hooks go in, so that F_InstanceCreate has a fixture to call from the start.
  sectors_fixture_local::g_SectorsTest = this;
  // A fixed seed gives each test the same random draws, whichever tests ran before it.
  Random_SetSeed(1);
  for (const sectors_fixture_local::Hook& h : sectors_fixture_local::kHooks) {
    int32_t index = BuiltinTable_Find(h.name);
    if (index < 0) {
      // A missing builtin fails the test but does not end the constructor, so the other hooks are
      // still installed and saved.
      ADD_FAILURE() << "no builtin " << h.name;
      continue;
    }
    // The old body has to be read before ReplaceBody overwrites it.
    sectors_fixture_local::g_SavedBodies.push_back({h.name, BuiltinTable_Entry(index)->body});
    BuiltinTable_ReplaceBody(h.name, h.body);
  }

  faction_ = Make(oFactionFoundry);
  const Value faction = faction_->id;
  // Index 0 matches the slot in Factions filled below and the FactionIndex that BuildShip gives
  // the ship and its modules.
  On(faction, iv::FactionIndex) = 0;
  // The unit every faction's creation gives it, of which its modules are eight.
  On(faction, iv::UnitSize) = 32;
  On(faction, iv::HalfUnit) = 16;
  // Sprite indexes the big rooms and doors can be told apart by.
  On(faction, iv::BigRoomSprite1) = 1001;
  On(faction, iv::BigRoomSprite2) = 1002;
  On(faction, iv::BigRoomSprite2Corner) = 1020;
  On(faction, iv::BigRoomSprite3) = 1003;
  On(faction, iv::BigRoomSprite4) = 1004;
  On(faction, iv::DoorSprite) = sNull;
  Global(gv::Factions)[0] = faction;
  Global(gv::BigShipSpeedLimit) = 21000;
  Global(gv::BigShipCruiseSpeed) = 12000;
}

SectorsTest::~SectorsTest() {
  // The builtin table outlives the fixture, so without this later tests would call hooks that have
  // no fixture behind them.
  for (const auto& [name, body] : sectors_fixture_local::g_SavedBodies) BuiltinTable_ReplaceBody(name.c_str(), body);
  sectors_fixture_local::g_SavedBodies.clear();
  sectors_fixture_local::g_SectorsTest = nullptr;
}

// Makes the instance and then fills it by kind: module defaults for anything descended from
// oShipModule, SectorCreation for sectors. Any other object is returned just as Make left it.
CInstance* SectorsTest::Spawn(int32_t objectIndex) {
  CInstance* in = Make(objectIndex);
  if (sectors_fixture_local::IsModuleObject(objectIndex)) {
    sectors_fixture_local::ModuleDefaults(in);
  } else if (objectIndex == oSector || objectIndex == oSectorDebug) {
    sectors_fixture_local::SectorCreation(in);
  } else {
    for (const sectors_fixture_local::SectorTemplate& t : sectors_fixture_local::kTemplates)
      if (t.object == objectIndex) sectors_fixture_local::SectorCreation(in);
  }
  return in;
}

// The first line is the fore-most row, a dot is an empty cell and every other character names a
// segment. The width is taken from the first line, so no line may be shorter than that one.
void SectorsTest::BuildShip(const std::vector<std::string>& picture) {
  rows_ = static_cast<int>(picture.size());
  columns_ = rows_ ? static_cast<int>(picture[0].size()) : 0;
  ship_ = Make(oShip);
  const Value ship = ship_->id;
  // The two extra rows and columns form an empty margin. Modules occupy rows 1 to rows_ and
  // columns 1 to columns_, so a look at a neighbour of an edge module still lands inside the grid.
  On(ship, iv::ModulesLong) = rows_ + 2;
  On(ship, iv::ModulesWide) = columns_ + 2;
  On(ship, iv::FirstRow) = 1;
  On(ship, iv::LastRow) = rows_;
  On(ship, iv::FirstColumn) = 1;
  On(ship, iv::LastColumn) = columns_;
  // Eight of the faction's units of 32.
  On(ship, iv::ModuleLength) = 256;
  On(ship, iv::ModuleWidth) = 256;
  On(ship, iv::FactionIndex) = 0;
  On(ship, iv::FactionObject) = faction_->id;
  // As the generator's preparation takes them from the faction.
  On(ship, iv::MyFaction) = faction_->id;
  On(ship, iv::UnitSize) = On(faction_->id, iv::UnitSize);
  On(ship, iv::HalfUnit) = On(faction_->id, iv::HalfUnit);
  for (InstanceSlot s : {iv::SectorCount, iv::CurrentRevealTime, iv::DoorCount, iv::ModuleCount, iv::SegmentCount,
                         iv::Practice, iv::Station, iv::ThrusterCount, iv::Security})
    On(ship, s) = 0;
  On(ship, iv::Snaking) = 1;
  On(ship, iv::ObjectiveType) = "";
  On(ship, iv::Objective) = oNoone;
  On(ship, iv::HighestSecurityModule) = oNoone;
  for (int r = 0; r < rows_ + 2; ++r)
    for (int c = 0; c < columns_ + 2; ++c) On(ship, iv::ModuleGrid)(r, c) = oNoone;

  // The map is ordered, so segments are numbered by character and not by place in the picture: a
  // line "BBA" makes A segment 0 and B segment 1.
  std::map<char, int> segmentOf;
  for (const std::string& line : picture)
    for (char ch : line)
      if (ch != '.') segmentOf[ch] = 0;
  int count = 0;
  for (auto& [letter, index] : segmentOf) {
    // The reference writes the number back into the map, where the module loop below looks it up.
    index = count++;
    CInstance* segment = Make(oSegment);
    const Value id = segment->id;
    On(id, iv::SegmentIndex) = index;
    On(id, iv::ModuleCount) = 0;
    On(id, iv::Security) = -1;
    On(id, iv::HasSecurity) = 1;
    On(id, iv::EntranceModule) = oNoone;
    On(ship, iv::Segments)[index] = id;
  }
  On(ship, iv::SegmentCount) = count;
  // A full square table, filled only now because Segment(n) reads the list completed by the loop
  // above. No segment starts out joined to another.
  for (int n = 0; n < count; ++n)
    for (int j = 0; j < count; ++j) On(Segment(n), iv::SegmentsJoined)[j] = 0;

  // Going from aft to fore and from port to starboard fixes the list order: the first module of a
  // segment is the port-most one in its aft-most row, which is where GrowAllSegments starts.
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= columns_; ++c) {
      const char ch = picture[rows_ - r][c - 1];
      if (ch == '.') continue;
      CInstance* module = Spawn(oStandardModule);
      const Value id = module->id;
      const Value segment = Segment(segmentOf[ch]);
      On(id, iv::Row) = r;
      On(id, iv::Column) = c;
      On(id, iv::Parent) = ship;
      On(id, iv::FactionIndex) = 0;
      // The centre of the cell in ship units: row 1 gives 384.
      On(id, iv::Fore) = (r + 0.5) * 256;
      On(id, iv::Starboard) = (c + 0.5) * 256;
      // Index and the ModuleList slot both use the count before it is raised, so the count must go
      // up only after both are written. The segment's own list below follows the same rule.
      On(id, iv::Index) = On(ship, iv::ModuleCount);
      On(id, iv::Segment) = segment;
      On(id, iv::IndexInSegment) = On(segment, iv::ModuleCount);
      On(ship, iv::ModuleGrid)(r, c) = id;
      On(ship, iv::ModuleList)[On(ship, iv::ModuleCount)] = id;
      On(ship, iv::ModuleCount) += 1;
      On(segment, iv::ModuleList)[On(segment, iv::ModuleCount)] = id;
      On(segment, iv::ModuleCount) += 1;
    }
}

Value SectorsTest::Module(int row, int column) { return On(ship_->id, iv::ModuleGrid)(row, column); }

Value SectorsTest::Segment(int i) { return On(ship_->id, iv::Segments)[i]; }

// Runs a script with the ship as the calling instance.
Value SectorsTest::OnShip(ScriptFunction f, std::initializer_list<Value> args) { return Run(f, args, ship_); }

// Runs the sector script once per segment, in index order, each time from the segment's first
// module. BuildShip must have filled the segment lists first.
void SectorsTest::GrowAllSegments() {
  const Value ship = ship_->id;
  for (int i = 0; i < On(ship, iv::SegmentCount).Int(); ++i) {
    On(ship, iv::CurrentSegment) = Segment(i);
    // Cleared on each pass so that a segment does not begin with the module left over from the one
    // before.
    On(ship, iv::ModuleFromPreviousSector) = oNoone;
    OnShip(qsl_Script_CreateSectorsStartingFrom, {Value(On(Segment(i), iv::ModuleList)[0])});
  }
}

// Values that are not numbers, and numbers under 100000, are refused before the lookup, so grid
// cells holding oNoone can be passed in directly.
bool SectorsTest::Live(const Value& id) {
  if (!id.IsNumber() || id.Real() < 100000) return false;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return in && in->IsLive();
}

// Differs from Live in its last test: it looks only at the destroyed mark and does not ask IsLive.
bool SectorsTest::Made(const Value& id) {
  if (!id.IsNumber() || id.Real() < 100000) return false;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return in && !in->marked;
}

// Reads the ship through g_SectorsTest, not through a member, which suits the plain function
// pointer that Picture takes. A module whose sector is not in the ship's list gives a question
// mark.
char SectorsTest::SectorLetter(const Value& module) {
  const Value ship = sectors_fixture_local::g_SectorsTest->ship_->id;
  const Value sector = On(module, iv::Sector);
  for (int i = 0; i < On(ship, iv::SectorCount).Int(); ++i)
    if (Value(On(ship, iv::Sectors)[i]) == sector) return static_cast<char>(i < 26 ? 'a' + i : 'A' + (i - 26) % 26);
  return '?';
}

std::string SectorsTest::Picture(char (*cell)(const Value& module)) {
  // A cell line per row, fore-most first, and between two rows a line of their closed sides.
  auto trimmed = [](std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Trailing spaces are dropped so that expected pictures in tests need none.
    return line + "\n";
  };
  std::string out;
  for (int r = rows_; r >= 1; --r) {
    std::string cells, sides;
    for (int c = 1; c <= columns_; ++c) {
      const Value m = Module(r, c);
      const bool here = Live(m);
      cells += here ? cell(m) : '.';
      // A side counts as closed when both modules are live and this one has no starboard doorway;
      // the neighbour's port doorway is not consulted. Two such modules print as "a|b".
      if (c < columns_)
        cells += here && Live(Module(r, c + 1)) && !(Value(On(m, iv::StarboardDoorway)) > 0.5) ? '|' : ' ';
      sides += here && r > 1 && Live(Module(r - 1, c)) && !(Value(On(m, iv::AftDoorway)) > 0.5) ? '-' : ' ';
      // Keeps the side marks under their cells, since cells are two characters apart.
      if (c < columns_) sides += ' ';
    }
    out += trimmed(cells);
    if (r > 1) out += trimmed(sides);
  }
  return out;
}

// Lists modules that have a live airlock, from the aft-most row forward and port to starboard,
// each with its airlock's angle.
std::vector<SectorsTest::Airlock> SectorsTest::Airlocks() {
  std::vector<Airlock> found;
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= columns_; ++c) {
      const Value m = Module(r, c);
      if (!Live(m) || !Live(On(m, iv::MyAirlock))) continue;
      found.push_back({m.Real(), On(On(m, iv::MyAirlock), iv::MyImageAngle).Real()});
    }
  return found;
}

std::string SectorsTest::WritePicture(const std::string& name) {
  constexpr int kCell = 24;
  const int width = columns_ * kCell, height = rows_ * kCell;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFF303030u);
  for (int r = 1; r <= rows_; ++r)
    for (int c = 1; c <= columns_; ++c) {
      const Value m = Module(r, c);
      if (!Live(m)) continue;
      const char letter = SectorLetter(m);
      // Unsigned multiplication wraps, so the same letter gives the same colour in every picture.
      const uint32_t hue = static_cast<uint32_t>(letter) * 2654435761u;
      // Each channel takes seven bits of the product on top of 0x80, so it lies between 0x80 and
      // 0xFF and stands out from the black walls and the darker background.
      const uint32_t colour = 0xFF000000u | (0x80 + (hue >> 25)) << 16 | (0x80 + ((hue >> 17) & 0x7F)) << 8 |
                              (0x80 + ((hue >> 9) & 0x7F));
      // Image rows run downward, so the fore-most row starts at pixel 0 and, with five rows, row 1
      // starts at 96.
      const int top = (rows_ - r) * kCell, left = (c - 1) * kCell;
      const bool fore = Value(On(m, iv::ForeDoorway)) > 0.5, aft = Value(On(m, iv::AftDoorway)) > 0.5;
      const bool port = Value(On(m, iv::PortDoorway)) > 0.5, starboard = Value(On(m, iv::StarboardDoorway)) > 0.5;
      for (int y = 0; y < kCell; ++y)
        for (int x = 0; x < kCell; ++x) {
          // With cells of 24 pixels the gap covers pixels 9 to 15 of a wall.
          const bool inDoorway = x > kCell / 3 && x < 2 * kCell / 3, acrossDoorway = y > kCell / 3 && y < 2 * kCell / 3;
          // A missing wall (inside a big room) draws no line; a doorway is a gap in its wall.
          bool wall = (y == 0 && On(m, iv::ForeWall) && !(fore && inDoorway)) ||
                      (y == kCell - 1 && On(m, iv::AftWall) && !(aft && inDoorway)) ||
                      (x == 0 && On(m, iv::PortWall) && !(port && acrossDoorway)) ||
                      (x == kCell - 1 && On(m, iv::StarboardWall) && !(starboard && acrossDoorway));
          pixels[static_cast<size_t>(top + y) * width + left + x] = wall ? 0xFF000000u : colour;
        }
    }
  return WriteBuildPicture("sector_pictures", name, pixels, width, height);
}
