/*
 * Turns script values into the plain forms the graphics builtins draw and save with, and turns
 * their numbers back into script values. Matrix arguments pass through the array reader, and
 * matrix results through the array writer, so both directions use one flat row. Elements and
 * printed values are converted from temporary copies that are released here, leaving the caller's
 * value alone.
 */
#include "graphics/builtins_support.h"

#include <cmath>

#include "graphics/draw_assets.h"
#include "graphics/draw_colour.h"
#include "graphics/room_draw_source.h"
#include "graphics/png_pixels.h"
#include "io/load_save.h"
#include "value/ref_array.h"
#include "value/value_convert.h"

void ScriptValue_SetRealArray(ScriptValue* result, int count, const double* reals) {
  ScriptValue_Release(result);
  // Running downwards makes the first write ask for the highest index, so the row need not grow
  // step by step. A null slot ends the loop with the lower elements unwritten.
  for (int i = count - 1; i >= 0; --i) {
    ScriptValue* slot = ScriptValue_ElementForWrite(result, i);
    if (!slot) return;
    ScriptValue_SetReal(slot, reals[i]);
  }
}

void ScriptValue_SetHandle(ScriptValue* result, int64_t handle) {
  ScriptValue_Release(result);
  result->i64 = handle;
  result->flags = 0;
  result->kind = KIND_PTR;
}

int Graphics_InstanceFrame(CInstance* self) {
  InstanceDrawFields fields;
  if (!self || !g_DrawAssets.instanceFields || !g_DrawAssets.instanceFields(self, &fields)) return 0;
  // Floor and a plain cast differ below zero: -0.5 gives -1 here, where truncation would give 0.
  return static_cast<int>(std::floor(fields.imageIndex));
}

std::string Graphics_ValueText(const ScriptValue* value) {
  PrintBuffer buffer;
  PrintBuffer_Init(&buffer, 1024);
  ScriptValue copy;
  ScriptValue_CopyFresh(&copy, value);
  ScriptValue_ToText(&buffer, &copy);
  ScriptValue_Release(&copy);
  // The string takes its own copy of the characters, so the buffer can be freed before returning.
  std::string text = buffer.start ? buffer.start : "";
  PrintBuffer_FreeBlock(&buffer);
  return text;
}

float Graphics_DrawAlpha() { return static_cast<float>(F_DrawGetAlpha()); }

void Graphics_RoomArea(float* width, float* height) {
  RoomDrawSource* source = RoomDraw_Source();
  const RoomDrawSettings s = source && source->HasRoom() ? source->Settings() : RoomDrawSettings{};
  *width = static_cast<float>(s.width);
  *height = static_cast<float>(s.height);
}

bool Graphics_SavePng(const char* name, const uint32_t* pixels, int width, int height) {
  char path[1024];
  LoadSave_MapToSave(path, sizeof path, name);  // logs a refused name
  // An empty path is how a refused name shows up here; stopping now keeps folders from being made
  // for it.
  if (!path[0]) return false;
  File_CreateDirectoryFor(path);
  return write_png_file(path, reinterpret_cast<const uint8_t*>(pixels), width, height);
}

bool Graphics_ArrayRow(ScriptValue* value, std::vector<double>* out) {
  out->clear();
  if (value->Kind() != KIND_ARRAY || !value->arr) return false;
  const RefArray* a = value->arr;
  const int n = a->rowCount > 0 && a->rows ? a->rows[0].length : 0;
  for (int k = 0; k < n; ++k) {
    ScriptValue copy;
    ScriptValue_CopyFresh(&copy, &a->rows[0].items[k]);
    out->push_back(Arg_GetReal(&copy, 0));
    ScriptValue_Release(&copy);
  }
  return true;
}

int Graphics_MatrixArg(ScriptValue* value, float out[16]) {
  std::vector<double> row;
  if (!Graphics_ArrayRow(value, &row)) return 0;
  // Exactly 16 values are needed: 15, 17 or an empty row all give -1, and out is written only when
  // the answer is 1.
  if (row.size() != 16) return -1;
  for (int i = 0; i < 16; ++i) out[i] = static_cast<float>(row[static_cast<size_t>(i)]);
  return 1;
}

void Graphics_SetMatrixResult(ScriptValue* result, const float m[16]) {
  double reals[16];
  for (int i = 0; i < 16; ++i) reals[i] = m[i];
  ScriptValue_SetRealArray(result, 16, reals);
}
