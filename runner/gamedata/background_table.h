// The table of background resources read from the BGND chunk.
#pragma once
#include <cstdint>
#include "gamedata/container_view.h"
#include "gamedata/game_background.h"

bool BGND_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
int BackgroundTable_Count();
CGameBackground* BackgroundTable_Get(int index);
bool BackgroundTable_Exists(int index);
const char* BackgroundTable_GetName(int index);
int BackgroundTable_FindByName(const char* name);
// A new empty background named "__newbackground<index>"; its index.
int BackgroundTable_AddEmpty();
// The background of a slot in range, made (named "__newbackground<index>") when the slot is empty;
// null outside the table.
CGameBackground* BackgroundTable_Ensure(int index);
bool BackgroundTable_Delete(int index);
void Background_FreeAll();
