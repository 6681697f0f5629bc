// The result maps of asynchronous events: data-structure maps, unless a test installs its own store.
#pragma once

#include "ds/ds_calls.h"

// One key of a result map: a real, or a text when `text` is not null.
using AsyncMapPair = DSMapPair;

using AsyncMapCreateFn = int (*)(const AsyncMapPair* pairs, int count);  // new map id, or -1
using AsyncMapDestroyFn = void (*)(int id);                              // an empty slot is ignored
// Installs another map store (tests); null members restore the data-structure maps.
void AsyncMap_SetHooks(AsyncMapCreateFn create, AsyncMapDestroyFn destroy);
// A new map holding the pairs (in order); -1 when no map maker is installed.
int AsyncMap_Create(const AsyncMapPair* pairs, int count);
// Destroys the map with this id; negative ids and empty slots are ignored.
void AsyncMap_Destroy(int id);
