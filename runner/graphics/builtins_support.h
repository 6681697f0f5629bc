// Small helpers the graphics builtins share.
#pragma once
#include <cstdint>
#include <string>

#include "value/script_value.h"

class CInstance;

// A one-row array of count reals, owned by the result.
void ScriptValue_SetRealArray(ScriptValue* result, int count, const double* reals);
// A pointer value carrying a handle number (never an address).
void ScriptValue_SetHandle(ScriptValue* result, int64_t handle);
// The calling instance's image index rounded down; 0 without an instance layer.
int Graphics_InstanceFrame(CInstance* self);
// Any value as the text drawing prints it: whole reals without decimals, others with two.
std::string Graphics_ValueText(const ScriptValue* value);
// Writes red-green-blue-alpha pixels as a PNG file named as every file builtin names files:
// mapped into the save area (a name leading elsewhere is refused), folders made, written
// atomically. False when refused or not written.
bool Graphics_SavePng(const char* name, const uint32_t* pixels, int width, int height);
