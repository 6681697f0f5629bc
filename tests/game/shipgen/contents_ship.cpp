/*
 * Builds a small ship by hand in the test host, runs generation scripts on it and reads back what
 * they left. The constructor swaps two builtins for bodies defined here and creates five factions;
 * the destructor puts the builtins back. MakeShip has to come first, because the segment, module
 * and sector builders write through ship_ and into its grid. OnShip then runs a script with the
 * ship as self and afterwards destroys the instances that the script asked to destroy. Those
 * pending instances, the keycard list and the id that separates this ship's cards from older ones
 * are file-level state, shared by the replaced builtins and the fixture's methods.
 */
#include "contents_ship.h"

#include <algorithm>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"
#include "code/builtin_table.h"
#include "code/arg_getters.h"
#include "value/script_value.h"
#include "support/game_host.h"

using namespace game;

namespace {

// Instances passed to instance_destroy and not yet destroyed. ContentsInstanceDestroy fills it and
// OnShip empties it; the constructor clears it as well, since it outlives a single test.
std::vector<CInstance*> g_Doomed;

// The host has no room: instances are made by the host and destroyed once the script has run. Their
// Create events are not run; a terminal gets the values its Create event gives it, a guard the name
// its Create event draws and the empty inventory it starts with.
void ContentsInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  // The script passes x, y, object, while the host takes the object first, so argument 2 leads
  // here.
  CInstance* made = GameHost::Current()->Create(Arg_GetInt32(args, 2), Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
  if (made && made->object_index == oTerminal) {
    On(made->id, iv::Activate) = 0;
    On(made->id, iv::HasIntel) = 0;
    On(made->id, iv::Security) = -1;
    On(made->id, iv::UseHandle) = oNoone;
    On(made->id, iv::OriginalShip) = oNoone;
  }
  if (made && made->object_index == oEnemy) {
    On(made->id, iv::Name) = "Ann Vale";
    GameHost::Current()->Run(qsl_Script_InitialiseInventory, made);
  }
  // A counter as its creation leaves it: no goods, no special stock.
  for (int32_t counter : {oShopMisc, oShopGadgets, oShopGuns, oShopGrenades, oShopPods})
    if (made && made->object_index == counter) {
      On(made->id, iv::Name) = "Shop";
      On(made->id, iv::ItemCount) = 0;
      On(made->id, iv::SpecialStock) = 0;
    }
  // The crate key as its creation leaves it: an item of the first rarity, sold at the counter of
  // odds and ends, passive, without a use handle here.
  if (made && made->object_index == oLootBoxKey) {
    On(made->id, iv::Name) = "Overpriced Mystery Crate";
    On(made->id, iv::Rarity) = 1;
    On(made->id, iv::Shop) = oShopMisc;
    On(made->id, iv::Passive) = 1;
    On(made->id, iv::Owner) = oNoone;
    On(made->id, iv::UseHandle) = oNoone;
  }
  // A keycard as its creation leaves it: a passive item of no one, without a use handle here.
  if (made && made->object_index == oKeycard) {
    On(made->id, iv::Passive) = 1;
    On(made->id, iv::Owner) = oNoone;
    On(made->id, iv::UseHandle) = oNoone;
  }
  // The script gets the new instance's id as a real, or -1 when the host made nothing.
  ScriptValue_SetReal(r, made ? made->id : -1);
}
void ContentsInstanceDestroy(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  // Only queued: the instance still exists for the rest of the running script, and goes when
  // OnShip gets control back.
  if (self) g_Doomed.push_back(self);
  ScriptValue_SetReal(r, 0);
}
// Backs the reference that KeycardsGiven returns. Each call refills it, so a reference kept from
// an earlier call shows the newer contents.
std::vector<ContentsShipTest::GivenKeycard> g_Keycards;
// The ship's id: every card made for its people comes after it.
double g_LastIdBeforeShip = 0;

// Eight units of 32 to a side. A module's middle lies half a module past its aft port corner, so
// row 1 has its middle at 256 + 128 = 384.
constexpr double kModuleSize = 256;



}  // namespace

