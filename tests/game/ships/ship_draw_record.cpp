/*
 * Puts a model of the surface and drawing builtins into the builtin table for as long as a
 * DrawRecording lives, and restores the saved bodies afterwards. The replacements share file-wide
 * state: creating and freeing surfaces changes the set of live numbers, and every hooked call
 * except surface_exists is appended to g_Drawn. The constructor empties that state, so a new
 * recording starts counting surfaces from 1 again. What was recorded stays readable after the
 * recording goes, until the next one begins.
 */
#include "ship_draw_record.h"

#include "game/generated/globals.h"
#include "game/script/script.h"
#include "value/value_convert.h"

namespace ships_drawing_local {

std::set<double> g_Surfaces;
double g_NextSurface = 1;
std::vector<Drawn> g_Drawn;

namespace {

void Answer(ScriptValue* r, double v) { ScriptValue_SetReal(r, v); }
std::vector<double> Reals(int argc, ScriptValue* args) {
  std::vector<double> v;
  for (int i = 0; i < argc; ++i) v.push_back(ScriptValue_ToReal(&args[i]));
  return v;
}
void SurfaceCreate(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  g_Drawn.push_back({"surface_create", Reals(argc, args)});
  // Numbers rise by one and are not reused after a free, so the n-th surface_create of a recording
  // is surface n. The replay counts creations the same way to match them up.
  g_Surfaces.insert(g_NextSurface);
  Answer(r, g_NextSurface++);
}
void SurfaceExists(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  // The kind is tested first, so a value that isn't a real answers 0 without its number being
  // read. The query leaves no entry in g_Drawn.
  Answer(r, args[0].Kind() == KIND_REAL && g_Surfaces.count(args[0].real) ? 1 : 0);
}
void SurfaceFree(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  g_Drawn.push_back({"surface_free", Reals(argc, args)});
  g_Surfaces.erase(ScriptValue_ToReal(&args[0]));
  Answer(r, 0);
}
// The position here is the N of Record<N>; a new name needs its own row in the constructor's
// hooks.
const char* const kRecorded[] = {"draw_clear_alpha",    "draw_surface_general", "draw_surface_ext",
                                 "draw_set_colour_write_enable", "surface_set_target", "surface_reset_target",
                                 "draw_sprite_ext",     "draw_set_blend_mode"};
template <int N>
void Record(ScriptValue* r, CInstance*, CInstance*, int argc, ScriptValue* args) {
  g_Drawn.push_back({kRecorded[N], Reals(argc, args)});
  Answer(r, 0);
}

}  // namespace

void SetSurfacePoolGlobals() {
  using game::Global;
  namespace gv = game::gv;
  Global(gv::CenterX) = 25000;
  Global(gv::CenterY) = 25000;
  Global(gv::ShipSurfaceSize) = 2048;
  Global(gv::ShipSurfaceCount) = 16;
  Global(gv::IconSurfaceSize) = 128;
  Global(gv::IconSurfaceCount) = 16;
  Global(gv::ShipSurfaceModuleOffset) = 0.5;
  Global(gv::MinModulesForSurface) = 10;
  Global(gv::ModulesDrawnToSurfacePerFrame) = 1;
  Global(gv::Surfaces) = 1;
}

DrawRecording::DrawRecording() {
  g_Surfaces.clear();
  g_NextSurface = 1;
  g_Drawn.clear();
  const std::pair<const char*, BuiltinFunction> hooks[] = {
      {"surface_create", SurfaceCreate}, {"surface_exists", SurfaceExists}, {"surface_free", SurfaceFree},
      {kRecorded[0], Record<0>},         {kRecorded[1], Record<1>},         {kRecorded[2], Record<2>},
      {kRecorded[3], Record<3>},         {kRecorded[4], Record<4>},         {kRecorded[5], Record<5>},
      {kRecorded[6], Record<6>},         {kRecorded[7], Record<7>}};
  for (const auto& [name, body] : hooks) {
    // The body has to be saved before it is replaced, or the destructor would put the recorder
    // back.
    saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
    BuiltinTable_ReplaceBody(name, body);
  }
}

DrawRecording::~DrawRecording() {
  for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
}

std::vector<Drawn> DrawRecording::Calls(const std::string& name) {
  std::vector<Drawn> found;
  for (const Drawn& d : g_Drawn)
    if (d.name == name) found.push_back(d);
  return found;
}

}  // namespace ships_drawing_local
