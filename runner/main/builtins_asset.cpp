// asset_get_index and asset_get_type: one name searched through every resource table.
#include "main/builtins_asset.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "variable/constants.h"

namespace {

void F_AssetGetIndex(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* name = Arg_GetString(args, 0);
  Code_Constant_ValueOfName(name ? name : "", result);
}

// Objects come before sprites here (unlike the index search), so a name shared by both is an object.
void F_AssetGetType(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  static const struct {
    AssetLookupKind kind;
    int32_t type;
  } kOrder[] = {{ASSET_OBJECT, 0}, {ASSET_SPRITE, 1},   {ASSET_SOUND, 2}, {ASSET_AUDIO, 2},
                {ASSET_BACKGROUND, 4}, {ASSET_PATH, 5}, {ASSET_FONT, 7},  {ASSET_TIMELINE, 8},
                {ASSET_SCRIPT, 6}, {ASSET_ROOM, 3},     {ASSET_SHADER, 10}};
  const char* name = Arg_GetString(args, 0);
  for (const auto& step : kOrder) {
    AssetNameLookup lookup = Code_Constant_GetAssetLookup(step.kind);
    if (name && lookup && lookup(name) >= 0) {
      ScriptValue_SetReal(result, step.type);
      return;
    }
  }
  ScriptValue_SetReal(result, -1.0);
}

}  // namespace

void RegisterAssetBuiltins() {
  BuiltinTable_Add("asset_get_index", F_AssetGetIndex, 1, true);
  BuiltinTable_Add("asset_get_type", F_AssetGetType, 1, true);
}