ContentsShipTest::ContentsShipTest() {
  g_Doomed.clear();
  for (auto [name, body] : {std::pair<const char*, BuiltinFunction>{"instance_create", ContentsInstanceCreate},
                            {"instance_destroy", ContentsInstanceDestroy}}) {
    // The current body must be saved before it is replaced; the other way round the destructor
    // would restore the replacement.
    savedBodies_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
    BuiltinTable_ReplaceBody(name, body);
  }
  g_Keycards.clear();
  // No technology registered: a station module's shops hold only the crate key.
  if (!Value(Global(gv::TraitCount)).IsNumber()) Global(gv::TraitCount) = 0;
  // The factions by index, each with its own art numbers so a test can tell whose art was used.
  const int factions[5] = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift};
  // The base numbers are far enough apart that a value tells both the field and the faction: 12 is
  // the terminal sprite of faction 2, 802 its brig room.
  for (int i = 0; i < 5; i += 1) {
    CInstance* f = Make(factions[i]);
    Global(gv::Factions)[i] = factions[i];
    Set(f, iv::FactionIndex, i);
    Set(f, iv::TerminalSprite, 10 + i);
    Set(f, iv::LootRoom, 500 + i);
    Set(f, iv::ClusterPoint, 600 + i);
    Set(f, iv::SentryDeco, 700 + i);
    Set(f, iv::BrigRoom, 800 + i);
    Set(f, iv::BrigRoomCollision, 900 + i);
    Set(f, iv::SentryObject, oSentryGun);
    // The looks a guard is dressed in, as the faction's creation gives them.
    Set(f, iv::FemaleSkin, "Female_SkinC_1");
    Set(f, iv::MaleSkin, "Male_SkinC_1");
    Set(f, iv::Legs, "Legs01");
  }
  // Index 4 is oFactionDrift, so a ship made with the default index 0 belongs to neither the
  // player's faction nor the independent one.
  Global(gv::PlayerFactionIndex) = 4;
  Global(gv::IndependentFactionIndex) = 4;
}

// The builtin table is not part of the fixture, so without this the replaced bodies would stay in
// place for tests that follow.
ContentsShipTest::~ContentsShipTest() {
  for (const auto& [name, body] : savedBodies_) BuiltinTable_ReplaceBody(name.c_str(), body);
}

// The factionIndex must be 0 to 4, the entries the constructor fills. An earlier ship is not
// destroyed here, only dropped from the fixture's lists, so its instances can still be in the
// world.
void ContentsShipTest::MakeShip(int rows, int columns, int factionIndex) {
  modules_.clear();
  segments_.clear();
  g_Keycards.clear();
  ship_ = Make(oShip, 1000, 1000);
  // Cards left from an earlier ship have lower ids, which is how KeycardsGiven tells them apart.
  g_LastIdBeforeShip = ship_->id;
  Set(ship_, iv::FactionIndex, factionIndex);
  Set(ship_, iv::FactionObject, Global(gv::Factions)[factionIndex]);
  Set(ship_, iv::ModulesLong, rows);
  Set(ship_, iv::ModulesWide, columns);
  // Every cell gets oNoone, so a cell without a module reads as empty and AddSector can pass over
  // it.
  for (int r = 0; r < rows; r += 1)
    for (int c = 0; c < columns; c += 1) On(ship_->id, iv::ModuleGrid)(r, c) = oNoone;
  Set(ship_, iv::ModuleLength, kModuleSize);
  Set(ship_, iv::ModuleWidth, kModuleSize);
  // The hull may take every cell.
  Set(ship_, iv::FirstRow, 0);
  // The last row and column are inclusive: 3 rows give 0 to 2.
  Set(ship_, iv::LastRow, rows - 1);
  Set(ship_, iv::FirstColumn, 0);
  Set(ship_, iv::LastColumn, columns - 1);
  Set(ship_, iv::UnitSize, 32);
  for (InstanceSlot s : {iv::ModuleCount, iv::SegmentCount, iv::TerminalCount, iv::HasIntel, iv::Station,
                         iv::Tutorial, iv::TurretCount, iv::ThrusterCount, iv::GuardCount, iv::AngleOffset,
                         iv::SentriesPerSegment, iv::KeycardGuardRole})
    Set(ship_, s, 0);
  Set(ship_, iv::ObjectiveType, "");
  Set(ship_, iv::HighestSecurityModule, oNoone);
  Set(ship_, iv::Objective, oNoone);
  Set(ship_, iv::Parent, ship_->id);
  Set(ship_, iv::ContentsCount, 0);
  Set(ship_, iv::MyPilot, oNoone);
  Set(ship_, iv::Bridge, oNoone);
  Set(ship_, iv::MinGuardsPerCluster, 2);
  Set(ship_, iv::TargetRole, 2);
  Set(ship_, iv::FiringCooldown, 2);
  Set(ship_, iv::AimingTime, 6);
}

