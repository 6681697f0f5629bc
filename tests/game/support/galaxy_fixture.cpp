#include "galaxy_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "camera_fixture.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "code/script_entry.h"
#include "gamedata/compiled_game_link.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/startup/startup.h"
#include "main/frame_loop.h"
#include "object/instance.h"
#include "room/motion_grid.h"
#include "object/instance_id_map.h"
#include "support/fuzz_corpus.h"
#include "tools/packgame/manifest.h"
#include "value/random.h"
#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"

using namespace game;

// Defined below the fixture's builtin hooks, which name it.
void GalaxyEventInherited(ScriptValue* r, CInstance* self, CInstance* other, int argc, ScriptValue* args);

namespace {

GalaxyTest* g_GalaxyTest = nullptr;
std::vector<GalaxyDrawCall> g_GalaxyDrawCalls;
bool g_GalaxySurfaceExists = false;
double g_GalaxyNextSurface = 3;
int g_GalaxyEnemyFactions = 4;

// Sprite sizes and origins from the manifest, by sprite index.
struct GalaxySpriteSize {
  int32_t width = 0, height = 0, originX = 0, originY = 0;
};
const std::map<int32_t, GalaxySpriteSize>& GalaxySprites() {
  static std::map<int32_t, GalaxySpriteSize> sprites;
  if (sprites.empty()) {
    // Absolute: a build may give this file a path relative to its folder, and fuzz targets and
    // benchmarks run from other folders.
    const std::string here = TestSourcePath(__FILE__).string();
    manifest::Manifest m;
    std::string error;
    if (!manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &m, &error)) ADD_FAILURE() << error;
    for (const auto& s : m.sprites) sprites[s.index] = {s.width, s.height, s.originX, s.originY};
  }
  return sprites;
}
// Read once at start, before any host moves the working folder (a build may name this file by a
// path relative to it).
const bool kGalaxySpritesRead = !GalaxySprites().empty();

GalaxySpriteSize GalaxySpriteSizeOf(int32_t sprite) {
  auto it = GalaxySprites().find(sprite);
  return it == GalaxySprites().end() ? GalaxySpriteSize{} : it->second;
}

void GalaxyAnswer(ScriptValue* r, double v) { ScriptValue_SetReal(r, v); }

void GalaxyInstanceCreate(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  CInstance* made = g_GalaxyTest ? g_GalaxyTest->Spawn(Arg_GetInt32(args, 2), ScriptValue_ToReal(&args[0]),
                                                       ScriptValue_ToReal(&args[1]))
                                 : nullptr;
  GalaxyAnswer(r, made ? made->id : -4);
}
void GalaxyInstanceDestroy(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  if (g_GalaxyTest && self) g_GalaxyTest->Kill(self);
  GalaxyAnswer(r, 0);
}
void GalaxyNothing(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) { GalaxyAnswer(r, 0); }

// A blob's glow: the ellipse inscribed in its scaled sprite.
bool GalaxyCoversPoint(CInstance* in, double px, double py) {
  GalaxySpriteSize s = GalaxySpriteSizeOf(in->sprite_index);
  if (s.width <= 0 || s.height <= 0) return false;
  const double a = s.width * std::fabs(in->image_xscale) / 2, b = s.height * std::fabs(in->image_yscale) / 2;
  if (a <= 0 || b <= 0) return false;
  const double dx = (px - in->x) / a, dy = (py - in->y) / b;
  return dx * dx + dy * dy <= 1;
}
void GalaxyInstancePosition(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  const double px = ScriptValue_ToReal(&args[0]), py = ScriptValue_ToReal(&args[1]);
  const int32_t object = Arg_GetInt32(args, 2);
  if (g_GalaxyTest)
    for (CInstance* in : GalaxyTest::Current()->Live(object))
      if (GalaxyCoversPoint(in, px, py)) return GalaxyAnswer(r, in->id);
  GalaxyAnswer(r, -4);
}
void GalaxySpriteGetWidth(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  GalaxyAnswer(r, GalaxySpriteSizeOf(Arg_GetInt32(args, 0)).width);
}
void GalaxySpriteGetHeight(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  GalaxyAnswer(r, GalaxySpriteSizeOf(Arg_GetInt32(args, 0)).height);
}
bool GalaxySpriteWidth(CInstance* self, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, self ? GalaxySpriteSizeOf(self->sprite_index).width * static_cast<double>(self->image_xscale) : 0);
  return true;
}

