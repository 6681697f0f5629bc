// The gpu_set_* and gpu_get_* builtins over the cached GPU state, its stack, and its exchange
// with a ds map. They change cached values only; the device sees them at the next flush.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "ds/ds_map.h"
#include "graphics/builtins_3d.h"
#include "graphics/builtins_support.h"
#include "graphics/colour.h"
#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"

namespace {

// Script calls that set or read GPU state end up here: a body checks its argument count, converts
// the arguments, and then writes through Set or a GR_ helper, or reads back with State. All bodies
// share g_GPUState, whose render states are plain 32-bit words, so fog distances travel as the
// bits of a float. A bad argument list is reported and the body returns before any state changes.
// gpu_get_state and gpu_set_state carry the same states to and from a ds map, using one table of
// render keys and one of sampler prefixes for both directions. Register3DGPUFunctions puts the
// bodies in the builtin table under their script names.
struct StateKey {
  int id;
  const char* key;
  // True when the state word holds the bits of a float. Without the flag a fogstart of 1.0 would
  // appear in the map as 1065353216, and a value read back from a map would be stored as an
  // integer.
  bool isFloat;
};
// In the order gpu_get_state lists them.
const StateKey kRenderKeys[18] = {
    {GS_ALPHABLENDENABLE, "blendenable", false}, {GS_ZENABLE, "ztestenable", false},
    {GS_ZFUNC, "zfunc", false},                  {GS_ZWRITEENABLE, "zwriteenable", false},
    {GS_FOGENABLE, "fogenable", false},          {GS_FOGCOLOR, "fogcolor", false},
    {GS_FOGSTART, "fogstart", true},             {GS_FOGEND, "fogend", true},
    {GS_CULLMODE, "cullmode", false},            {GS_SRCBLEND, "srcblend", false},
    {GS_DESTBLEND, "destblend", false},          {GS_SRCBLENDALPHA, "srcblendalpha", false},
    {GS_DESTBLENDALPHA, "destblendalpha", false}, {GS_SEPARATEALPHABLEND, "sepalphaenable", false},
    {GS_COLORWRITEENABLE, "colorwriteenable", false}, {GS_ALPHATESTENABLE, "alphatestenable", false},
    {GS_ALPHAREF, "alphatestref", false},        {GS_ALPHAFUNC, "alphatestfunc", false},
};
// The index is passed as the sampler state id in both map directions, so the order must match the
// ids of the sampler states. No prefix is the start of another, which lets gpu_set_state stop at
// the first match.
const char* const kSamplerPrefixes[4] = {"magfilter", "minfilter", "addressu", "addressv"};

// The texts as scripts have always been shown them, kept character for character: the
// "true or false" of these four lost its " or f" to a form feed long ago.
std::string TrueFalseText(const char* name) {
  return std::string(name) + "() - wrong number of parameters (takes a single true\false parameter)";
}
// Reports and comes back to the caller, so a body must still return by itself. Returning void, it
// can be used in "return Say(...)".
void Say(const std::string& text) { RunError_Report(text.c_str(), false); }

// Reinterprets the bits and does not convert the number: 0x3F800000 gives 1.0. The memcpy avoids
// the undefined behaviour of reading an integer through a float pointer.
float AsFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
// The inverse of AsFloat: 1.0 gives 0x3F800000. A float state has to be stored through this, since
// a plain cast would store 1 and AsFloat would read that back as a tiny fraction.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}
uint32_t State(int id) { return g_GPUState.GetRenderState(id); }
void Set(int id, uint32_t v) { g_GPUState.SetRenderState(id, v); }

// The values of a call that takes n arguments or one array of them (exact: an array of
// exactly n; atLeast: n or more, the first n read). False after reporting.
bool NValues(int argc, ScriptValue* args, int n, bool atLeast, const char* countText, const char* arrayText,
             std::vector<double>* out) {
  // Cleared first, so after a wrong count the caller holds an empty list and no stale values.
  out->clear();
  // The count is tested before the kind, so n separate arguments are each read as a number. The
  // array form is considered only for a single argument.
  if (argc == n) {
    for (int i = 0; i < n; ++i) out->push_back(Arg_GetReal(args, i));
    return true;
  }
  if (argc == 1 && args[0].Kind() == KIND_ARRAY) {
    Graphics_ArrayRow(&args[0], out);
    // With n = 4 and an exact match, an array of 5 is refused. With n = 2 and atLeast, an array of
    // 3 passes and its third value is dropped by the resize, so the caller can index 0 to n - 1
    // after true.
    if (static_cast<int>(out->size()) == n || (atLeast && static_cast<int>(out->size()) > n)) {
      out->resize(static_cast<size_t>(n));
      return true;
    }
    Say(arrayText);
    return false;
  }
  Say(countText);
  return false;
}

uint32_t AsU32(double d) { return static_cast<uint32_t>(static_cast<int32_t>(d)); }

// Guard for the getters. True means the caller still has to write the result; false means the
// error is reported and the fallback is already in the result, so the caller must not write over
// it.
bool NoArgs(int argc, const char* name, ScriptValue* result, double fallback) {
  if (argc == 0) return true;
  Say(std::string(name) + "() - shouldn't take any arguments");
  Real(result, fallback);
  return false;
}

void F_GpuSetBlendEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say(TrueFalseText("gpu_set_blendenable"));
  // The integer is stored as given, not reduced to 0 or 1, so after a call with 3 gpu_get_state
  // lists blendenable as 3.
  Set(GS_ALPHABLENDENABLE, static_cast<uint32_t>(Arg_GetInt32(args, 0)));
  Real(result, -1);
}
void F_GpuSetZTestEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say(TrueFalseText("gpu_set_ztestenable"));
  Set(GS_ZENABLE, static_cast<uint32_t>(Arg_GetInt32(args, 0)));
  Real(result, -1);
}
void F_GpuSetZFunc(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say("gpu_set_zfunc() - should be passed a single parameter");
  Set(GS_ZFUNC, static_cast<uint32_t>(Arg_GetInt32(args, 0)));
  Real(result, -1);
}
void F_GpuSetZWriteEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say(TrueFalseText("gpu_set_zwriteenable"));
  // Unlike the blend and depth test switches, this one is normalised, so the cache holds exactly 0
  // or 1.
  Set(GS_ZWRITEENABLE, Arg_GetBool(args, 0) ? 1 : 0);
  Real(result, -1);
}
void F_GpuSetFog(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::vector<double> v;
  if (!NValues(argc, args, 4, false,
               "gpu_set_fog() - wrong number of parameters (parameters are (enable, color, start, end))",
               "gpu_set_fog() - invalid array (must be 4 values)", &v))
    return;
  // The array and the four-argument form meet here. The switch and the colour are truncated to
  // integers, so an enable of 0.5 counts as 0, while start and end keep their fractions.
  GR_SetFogStates(AsU32(v[0]), AsU32(v[1]), static_cast<float>(v[2]), static_cast<float>(v[3]));
  Real(result, -1);
}
void F_GpuSetCullMode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say("gpu_set_cullmode() - should be passed a single parameter");
  Set(GS_CULLMODE, static_cast<uint32_t>(Arg_GetInt32(args, 0)));
  Real(result, -1);
}
void F_GpuSetBlendMode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say("gpu_set_blendmode() - should be passed a single parameter");
  GR_SetBlendMode(Arg_GetInt32(args, 0));
  // A preset applies one factor pair, so the separate alpha flag left by an earlier
  // gpu_set_blendmode_ext_sepalpha has to be cleared.
  Set(GS_SEPARATEALPHABLEND, 0);
  Real(result, -1);
}
void F_GpuSetBlendModeExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::vector<double> v;
  // The one setter that passes atLeast: a longer array is accepted and its first two values are
  // the source and destination factors.
  if (!NValues(argc, args, 2, true, "gpu_set_blendmode_ext() - should be passed two parameters",
               "gpu_set_blendmode_ext() - invalid array (must be 2 values)", &v))
    return;
  GR_SetBlendFactors(AsU32(v[0]), AsU32(v[1]));
  Set(GS_SEPARATEALPHABLEND, 0);
  Real(result, -1);
}
void F_GpuSetBlendModeExtSepAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::vector<double> v;
  if (!NValues(argc, args, 4, false, "gpu_set_blendmode_ext_sepalpha() - should be passed four parameters",
               "gpu_set_blendmode_ext_sepalpha() - invalid array (must be 4 values)", &v))
    return;
  // Order in the arguments or array is source, destination, source alpha, destination alpha, the
  // same order gpu_get_blendmode_ext_sepalpha returns, so its array can be passed straight back.
  Set(GS_SRCBLEND, AsU32(v[0]));
  Set(GS_DESTBLEND, AsU32(v[1]));
  Set(GS_SRCBLENDALPHA, AsU32(v[2]));
  Set(GS_DESTBLENDALPHA, AsU32(v[3]));
  // Marks the alpha pair as its own. It is set even when both pairs are equal, and the two other
  // blend mode setters clear it again.
  Set(GS_SEPARATEALPHABLEND, 1);
  Real(result, -1);
}
void F_GpuSetColourWriteEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::vector<double> v;
  if (!NValues(argc, args, 4, false, "gpu_set_colourwriteenable() - should be passed four parameters",
               "gpu_set_colourwriteenable() - invalid array (must be 4 values)", &v))
    return;
  // The channels are read as numbers, so the cut is at 0.5: 1 is on, while 0.5, 0 and -1 are off.
  GR_SetColourWriteEnable(v[0] > 0.5, v[1] > 0.5, v[2] > 0.5, v[3] > 0.5);
  Real(result, -1);
}
void F_GpuSetAlphaTestEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say(TrueFalseText("gpu_set_alphatestenable"));
  Set(GS_ALPHATESTENABLE, Arg_GetBool(args, 0) ? 1 : 0);
  Real(result, -1);
}
void F_GpuSetAlphaTestRef(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say(TrueFalseText("gpu_set_alphatestenable"));
  Set(GS_ALPHAREF, static_cast<uint32_t>(Arg_GetInt32(args, 0)));
  Real(result, -1);
}
void F_GpuSetAlphaTestFunc(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say("gpu_set_alphatestfunc() - should be passed a single parameter");
  Set(GS_ALPHAFUNC, static_cast<uint32_t>(Arg_GetInt32(args, 0)));
  Real(result, -1);
}
void F_GpuSetTexFilter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say("gpu_set_texfilter() - should be passed a single parameter");
  GR_SetInterpolation(Arg_GetBool(args, 0));
  Real(result, -1);
}
void F_GpuSetTexFilterExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 2) return Say("gpu_set_texfilter_ext() - incorrect number of parameters, should be (stage,linear)");
  // The stage is handed on without a range check here, whereas the matching getter limits itself
  // to stages 0 to 7.
  GR_SetInterpolationStage(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
  Real(result, -1);
}
void F_GpuSetTexRepeat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) return Say("gpu_set_texrepeat() - should be passed a single parameter");
  GR_SetRepeat(Arg_GetBool(args, 0));
  Real(result, -1);
}
void F_GpuSetTexRepeatExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 2) return Say("gpu_set_texrepeat_ext() - incorrect number of parameters, should be (stage,repeat)");
  GR_SetRepeatStage(Arg_GetInt32(args, 0), Arg_GetBool(args, 1));
  Real(result, -1);
}

