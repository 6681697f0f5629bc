#include "shipgen_fixture.h"

#include "game/support/person_skeletons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "code/script_entry.h"
#include "camera_fixture.h"
#include "support/game_host.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"
#include "main/frame_loop.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "core/run_error.h"
#include "room/event_dispatch.h"
#include "room/motion_grid.h"
#include "value/value_convert.h"

using game::Value;
using namespace game;

// The tuning and depth constants the start script sets, which the module objects read.
GAME_CODE_(ShipgenFixtureConstants) {
  SetTuningConstants();
  SetDepthConstants();
  return {};
}

namespace {

ShipgenTest* g_Shipgen = nullptr;

// Sprites of the factions' art that generation only compares and hands on.
constexpr int sLootRoomStandIn = 910;
constexpr int sBreachDoorwayStandIn = 911;
constexpr int sBreachBigRoomStandIn = 912;

// The manifest's objects, read once: instances are made by the thousand.
const std::vector<HostObject>& Objects() {
  static const std::vector<HostObject> objects = ManifestObjects();
  return objects;
}

int32_t ParentOf(int32_t object) {
  for (const HostObject& o : Objects())
    if (o.index == object) return o.parent;
  return -1;
}

bool DescendsFrom(int32_t object, int32_t ancestor) {
  for (int32_t o = object; o >= 0; o = ParentOf(o))
    if (o == ancestor) return true;
  return false;
}

// An instance not destroyed, whether active or parked.
bool DoorStands(const Value& id) {
  if (!id.IsNumber() || id == oNoone) return false;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id.Int()));
  return in && !in->marked;
}

// The runner's event_inherited, for the create and destroy events its dispatch runs (a new thing's
// creation, the end of a test); the tests run the other events handler by handler, each ancestor's
// where the test wants it, so there it does nothing.
BuiltinFunction g_RunnerInherited = nullptr;
void ShipgenEventInherited(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(r, 0);
  if (g_RunnerInherited && g_CurrentEvent.objectIndex >= 0 &&
      (g_CurrentEvent.type == EV_CREATE || g_CurrentEvent.type == EV_DESTROY))
    g_RunnerInherited(r, self, other, argc, args);
}

// instance_destroy as the host has it, after a ship NewShip made is given what only its destruction
// reads.
BuiltinFunction g_HostDestroy = nullptr;
void ShipgenInstanceDestroy(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (self && self->object_index == oShip && g_Shipgen) g_Shipgen->GiveDestructionValues(self);
  if (g_HostDestroy) g_HostDestroy(r, self, other, argc, args);
}

void ShipgenInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  CInstance* made = g_Shipgen ? g_Shipgen->Spawn(Arg_GetInt32(args, 2), ScriptValue_ToReal(&args[0]),
                                                 ScriptValue_ToReal(&args[1]))
                              : nullptr;
  ScriptValue_SetReal(r, made ? made->id : -1);
}

}  // namespace

Value ShipgenFixtureHull(const std::vector<Value>&) {
  Value bands = irandom_range(2, 3);
  Value width = irandom_range(2, 4);
  SetShipDimensions(width, bands * 2);
  PrepareToGenerateShip();
  for (Value b = 0; b < bands; b += 1) {
    Value row = Self(iv::FirstRow) + b * 2;
    Value split = width >= 3 ? irandom_range(0, 1) : Value(0);
    if (split > 0.5) {
      Value portWidth = irandom_range(1, width - 1);
      CreateSegmentOfDimensions(row, Self(iv::FirstColumn), 2, portWidth);
      CreateSegmentOfDimensions(row, Self(iv::FirstColumn) + portWidth, 2, width - portWidth);
    } else {
      CreateSegmentOfDimensions(row, Self(iv::FirstColumn), 2, width);
    }
  }
  Value column = irandom_range(Self(iv::FirstColumn), Self(iv::LastColumn));
  // As a hull does, the ship records its entrance, from which the security levels are counted.
  Self(iv::AirlockRow) = Self(iv::FirstRow);
  Self(iv::AirlockColumn) = column;
  CreateAirlock(Self(iv::ModuleGrid)(Self(iv::FirstRow), column), 180, false);
  return Value();
}

