#include "gamedata/compiled_game_link.h"

#include "code/builtin_table.h"

CompiledGameLink* g_CompiledGameLink = nullptr;

namespace {
VariableNameResolver g_VariableResolver = nullptr;
}

void GameData_SetLink(CompiledGameLink* link) { g_CompiledGameLink = link; }
void GameData_SetVariableNameResolver(VariableNameResolver resolver) { g_VariableResolver = resolver; }

void GameData_ResolveLinkSlots() {
  const CompiledGameLink* link = g_CompiledGameLink;
  if (!link) return;
  if (link->variableSlots)
    for (VariableSlot** slot = link->variableSlots; *slot; ++slot)
      (*slot)->id = g_VariableResolver ? g_VariableResolver((*slot)->name) : -1;
  if (link->builtinSlots)
    for (BuiltinSlot** slot = link->builtinSlots; *slot; ++slot) {
      int id = -1;
      FunctionId_FromName((*slot)->name, &id);
      (*slot)->index = id;
    }
}