CInstance* ContentsShipTest::AddSegment() {
  CInstance* s = Make(oSegment);
  // The size before the push is the new index, so SegmentIndex and the position in the ship's
  // Segments agree.
  Set(s, iv::SegmentIndex, static_cast<int>(segments_.size()));
  Set(s, iv::HasSecurity, 1);
  Set(s, iv::HasGuards, 1);
  // Modules copy the security level when they are added, so a segment meant to have another level
  // needs it set before its AddModule calls.
  for (InstanceSlot slot : {iv::Security, iv::TerminalCount, iv::ModuleCount}) Set(s, slot, 0);
  Set(s, iv::EntranceModule, oNoone);
  Set(s, iv::TargetCandidate, oNoone);
  On(ship_->id, iv::Segments)[static_cast<int>(segments_.size())] = s->id;
  segments_.push_back(s);
  Set(ship_, iv::SegmentCount, static_cast<int>(segments_.size()));
  return s;
}

CInstance* ContentsShipTest::AddModule(int object, int row, int column, CInstance* segment) {
  // Rows count towards fore, which is up, so y falls as the row rises: row 1, column 1 is made at
  // x 1256, y 744. The Fore and Starboard set below are measured in the ship's own frame instead.
  CInstance* m = Make(object, static_cast<float>(1000 + column * kModuleSize), static_cast<float>(1000 - row * kModuleSize));
  Set(m, iv::Parent, ship_->id);
  Set(m, iv::Row, row);
  Set(m, iv::Column, column);
  Set(m, iv::Fore, row * kModuleSize + kModuleSize / 2);
  Set(m, iv::Starboard, column * kModuleSize + kModuleSize / 2);
  for (InstanceSlot s : {iv::Security, iv::Corridor, iv::Station, iv::DecoAngle, iv::MyImageAngle}) Set(m, s, 0);
  for (InstanceSlot s : {iv::Sector, iv::Terminal, iv::MyAirlock, iv::ForeDoor, iv::PortDoor, iv::AftDoor,
                         iv::StarboardDoor, iv::MyPilot})
    Set(m, s, oNoone);
  Set(m, iv::DecoSprite, sNull);
  for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) Set(m, s, 1);
  for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway}) Set(m, s, 0);
  if (object == oSensorModule) Set(m, iv::MyRadius, Make(oHeatRadius)->id);
  // The old count is the new module's index; the list entry is written there before the count goes
  // up.
  Value index = Get(ship_, iv::ModuleCount);
  On(ship_->id, iv::ModuleList)[index] = m->id;
  Set(ship_, iv::ModuleCount, index + 1);
  On(ship_->id, iv::ModuleGrid)(row, column) = m->id;
  Set(m, iv::Segment, segment ? Value(segment->id) : Value(oNoone));
  if (segment) {
    Value n = Get(segment, iv::ModuleCount);
    On(segment->id, iv::ModuleList)[n] = m->id;
    Set(segment, iv::ModuleCount, n + 1);
    // Copied once. Raising the segment's level later leaves this module at the old one, which a
    // test can use to get a module whose level differs from its segment's.
    Set(m, iv::Security, Get(segment, iv::Security));
  }
  modules_.push_back(m);
  return m;
}

// Bounds are inclusive, so (0, 2, 0, 2) covers nine cells. Only modules already in the grid are
// taken in, so add them first. A later sector over the same cells takes those modules over.
CInstance* ContentsShipTest::AddSector(int aftMost, int foreMost, int portMost, int starboardMost, const char* interior) {
  CInstance* s = Make(oSector);
  Set(s, iv::AftMost, aftMost);
  Set(s, iv::ForeMost, foreMost);
  Set(s, iv::PortMost, portMost);
  Set(s, iv::StarboardMost, starboardMost);
  Set(s, iv::InteriorType, interior);
  for (int r = aftMost; r <= foreMost; r += 1)
    for (int c = portMost; c <= starboardMost; c += 1) {
      Value m = On(ship_->id, iv::ModuleGrid)(r, c);
      if (Exists(m)) {
        On(m, iv::Sector) = s->id;
        // Written for every module in the rectangle, so an interior other than "Corridor" clears a
        // flag set earlier. A test that marks a single module as corridor does so after this call.
        On(m, iv::Corridor) = std::string(interior) == "Corridor";
      }
    }
  return s;
}

