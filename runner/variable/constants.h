// The table of named constants: built-in ones, the game's constant names and extension
// constants. Lookups search from the last entry, so a later entry hides an earlier one.
#pragma once
#include <cstdint>
#include "value/script_value.h"

// Registers the 414 built-in constants in order (dll_cdecl and dll_stdcall only while Steam is
// off, when the external-function builtins are offered), then the platform constants.
void Code_Constant_Init(bool steamEnabled = false);
// Appends a heap copy of the name and a counted copy of the value.
void Code_Constant_Add(const char* name, const ScriptValue* value);
void Code_Constant_AddReal(const char* name, double value);
// Trims characters of code 32 and below at both ends, checks the name and appends it with real 0;
// an invalid name shows "Constant name %s  is not valid." and answers false.
bool Code_Constant_AddName(const char* name);
// Not empty, a letter or underscore first, then letters, digits and underscores.
bool Code_Constant_IsValidName(const char* name);
// Adds the game options' constant names in order; false at the first invalid one.
bool Code_Constant_Prepare(const char* const* names, int32_t count);
// The value of the last entry whose name equals `name` ignoring ASCII case, or null.
const ScriptValue* Code_Constant_Find(const char* name);
// Resource index by name (sprites, sounds, objects, ... in that order), else the constant of
// exactly that name; false with real -1 when neither knows it.
bool Code_Constant_ValueOfName(const char* name, ScriptValue* out);
// Frees every name and value and empties the table.
void Code_Constant_Free();
int32_t Code_Constant_Count();
// The name and value of entry `index` in table order; false outside the table.
bool Code_Constant_Entry(int32_t index, const char** name, const ScriptValue** value);

// Resource tables asked by Code_Constant_ValueOfName, in this order; each answers an index of
// 0 or more, or -1. A resource module sets its entry when it starts; unset entries are skipped.
enum AssetLookupKind : int32_t {
  ASSET_SPRITE, ASSET_SOUND, ASSET_OBJECT, ASSET_AUDIO, ASSET_BACKGROUND, ASSET_PATH,
  ASSET_FONT, ASSET_TIMELINE, ASSET_SCRIPT, ASSET_ROOM, ASSET_SHADER, ASSET_KIND_COUNT
};
using AssetNameLookup = int32_t (*)(const char* name);
void Code_Constant_SetAssetLookup(AssetLookupKind kind, AssetNameLookup lookup);
// The lookup set for `kind`, or null.
AssetNameLookup Code_Constant_GetAssetLookup(AssetLookupKind kind);
