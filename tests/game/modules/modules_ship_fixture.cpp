#include "modules_ship_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/motion_grid.h"
#include "value/random.h"
#include "value/value_convert.h"

using namespace game;

namespace {

ModulesShipTest* g_ModulesShip = nullptr;
// The object whose handler of the running event runs, so that event_inherited finds the parent's;
// -1 while no event of this fixture runs (creation is the generation host's).
int g_ModulesShipEventType = -1, g_ModulesShipEventSubtype = -1;
int32_t g_ModulesShipEventObject = -1;
BuiltinFunction g_ModulesShipHostInherited = nullptr;
BuiltinFunction g_ModulesShipHostCreate = nullptr;

CInstance* ModulesShipLookup(const Value& v) {
  if (!v.IsNumber()) return nullptr;
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(v.Int()));
  return in && !in->marked ? in : nullptr;
}

// The runner finds an object's parent in its object table at once; so does this host, from a table
// by object index made once from the manifest (fixed for the program's life), instead of a walk
// through the manifest at every event.
int32_t ModulesShipParentObject(int32_t object) {
  constexpr int32_t kUnseen = INT32_MIN;
  static std::vector<int32_t> parents;
  if (parents.empty())
    for (const HostObject& o : ManifestObjects()) {
      if (o.index < 0) continue;
      const size_t at = static_cast<size_t>(o.index);
      if (at >= parents.size()) parents.resize(at + 1, kUnseen);
      if (parents[at] == kUnseen) parents[at] = o.parent;  // the first entry of an index, as the walk found it
    }
  if (object < 0 || static_cast<size_t>(object) >= parents.size()) return -1;
  const int32_t parent = parents[static_cast<size_t>(object)];
  return parent == kUnseen ? -1 : parent;
}

// The object highest in the line of ancestors from `object` whose handler is `f`: the object the
// handler was written for.
int32_t ModulesShipOwnerOf(int32_t object, ScriptFunction f, int type, int subtype) {
  int32_t owner = object;
  for (int32_t o = object; o >= 0; o = ModulesShipParentObject(o)) {
    if (CameraTest::HandlerFor(o, type, subtype) != f) break;
    owner = o;
  }
  return owner;
}

void ModulesShipRunHandler(CInstance* self, CInstance* other, ScriptFunction f, int type, int subtype, int32_t owner) {
  const int savedType = g_ModulesShipEventType, savedSubtype = g_ModulesShipEventSubtype;
  const int32_t savedObject = g_ModulesShipEventObject;
  g_ModulesShipEventType = type, g_ModulesShipEventSubtype = subtype, g_ModulesShipEventObject = owner;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(self, other, &result, 0, nullptr);
  ScriptValue_Release(&result);
  g_ModulesShipEventType = savedType, g_ModulesShipEventSubtype = savedSubtype, g_ModulesShipEventObject = savedObject;
}

// Inside an event of this fixture, the parent's handler of that event; inside a creation, the
// generation host's own inheritance.
void ModulesShipEventInherited(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (g_ModulesShipEventObject < 0) {
    if (g_ModulesShipHostInherited) g_ModulesShipHostInherited(r, self, other, argc, args);
    else ScriptValue_SetReal(r, 0);
    return;
  }
  ScriptValue_SetReal(r, 0);
  const int32_t parent = ModulesShipParentObject(g_ModulesShipEventObject);
  if (parent < 0 || !self) return;
  ScriptFunction f = CameraTest::HandlerFor(parent, g_ModulesShipEventType, g_ModulesShipEventSubtype);
  if (!f) return;
  ModulesShipRunHandler(self, other, f, g_ModulesShipEventType, g_ModulesShipEventSubtype,
                        ModulesShipOwnerOf(parent, f, g_ModulesShipEventType, g_ModulesShipEventSubtype));
}

// An instance made during an event is created as the generation host creates it, its Create event
// inheriting through the host.
void ModulesShipInstanceCreate(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int savedType = g_ModulesShipEventType, savedSubtype = g_ModulesShipEventSubtype;
  const int32_t savedObject = g_ModulesShipEventObject;
  g_ModulesShipEventType = g_ModulesShipEventSubtype = g_ModulesShipEventObject = -1;
  if (g_ModulesShipHostCreate) g_ModulesShipHostCreate(r, self, other, argc, args);
  else ScriptValue_SetReal(r, -4);
  // Every thing aboard names its use prompt, or none, from its creation; the creations not
  // written yet leave it unset, so it starts as none.
  Value made = Value(*r);
  if (ModulesShipLookup(made) && !Value(On(made, iv::UseHandle)).IsNumber()) On(made, iv::UseHandle) = oNoone;
  g_ModulesShipEventType = savedType, g_ModulesShipEventSubtype = savedSubtype, g_ModulesShipEventObject = savedObject;
}

