// The collector of the object runtime's script objects.
// It runs at each step's start and at the game's end, from the global object, the room's instances
// and every data structure's values; never while code runs, as the value stack carries no kinds.
#pragma once
#include <cstdint>

// Collections run so far.
extern uint32_t g_VMCollections;

// One full collection: with the object runtime on and no code running, every script object that
// the global object, the current room's instances (active and deactivated), the layer-script
// instance and the values of every data structure do not reach is freed (with no current room,
// only the global object's stay). The answer is false.
bool VM_CollectGarbage();
