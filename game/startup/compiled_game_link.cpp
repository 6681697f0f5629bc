/*
 * Hands the runner pointers to the game's tables, their sizes and the container image; the image
 * must be set before the link is filled, because its pointer and size are copied at that moment.
 */
#include "game/startup/compiled_game_link.h"

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/startup/game_tables.h"

namespace game {

CallStackFrame* g_GameCallStackHead = nullptr;

namespace {
uint8_t* g_ContainerImage = nullptr;
uint32_t g_ContainerSize = 0;
}  // namespace

void CompiledGame_SetContainer(uint8_t* image, uint32_t size) {
  g_ContainerImage = image;
  // A null image forces the size to 0, whatever the caller passed.
  g_ContainerSize = image ? size : 0;
}

}  // namespace game

CompiledGameLink* CompiledGame_FillLink(CompiledGameLink* link) {
  link->container = game::g_ContainerImage;
  link->containerSize = game::g_ContainerSize;
  link->globalVariableCount = game::kGlobalVariableCount;
  link->instanceVariableCount = game::kInstanceVariableCount;
  link->scriptTableSize = game::kScriptTableSize;
  link->variableSlots = game::g_VariableSlotList;
  link->builtinSlots = game::g_BuiltinSlotList;
  link->scriptTable = game::g_ScriptTable;
  // The cell's address is passed, not its value, so the runner can follow later changes of the
  // innermost frame.
  link->callStackHead = &game::g_GameCallStackHead;
  return link;
}
