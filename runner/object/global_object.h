// The global object: one script object whose slots hold the game's global user variables
// (global slot i is the variable with id 100000 + i).
#pragma once
#include <cstdint>

class LMObjectBase;

extern LMObjectBase* g_pGlobal;
// The game's global-variable count.
extern int32_t g_GlobalVariableCount;

// Makes the global object with `globalCount` sparse slots of kind unset (a previous one is freed).
void GlobalObject_Create(int32_t globalCount);
// Frees the global object (end of a run).
void GlobalObject_Free();
