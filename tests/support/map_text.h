// Reading a data-structure map the way a test checks an asynchronous result: by key, as text.
#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "ds/ds_map.h"
#include "value/script_value.h"

// The value under `key` as text: a string as it is, a number in its shortest form ("3", "0.5"); nothing when
// the map or the key is absent.
inline std::optional<std::string> MapText(CDS_KeyMap* map, const char* key) {
  if (!map) return std::nullopt;
  ScriptValue k;
  ScriptValue_InitString(&k, key);
  std::optional<std::string> out;
  if (CDS_KeyMapEntry* e = map->Find(&k)) {
    if (const char* text = ScriptValue_GetText(&e->value)) {
      out = text;
    } else {
      char number[32];
      std::snprintf(number, sizeof number, "%.15g", e->value.real);
      out = number;
    }
  }
  ScriptValue_Release(&k);
  return out;
}