void MakeShipgenFactions() {
  using namespace game;
  // The factions as the start script leaves them: standard sizes, named art.
  const int32_t objects[5] = {oFactionGlitchers, oFactionFoundry, oFactionOffworld, oFactionSovereign, oFactionDrift};
  const char* names[5] = {"Glitchers", "Foundry", "Offworld Security", "Sovereign", "Drift"};
  // The article the faction's name is said with ("the Foundry"), as its creation gives it.
  const char* articles[5] = {"the ", "the ", "", "", ""};
  const int32_t sentries[5] = {oSentryGlitchers, oSentryFoundry, oSentryOffworld, oSentrySovereign, oSentryGun};
  Value factions, factionNames;
  // The look each faction's people are dressed in, as the faction's creation gives it: legs, the
  // women's and the men's skins, and the armoured guard's skin, helmet and legs (Offworld and the
  // Sovereign keep the common armour).
  struct Look {
    const char *legs, *female, *male, *armour, *helmet, *armourLegs;
  };
  const Look looks[5] = {
      {"Legs01", "Female_SkinC_2", "Male_SkinC_3", "Male_SkinC_4", "Head_HelmetB_2", "Legs05"},
      {"Legs01", "Female_SkinC_1", "Male_SkinC_1", "Male_SkinC_2", "Head_HelmetB_1", "Legs04"},
      {"Legs02", "Female_SkinC_3", "Male_SkinD_1", "Male_SkinC_2", "Head_HelmetB_1", "Legs04"},
      {"Legs03", "Female_SkinC_4", "Male_SkinD_2", "Male_SkinC_2", "Head_HelmetB_1", "Legs04"},
      {"Legs01", "Female_SkinC_1", "Male_SkinC_1", "Male_SkinC_2", "Head_HelmetB_1", "Legs04"},
  };
  for (int f = 0; f < 5; ++f) {
    Value id = GameHost::Current()->Create(objects[f])->id;
    On(id, iv::Legs) = looks[f].legs;
    On(id, iv::FemaleSkin) = looks[f].female;
    On(id, iv::MaleSkin) = looks[f].male;
    On(id, iv::ArmourSkin) = looks[f].armour;
    On(id, iv::ArmourHead) = looks[f].helmet;
    On(id, iv::ArmourLegs) = looks[f].armourLegs;
    On(id, iv::FactionIndex) = f;
    On(id, iv::Name) = names[f];
    On(id, iv::DefiniteArticle) = articles[f];
    On(id, iv::UnitSize) = 32;
    On(id, iv::HalfUnit) = 16;
    On(id, iv::ModuleWidthGrid) = 8;
    On(id, iv::ModuleLengthGrid) = 8;
    On(id, iv::RoomWidthGrid) = 6;
    On(id, iv::RoomLengthGrid) = 6;
    On(id, iv::CorridorWidthGrid) = 2;
    On(id, iv::LootRoom) = sLootRoomStandIn;
    // As the art scan leaves a faction whose folder has no brig decoration.
    On(id, iv::BrigRoom) = sNull;
    On(id, iv::BrigRoomCollision) = sNull;
    On(id, iv::FringeInteriorDestroyedDoorway) = sBreachDoorwayStandIn;
    On(id, iv::FringeInteriorDestroyedBigRoom) = sBreachBigRoomStandIn;
    On(id, iv::ModuleRoofA) = 901;
    On(id, iv::ModuleRoofB) = 902;
    On(id, iv::BridgeRoof) = 903;
    On(id, iv::ThrusterRoof) = 904;
    On(id, iv::TurretRoof) = 905;
    On(id, iv::SensorRoof) = 906;
    // The rooms each module's floor is chosen from, by its exits.
    const InstanceSlot rooms[] = {iv::RoomSprite1,     iv::RoomSprite2,          iv::RoomSprite2Corner, iv::RoomSprite3,
                                  iv::RoomSprite4,     iv::CorridorSprite2,      iv::CorridorSprite2Corner,
                                  iv::CorridorSprite3, iv::CorridorSprite4,      iv::BigRoomSprite1,
                                  iv::DoorwaySprite,   iv::WindowSprite,         iv::WindowSpriteBroken,
                                  iv::BridgeRoom,      iv::ThrusterRoom,         iv::TurretRoom,
                                  iv::SensorRoom,      iv::SensorRoomOff};
    for (size_t r = 0; r < std::size(rooms); ++r) On(id, rooms[r]) = 950 + static_cast<int>(r);
    On(id, iv::DecoSpriteCount) = 0;
    On(id, iv::WindowWidth) = 192;
    On(id, iv::SentryObject) = sentries[f];
    // The table names each faction by its object, read through its one instance, as the start
    // script leaves it.
    factions.Set(f, objects[f]);
    factionNames.Set(f, names[f]);
  }
  Global(gv::Factions) = factions;
  Global(gv::FactionNames) = factionNames;
}

