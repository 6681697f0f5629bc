#include "main/asset_lookups.h"

#include "audio/audio_engine.h"
#include "font/font_table.h"
#include "gamedata/background_table.h"
#include "gamedata/path_table.h"
#include "gamedata/script_table.h"
#include "graphics/shader_table.h"
#include "room/object_table.h"
#include "room/room_table.h"
#include "room/time_line.h"
#include "sprite/sprite_table.h"
#include "variable/constants.h"

// The older sound system keeps no sounds in this runner, so its entry stays unset.
void Asset_InstallNameLookups() {
  Code_Constant_SetAssetLookup(ASSET_SPRITE, [](const char* n) -> int32_t { return SpriteTable_FindByName(n); });
  Code_Constant_SetAssetLookup(ASSET_OBJECT, [](const char* n) -> int32_t { return ObjectTable_FindByName(n); });
  Code_Constant_SetAssetLookup(ASSET_AUDIO, [](const char* n) -> int32_t { return Audio_FindSound(n); });
  Code_Constant_SetAssetLookup(ASSET_BACKGROUND,
                               [](const char* n) -> int32_t { return BackgroundTable_FindByName(n); });
  Code_Constant_SetAssetLookup(ASSET_PATH, [](const char* n) -> int32_t { return PathTable_FindByName(n); });
  Code_Constant_SetAssetLookup(ASSET_FONT, [](const char* n) -> int32_t { return FontTable_FindByName(n); });
  Code_Constant_SetAssetLookup(ASSET_TIMELINE, [](const char* n) -> int32_t { return TimeLine_Find(n); });
  Code_Constant_SetAssetLookup(ASSET_SCRIPT, [](const char* n) -> int32_t { return ScriptTable_FindByName(n); });
  Code_Constant_SetAssetLookup(ASSET_ROOM, [](const char* n) -> int32_t { return RoomTable_FindByName(n); });
  Code_Constant_SetAssetLookup(ASSET_SHADER, [](const char* n) -> int32_t { return Shader_FindByName(n); });
}
