/*
 * Loads the SCPT chunk into an array of script records indexed by script number and answers
 * lookups on it. One choice made per load decides how the second word of each entry is read: as a
 * code index that is checked at once, or as the offset of source text that is copied into the
 * record.
 */
#include "gamedata/script_table.h"

#include <cstring>

#include "gamedata/game_data.h"
#include "gamedata/resource_array.h"

namespace {
CResourceArray<CScript> g_Scripts;
}

bool SCPT_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("SCPT: entry list does not fit the chunk");
  // Compiled code or a CODE chunk: the second word is a code index; otherwise a source text.
  const bool codeIndexes = GameData_CodeCount() > 0 || g_GameData.codePresent;
  g_Scripts.Reset(static_cast<int>(count));
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i));
    if (entry == 0) continue;
    uint32_t nameOffset, second;
    if (!c.U32(entry, &nameOffset) || !c.U32(uint64_t(entry) + 4, &second))
      return GameData_Fail("SCPT: entry %u lies outside the container", i);
    auto script = std::make_unique<CScript>();
    if (!c.String(nameOffset, &script->name)) return GameData_Fail("SCPT: name of script %u outside the container", i);
    if (codeIndexes) {
      script->codeIndex = static_cast<int32_t>(second);
      if (!GameData_CheckCodeIndex(script->codeIndex, false, "SCPT")) return false;
    } else {
      const char* text;
      if (!c.String(second, &text)) return GameData_Fail("SCPT: source text of script %u outside the container", i);
      // A null text leaves sourceText empty; a std::string must not be assigned from a null
      // pointer.
      if (text) script->sourceText = text;
    }
    // The name is taken out first because argument evaluation order is unspecified: script could
    // already be moved from when script->name is read in the same call.
    const char* name = script->name;
    g_Scripts.Set(static_cast<int>(i), std::move(script), name);
  }
  return true;
}

int ScriptTable_Count() { return g_Scripts.Count(); }
bool ScriptTable_Exists(int index) { return g_Scripts.Exists(index); }
const char* ScriptTable_GetName(int index) { return g_Scripts.GetName(index); }
CScript* ScriptTable_Get(int index) { return g_Scripts.Get(index); }
void ScriptTable_Clear() { g_Scripts.Clear(); }

int ScriptTable_FindByName(const char* name) {
  if (!name) return -1;
  // Exists is needed because GetName answers "<undefined>" for an empty slot, which a search for
  // that text would otherwise match.
  for (int i = g_Scripts.Count() - 1; i >= 0; --i)
    if (g_Scripts.Exists(i) && std::strcmp(g_Scripts.GetName(i), name) == 0) return i;
  return -1;
}