// The room's background colour, kept here: the host has no room.
double g_GalaxyBackground = 0;
bool GalaxyBackgroundGet(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, g_GalaxyBackground);
  return true;
}
bool GalaxyBackgroundSet(CInstance*, int32_t, ScriptValue* value) {
  g_GalaxyBackground = ScriptValue_ToReal(value);
  return true;
}

// Drawing and surfaces without a device: recorded, with the answers a device would give.
const char* const kGalaxyRecorded[] = {"draw_sprite_ext",      "draw_clear",   "draw_set_blend_mode",
                                       "surface_create",       "surface_exists", "surface_set_target",
                                       "surface_reset_target", "surface_free", "draw_set_colour_write_enable",
                                       "draw_sprite"};
template <int N>
void GalaxyRecording(ScriptValue* result, CInstance*, CInstance*, int argc, ScriptValue* args) {
  GalaxyDrawCall call{kGalaxyRecorded[N], {}};
  for (int i = 0; i < argc; ++i) call.args.push_back(ScriptValue_ToReal(&args[i]));
  g_GalaxyDrawCalls.push_back(call);
  double answer = 0;
  if (call.name == "surface_create") {
    answer = g_GalaxyNextSurface++;
    g_GalaxySurfaceExists = true;
  } else if (call.name == "surface_exists") {
    answer = g_GalaxySurfaceExists && !call.args.empty() && call.args[0] >= 0 ? 1 : 0;
  } else if (call.name == "surface_free") {
    g_GalaxySurfaceExists = false;
  }
  GalaxyAnswer(result, answer);
}

// An instance drawn as itself: recorded with its sprite and frame, as there is no sprite to draw.
void GalaxyDrawSelf(ScriptValue* result, CInstance* self, CInstance*, int, ScriptValue*) {
  GalaxyDrawCall call{"draw_self", {}};
  if (self) call.args = {static_cast<double>(self->sprite_index), static_cast<double>(self->image_index)};
  g_GalaxyDrawCalls.push_back(call);
  GalaxyAnswer(result, 0);
}

struct GalaxyBuiltinHook {
  const char* name;
  BuiltinFunction body;
};
const GalaxyBuiltinHook kGalaxyBuiltinHooks[] = {
    {"instance_create", GalaxyInstanceCreate},
    {"instance_destroy", GalaxyInstanceDestroy},
    {"instance_position", GalaxyInstancePosition},
    {"instance_activate_all", GalaxyNothing},
    {"event_inherited", GalaxyEventInherited},
    {"sprite_get_width", GalaxySpriteGetWidth},
    {"sprite_get_height", GalaxySpriteGetHeight},
    {"draw_sprite_ext", GalaxyRecording<0>},
    {"draw_clear", GalaxyRecording<1>},
    {"draw_set_blend_mode", GalaxyRecording<2>},
    {"surface_create", GalaxyRecording<3>},
    {"surface_exists", GalaxyRecording<4>},
    {"surface_set_target", GalaxyRecording<5>},
    {"surface_reset_target", GalaxyRecording<6>},
    {"surface_free", GalaxyRecording<7>},
    {"draw_set_colour_write_enable", GalaxyRecording<8>},
    {"draw_self", GalaxyDrawSelf},
    {"draw_sprite", GalaxyRecording<9>},
};

// Surnames for the station names: few enough that founders repeat over a galaxy. The game draws
// them from its list at random.
const std::vector<std::string> kGalaxyDefaultSurnames = {"Okafor", "Lindqvist", "Moreau", "Tanaka", "Reyes"};
}  // namespace

GalaxyTest* GalaxyTest::Current() { return g_GalaxyTest; }

