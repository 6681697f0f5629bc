// The result maps of asynchronous events: a map store that the runner installs at start
// (data-structure maps), or a test's own.
// A result map is freed after its event only while its id still names the map made for it
// (AsyncMap_Identity).
#pragma once
#include <cstdint>

// One key of a result map: a real, or a text when `text` is not null.
struct AsyncMapPair {
  const char* key;
  double real;       // the value when text is null
  const char* text;  // the value when not null
};

using AsyncMapCreateFn = int (*)(const AsyncMapPair* pairs, int count);  // new map id, or -1
using AsyncMapDestroyFn = void (*)(int id);                              // an empty slot is ignored
// Installs the map store; null members leave no store (creation answers -1).
void AsyncMap_SetHooks(AsyncMapCreateFn create, AsyncMapDestroyFn destroy);
// Empties the map with this id and adds the pairs (in order); false, with nothing done, when the
// id names no map (or no store is installed).
using AsyncMapRefillFn = bool (*)(int id, const AsyncMapPair* pairs, int count);
void AsyncMap_SetRefillHook(AsyncMapRefillFn refill);
bool AsyncMap_Refill(int id, const AsyncMapPair* pairs, int count);
// A new map holding the pairs (in order); -1 when no map maker is installed.
int AsyncMap_Create(const AsyncMapPair* pairs, int count);
// Destroys the map with this id; negative ids and empty slots are ignored.
void AsyncMap_Destroy(int id);
// Who holds an id now: a number that changes whenever the id is freed or taken again (0 for an
// id that names no map). Without a hook every id answers 0.
using AsyncMapIdentityFn = uint64_t (*)(int id);
void AsyncMap_SetIdentityHook(AsyncMapIdentityFn identity);
uint64_t AsyncMap_Identity(int id);