ShipgenTest* ShipgenTest::Current() { return g_Shipgen; }

ShipgenTest::ShipgenTest() {
  g_Shipgen = this;
  // Guards are made by their creation, which dresses them from the people's skeletons.
  InstallPersonSkeletons();
  InstallPeopleNames();
  int32_t index = BuiltinTable_Find("instance_create");
  if (index < 0) {
    ADD_FAILURE() << "no builtin instance_create";
  } else {
    savedBodies_.push_back({"instance_create", reinterpret_cast<void*>(BuiltinTable_Entry(index)->body)});
    BuiltinTable_ReplaceBody("instance_create", ShipgenInstanceCreate);
  }
  if (int32_t destroy = BuiltinTable_Find("instance_destroy"); destroy >= 0) {
    g_HostDestroy = BuiltinTable_Entry(destroy)->body;
    savedBodies_.push_back({"instance_destroy", reinterpret_cast<void*>(g_HostDestroy)});
    BuiltinTable_ReplaceBody("instance_destroy", ShipgenInstanceDestroy);
  }
  int32_t inherited = BuiltinTable_Find("event_inherited");
  if (inherited >= 0) {
    g_RunnerInherited = BuiltinTable_Entry(inherited)->body;
    savedBodies_.push_back({"event_inherited", reinterpret_cast<void*>(g_RunnerInherited)});
    BuiltinTable_ReplaceBody("event_inherited", ShipgenEventInherited);
  }
  InstallAnswers();
  RemakeStartSet(gv::DeactivatedInstances);
  // The collision-mask instance the start sequence makes, which stamps shapes into the grids.
  Make(oCollisionMask);

  MakeShipgenFactions();
  Run(ShipgenFixtureConstants);
  Global(gv::ThrusterThrust) = 100;
  SetModuleCreationGlobals();
  Global(gv::GodMode) = 0;
  Global(gv::Debug) = 0;
}

void ShipgenTest::InstallAnswers() {
  // One surname in the list, so that every finished ship is named after it.
  Global(gv::Surnames)[0] = "Reyes";
  Global(gv::SurnameCount) = 1;
}

void ShipgenTest::ForgetCalls() { InstallAnswers(); }

ShipgenTest::~ShipgenTest() {
  // The new ships still standing go below through their destroy event.
  for (int32_t id : newShips_)
    if (CInstance* ship = InstanceTable_Lookup(id); ship && !ship->marked && !ship->destroy_begun) GiveDestructionValues(ship);
  // What was generated goes as the game destroys it, while the grids and the fixture's answers its
  // destroy events read are still there.
  EndGame();
  for (CInstance* in : doomed_) host_.Destroy(in);
  for (const auto& [name, body] : savedBodies_)
    BuiltinTable_ReplaceBody(name.c_str(), reinterpret_cast<BuiltinFunction>(body));
  MotionGrid_FreeAll();
  g_Shipgen = nullptr;
}

CInstance* ShipgenTest::Spawn(int32_t objectIndex, double x, double y) {
  // The object's own create event, where the game has written it, has the last word.
  return host_.Spawn(objectIndex, static_cast<float>(x), static_cast<float>(y), CreationValues);
}

