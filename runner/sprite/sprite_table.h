// The sprite table: sprites by index from the SPRT chunk and those made at run time,
// their names, and the name hash.
#pragma once
#include <cstdint>
#include "gamedata/container_view.h"
#include "sprite/sprite.h"

// Deletes every sprite and name; the hash keeps its capacity.
void SpriteTable_Init();
bool Sprite_LoadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
int SpriteTable_Count();
bool SpriteTable_Exists(int index);
const char* SpriteTable_GetName(int index);
CSprite* SpriteTable_Get(int index);
// The index stored under exactly this name, or -1.
int SpriteTable_FindByName(const char* name);
// A new empty sprite "__newsprite<index>"; its index.
int Sprite_CreateEmpty();
bool SpriteTable_Delete(int index);
void SpriteTable_Shutdown();
