// The table of translated texts from the LANG chunk (texts stay in the container).
#pragma once
#include <cstdint>
#include <vector>
#include "gamedata/container_view.h"

struct LanguageRecord {
  const char* name = nullptr;
  const char* region = nullptr;
  std::vector<const char*> texts;  // one per entry, null for none
};

struct LanguageTable {
  int32_t languageCount = 0, entryCount = 0;
  std::vector<const char*> entryNames;
  std::vector<LanguageRecord> languages;
  int32_t currentLanguage = -1;
};
extern LanguageTable g_Languages;

// Fills the table; a chunk whose counts do not fit its payload fails the load.
bool LANG_ReadChunk(const ContainerView& c, uint32_t payload, uint32_t size);
void Language_Clear();
