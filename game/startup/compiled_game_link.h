// The compiled game's side of the link record: what the program carries and how it hands it over.
#pragma once
#include <cstdint>

#include "game/script/runner_seam.h"

namespace game {

// The cell that holds the innermost frame of running game code (null while none runs).
extern CallStackFrame* g_GameCallStackHead;

// The container image the program carries, in writable memory; null when it carries none.
void CompiledGame_SetContainer(uint8_t* image, uint32_t size);

}  // namespace game

// Writes the nine fields of the record the runner allocated and returns it.
CompiledGameLink* CompiledGame_FillLink(CompiledGameLink* link);