void ShipgenTest::CreationValues(CInstance* in) {
  const int32_t objectIndex = in->object_index;
  Value id = in->id;
  // A thing without a use handle holds oNoone; the things that make one replace it.
  On(id, iv::UseHandle) = oNoone;
  if (DescendsFrom(objectIndex, oShipModule)) {
    for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway}) On(id, s) = false;
    for (InstanceSlot s : {iv::ForeWall, iv::PortWall, iv::AftWall, iv::StarboardWall}) On(id, s) = true;
    for (InstanceSlot s : {iv::ForeDoor, iv::PortDoor, iv::AftDoor, iv::StarboardDoor, iv::MyAirlock, iv::Sector,
                           iv::Segment})
      On(id, s) = oNoone;
    for (InstanceSlot s : {iv::IndexInSegment, iv::SegmentRow, iv::SegmentColumn}) On(id, s) = -1;
    On(id, iv::Security) = 0;
    for (InstanceSlot s : {iv::Corridor, iv::BigRoom, iv::Station}) On(id, s) = false;
    for (InstanceSlot s : {iv::ModuleSprite, iv::ModuleTintSprite, iv::DecoSprite, iv::DecoType, iv::ModuleCollisionMask})
      On(id, s) = sNull;
    On(id, iv::DecoCollisionMask) = -4;
    On(id, iv::DrawAngle) = 0;
    On(id, iv::DecoAngle) = 0;
    On(id, iv::ExitDirection) = "";
  } else if (objectIndex == oSegment) {
    On(id, iv::HasGuards) = true;
    On(id, iv::HasSecurity) = true;
    On(id, iv::TerminalCount) = 0;
    On(id, iv::WindowCount) = 0;
    On(id, iv::TargetCandidate) = oNoone;
    On(id, iv::EntranceModule) = oNoone;
    On(id, bv::image_blend) = RandomShipExteriorColour();
  } else if (objectIndex == oAirlock) {
    On(id, iv::Breach) = false;
    On(id, iv::Security) = 0;
    On(id, iv::Dockable) = true;
    On(id, iv::DistanceFromCenterOfModule) = 112;
    On(id, iv::DockingDistance) = 16;
    On(id, iv::NewAirlockDockingDistance) = 77.7;
    On(id, iv::InnerDoor) = oNoone;
    On(id, iv::OuterDoor) = oNoone;
    for (InstanceSlot s : {iv::ForeLeft, iv::StarTop, iv::ForeRight, iv::StarBottom}) On(id, s) = 0;
    On(id, iv::ClearedCollisionGrid) = false;
  } else if (objectIndex == oTerminal) {
    On(id, iv::Activate) = false;
    On(id, iv::HasIntel) = false;
    On(id, iv::Security) = -1;
    On(id, iv::OriginalShip) = oNoone;
  } else if (objectIndex == oEnemy) {
    On(id, iv::Name) = "Reyes";
  } else if (objectIndex == oDoor) {
    On(id, iv::Open) = true;
    On(id, iv::Security) = 0;
    On(id, iv::MyAirlock) = oNoone;
    On(id, iv::BigRoomSealer) = false;
    On(id, iv::Manual) = false;
    On(id, iv::Activate) = false;
  }
}

void ShipgenTest::Doom(CInstance* instance) {
  if (instance->marked) return;
  instance->marked = 1;
  doomed_.push_back(instance);
}

