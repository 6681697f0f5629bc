#include "room/event.h"

#include "gamedata/game_data.h"

bool Event_ReadSubtype(const ContainerView& c, uint32_t entry, int32_t* subtype) { return c.I32(entry, subtype); }

bool CEvent::LoadFromChunk(const ContainerView& c, uint32_t entry, const char* owner) {
  uint32_t actions, firstAction;
  if (!c.U32(uint64_t(entry) + 4, &actions)) return GameData_Fail("%s: event entry outside the container", owner);
  if (actions == 0) return GameData_Fail("%s: event entry without an action", owner);
  if (!c.Has(uint64_t(entry) + 8, uint64_t(actions) * 4))
    return GameData_Fail("%s: action list of an event runs past the container", owner);
  firstAction = ReadU32At(c.At(uint64_t(entry) + 8));
  int32_t code;
  if (!c.I32(uint64_t(firstAction) + 32, &code)) return GameData_Fail("%s: action record outside the container", owner);
  if (!GameData_CheckCodeIndex(code, false, owner)) return false;
  codeIndex = code;
  name.clear();
  hasName = true;
  return true;
}