void F_GpuGetBlendEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_blendenable", result, 0)) ScriptValue_SetBool(result, State(GS_ALPHABLENDENABLE));
}
void F_GpuGetZTestEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_ztestenable", result, 0)) ScriptValue_SetBool(result, State(GS_ZENABLE));
}
void F_GpuGetZFunc(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_zfunc", result, 0)) Real(result, State(GS_ZFUNC));
}
void F_GpuGetZWriteEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_zwriteenable", result, 0)) ScriptValue_SetBool(result, State(GS_ZWRITEENABLE));
}
void F_GpuGetFog(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Same order as the gpu_set_fog array, so the result can be fed back to it. The switch is
  // reduced to 0 or 1, the colour is widened as a whole number, and the two distances are unpacked
  // from their float bits.
  const double v[4] = {State(GS_FOGENABLE) ? 1.0 : 0.0, static_cast<double>(State(GS_FOGCOLOR)),
                       AsFloat(State(GS_FOGSTART)), AsFloat(State(GS_FOGEND))};
  ScriptValue_SetRealArray(result, 4, v);
}
void F_GpuGetCullMode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_cullmode", result, 0)) Real(result, State(GS_CULLMODE));
}
void F_GpuGetBlendMode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The fallback is -1 here because 0 is a real blend mode. -1 also stands for factors that match
  // no preset.
  if (!NoArgs(argc, "gpu_get_blendmode", result, -1)) return;
  const uint32_t s = State(GS_SRCBLEND), d = State(GS_DESTBLEND);
  double mode = -1;
  // A preset is recognised from the factors, not remembered. The alpha pair must equal the colour
  // pair, so colour 5, 6 with alpha 1, 4 gives -1.
  if (s == State(GS_SRCBLENDALPHA) && d == State(GS_DESTBLENDALPHA)) {
    // Source 5 with destination 6 reads as mode 0, even if it was set by gpu_set_blendmode_ext(5,
    // 6). A pair outside these four, such as 1 and 1, leaves mode at -1.
    if (s == 5 && d == 2) mode = 1;
    else if (s == 5 && d == 4) mode = 2;
    else if (s == 5 && d == 6) mode = 0;
    else if (s == 1 && d == 4) mode = 3;
  }
  Real(result, mode);
}
void F_GpuGetBlendModeExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!NoArgs(argc, "gpu_get_blendmode_ext", result, -1)) return;
  // Returns the colour pair alone; a differing alpha pair is visible only through the sepalpha
  // getter and its two single-value companions.
  const double v[2] = {static_cast<double>(State(GS_SRCBLEND)), static_cast<double>(State(GS_DESTBLEND))};
  ScriptValue_SetRealArray(result, 2, v);
}
void F_GpuGetBlendModeExtSepAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!NoArgs(argc, "gpu_get_blendmode_ext_sepalpha", result, -1)) return;
  const double v[4] = {static_cast<double>(State(GS_SRCBLEND)), static_cast<double>(State(GS_DESTBLEND)),
                       static_cast<double>(State(GS_SRCBLENDALPHA)), static_cast<double>(State(GS_DESTBLENDALPHA))};
  ScriptValue_SetRealArray(result, 4, v);
}
void F_GpuGetBlendModeSrc(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_blendmode_src", result, 0)) Real(result, State(GS_SRCBLEND));
}
void F_GpuGetBlendModeDest(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_blendmode_dest", result, 0)) Real(result, State(GS_DESTBLEND));
}
void F_GpuGetBlendModeSrcAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_blendmode_srcalpha", result, 0)) Real(result, State(GS_SRCBLENDALPHA));
}
void F_GpuGetBlendModeDestAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_blendmode_destalpha", result, 0)) Real(result, State(GS_DESTBLENDALPHA));
}
void F_GpuGetColourWriteEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (!NoArgs(argc, "gpu_get_colorwriteenable_r", result, 0)) return;
  const uint32_t m = State(GS_COLORWRITEENABLE);
  // Unpacks one bit per channel, lowest first: a mask of 5 gives 1, 0, 1, 0.
  const double v[4] = {(m & 1) ? 1.0 : 0.0, (m & 2) ? 1.0 : 0.0, (m & 4) ? 1.0 : 0.0, (m & 8) ? 1.0 : 0.0};
  ScriptValue_SetRealArray(result, 4, v);
}
void F_GpuGetAlphaTestEnable(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_alphatestenable", result, 0)) ScriptValue_SetBool(result, State(GS_ALPHATESTENABLE));
}
void F_GpuGetAlphaTestRef(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_alphatestref", result, 0)) Real(result, State(GS_ALPHAREF));
}
void F_GpuGetAlphaTestFunc(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (NoArgs(argc, "gpu_get_alphatestfunc", result, 0)) Real(result, State(GS_ALPHAFUNC));
}
void F_GpuGetTexFilter(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Stage 0 answers for the whole setting, and a stored value of 0 means filtering is on, hence
  // the comparison. Only the magnification filter is consulted, so a different minification filter
  // set through gpu_set_state does not show.
  if (NoArgs(argc, "gpu_get_texfilter", result, 0))
    ScriptValue_SetBool(result, g_GPUState.GetSamplerState(0, GS_MAGFILTER) == 0);
}
void F_GpuGetTexFilterExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) {
    Say("gpu_get_texfilter_ext() - wrong number of arguments - should take stage index");
    return Real(result, 0);
  }
  const int stage = Arg_GetInt32(args, 0);
  // The range test comes first and short-circuits, so a stage such as -1 or 8 returns false
  // without a report and without reaching the sampler lookup.
  ScriptValue_SetBool(result, stage >= 0 && stage <= 7 && g_GPUState.GetSamplerState(stage, GS_MAGFILTER) == 0);
}
void F_GpuGetTexRepeat(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // As with the filter, 0 is the on value. Only addressu is looked at; addressv may differ if it
  // was set from a map.
  if (NoArgs(argc, "gpu_get_texrepeat", result, 0))
    ScriptValue_SetBool(result, g_GPUState.GetSamplerState(0, GS_ADDRESSU) == 0);
}
void F_GpuGetTexRepeatExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (argc != 1) {
    Say("gpu_get_texrepeat_ext() - wrong number of arguments - should take stage index");
    return Real(result, 0);
  }
  const int stage = Arg_GetInt32(args, 0);
  // Out-of-range stages give false, just like stages that do not repeat, so a script cannot tell
  // the two apart from the result.
  ScriptValue_SetBool(result, stage >= 0 && stage <= 7 && g_GPUState.GetSamplerState(stage, GS_ADDRESSU) == 0);
}

