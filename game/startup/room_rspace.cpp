// The creation code of the game's only room, where the game itself begins: it runs the start
// script. Until the start script is part of the game, the room finds it (or not) in the script
// table by name.
#include <cstring>

#include "game/startup/startup.h"
#include "game/script/runner_seam.h"

namespace game {

// The start script's entry in the compiled script table, or null when the game has none.
static ScriptFunction StartScript() {
  const CompiledGameLink* link = g_CompiledGameLink;
  if (!link || !link->scriptTable) return nullptr;
  for (int32_t i = 0; i < link->scriptTableSize; ++i)
    if (link->scriptTable[i].name && std::strcmp(link->scriptTable[i].name, "qsl_Script_GameStart") == 0)
      return link->scriptTable[i].function;
  return nullptr;
}

GAME_ROOM_CREATION(rSpace) {
  Line(1);
  if (ScriptFunction start = StartScript()) RunScript(start);
  return {};
}

}  // namespace game