// A bullet's own step, which a shot runs at once, is written elsewhere: the request does nothing.
void ModulesShipEventPerform(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { ScriptValue_SetReal(r, 0); }

}  // namespace

void ModulesShipTest::ForgetCalls() {
  ShipgenTest::ForgetCalls();
}

ModulesShipTest* ModulesShipTest::Current() { return g_ModulesShip; }

ModulesShipTest::ModulesShipTest() {
  g_ModulesShip = this;
  g_ModulesShipEventType = g_ModulesShipEventSubtype = g_ModulesShipEventObject = -1;
  struct Hook {
    const char* name;
    BuiltinFunction body;
    BuiltinFunction* saved;
  };
  const Hook hooks[] = {
      {"event_inherited", ModulesShipEventInherited, &g_ModulesShipHostInherited},
      {"instance_create", ModulesShipInstanceCreate, &g_ModulesShipHostCreate},
      {"event_perform", ModulesShipEventPerform, nullptr},
  };
  for (const Hook& h : hooks) {
    int32_t index = BuiltinTable_Find(h.name);
    if (index < 0) {
      ADD_FAILURE() << "no builtin " << h.name;
      continue;
    }
    savedShipBodies_.push_back({h.name, BuiltinTable_Entry(index)->body});
    if (h.saved) *h.saved = BuiltinTable_Entry(index)->body;
    BuiltinTable_ReplaceBody(h.name, h.body);
  }

  // The world the objects aboard read: the game running at full speed, the menu in its game mode,
  // the camera (placed over each ship made) and nobody aboard yet.
  Global(gv::TimeScale) = 1;
  menu_ = Make(oMenu);
  On(menu_->id, iv::Mode) = "Game";
  On(menu_->id, iv::GameRunning) = 1;
  camera_ = Make(oCamera, 0, 0);
  // The factions' sentry guns and window widths, as the factions' creation gives them: the
  // Glitchers' windows are narrow.
  const int32_t sentries[4] = {oSentryGlitchers, oSentryFoundry, oSentryOffworld, oSentrySovereign};
  for (int f = 0; f < 4; ++f) {
    Value faction = Global(gv::Factions)[f];
    On(faction, iv::SentryObject) = sentries[f];
    On(faction, iv::WindowWidth) = (f == 0 ? 4 : 6) * On(faction, iv::UnitSize);
  }
}

ModulesShipTest::~ModulesShipTest() {
  for (const auto& [name, body] : savedShipBodies_) BuiltinTable_ReplaceBody(name.c_str(), body);
  g_ModulesShipHostInherited = g_ModulesShipHostCreate = nullptr;
  g_ModulesShip = nullptr;
}

void ModulesShipTest::RunEvent(CInstance* instance, int type, int subtype) {
  ScriptFunction f = CameraTest::HandlerFor(instance->object_index, type, subtype);
  if (!f) return;
  ModulesShipRunHandler(instance, instance, f, type, subtype,
                        ModulesShipOwnerOf(instance->object_index, f, type, subtype));
  // A create event run so is the instance's creation, as instance_create's: its destruction lets go
  // of what the creation made.
  if (type == 0) instance->created = 1;
}

void ModulesShipTest::ModulesFrame(CInstance* ship) {
  std::vector<CInstance*> modules;
  for (const Value& m : Modules(ship))
    if (CInstance* in = ModulesShipLookup(m)) modules.push_back(in);
  std::stable_sort(modules.begin(), modules.end(),
                   [](CInstance* a, CInstance* b) { return a->object_index < b->object_index; });
  for (int type : {3, 8})
    for (CInstance* in : modules)
      if (!in->marked && !in->deactivated) RunEvent(in, type, 0);
}

