// The result maps of asynchronous events. The data-structure maps plug in here; until they
// do (or when nothing is plugged), no map is made and ids are -1.
#pragma once

// One key of a result map: a real, or a text when `text` is not null.
struct AsyncMapPair {
  const char* key;
  double real;
  const char* text;
};

using AsyncMapCreateFn = int (*)(const AsyncMapPair* pairs, int count);  // new map id, or -1
using AsyncMapDestroyFn = void (*)(int id);                              // an empty slot is ignored
// Installs the map maker; null members restore "no maps".
void AsyncMap_SetHooks(AsyncMapCreateFn create, AsyncMapDestroyFn destroy);
// A new map holding the pairs (in order); -1 when no map maker is installed.
int AsyncMap_Create(const AsyncMapPair* pairs, int count);
// Destroys the map with this id; negative ids and empty slots are ignored.
void AsyncMap_Destroy(int id);