// Arguments are ignored and no result is written. The saved states live in g_GPUState, which
// gpu_pop_state works on as well.
void F_GpuPushState(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_GPUState.Push();
}
void F_GpuPopState(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  g_GPUState.Pop();
}

// Lists the 18 render states, then 32 sampler values: four kinds over eight stages. The result is
// the id of a newly created map, in a form gpu_set_state accepts.
void F_GpuGetState(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  std::vector<std::string> names;
  std::vector<DSMapPair> pairs;
  // Room for more than the 32 names added below, so the strings are not moved while the list
  // grows.
  names.reserve(18 + 32);
  for (const StateKey& k : kRenderKeys) {
    const uint32_t v = State(k.id);
    pairs.push_back(DSMapPair{k.key, k.isFloat ? static_cast<double>(AsFloat(v)) : static_cast<double>(v), nullptr});
  }
  for (int kind = 0; kind < 4; ++kind)
    for (int stage = 0; stage < 8; ++stage) {
      char key[32];
      // The longest key, such as "magfilter7", takes 11 bytes with its terminator, well within the
      // buffer.
      std::snprintf(key, sizeof key, "%s%d", kSamplerPrefixes[kind], stage);
      names.emplace_back(key);
      // The key stays null for now, as its text belongs to names and is linked once that list is
      // complete.
      pairs.push_back(DSMapPair{nullptr, static_cast<double>(g_GPUState.GetSamplerState(stage, kind)), nullptr});
    }
  // Short strings keep their text inside the string object, so a pointer taken before the list was
  // finished could dangle if it moved. Sampler pairs start at 18, the size of kRenderKeys: name 9,
  // "minfilter1", belongs to pair 27. A new render key must change this offset too.
  for (size_t i = 0; i < names.size(); ++i) pairs[18 + i].key = names[i].c_str();
  Real(result, DS_Map_CreateFromPairs(static_cast<int32_t>(pairs.size()), pairs.data()));
}

