// Untrusted JSON text through json_decode: a map or -1, never a crash; a decoded map's printed
// form is itself JSON that decodes again.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "ds/ds_tables.h"
#include "ds/json_values.h"
#include "value/script_value.h"

namespace json_decode_fuzz {

// The printed form of the decoded map, or "" when the text gave none.
inline std::string FuzzOne(const uint8_t* data, size_t size) {
  ScriptValue text;
  ScriptValue_InitUndefined(&text);
  ScriptValue_SetString(&text, std::string(reinterpret_cast<const char*>(data), size).c_str());
  const int32_t index = Json_Decode(&text);
  ScriptValue_Release(&text);
  std::string printed;
  if (index >= 0) {
    if (!Json_EncodeMap(index, &printed)) __builtin_trap();
    const int32_t again = Json_DecodeIntoMap(printed.c_str(), -1);
    if (again < 0) __builtin_trap();
  }
  DS_FreeAll();
  return printed;
}

}  // namespace json_decode_fuzz