// The modules must share a side. For a at (0, 0) and b at (0, 1), dc is 1, so a opens to starboard
// and b to port. If neither difference is 1 or -1, nothing changes.
void ContentsShipTest::Join(CInstance* a, CInstance* b) {
  int dr = static_cast<int>(Get(b, iv::Row).Int() - Get(a, iv::Row).Int());
  int dc = static_cast<int>(Get(b, iv::Column).Int() - Get(a, iv::Column).Int());
  auto open = [](CInstance* m, InstanceSlot doorway, InstanceSlot wall) {
    Set(m, doorway, 1);
    Set(m, wall, 0);
  };
  if (dr == 1) open(a, iv::ForeDoorway, iv::ForeWall), open(b, iv::AftDoorway, iv::AftWall);
  if (dr == -1) open(a, iv::AftDoorway, iv::AftWall), open(b, iv::ForeDoorway, iv::ForeWall);
  if (dc == 1) open(a, iv::StarboardDoorway, iv::StarboardWall), open(b, iv::PortDoorway, iv::PortWall);
  if (dc == -1) open(a, iv::PortDoorway, iv::PortWall), open(b, iv::StarboardDoorway, iv::StarboardWall);
}

Value ContentsShipTest::Get(CInstance* in, InstanceSlot slot) { return On(in->id, slot); }
Value ContentsShipTest::Get(const Value& id, InstanceSlot slot) { return On(id, slot); }
void ContentsShipTest::Set(CInstance* in, InstanceSlot slot, const Value& v) { On(in->id, slot) = v; }

Value ContentsShipTest::OnShip(ScriptFunction f, std::initializer_list<Value> args) {
  Value result = Run(f, args, ship_);
  // Destroying waits until Run has returned, so no instance disappears under a script still using
  // it. The returned value may therefore be the id of an instance that is now gone.
  for (CInstance* in : g_Doomed) host_.Destroy(in);
  g_Doomed.clear();
  return result;
}

// Compares the exact object index, so an instance of a child object is not counted under its
// parent.
std::vector<int> ContentsShipTest::Contents(int object) const {
  std::vector<int> out;
  for (int id : Aboard())
    if (On(id, bv::object_index) == object) out.push_back(id);
  return out;
}

// What the ship's contents list holds (the list's own script keeps it).
std::vector<int> ContentsShipTest::Aboard() const {
  std::vector<int> out;
  // A count that is not a number gives an empty list.
  Value count = On(ship_->id, iv::ContentsCount);
  for (int64_t i = 0; count.IsNumber() && i < count.Int(); i += 1)
    out.push_back(static_cast<int>(Value(On(ship_->id, iv::Contents)[static_cast<double>(i)]).Int()));
  return out;
}

// The cards people hold that were made since the ship was, in the order they were made.
const std::vector<ContentsShipTest::GivenKeycard>& ContentsShipTest::KeycardsGiven() const {
  // Each card is kept with its id only for sorting, so the result does not depend on the order in
  // which instance_find returns them.
  std::vector<std::pair<double, GivenKeycard>> made;
  for (int i = 0; i < instance_number(oKeycard).Real(); i += 1) {
    Value card = instance_find(oKeycard, i);
    Value holder = On(card, iv::Owner);
    // A card lying on a floor has oNoone as Owner and is left out, as is one whose Owner is not a
    // number.
    if (card.Real() > g_LastIdBeforeShip && holder.IsNumber() && !(holder == oNoone))
      made.push_back({card.Real(), {static_cast<int>(holder.Int()), On(card, iv::Security).Real()}});
  }
  // Later instances have higher ids, so sorting by id gives the order of making.
  std::sort(made.begin(), made.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  g_Keycards.clear();
  for (const auto& [id, given] : made) g_Keycards.push_back(given);
  return g_Keycards;
}

// The whole line has to match, including the "Crash: " prefix and the space and newline at the
// end; part of a message finds nothing.
bool ContentsShipTest::Reported(const std::string& message) const {
  for (const std::string& line : host_.ScriptLines())
    if (line == "Crash: " + message + " \n") return true;
  return false;
}
