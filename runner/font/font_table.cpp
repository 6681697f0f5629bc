/*
 * Keeps the fonts in one file-wide array, together with a 256-entry table that turns byte codes
 * into 16-bit characters. Reading the chunk resizes the array, decodes the map from the chunk's
 * last 512 bytes, then loads the fonts one by one. Fonts added later go behind those, and
 * Font_Init empties the array and puts the map out of use.
 */
#include "font/font_table.h"

#include "gamedata/game_data.h"
#include "gamedata/resource_array.h"
#include "gamedata/named_entries.h"

namespace {
CResourceArray<CFontQF> g_Fonts;
int g_FontCapacity = 0;
uint16_t g_CharacterMap[256];
bool g_HaveCharacterMap = false;
}  // namespace

bool FONT_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  // The entry list and the 512-byte character map must both fit, without overlapping.
  if (size < 4 + 512 || !c.List(payload, size - 512, &count))
    return GameData_Fail("FONT: entry list and character map do not fit the chunk");
  // Reached only once the size check has passed, so a chunk that does not fit leaves the previous
  // fonts and map in place.
  g_Fonts.Reset(static_cast<int>(count));
  g_FontCapacity = static_cast<int>(count);
  const uint8_t* map = c.At(uint64_t(payload) + size - 512);
  // Entries are little-endian: bytes AC 20 give 0x20AC.
  for (int i = 0; i < 256; ++i) g_CharacterMap[i] = static_cast<uint16_t>(map[2 * i] | map[2 * i + 1] << 8);
  g_HaveCharacterMap = true;
  return GameData_ForEachNamedEntry(c, payload, count, "FONT", "font",
                                    [&](uint32_t i, uint32_t entry, const char* name) {
                                      auto font = std::make_unique<CFontQF>();
                                      // On failure the unique_ptr frees the partly read font and
                                      // its slot is not set.
                                      if (!font->LoadFromChunk(c, entry, i)) return false;
                                      g_Fonts.Set(static_cast<int>(i), std::move(font), name);
                                      return true;
                                    });
}

int FontTable_Count() { return g_Fonts.Count(); }
int FontTable_Capacity() { return g_FontCapacity; }
CFontQF* FontTable_Get(int index) { return g_Fonts.Get(index); }
bool FontTable_Exists(int index) { return g_Fonts.Exists(index); }
const char* FontTable_GetName(int index) { return g_Fonts.GetName(index); }
int FontTable_FindByName(const char* name) { return g_Fonts.FindByName(name); }

int FontTable_Add(std::unique_ptr<CFontQF> font) {
  // With 12 fonts read, the first add raises the capacity to 17 and the sixth to 22.
  if (g_Fonts.Count() == g_FontCapacity) g_FontCapacity += 5;
  return g_Fonts.Append(std::move(font), "font");
}

bool FontTable_Replace(int index, std::unique_ptr<CFontQF> font) {
  if (!g_Fonts.InRange(index)) return false;
  g_Fonts.Replace(index, std::move(font));
  return true;
}

bool FontTable_Delete(int index) { return g_Fonts.Delete(index); }

uint16_t FontTable_MapCharacter(int byteCode) {
  if (byteCode < 0 || byteCode > 255) return 0;
  return g_HaveCharacterMap ? g_CharacterMap[byteCode] : static_cast<uint16_t>(byteCode);
}

void Font_Init() {
  g_Fonts.Clear();
  g_FontCapacity = 0;
  // Clearing the flag is enough, as the old map entries are not read while it is false.
  g_HaveCharacterMap = false;
}
