// Shader builtins: selection, uniform and sampler lookup and setting, texture stages, and the
// corner-id switch of the vertex format.
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "graphics/builtins_graphics.h"
#include "graphics/builtins_support.h"
#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/render_core.h"
#include "graphics/shader_table.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "core/run_error.h"
#include "value/ref_array.h"

namespace {

// Script builtins that choose a shader, look up its constants and samplers, and send it values and
// textures. Choosing is done in two steps: Shader_SetPending records the shader and
// Shader_ApplyIfDirty puts it into effect, which the uniform setters also call before they write.
// Scripts hold plain numbers: shader ids, which ShaderArg resolves or reports, and the handles
// returned by the lookups, which the setters take back as argument 0. A null from ShaderArg means
// that the error has been reported and the caller should just leave.
ShaderRecord* ShaderArg(ScriptValue* args, int i) {
  ShaderRecord* r = Shader_Get(Arg_GetInt32(args, i));
  if (!r) RunError_Report("Illegal shader handle", false);
  return r;
}

// Uniform values go to the shader that will draw with them.
void BeforeUniform() {
  // Draws already queued have to go out with the uniform values they were issued under, before the
  // caller changes them.
  GraphicsFlush();
  Shader_ApplyIfDirty();
}

// The numbers of the array argument's first row, or false after reporting.
bool ArrayValues(ScriptValue* args, int i, std::vector<double>* out) {
  if (!Graphics_ArrayRow(&args[i], out)) {
    RunError_Report("Illegal argument type", false);
    return false;
  }
  // An empty row is refused here, so the array setters can count on at least one value.
  if (out->empty()) {
    RunError_Report("Illegal array count", false);
    return false;
  }
  return true;
}

// Reads up to four numbers after the handle and fills the rest with 0. With argc = 3, arguments 1
// and 2 land in v[0] and v[1], while v[2] and v[3] become 0, and no argument beyond argc is read.
void FourValues(int argc, ScriptValue* args, float v[4]) {
  for (int k = 0; k < 4; ++k) v[k] = k + 1 < argc ? static_cast<float>(Arg_GetReal(args, k + 1)) : 0.0f;
}

void F_ShaderSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = Arg_GetInt32(args, 0);
  // The value -1 selects no shader, so it is handled before the lookup, where it would be treated
  // as a handle.
  if (index == -1) {
    Shader_SetPending(nullptr);
  } else {
    ShaderRecord* r = ShaderArg(args, 0);
    // An unknown handle leaves the current choice of shader as it was.
    if (!r) return;
    Shader_SetPending(r);
  }
  Shader_ApplyIfDirty();
}
void F_ShaderReset(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The builtin is registered with -1 as its count, so the body checks the count itself.
  if (argc != 0) {
    RunError_Report("shader_set: Illegal argument count", false);
    return;
  }
  // Queued draws go out while the old shader is still selected; after the switch they would be
  // drawn without it.
  GraphicsFlush();
  Shader_SetPending(nullptr);
  Shader_ApplyIfDirty();
}
void F_ShaderGetUniform(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The answer is preset to -1, so a script also gets a number back when the shader handle is
  // unknown.
  ScriptValue_SetReal(result, -1);
  ShaderRecord* r = ShaderArg(args, 0);
  if (r) ScriptValue_SetReal(result, Shader_FindConstant(&r->shader, Arg_GetString(args, 1)));
}
void F_ShaderGetSamplerIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Preset for the same reason as in F_ShaderGetUniform.
  ScriptValue_SetReal(result, -1);
  ShaderRecord* r = ShaderArg(args, 0);
  if (r) ScriptValue_SetReal(result, Shader_FindSampler(&r->shader, Arg_GetString(args, 1)));
}
void F_ShaderSetUniformI(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BeforeUniform();
  float v[4];
  FourValues(argc, args, v);
  // Argument 0 is the handle, so argc - 1 is the number of values really given: a handle and two
  // numbers pass 2, followed by the two values and two zeros.
  Shader_SetUniformI(Arg_GetInt32(args, 0), argc - 1, v[0], v[1], v[2], v[3]);
}
void F_ShaderSetUniformF(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BeforeUniform();
  float v[4];
  FourValues(argc, args, v);
  Shader_SetUniformF(Arg_GetInt32(args, 0), argc - 1, v[0], v[1], v[2], v[3]);
}
void F_ShaderSetUniformIArray(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BeforeUniform();
  std::vector<double> values;
  if (!ArrayValues(args, 1, &values)) return;
  // The conversion cuts off the fraction towards zero, so 2.9 becomes 2 and -2.9 becomes -2.
  std::vector<int32_t> ints(values.begin(), values.end());
  Shader_SetUniformIArray(Arg_GetInt32(args, 0), static_cast<int>(ints.size()), ints.data());
}
void F_ShaderSetUniformFArray(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BeforeUniform();
  std::vector<double> values;
  if (!ArrayValues(args, 1, &values)) return;
  std::vector<float> floats(values.begin(), values.end());
  // The count is in single floats, not in vectors. The pointer is good only until this function
  // returns, when floats is destroyed.
  Shader_SetUniformFArray(Arg_GetInt32(args, 0), static_cast<int>(floats.size()), floats.data());
}
void F_ShaderSetUniformMatrix(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BeforeUniform();
  float world[16];
  // The script passes only the handle; the value sent is the world matrix in force at this moment.
  GR_D3D_GetMatrix(MATRIX_WORLD, world);
  Shader_SetUniformMatrix(Arg_GetInt32(args, 0), 1, world);
}
void F_ShaderSetUniformMatrixArray(ScriptValue* result, CInstance* self, CInstance* other, int argc,
                                   ScriptValue* args) {
  BeforeUniform();
  std::vector<double> values;
  if (!ArrayValues(args, 1, &values)) return;
  // Fewer than 16 values hold no whole matrix, and the rounding below would leave nothing to send.
  if (values.size() < 16) {
    RunError_Report("Illegal array count", false);
    return;
  }
  // Integer division drops an unfinished matrix at the end: 40 values give 40 / 16 = 2, so 32
  // values go out as two matrices and the last 8 are ignored.
  const size_t n = values.size() / 16 * 16;
  std::vector<float> floats(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
  Shader_SetUniformMatrix(Arg_GetInt32(args, 0), static_cast<int>(n / 16), floats.data());
}
void F_ShaderIsCompiled(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_InitBool(result, false);
  ShaderRecord* r = ShaderArg(args, 0);
  // A null compileError counts as compiled. An unknown handle keeps the false set above.
  if (r) ScriptValue_InitBool(result, r->shader.compileError == nullptr);
}
void F_ShadersAreSupported(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_InitBool(result, GR_D3D_ShadersSupported());
}
void F_TextureSetStage(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Queued draws must go out with the texture they were issued under. This happens before the
  // stage is checked, so even a call with a bad stage flushes.
  GraphicsFlush();
  const int stage = Arg_GetInt32(args, 0);
  // Stages 0 to 7 are accepted; any other is ignored without a report.
  if (stage < 0 || stage > 7) return;
  GR_D3D_SetTexture(stage, Texture_FromArgument(Arg_GetNumberOrPointer(args, 1)));
}
void F_TextureGetTexelWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CTexture* t = Texture_FromArgument(Arg_GetNumberOrPointer(args, 0));
  // One texel is 1 / width of the texture, so a width of 256 gives 0.00390625. Without a texture
  // the answer is 1, which also avoids reading through null.
  ScriptValue_SetReal(result, t ? 1.0 / t->Width() : 1.0);
}
void F_TextureGetTexelHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CTexture* t = Texture_FromArgument(Arg_GetNumberOrPointer(args, 0));
  ScriptValue_SetReal(result, t ? 1.0 / t->Height() : 1.0);
}
void F_ShaderEnableCornerId(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Sets a global flag that stays as it is for later draws until it is set again.
  g_CornerIdEnabled = Arg_GetBool(args, 0);
}

}  // namespace