GalaxyTest::GalaxyTest() {
  g_GalaxyTest = this;
  g_GalaxyDrawCalls.clear();
  g_GalaxySurfaceExists = false;
  g_GalaxyNextSurface = 3;
  g_GalaxyEnemyFactions = 4;
  // No technology registered unless the test sets the item tables up: a new galaxy hands its
  // stations the technologies registered, and with none it hands out none.
  if (!game::Value(game::Global(gv::TraitCount)).IsNumber()) game::Global(gv::TraitCount) = 0;
  for (const GalaxyBuiltinHook& h : kGalaxyBuiltinHooks) {
    if (BuiltinTable_Find(h.name) < 0) {
      ADD_FAILURE() << "no builtin " << h.name;
      continue;
    }
    savedBodies_.push_back({h.name, BuiltinTable_Entry(BuiltinTable_Find(h.name))->body});
    BuiltinTable_ReplaceBody(h.name, h.body);
  }
  int32_t id = Variable_BuiltIn_Find("sprite_width");
  if (id >= 0) {
    savedGetters_.push_back({id, reinterpret_cast<void*>(g_BuiltinVariables[id].getter)});
    g_BuiltinVariables[id].getter = GalaxySpriteWidth;
  }
  g_GalaxyBackground = 0;
  id = Variable_BuiltIn_Find("background_colour");
  if (id >= 0) {
    savedGetters_.push_back({id, reinterpret_cast<void*>(g_BuiltinVariables[id].getter)});
    savedSetters_.push_back({id, reinterpret_cast<void*>(g_BuiltinVariables[id].setter)});
    g_BuiltinVariables[id].getter = GalaxyBackgroundGet;
    g_BuiltinVariables[id].setter = GalaxyBackgroundSet;
  }
  RunStartTables();
  SetSurnames(kGalaxyDefaultSurnames);
  // Where the game start points the challenge files a new galaxy's stations are handed (none
  // here: the save area holds no such folders).
  Global(gv::SaveFileExtension) = ".dat";
  Global(gv::SpecialChallengeFolder) = "Scenarios\\SpecialChallenges\\";
  Global(gv::NormalChallengeFolder) = "Scenarios\\Challenges\\";

  Global(gv::CenterX) = 25000;
  Global(gv::CenterY) = 25000;
  Global(gv::HomeStation) = oNoone;
  Global(gv::HomeStationName) = "Home";
  Global(gv::TradeRouteDepth) = 50;
  Global(gv::Economy) = 0;
  // As the game start leaves them: the word lists (the stations' suffixes), the registry of
  // parked instances, the map of faction art already loaded, and the five factions.
  SetWordLists();
  RemakeStartSet(gv::DeactivatedInstances);
  Global(gv::FactionSpriteMap) = Run(qsl_Script_CreateSet);
  Run(qsl_Script_SetUpFactions);

  // The controller as its create event leaves it.
  galaxy_ = Make(oGalaxy);
  const Value g = galaxy_->id;
  On(g, iv::RouteCount) = 0;
  On(g, iv::StationCount) = 0;
  On(g, iv::CameraSectorChecks) = 0;
  On(g, iv::DeactivatedObjectCount) = 0;
  On(g, iv::GalacticAverageBlobX) = 0;
  On(g, iv::GalacticAverageBlobY) = 0;
  On(g, iv::Surface) = -4;
  for (InstanceSlot v : {iv::xMin, iv::xMax, iv::yMin, iv::yMax}) On(g, v) = 0;
  On(g, iv::SectorHeight) = 1000000;
  On(g, iv::SectorWidth) = Value(1000000) / 720 * 1280;
  On(g, iv::WhitelistOption) = 1;
  On(g, iv::MinStations) = 100;
  On(g, iv::MaxStations) = 115;
  On(g, iv::ScreenshotStatus) = "Off";
  On(g, iv::GalaxyFolder) = "Galaxy 1\\";
  host_.Run(qsl_Script_GalaxyCreationDefaults, galaxy_);

  camera_ = Make(oCamera);
  for (InstanceSlot v : {iv::CameraMinSectorX, iv::CameraMaxSectorX, iv::CameraMinSectorY, iv::CameraMaxSectorY})
    On(camera_->id, v) = 0;
  On(camera_->id, iv::MapViewSize) = 40000000;
  On(camera_->id, iv::InstantZoomPriority) = 10;
  On(camera_->id, iv::ZoomPriority) = 0;
}