// Applies the entries of a map one by one. States without an entry keep their value, so a map with
// only "zfunc" changes just that, and keys that match nothing are passed over. Each key writes its
// own state, so the map's order does not matter.
void F_GpuSetState(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Written first so that every way out, errors included, returns -1.
  Real(result, -1);
  if (argc != 1) return Say("gpu_set_state() - wrong number of arguments - should take ds_map");
  CDS_KeyMap* map = DS_Map_Get(Arg_GetInt32(args, 0));
  if (!map) return Say("gpu_set_state() - ds_map index is invalid");
  // Each step finds the next entry from the current key, so the loop body must leave the map
  // unchanged.
  for (CDS_KeyMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key)) {
    if (e->key.Kind() != KIND_STRING) continue;
    const char* key = ScriptValue_GetText(&e->key);
    if (!key) continue;
    bool done = false;
    for (const StateKey& k : kRenderKeys)
      if (std::strcmp(key, k.key) == 0) {
        ScriptValue copy;
        // The getter works on a temporary copy instead of the map's own entry, and the copy has to
        // be released on both branches.
        ScriptValue_CopyFresh(&copy, &e->value);
        // Mirrors gpu_get_state: float states are packed back into bits, the others are taken as
        // unsigned integers.
        if (k.isFloat) Set(k.id, Bits(Arg_GetFloat(&copy, 0)));
        else Set(k.id, Arg_GetUInt32(&copy, 0));
        ScriptValue_Release(&copy);
        done = true;
        break;
      }
    if (done) continue;
    for (int kind = 0; kind < 4; ++kind) {
      const size_t n = std::strlen(kSamplerPrefixes[kind]);
      if (std::strncmp(key, kSamplerPrefixes[kind], n) != 0) continue;
      // The stage is the number after the prefix: "addressu3" gives 3. With nothing after the
      // prefix atoi returns 0, so a bare "addressu" means stage 0.
      const int stage = std::atoi(key + n);
      // "addressu9" is dropped without a report, and the walk goes on with the next map entry.
      if (stage >= 0 && stage <= 7) {
        ScriptValue copy;
        ScriptValue_CopyFresh(&copy, &e->value);
        g_GPUState.SetSamplerState(stage, kind, Arg_GetUInt32(&copy, 0));
        ScriptValue_Release(&copy);
      }
      // The prefix has matched, so no other kind can, whether or not the stage was in range.
      break;
    }
  }
}

}  // namespace