// A count of -1 marks the builtins that look at argc themselves: the two uniform setters that take
// a varying number of values, and shader_reset.
void InitShaderFunctions() {
  BuiltinTable_Add("shader_set", F_ShaderSet, 1, false);
  BuiltinTable_Add("shader_reset", F_ShaderReset, -1, false);
  BuiltinTable_Add("shader_get_uniform", F_ShaderGetUniform, 2, false);
  BuiltinTable_Add("shader_get_sampler_index", F_ShaderGetSamplerIndex, 2, false);
  BuiltinTable_Add("shader_set_uniform_i", F_ShaderSetUniformI, -1, false);
  BuiltinTable_Add("shader_set_uniform_i_array", F_ShaderSetUniformIArray, 2, false);
  BuiltinTable_Add("shader_set_uniform_f", F_ShaderSetUniformF, -1, false);
  BuiltinTable_Add("shader_set_uniform_f_array", F_ShaderSetUniformFArray, 2, false);
  BuiltinTable_Add("shader_set_uniform_matrix", F_ShaderSetUniformMatrix, 1, false);
  BuiltinTable_Add("shader_set_uniform_matrix_array", F_ShaderSetUniformMatrixArray, 2, false);
  BuiltinTable_Add("shader_is_compiled", F_ShaderIsCompiled, 1, false);
  BuiltinTable_Add("shaders_are_supported", F_ShadersAreSupported, 0, false);
  BuiltinTable_Add("texture_set_stage", F_TextureSetStage, 2, false);
  BuiltinTable_Add("texture_get_texel_width", F_TextureGetTexelWidth, 1, false);
  BuiltinTable_Add("texture_get_texel_height", F_TextureGetTexelHeight, 1, false);
}

// Registered with the "Graphic.." group, where its index lies.
void RegisterShaderCornerIdBuiltins() { BuiltinTable_Add("shader_enable_corner_id", F_ShaderEnableCornerId, 1, true); }
