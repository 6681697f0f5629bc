// One fuzz input through every data-structure text reader: a refused text must leave the
// structure as it was, and what is read must write a text that reads back to the same text.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "ds/ds_grid.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_priority.h"
#include "ds/ds_queue.h"
#include "ds/ds_stack.h"
#include "core/memory_manager.h"

namespace ds_text_fuzz {

inline std::string TakeText(char* text) {
  std::string s = text != nullptr ? text : "";
  MemoryManager_Free(text);
  return s;
}

template <typename Container, typename... Size>
void RoundTrip(const std::string& text, bool legacy, Size... size) {
  // What an empty structure writes: the same for every input, so it is taken once.
  static const std::string before = TakeText(Container(size...).WriteText());
  Container c(size...);
  if (c.ReadText(text.c_str(), legacy) != DS_TEXT_OK) {
    if (TakeText(c.WriteText()) != before) __builtin_trap();
    return;
  }
  // A first write may still change kinds the writer has no payload for; from then on the
  // text must be stable.
  std::string w1 = TakeText(c.WriteText());
  Container c2(size...);
  if (c2.ReadText(w1.c_str(), false) != DS_TEXT_OK) __builtin_trap();
  std::string w2 = TakeText(c2.WriteText());
  Container c3(size...);
  if (c3.ReadText(w2.c_str(), false) != DS_TEXT_OK) __builtin_trap();
  if (TakeText(c3.WriteText()) != w2) __builtin_trap();
}

inline void MapRoundTrip(const std::string& text) {
  CDS_KeyMap m(16);
  ScriptValue k, v;
  ScriptValue_InitUndefined(&k);
  ScriptValue_InitUndefined(&v);
  ScriptValue_SetString(&k, "kept");
  m.Add(&k, &v);
  std::string before = TakeText(m.WriteText());
  if (m.ReadText(text.c_str()) != DS_TEXT_OK) {
    if (TakeText(m.WriteText()) != before) __builtin_trap();
  } else {
    std::string w1 = TakeText(m.WriteText());
    CDS_KeyMap m2(16);
    if (m2.ReadText(w1.c_str()) != DS_TEXT_OK) __builtin_trap();
    std::string w2 = TakeText(m2.WriteText());
    CDS_KeyMap m3(16);
    // Array keys hash by their address, so only the entries, not their order, must survive.
    if (m3.ReadText(w2.c_str()) != DS_TEXT_OK || m3.GetSize() != m2.GetSize() ||
        TakeText(m3.WriteText()).size() != w2.size())
      __builtin_trap();
  }
  ScriptValue_Release(&k);
  ScriptValue_Release(&v);
}

// The input is the text itself (a zero byte ends it, as it ends a script's string).
inline void FuzzOne(const uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();
  for (bool legacy : {false, true}) {
    RoundTrip<CDS_Stack>(text, legacy);
    RoundTrip<CDS_Queue>(text, legacy);
    RoundTrip<CDS_List>(text, legacy);
    RoundTrip<CDS_Priority>(text, legacy);
    RoundTrip<CDS_Grid2D>(text, legacy, 2, 2);
  }
  MapRoundTrip(text);
}

}  // namespace ds_text_fuzz
