/*
 * Passes result-map calls on to functions installed at start, so the asynchronous code needs no
 * map store of its own; negative ids stop here, and without a hook creation answers -1, a refill
 * false and an identity 0.
 */
#include "io/async_map.h"

namespace {
AsyncMapCreateFn g_Create = nullptr;
AsyncMapDestroyFn g_Destroy = nullptr;
AsyncMapRefillFn g_Refill = nullptr;
AsyncMapIdentityFn g_Identity = nullptr;
}  // namespace

void AsyncMap_SetHooks(AsyncMapCreateFn create, AsyncMapDestroyFn destroy) {
  g_Create = create;
  g_Destroy = destroy;
}

int AsyncMap_Create(const AsyncMapPair* pairs, int count) {
  return g_Create ? g_Create(pairs, count) : -1;
}

void AsyncMap_Destroy(int id) {
  if (id >= 0 && g_Destroy) g_Destroy(id);
}

void AsyncMap_SetRefillHook(AsyncMapRefillFn refill) { g_Refill = refill; }

bool AsyncMap_Refill(int id, const AsyncMapPair* pairs, int count) {
  return id >= 0 && g_Refill && g_Refill(id, pairs, count);
}

void AsyncMap_SetIdentityHook(AsyncMapIdentityFn identity) { g_Identity = identity; }

uint64_t AsyncMap_Identity(int id) { return id >= 0 && g_Identity ? g_Identity(id) : 0; }
