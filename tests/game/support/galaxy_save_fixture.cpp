// The galaxy test host made ready for the galaxy's files: sprite names from the manifest, parked
// instances that wake at once, and the globals the save files read as the start script sets them.
#include "galaxy_save_fixture.h"
#include "station_interior_fixture.h"

#include <filesystem>
#include <map>

#include "code/arg_getters.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/save_scripts.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/fuzz_corpus.h"
#include "support/temp_folder.h"
#include "tools/packgame/manifest.h"

using namespace game;

namespace {

// Sprite names from the manifest: the host loads no sprites.
const std::map<int32_t, std::string>& ManifestSpriteNames() {
  static std::map<int32_t, std::string> names;
  if (names.empty()) {
    // Absolute: a build may give this file a path relative to its folder, and fuzz targets and
    // benchmarks run from other folders.
    const std::string here = TestSourcePath(__FILE__).string();
    manifest::Manifest m;
    std::string error;
    if (manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &m, &error))
      for (const auto& s : m.sprites) names[s.index] = s.name;
  }
  return names;
}
const bool kSpriteNamesRead = !ManifestSpriteNames().empty();

void SaveSpriteGetName(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  auto it = ManifestSpriteNames().find(Arg_GetInt32(args, 0));
  ScriptValue_SetString(r, it == ManifestSpriteNames().end() ? "<undefined>" : it->second.c_str());
}
void SaveSpriteExists(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, ManifestSpriteNames().count(Arg_GetInt32(args, 0)) ? 1 : 0);
}

// Parked instances of an object wake at once: the host runs no end of step, where the runner
// applies a wake-up of a whole object.
BuiltinFunction g_SaveActivateById = nullptr;
void SaveActivateObject(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t target = Arg_GetInt32(args, 0);
  if (target < 0 || target >= 100000) return g_SaveActivateById(result, self, other, argc, args);
  for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (in && !in->marked && in->object_index == target) in->deactivated = 0;
  }
}

void SaveActivateAll(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*) {
  for (int32_t id = 100001, misses = 0; misses < 4096; ++id) {
    CInstance* in = InstanceTable_Lookup(id);
    misses = in ? 0 : misses + 1;
    if (in && !in->marked) in->deactivated = 0;
  }
}

}  // namespace

GalaxySaveTest::GalaxySaveTest() {
  g_SaveActivateById = BuiltinTable_Entry(BuiltinTable_Find("instance_activate_object"))->body;
  for (auto [name, body] : {std::pair<const char*, BuiltinFunction>{"sprite_get_name", SaveSpriteGetName},
                            {"sprite_exists", SaveSpriteExists},
                            {"instance_activate_object", SaveActivateObject},
                            {"instance_activate_all", SaveActivateAll}}) {
    ReplaceBuiltin(name, body);
  }
  Global(gv::GalaxyVersion) = 20170822;
  Global(gv::EncodeSaves) = true;
  Global(gv::ItemCount) = 0;
  Global(gv::TraitCount) = 0;
  // The economy's start values: a loaded galaxy pays the boosts of its friendly stations into it.
  Global(gv::Economy) = 0;
  Global(gv::EconomyBoostWindfallMultiplier) = 50;
  Global(gv::CurrencyMultiplier) = 1;
  Global(gv::AutoZoomEnabled) = 1;
  Global(gv::ControlList) = 0;
  Global(gv::DeveloperShortcut) = 0;
  Global(gv::GodMode) = 0;
  Global(gv::LogToDisk) = 0;
  Global(gv::ShadersEnabled) = 1;
  Global(gv::EnableSharing) = 1;
  Global(gv::WindowedMode) = 0;
  Run(qsl_Script_SetupSpriteArray);
  On(galaxy_->id, iv::GalaxyFolder) = "Galaxy 1\\";
  On(galaxy_->id, iv::GalaxyFilename) = "Galaxy 1\\Galaxy.txt";
  // A loaded galaxy starts a new life on its friendly station.
  RerunStartSteps(PrepareNewLives);
}

GalaxySaveTest::~GalaxySaveTest() {
  for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
}

std::string GalaxySaveTest::Saved(const std::string& folder) {
  return ReadTestFile(host_.SaveArea() + "/" + folder + "/Galaxy.txt");
}

void GalaxySaveTest::Put(const std::string& path, const std::string& text) {
  const std::string full = host_.SaveArea() + "/" + path;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path());
  ASSERT_TRUE(WriteTestFile(full, text));
}

bool GalaxySaveTest::There(const std::string& path) { return std::filesystem::exists(host_.SaveArea() + "/" + path); }

void GalaxySaveTest::ReplaceBuiltin(const char* name, BuiltinFunction body) {
  saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
  BuiltinTable_ReplaceBody(name, body);
}

double GalaxySaveTest::Load(const std::string& folder) { return OnGalaxy(qsl_Script_LoadGalaxy, {folder}).Real(); }
