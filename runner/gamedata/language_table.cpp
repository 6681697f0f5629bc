/*
 * Fills one global table of string pointers from the LANG chunk: entry names first, then each
 * language's name, region and texts in entry order. The global is cleared on entry and the new
 * table is built in a local, moved in only at the end, so a failed load leaves no half-filled
 * table.
 */
#include "gamedata/language_table.h"

#include "gamedata/game_data.h"

LanguageTable g_Languages;

void Language_Clear() { g_Languages = LanguageTable(); }

bool LANG_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  Language_Clear();
  int32_t languages, entries;
  if (size < 12 || !c.I32(payload + 4, &languages) || !c.I32(payload + 8, &entries))
    return GameData_Fail("LANG: chunk shorter than its counts");
  // A chunk without languages or entries still loads; the table stays cleared, with
  // currentLanguage at -1.
  if (languages <= 0 || entries <= 0) return true;
  // Entry names, then one block of 8 + 4E bytes per language.
  uint64_t need = 12 + 4 * uint64_t(entries) + uint64_t(languages) * (8 + 4 * uint64_t(entries));
  // This one test covers the offset reads below. For example, 2 languages of 3 entries need 12 +
  // 12 + 2 * 20 = 64 bytes.
  if (need > size) return GameData_Fail("LANG: %d languages of %d entries do not fit the chunk", languages, entries);
  LanguageTable t;
  t.languageCount = languages;
  t.entryCount = entries;
  t.entryNames.resize(entries);
  for (int32_t i = 0; i < entries; ++i)
    if (!c.String(ReadU32At(c.At(payload + 12 + 4 * uint64_t(i))), &t.entryNames[i]))
      return GameData_Fail("LANG: entry name %d outside the container", i);
  t.languages.resize(languages);
  for (int32_t j = 0; j < languages; ++j) {
    uint64_t block = payload + 12 + 4 * uint64_t(entries) + uint64_t(j) * (8 + 4 * uint64_t(entries));
    LanguageRecord& l = t.languages[j];
    if (!c.String(ReadU32At(c.At(block)), &l.name) || !c.String(ReadU32At(c.At(block + 4)), &l.region))
      return GameData_Fail("LANG: language %d names a string outside the container", j);
    l.texts.resize(entries);
    for (int32_t i = 0; i < entries; ++i)
      if (!c.String(ReadU32At(c.At(block + 8 + 4 * uint64_t(i))), &l.texts[i]))
        return GameData_Fail("LANG: text %d of language %d outside the container", i, j);
  }
  t.currentLanguage = 0;
  g_Languages = std::move(t);
  return true;
}
