// Parses arbitrary text as an ini document, then checks that what it serialises reads back
// to the same lookups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/ini_file.h"
#include "core/memory_manager.h"
#include "tests/fuzz/fuzz_quiet.h"

namespace {

// Serialising reverses the lists, so only names that stand once look up the same value after.
bool StandsOnce(const CIniFile& ini, const IniSection* section, const IniKey* key) {
  int sections = 0, keys = 0;
  for (IniSection* s = ini.Sections(); s; s = s->next) sections += std::strcmp(s->name, section->name) == 0;
  for (IniKey* k = section->keys; k; k = k->next) keys += std::strcmp(k->name, key->name) == 0;
  return sections == 1 && keys == 1;
}

}  // namespace

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // the document is a NUL-terminated text
  CIniFile first;
  first.ParseText(text.c_str());
  char* serialised = first.Serialise();
  CIniFile second;
  second.ParseText(serialised);
  for (IniSection* s = first.Sections(); s; s = s->next) {
    for (IniKey* k = s->keys; k; k = k->next) {
      // A value holding both quote characters cannot be quoted whole.
      if (!StandsOnce(first, s, k)) continue;
      if (std::strchr(k->value, '"') && std::strchr(k->value, '\'')) continue;
      const char* again = second.ReadString(s->name, k->name, nullptr);
      if (!again || std::strcmp(again, k->value) != 0) std::abort();
    }
  }
  MemoryManager_Free(serialised);
  return 0;
}