CInstance* ModulesShipTest::GeneratedShip(int faction, int32_t seed, double sentriesPerSegment, bool heatSensors) {
  Random_SetSeed(seed);
  CInstance* ship = NewShip(faction);
  On(ship->id, iv::SentriesPerSegment) = sentriesPerSegment;
  On(ship->id, iv::HasHeatSensors) = heatSensors;
  GenerateAtOnce(ship);
  // The ship turned to face along x: fore along x, starboard along y, its anchor where its modules'
  // middle lies on its position.
  Value id = ship->id;
  On(id, bv::image_angle) = 0;
  On(id, iv::MyImageAngle) = 0;
  On(id, iv::AngleOffset) = 0;
  Run(qsl_Script_UpdateAnchor, {}, ship);
  // What the ship's own creation gives the fields its modules read, the ship being written
  // elsewhere: seen from outside, out of surface range, at rest and asking for no thrust, no
  // target, flown by its bridge.
  On(id, iv::ExteriorAlpha) = 1;
  On(id, iv::ExteriorAlphaDesired) = 1;
  On(id, iv::IconAlpha) = 0;
  On(id, iv::InteriorRevealed) = 0;
  On(id, iv::Alpha) = 1;
  On(id, iv::InSurfaceRange) = 0;
  On(id, iv::ShipSurfaceCount) = 0;
  On(id, iv::ModulesOnSurface) = -1;
  On(id, iv::Dead) = 0;
  On(id, iv::Target) = oNoone;
  On(id, iv::Autopilot) = 0;
  On(id, iv::ThrustPerThruster) = 0;
  On(id, iv::ThrustDirection) = 0;
  On(id, iv::ThrustVolume) = 0;
  On(id, iv::xSpeed) = 0;
  On(id, iv::ySpeed) = 0;
  // Not turning: the people aboard turn their legs with it.
  On(id, iv::Spin) = 0;
  // Stopped by the station it came from, a screen's width away.
  On(id, iv::Intent) = "Stop";
  On(id, iv::MoveFreely) = 0;
  On(id, iv::PatrolSpeed) = 300;
  On(id, iv::SourceStation) = Make(oStation, static_cast<float>(On(id, bv::x).Real() - 2000),
                                   static_cast<float>(On(id, bv::y).Real()))->id;
  On(id, iv::DestinationObject) = oNoone;
  On(id, iv::Siege) = 0;
  On(id, iv::Secured) = 0;
  On(id, iv::ShipHadEnemiesButIsNowSecure) = 0;
  PlaceAboard(ship);
  // The camera looks at the middle of the ship.
  const double middleFore = On(id, iv::ModulesLong).Real() * On(id, iv::ModuleLength).Real() / 2;
  const double middleStarboard = On(id, iv::ModulesWide).Real() * On(id, iv::ModuleWidth).Real() / 2;
  On(camera_->id, bv::x) = RoomX(ship, middleFore, middleStarboard);
  On(camera_->id, bv::y) = RoomY(ship, middleFore, middleStarboard);
  return ship;
}

// A ship point is blocked where the ship's collision grid is, or outside it.
static bool ModulesShipBlocked(const Value& ship, double fore, double starboard) {
  CGrid* grid = MotionGrid_Get(static_cast<int32_t>(Value(On(ship, iv::CollisionGrid)).Int()));
  const double unit = On(ship, iv::UnitSize).Real();
  if (!grid || !(unit > 0)) return true;
  const int32_t h = static_cast<int32_t>(std::floor(fore / unit));
  const int32_t v = static_cast<int32_t>(std::floor(starboard / unit));
  return !grid->Inside(h, v) || grid->At(h, v) != 0;
}
// The first blocked sample of the line between two ship points, sampled every `step` pixels;
// false when the line is clear.
static bool ModulesShipFirstBlocked(const Value& ship, double f0, double s0, double f1, double s1, double step, double* f,
                             double* s) {
  step = std::max(1.0, step);
  const int samples = static_cast<int>(std::ceil(std::hypot(f1 - f0, s1 - s0) / step));
  for (int k = 0; k <= samples; ++k) {
    const double t = samples == 0 ? 0 : static_cast<double>(k) / samples;
    *f = f0 + (f1 - f0) * t;
    *s = s0 + (s1 - s0) * t;
    if (ModulesShipBlocked(ship, *f, *s)) return true;
  }
  return false;
}

bool ModulesShipTest::LineClear(CInstance* ship, double fore0, double starboard0, double fore1, double starboard1,
                                double step) {
  double f = 0, s = 0;
  return !ModulesShipFirstBlocked(Value(ship->id), fore0, starboard0, fore1, starboard1, step, &f, &s);
}

Value ModulesShipTest::ModuleUnderPoint(CInstance* ship, double fore, double starboard) {
  Value id = ship->id;
  const double row = std::floor(fore / On(id, iv::ModuleLength).Real());
  const double column = std::floor(starboard / On(id, iv::ModuleWidth).Real());
  if (row < 0 || column < 0 || row >= On(id, iv::ModulesLong).Real() || column >= On(id, iv::ModulesWide).Real())
    return oNoone;
  return On(id, iv::ModuleGrid)(row, column);
}

double ModulesShipTest::RoomX(CInstance* ship, double fore, double starboard) {
  return Run(qsl_Script_GetX, {fore, starboard, ship->id}).Real();
}
double ModulesShipTest::RoomY(CInstance* ship, double fore, double starboard) {
  return Run(qsl_Script_GetY, {fore, starboard, ship->id}).Real();
}

