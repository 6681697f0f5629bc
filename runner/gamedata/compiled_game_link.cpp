#include "gamedata/compiled_game_link.h"

#include "code/builtin_table.h"
#include "variable/variable_names.h"

CompiledGameLink* g_CompiledGameLink = nullptr;

void GameData_SetLink(CompiledGameLink* link) { g_CompiledGameLink = link; }

void GameData_ResolveLinkSlots() {
  const CompiledGameLink* link = g_CompiledGameLink;
  if (!link) return;
  if (link->variableSlots)
    for (VariableSlot** slot = link->variableSlots; *slot; ++slot)
      (*slot)->id = Code_Variable_FindOrAddName((*slot)->name);
  if (link->builtinSlots)
    for (BuiltinSlot** slot = link->builtinSlots; *slot; ++slot) {
      int id = -1;
      FunctionId_FromName((*slot)->name, &id);
      (*slot)->index = id;
    }
}
