// The collector of the object runtime's script objects.
#pragma once
#include <cstdint>

// Collections run so far.
extern uint32_t g_VMCollections;

// One full collection: with the object runtime on and no code running, every script object that
// the global object, the current room's instances (active and deactivated), the layer-script
// instance and the values of lists, stacks and queues do not reach is freed. While a map, grid or
// priority queue exists nothing is freed (their values are not followed). The answer is false.
bool VM_CollectGarbage();
