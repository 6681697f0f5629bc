/*
 * Loads the BGND chunk into an indexed table of backgrounds and serves lookups, additions and
 * deletions on it. BGND_ReadChunk resets the table to the chunk's entry count and fills it slot by
 * slot, so an index equals the entry's position in the file. The other functions work on the same
 * table, which owns the background objects. Loaded backgrounds keep pointers into the container
 * for their page entry and tile indices, so the container must stay in memory while they are in
 * use.
 */
#include "gamedata/background_table.h"

#include <cstdio>
#include <memory>

#include "gamedata/game_data.h"
#include "gamedata/resource_array.h"

namespace {
CResourceArray<CGameBackground> g_Backgrounds;
}

bool BGND_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("BGND: entry list does not fit the chunk");
  g_Backgrounds.Reset(static_cast<int>(count));
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i));
    // The slot stays empty, and BackgroundTable_Ensure can fill it later.
    if (entry == 0) continue;
    if (!c.Has(entry, 24)) return GameData_Fail("BGND: entry %u lies outside the container", i);
    const uint8_t* e = c.At(entry);
    const char* name;
    if (!c.String(ReadU32At(e), &name)) return GameData_Fail("BGND: name of background %u outside the container", i);
    auto b = std::make_unique<CGameBackground>();
    b->transparent = ReadU32At(e + 4) != 0;
    b->smooth = ReadU32At(e + 8) != 0;
    b->preload = ReadU32At(e + 12) != 0;
    uint32_t tpe = ReadU32At(e + 16);
    if (tpe != 0) {
      // Has to come before the cast: the page entry is read straight from the container on the
      // next lines to obtain the size.
      if (!GameData_NoteTexturePageEntry(tpe, "BGND")) return false;
      b->pageEntry = reinterpret_cast<TexturePageEntry*>(c.At(tpe));
      b->width = b->pageEntry->boundWidth;
      b->height = b->pageEntry->boundHeight;
    }
    int32_t form = ReadI32At(e + 20);
    // Only the new format with form 2 or higher carries tile-set data; otherwise those fields keep
    // their defaults.
    if (g_GameData.newFormat && form >= 2) {
      if (!c.Has(entry, 64)) return GameData_Fail("BGND: tile-set data of background %u runs past the container", i);
      b->tileWidth = ReadI32At(e + 24);
      b->tileHeight = ReadI32At(e + 28);
      b->borderX = ReadI32At(e + 32);
      b->borderY = ReadI32At(e + 36);
      b->columns = ReadI32At(e + 40);
      b->framesPerTile = ReadI32At(e + 44);
      b->tileCount = ReadI32At(e + 48);
      int64_t frameLength;
      // The result needs no test, because the 64 bytes checked above include bytes 56 to 63.
      c.I64(uint64_t(entry) + 56, &frameLength);
      b->frameLength = frameLength;
      // Negative counts are refused first, as the casts would turn them into huge values. The
      // table takes 4 bytes per frame of each tile: 2 frames and 100 tiles need 800 bytes from
      // entry + 64.
      if (b->framesPerTile < 0 || b->tileCount < 0 ||
          !c.Has(uint64_t(entry) + 64, uint64_t(b->framesPerTile) * uint64_t(b->tileCount) * 4))
        return GameData_Fail("BGND: tile index table of background %u runs past the container", i);
      b->tileIndexTable = e + 64;
    }
    // Reached only when every check has passed, so a failing entry never enters the table, though
    // earlier ones remain.
    g_Backgrounds.Set(static_cast<int>(i), std::move(b), name);
  }
  return true;
}

int BackgroundTable_Count() { return g_Backgrounds.Count(); }
CGameBackground* BackgroundTable_Get(int index) { return g_Backgrounds.Get(index); }
bool BackgroundTable_Exists(int index) { return g_Backgrounds.Exists(index); }
const char* BackgroundTable_GetName(int index) { return g_Backgrounds.GetName(index); }
int BackgroundTable_FindByName(const char* name) { return g_Backgrounds.FindByName(name); }
int BackgroundTable_AddEmpty() { return g_Backgrounds.Append(std::make_unique<CGameBackground>(), "background"); }
CGameBackground* BackgroundTable_Ensure(int index) {
  // Never grows the table: an index out of range gives null. An existing background is returned
  // unchanged, and an empty slot 7 is filled with a new one named "__newbackground7".
  if (!g_Backgrounds.InRange(index)) return nullptr;
  if (!g_Backgrounds.Exists(index)) {
    char name[256];
    std::snprintf(name, sizeof name, "__newbackground%d", index);
    g_Backgrounds.Set(index, std::make_unique<CGameBackground>(), name);
  }
  return g_Backgrounds.Get(index);
}

bool BackgroundTable_Delete(int index) { return g_Backgrounds.Delete(index); }
void Background_FreeAll() { g_Backgrounds.Clear(); }
