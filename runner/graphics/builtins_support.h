// Small helpers the graphics builtins share: short argument getters for their long argument
// lists, result writers, and values several families compute alike.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "code/arg_getters.h"
#include "value/script_value.h"

class CInstance;

// Argument i as a float (Arg_GetFloat), and as a colour or mask word (the bits of its int32).
inline float F(ScriptValue* args, int i) { return Arg_GetFloat(args, i); }
inline uint32_t U(ScriptValue* args, int i) { return static_cast<uint32_t>(Arg_GetInt32(args, i)); }
// A real result.
inline void Real(ScriptValue* result, double x) { ScriptValue_SetReal(result, x); }

// A one-row array of count reals, owned by the result.
void ScriptValue_SetRealArray(ScriptValue* result, int count, const double* reals);
// A pointer value carrying a handle number (never an address).
void ScriptValue_SetHandle(ScriptValue* result, int64_t handle);
// The calling instance's image index rounded down; 0 without an instance layer.
int Graphics_InstanceFrame(CInstance* self);
// Any value as the text drawing prints it: whole reals without decimals, others with two.
std::string Graphics_ValueText(const ScriptValue* value);
// The draw alpha as the drawing layers take it.
float Graphics_DrawAlpha();
// The current room's size, the area the tiled drawings cover (0 x 0 without a room).
void Graphics_RoomArea(float* width, float* height);

// Writes red-green-blue-alpha pixels as a PNG file named as every file builtin names files:
// mapped into the save area (a name leading elsewhere is refused), folders made, written
// atomically. False when refused or not written.
bool Graphics_SavePng(const char* name, const uint32_t* pixels, int width, int height);

// The numbers of the first row of an array value (each read as Arg_GetReal reads it); false,
// with nothing read, when the value is not an array.
bool Graphics_ArrayRow(ScriptValue* value, std::vector<double>* out);
// A 4 × 4 matrix from an array value: 1 read, 0 not an array, -1 an array whose first row
// does not hold 16 values.
int Graphics_MatrixArg(ScriptValue* value, float out[16]);
// A matrix result, as a one-row array of 16 reals.
void Graphics_SetMatrixResult(ScriptValue* result, const float m[16]);