void ModulesShipTest::PlaceAboard(CInstance* ship) {
  std::vector<Value> all = Modules(ship);
  for (const Value& m : Members(ship)) all.push_back(m);
  for (const Value& thing : all) {
    if (Destroyed(thing)) continue;
    const double fore = On(thing, iv::Fore).Real(), starboard = On(thing, iv::Starboard).Real();
    On(thing, bv::x) = RoomX(ship, fore, starboard);
    On(thing, bv::y) = RoomY(ship, fore, starboard);
    // Its facing in the room follows its facing aboard.
    if (Value(On(thing, iv::MyImageAngle)).IsNumber())
      Run(qsl_Script_SetImageAngle, {}, InstanceTable_Lookup(static_cast<int32_t>(thing.Int())));
  }
}

std::vector<Value> ModulesShipTest::Modules(CInstance* ship) {
  std::vector<Value> found;
  const int64_t count = On(ship->id, iv::ModuleCount).Int();
  for (int64_t n = 0; n < count; ++n) found.push_back(On(ship->id, iv::ModuleList)[static_cast<double>(n)]);
  return found;
}

std::vector<Value> ModulesShipTest::Members(CInstance* ship) {
  std::vector<Value> found;
  const int64_t count = On(ship->id, iv::ContentsCount).Int();
  for (int64_t n = 0; n < count; ++n) found.push_back(On(ship->id, iv::Contents)[static_cast<double>(n)]);
  return found;
}

std::vector<Value> ModulesShipTest::StandingAboard(CInstance* ship) {
  std::set<double> modules;
  for (const Value& m : Modules(ship)) modules.insert(m.Real());
  std::vector<Value> found;
  for (int32_t id = 100001, misses = 0; misses < 64; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (!in || in->marked || id == ship->id || modules.count(id)) continue;
    Value parent = On(Value(id), iv::Parent);
    if (parent.IsNumber() && parent.Real() == ship->id) found.push_back(Value(id));
  }
  return found;
}

std::string ModulesShipTest::ContentsFaults(CInstance* ship) {
  std::string faults;
  const std::vector<Value> members = Members(ship);
  std::set<double> listed;
  for (size_t i = 0; i < members.size(); ++i) {
    const Value& m = members[i];
    const std::string at = "slot " + std::to_string(i) + " (" + std::to_string(m.Int()) + "): ";
    if (!listed.insert(m.Real()).second) faults += at + "listed twice\n";
    if (Destroyed(m)) {
      faults += at + "destroyed\n";
      continue;
    }
    if (!(On(m, iv::Parent).Real() == ship->id)) faults += at + "has another parent\n";
    if (!(On(m, iv::ContentsIndex).Real() == static_cast<double>(i))) faults += at + "thinks it is elsewhere\n";
    Value name = On(ship->id, iv::ContentsNames)[static_cast<double>(i)];
    std::string actual;
    for (const HostObject& o : ManifestObjects())
      if (o.index == ObjectOf(m)) actual = o.name;
    if (!(name.IsString() && name.Text() == actual))
      faults += at + "named " + (name.IsString() ? name.Text() : "(none)") + "\n";
  }
  for (const Value& thing : StandingAboard(ship))
    if (!listed.count(thing.Real()))
      faults += "aboard and not listed: " + std::to_string(thing.Int()) + " of object " +
                std::to_string(ObjectOf(thing)) + "\n";
  return faults;
}

CInstance* ModulesShipTest::PlayerAboard(CInstance* ship, double fore, double starboard) {
  CInstance* player = NewPlayer(RoomX(ship, fore, starboard), RoomY(ship, fore, starboard));
  Value id = player->id;
  On(id, iv::Parent) = ship->id;
  On(id, iv::Fore) = fore;
  On(id, iv::Starboard) = starboard;
  On(id, iv::UseHandle) = oNoone;
  On(id, iv::SeenAsThreat) = 1;
  On(id, iv::Resting) = 0;
  On(id, iv::StealthArcState) = 0;  // no stealth shield on
  Run(qsl_Script_AddToParentsContents, {id});
  Global(gv::Player) = id;
  return player;
}

CInstance* ModulesShipTest::NewPlayer(double x, double y) {
  return Make(oPlayer, static_cast<float>(x), static_cast<float>(y));
}

Value ModulesShipTest::PutOnTopOf(int32_t objectIndex, const Value& where) {
  return Run(qsl_Script_CreateContentsOnTopOf, {objectIndex, where});
}

bool ModulesShipTest::Asleep(const Value& id) {
  CInstance* in = ModulesShipLookup(id);
  return in && in->deactivated;
}
bool ModulesShipTest::Destroyed(const Value& id) { return ModulesShipLookup(id) == nullptr; }
int32_t ModulesShipTest::ObjectOf(const Value& id) {
  CInstance* in = ModulesShipLookup(id);
  return in ? in->object_index : -1;
}

std::vector<std::string> ModulesShipTest::Reports() const {
  std::vector<std::string> found;
  for (const std::string& line : host_.ScriptLines())
    if (line.rfind("Crash: ", 0) == 0) found.push_back(line);
  return found;
}