GalaxyTest::~GalaxyTest() {
  // The test ends as the game leaves a galaxy: every instance made with its creation that is still
  // here (asleep or not) is destroyed, its destroy event letting go of what its creation made (a
  // station's set of targeted modules). Those the events make meanwhile go too. An instance a test
  // put together by hand never had what its destroy event lets go of.
  for (size_t i = 0; i < spawned_.size(); ++i)
    if (CInstance* in = InstanceTable_Lookup(spawned_[i]); in && !in->marked) Kill(in);
  // The grids of ships built here (a new life's station interior) go with the test's instances.
  MotionGrid_FreeAll();
  for (CInstance* in : dead_) host_.Destroy(in);
  for (const auto& [name, body] : savedBodies_) BuiltinTable_ReplaceBody(name.c_str(), body);
  for (const auto& [id, getter] : savedGetters_)
    g_BuiltinVariables[id].getter = reinterpret_cast<BuiltinVariableGetter>(getter);
  for (const auto& [id, setter] : savedSetters_)
    g_BuiltinVariables[id].setter = reinterpret_cast<BuiltinVariableSetter>(setter);
  g_GalaxyTest = nullptr;
}

// The object whose handler of the running event runs, and the event's type, so that
// event_inherited finds the parent's handler.
int32_t g_GalaxyEventObject = -1;
int g_GalaxyEventType = -1;

// Runs the object's handler of the event (create 0, destroy 1), its own or its nearest
// ancestor's, on the instance, as the runner's event dispatch does; false when it has none.
bool GalaxyRunEvent(CInstance* in, int32_t objectIndex, int type) {
  ScriptFunction f = CameraTest::HandlerFor(objectIndex, type, 0);
  if (!f) return false;
  // The handler found may belong to a further ancestor; inheritance continues from there.
  int32_t owner = objectIndex;
  for (int32_t object = objectIndex; object >= 0 && CameraTest::HandlerFor(object, type, 0) == f;) {
    owner = object;
    int32_t parent = -1;
    for (const HostObject& o : ManifestObjects())
      if (o.index == object) parent = o.parent;
    object = parent;
  }
  const int32_t savedObject = g_GalaxyEventObject;
  const int savedType = g_GalaxyEventType;
  g_GalaxyEventObject = owner, g_GalaxyEventType = type;
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  f(in, in, &result, 0, nullptr);
  ScriptValue_Release(&result);
  g_GalaxyEventObject = savedObject, g_GalaxyEventType = savedType;
  return true;
}

void GalaxyEventInherited(ScriptValue* r, CInstance* self, CInstance*, int, ScriptValue*) {
  GalaxyAnswer(r, 0);
  if (g_GalaxyEventObject < 0) return;
  int32_t parent = -1;
  for (const HostObject& o : ManifestObjects())
    if (o.index == g_GalaxyEventObject) parent = o.parent;
  if (parent >= 0) GalaxyRunEvent(self, parent, g_GalaxyEventType);
}

CInstance* GalaxyTest::Spawn(int32_t objectIndex, double x, double y) {
  CInstance* in = Make(objectIndex, static_cast<float>(x), static_cast<float>(y));
  in->image_xscale = in->image_yscale = 1;
  in->image_alpha = 1;
  in->image_blend = 0xFFFFFF;
  spawned_.push_back(in->id);
  if (GalaxyRunEvent(in, objectIndex, 0)) {
    // The faction set-up makes the player's faction last, after it has counted the enemy
    // factions: a test that asked for fewer enemy factions takes over the count here.
    if (objectIndex == oFactionDrift) Global(gv::EnemyFactionCount) = g_GalaxyEnemyFactions;
  }
  return in;
}

void GalaxyTest::Kill(CInstance* instance) {
  if (instance->marked) return;
  // Marked before its destroy event runs: a destroy request from inside that event (an item taking
  // its contents entry with it) is for an instance already being destroyed, as in the runner.
  instance->marked = 1;
  GalaxyRunEvent(instance, instance->object_index, 1);
  dead_.push_back(instance);
}

void GalaxyTest::RemoveDestroyed() {
  // The frame ends first, as in the runner: the lists of instances made or woken in it let go of
  // the ones deleted here.
  UpdateActiveLists();
  for (CInstance* in : dead_) host_.Destroy(in);
  dead_.clear();
}

void GalaxyTest::Seed(uint32_t seed) { Random_SetSeed(static_cast<int32_t>(seed)); }

Value GalaxyTest::OnGalaxy(ScriptFunction f, std::initializer_list<Value> args) { return Run(f, args, galaxy_); }

void GalaxyTest::Generate(uint32_t seed) {
  Seed(seed);
  OnGalaxy(qsl_Script_GenerateGalaxy, {"Galaxy 1\\Galaxy.txt"});
}