CInstance* ShipgenTest::NewShip(int faction) {
  CInstance* ship = Make(oShip, 5000, 5000);
  Value id = ship->id;
  // The ship's creation starts it at rest where it was made, as every moving thing starts.
  Run(qsl_Script_InitialiseVelocities, {}, ship);
  // Nor has it an icon yet: one is drawn for it only once it is seen from afar.
  On(id, iv::Icon) = kRunnerNoInstance;
  On(id, iv::ShipGenerationStep) = 4;
  for (InstanceSlot s : {iv::Generated, iv::Station, iv::Practice, iv::PracticeTutorialShip, iv::Tutorial})
    On(id, s) = false;
  // The ship's creation values.
  for (InstanceSlot s : {iv::Warzone, iv::HasHeatSensors, iv::SentriesPerSegment, iv::Pay, iv::SpecialMissionType,
                         iv::DesiredSegmentCount, iv::ModulesLong, iv::SectorCount, iv::CurrentRevealTime,
                         iv::DoorCount, iv::TerminalCount, iv::HasIntel, iv::TurretCount})
    On(id, s) = 0;
  On(id, iv::TimeLimit) = -1;
  On(id, iv::AlarmTime) = -1;
  On(id, iv::KeycardGuardRole) = 0;
  On(id, iv::TargetRole) = 2;
  On(id, iv::HighestSecurityModule) = oNoone;
  On(id, iv::Objective) = oNoone;
  On(id, iv::Snaking) = 1;
  On(id, iv::ExteriorAlpha) = 1;
  // What the generation defaults give every ship besides the difficulty settings set below.
  On(id, iv::ChanceToSkipLateralDoor) = 0.7;
  On(id, iv::ExtraAftDoorsPerModule) = 0.5;
  On(id, iv::BreachCount) = 0;
  On(id, iv::AimingTime) = 6;
  On(id, iv::FiringCooldown) = 2;
  On(id, iv::ModuleCount) = 0;
  On(id, iv::ContentsCount) = 0;
  On(id, iv::SegmentCount) = 0;
  On(id, iv::DoorCount) = 0;
  On(id, iv::SectorCount) = 0;
  On(id, iv::ObjectiveType) = oNoone;
  On(id, iv::EssentialObject) = oNoone;
  On(id, iv::DoorLogCount) = 0;
  On(id, iv::DoorLog)[0] = "";
  On(id, iv::Name) = "";
  On(id, iv::Parent) = id;
  // The settings of an easy ship, as its creation and its creator leave them: a few segments, small
  // guard clusters without kit, no sentries, heat sensors, alarm or time limit.
  On(id, iv::HasHeatSensors) = false;
  On(id, iv::Warzone) = false;
  On(id, iv::SentriesPerSegment) = 0;
  On(id, iv::TimeLimit) = -1;
  On(id, iv::AlarmTime) = -1;
  On(id, iv::MinGuardsPerCluster) = 2;
  On(id, iv::GuardAKitPoints) = 0;
  On(id, iv::GuardBKitPoints) = 0;
  On(id, iv::DesiredSegmentCount) = 3;
  On(id, iv::FactionIndex) = faction;
  On(id, iv::MyImageAngle) = 0;
  On(id, iv::AngleOffset) = 0;
  On(id, iv::ThrusterCount) = 0;
  // What the ship's destruction reads, as its creation leaves it: no grids or set of targeted
  // modules yet (generation makes them all).
  for (InstanceSlot s : {iv::CollisionGrid, iv::PathfindingGrid, iv::ContentsGrid, iv::TargetModuleSet}) On(id, s) = -1;
  // The values above stand for its creation (the creation itself would draw a faction at random):
  // the test's end destroys it through its destroy event, as every ship generated in play goes.
  ship->created = 1;
  newShips_.push_back(ship->id);
  return ship;
}

// A new ship's creation gives it no surfaces and no sounds, which only its destruction reads: they
// are given as it goes, so that a record of a ship's fields holds only what generation and the
// test gave it.
void ShipgenTest::GiveDestructionValues(CInstance* ship) {
  if (std::find(newShips_.begin(), newShips_.end(), ship->id) == newShips_.end()) return;
  const Value v = ship->id;
  if (!Value(On(v, iv::ShipSurfaceCount)).IsNumber()) {
    On(v, iv::ShipSurfaceCount) = 0;
    On(v, iv::ShipSurfaces)[0] = oNoone;
  }
  for (InstanceSlot s : {iv::ThrustSound, iv::EngineSound})
    if (!Value(On(v, s)).IsNumber()) On(v, s) = oNoone;
}

void ShipgenTest::GenerateAtOnce(CInstance* ship) { Run(qsl_Script_GenerateShip, {}, ship); }

void ShipgenTest::GenerateInSteps(CInstance* ship) {
  Value id = ship->id;
  On(id, iv::ShipGenerationStep) = Run(qsl_Script_GenerateShipInSteps, {1}, ship);
  while (!On(id, iv::Generated) && !(Value(On(id, iv::ShipGenerationStep)) == 4)) {
    EndFrame();
    On(id, iv::ShipGenerationStep) = Run(qsl_Script_GenerateShipInSteps, {On(id, iv::ShipGenerationStep)}, ship);
  }
}

void ShipgenTest::EndFrame() { UpdateActiveLists(); }

void ShipgenTest::DiscardShip(CInstance* ship) {
  EndFrame();
  Value id = ship->id;
  for (InstanceSlot grid : {iv::CollisionGrid, iv::PathfindingGrid}) {
    Value g = On(id, grid);
    if (g.IsNumber() && MotionGrid_Get(static_cast<int32_t>(g.Int())))
      MotionGrid_Destroy(static_cast<int32_t>(g.Int()));
  }
  // As a ship's destruction does: its set of targeted modules goes, and nothing of it stays
  // listed as parked.
  if (Value(On(id, iv::TargetModuleSet)).IsNumber()) Run(qsl_Script_DestroySet, {On(id, iv::TargetModuleSet)});
  // Ids count up from the ship's own; the host keeps destroyed instances until they are deleted.
  for (int32_t n = ship->id, misses = 0; misses < 64; ++n) {
    CInstance* in = InstanceTable_Lookup(n);
    misses = in ? 0 : misses + 1;
    if (!in) continue;
    Run(qsl_Script_SetRemove, {Global(gv::DeactivatedInstances), n});
    doomed_.erase(std::remove(doomed_.begin(), doomed_.end(), in), doomed_.end());
    host_.Destroy(in);
  }
}

