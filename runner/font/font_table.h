// The font table: the fonts of the FONT chunk, its trailing character map, and fonts
// added at run time. The table grows five slots at a time.
#pragma once
#include <cstdint>
#include <memory>
#include "font/font.h"
#include "gamedata/container_view.h"

bool FONT_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
int FontTable_Count();
int FontTable_Capacity();
CFontQF* FontTable_Get(int index);
bool FontTable_Exists(int index);
const char* FontTable_GetName(int index);
int FontTable_FindByName(const char* name);
// Appends a font named "__newfont<index>"; its index.
int FontTable_Add(std::unique_ptr<CFontQF> font);
// Replaces the font of an in-range slot (the old one is destroyed); false out of range.
bool FontTable_Replace(int index, std::unique_ptr<CFontQF> font);
bool FontTable_Delete(int index);
// Character code of a byte code from the chunk's map (the code itself when no map was read).
uint16_t FontTable_MapCharacter(int byteCode);
void Font_Init();
