// The entry list every named resource chunk starts with: {count, count entry offsets},
// each entry beginning with the offset of its name.
#pragma once
#include <cstdint>

#include "gamedata/container_view.h"
#include "gamedata/game_data.h"

// Calls visit(index, entry, name) for every non-null entry of the list at `payload`, which
// the caller has checked holds `count` offsets. A name outside the container ends the load
// ("<chunk>: name of <what> <i> outside the container"); so does visit answering false.
template <class Visit>
bool GameData_ForEachNamedEntry(const ContainerView& c, uint32_t payload, uint32_t count, const char* chunk,
                                const char* what, Visit visit) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t entry = ReadU32At(c.At(payload + 4 + 4 * i));
    if (entry == 0) continue;
    uint32_t nameOffset;
    const char* name;
    if (!c.U32(entry, &nameOffset) || !c.String(nameOffset, &name))
      return GameData_Fail("%s: name of %s %u outside the container", chunk, what, i);
    if (!visit(i, entry, name)) return false;
  }
  return true;
}