Value ShipgenTest::Get(CInstance* in, InstanceSlot slot) const { return On(Value(in->id), slot); }
Value ShipgenTest::Get(const Value& id, InstanceSlot slot) const { return On(id, slot); }

std::string ShipgenTest::Picture(CInstance* ship) const {
  Value id = ship->id;
  const int rows = static_cast<int>(Value(On(id, iv::ModulesLong)).Int());
  const int columns = static_cast<int>(Value(On(id, iv::ModulesWide)).Int());
  Value lootSprite = On(Value(On(id, iv::FactionObject)), iv::LootRoom);
  std::map<int64_t, char> letters;
  const int count = static_cast<int>(Value(On(id, iv::ModuleCount)).Int());
  for (int n = 0; n < count; ++n) {
    int64_t segment = Value(On(Value(On(id, iv::ModuleList)[n]), iv::Segment)).Int();
    if (!letters.count(segment)) letters[segment] = static_cast<char>('a' + letters.size() % 26);
  }
  std::vector<std::string> lines(rows * 3, std::string(columns * 3, ' '));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      Value m = On(id, iv::ModuleGrid)(r, c);
      const int top = (rows - 1 - r) * 3, left = c * 3;
      auto put = [&](int dy, int dx, char ch) { lines[top + dy][left + dx] = ch; };
      if (m == oNoone) {
        for (int dy = 0; dy < 3; ++dy)
          for (int dx = 0; dx < 3; ++dx) put(dy, dx, '.');
        continue;
      }
      for (int dy : {0, 2})
        for (int dx : {0, 2}) put(dy, dx, '+');
      const bool loot = Value(On(m, iv::DecoSprite)) == lootSprite;
      put(1, 1, loot ? '$' : letters[Value(On(m, iv::Segment)).Int()]);
      Value airlock = On(m, iv::MyAirlock);
      struct Side {
        const char* word;
        InstanceSlot doorway, door;
        int dy, dx, angle;
        char doorChar;
      };
      const Side sides[4] = {{"Fore", iv::ForeDoorway, iv::ForeDoor, 0, 1, 0, '='},
                             {"Port", iv::PortDoorway, iv::PortDoor, 1, 0, 90, '|'},
                             {"Aft", iv::AftDoorway, iv::AftDoor, 2, 1, 180, '='},
                             {"Starboard", iv::StarboardDoorway, iv::StarboardDoor, 1, 2, 270, '|'}};
      for (const Side& s : sides) {
        char ch = On(m, s.doorway) ? ' ' : '#';
        // A finished ship's doors are parked with its other contents: parked still counts.
        if (DoorStands(On(m, s.door))) ch = s.doorChar;
        if (Exists(airlock) && Value(On(airlock, iv::MyImageAngle)) == s.angle) ch = '@';
        put(s.dy, s.dx, ch);
      }
    }
  }
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

std::string ShipgenTest::GridText(int32_t id) {
  CGrid* grid = MotionGrid_Get(id);
  if (!grid) return "(no grid)\n";
  std::string out;
  for (int32_t h = grid->hcells - 1; h >= 0; --h) {
    for (int32_t v = 0; v < grid->vcells; ++v) out += grid->At(h, v) != 0 ? '#' : '.';
    out += '\n';
  }
  return out;
}

uint64_t ShipgenTest::GridChecksum(int32_t id) {
  CGrid* grid = MotionGrid_Get(id);
  uint64_t hash = 1469598103934665603ull;
  if (!grid) return 0;
  auto mix = [&](uint64_t v) {
    hash ^= v;
    hash *= 1099511628211ull;
  };
  mix(static_cast<uint64_t>(grid->hcells));
  mix(static_cast<uint64_t>(grid->vcells));
  for (int32_t i = 0; i < grid->cellCount; ++i) mix(grid->cells[i] != 0 ? 1 : 0);
  return hash;
}

std::vector<CInstance*> ShipgenTest::LiveOf(int32_t objectIndex) {
  std::vector<CInstance*> found;
  for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (in && in->IsLive() && in->object_index == objectIndex) found.push_back(in);
  }
  return found;
}