void Register3DGPUFunctions() {
  struct Row {
    const char* name;
    BuiltinFunction body;
    // Number of separate arguments. Fog, colour write and the two extended blend setters also take
    // a single array, which their bodies sort out through NValues.
    int args;
  };
  static const Row kRows[] = {
      {"gpu_set_blendenable", F_GpuSetBlendEnable, 1},
      {"gpu_set_ztestenable", F_GpuSetZTestEnable, 1},
      {"gpu_set_zfunc", F_GpuSetZFunc, 1},
      {"gpu_set_cullmode", F_GpuSetCullMode, 1},
      {"gpu_set_blendmode", F_GpuSetBlendMode, 1},
      {"gpu_set_blendmode_ext", F_GpuSetBlendModeExt, 2},
      {"gpu_set_blendmode_ext_sepalpha", F_GpuSetBlendModeExtSepAlpha, 4},
      {"gpu_set_colorwriteenable", F_GpuSetColourWriteEnable, 4},
      {"gpu_set_alphatestenable", F_GpuSetAlphaTestEnable, 1},
      {"gpu_set_alphatestref", F_GpuSetAlphaTestRef, 1},
      {"gpu_set_alphatestfunc", F_GpuSetAlphaTestFunc, 1},
      {"gpu_set_texfilter", F_GpuSetTexFilter, 1},
      {"gpu_set_texfilter_ext", F_GpuSetTexFilterExt, 2},
      {"gpu_set_texrepeat", F_GpuSetTexRepeat, 1},
      {"gpu_set_texrepeat_ext", F_GpuSetTexRepeatExt, 2},
      {"gpu_set_zwriteenable", F_GpuSetZWriteEnable, 1},
      {"gpu_set_fog", F_GpuSetFog, 4},
      {"gpu_get_blendenable", F_GpuGetBlendEnable, 0},
      {"gpu_get_ztestenable", F_GpuGetZTestEnable, 0},
      {"gpu_get_zfunc", F_GpuGetZFunc, 0},
      {"gpu_get_cullmode", F_GpuGetCullMode, 0},
      {"gpu_get_blendmode", F_GpuGetBlendMode, 0},
      {"gpu_get_blendmode_ext", F_GpuGetBlendModeExt, 0},
      {"gpu_get_blendmode_ext_sepalpha", F_GpuGetBlendModeExtSepAlpha, 0},
      {"gpu_get_blendmode_src", F_GpuGetBlendModeSrc, 0},
      {"gpu_get_blendmode_dest", F_GpuGetBlendModeDest, 0},
      {"gpu_get_blendmode_srcalpha", F_GpuGetBlendModeSrcAlpha, 0},
      {"gpu_get_blendmode_destalpha", F_GpuGetBlendModeDestAlpha, 0},
      {"gpu_get_colorwriteenable", F_GpuGetColourWriteEnable, 0},
      {"gpu_get_alphatestenable", F_GpuGetAlphaTestEnable, 0},
      {"gpu_get_alphatestref", F_GpuGetAlphaTestRef, 0},
      {"gpu_get_alphatestfunc", F_GpuGetAlphaTestFunc, 0},
      {"gpu_get_texfilter", F_GpuGetTexFilter, 0},
      {"gpu_get_texfilter_ext", F_GpuGetTexFilterExt, 1},
      {"gpu_get_texrepeat", F_GpuGetTexRepeat, 0},
      {"gpu_get_texrepeat_ext", F_GpuGetTexRepeatExt, 1},
      {"gpu_get_zwriteenable", F_GpuGetZWriteEnable, 0},
      {"gpu_get_fog", F_GpuGetFog, 0},
      {"gpu_push_state", F_GpuPushState, 0},
      {"gpu_pop_state", F_GpuPopState, 0},
      {"gpu_get_state", F_GpuGetState, 0},
      {"gpu_set_state", F_GpuSetState, 1},
  };
  // The names are literals and the table is static, so the pointers handed over stay valid for the
  // whole run.
  for (const Row& r : kRows) BuiltinTable_Add(r.name, r.body, r.args, true);
}