// Ids are handed out in order from 100001; a run of unused ids ends the list.
std::vector<CInstance*> GalaxyTest::Live(int32_t objectIndex) const {
  std::vector<CInstance*> found;
  // Every id made so far: generation makes and destroys many instances, so ids have long gaps.
  for (int32_t id = 100001; id <= host_.LastId(); ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    if (in && in->IsLive() && in->object_index == objectIndex) found.push_back(in);
  }
  return found;
}

std::vector<int32_t> GalaxyTest::StationList() const {
  std::vector<int32_t> list;
  const int64_t count = On(galaxy_->id, iv::StationCount).Int();
  for (int64_t i = 0; i < count; ++i) list.push_back(static_cast<int32_t>(On(galaxy_->id, iv::Stations)[Value(i)].Int()));
  return list;
}

std::vector<int32_t> GalaxyTest::ConnectionsOf(int32_t station) const {
  std::vector<int32_t> list;
  const int64_t count = On(station, iv::ConnectionCount).Int();
  for (int64_t i = 0; i < count; ++i) list.push_back(static_cast<int32_t>(On(station, iv::Connections)[Value(i)].Int()));
  return list;
}

// Waking the galaxy puts each object back at the controller's position plus its galactic
// coordinates, so an object made in place gets the coordinates that keep it there.
void GalaxyTest::SetGalacticFromPosition(CInstance* in) {
  On(in->id, iv::GalacticX) = Value(in->x) - On(galaxy_->id, bv::x);
  On(in->id, iv::GalacticY) = Value(in->y) - On(galaxy_->id, bv::y);
}

CInstance* GalaxyTest::MakeStation(double x, double y, int faction) {
  CInstance* s = Spawn(oStation, x, y);
  On(s->id, iv::FactionIndex) = faction;
  On(s->id, iv::OriginalFactionIndex) = faction;
  On(s->id, iv::BlobDistanceFactor) = 0;
  SetGalacticFromPosition(s);
  return s;
}

CInstance* GalaxyTest::MakeBlob(double x, double y, int faction, double radius, int32_t region) {
  CInstance* b = Spawn(oBlob, x, y);
  On(b->id, iv::FactionIndex) = faction;
  On(b->id, iv::Radius) = radius;
  On(b->id, iv::Region) = region;
  // The sprite drawn at the blob's radius, as the regions size it.
  b->image_xscale = b->image_yscale = static_cast<float>(radius / 512.0);
  SetGalacticFromPosition(b);
  return b;
}

void GalaxyTest::WatchLog() {
  CInstance* debug = Make(oDebug);
  host_.Run(qsl_Object_oDebug_Create_0, debug);
  Global(gv::LogToDisk) = true;
}

std::vector<std::string> GalaxyTest::LogLines(const std::string& channel) const {
  std::vector<std::string> lines;
  const std::string tag = "[" + channel + "] ";
  const int64_t count = Global(gv::LogLineCount).Int();
  for (int64_t i = 0; i < count; ++i) {
    const std::string line = Global(gv::LogLines)[Value(i)].Text();
    const size_t at = line.find(tag);
    if (at != std::string::npos) lines.push_back(line.substr(at + tag.size()));
  }
  return lines;
}

std::vector<GalaxyDrawCall>& GalaxyTest::DrawCalls() { return g_GalaxyDrawCalls; }
std::vector<GalaxyDrawCall> GalaxyTest::DrawCalls(const std::string& name) {
  std::vector<GalaxyDrawCall> found;
  for (const GalaxyDrawCall& c : g_GalaxyDrawCalls)
    if (c.name == name) found.push_back(c);
  return found;
}
void GalaxyTest::SetEnemyFactions(int count) {
  g_GalaxyEnemyFactions = count;
  Global(gv::EnemyFactionCount) = count;
}
void GalaxyTest::SetSurfaceExists(bool exists) { g_GalaxySurfaceExists = exists; }
void GalaxyTest::SetSurnames(const std::vector<std::string>& surnames) {
  Global(gv::SurnameCount) = 0;
  for (const std::string& name : surnames) {
    Global(gv::Surnames)[Global(gv::SurnameCount)] = name;
    Global(gv::SurnameCount) += 1;
  }
}

std::vector<CInstance*> GalaxyTest::Kept(int32_t objectIndex) const {
  std::vector<CInstance*> found;
  for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (in && !in->marked && in->object_index == objectIndex) found.push_back(in);
  }
  return found;
}
