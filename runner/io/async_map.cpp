#include "io/async_map.h"

namespace {
int CreateDSMap(const AsyncMapPair* pairs, int count) { return DS_Map_CreateFromPairs(count, pairs); }
void DestroyDSMap(int id) { DS_Map_Destroy(id); }

AsyncMapCreateFn g_Create = CreateDSMap;
AsyncMapDestroyFn g_Destroy = DestroyDSMap;
}  // namespace

void AsyncMap_SetHooks(AsyncMapCreateFn create, AsyncMapDestroyFn destroy) {
  g_Create = create ? create : CreateDSMap;
  g_Destroy = destroy ? destroy : DestroyDSMap;
}

int AsyncMap_Create(const AsyncMapPair* pairs, int count) {
  return g_Create ? g_Create(pairs, count) : -1;
}

void AsyncMap_Destroy(int id) {
  if (id >= 0 && g_Destroy) g_Destroy(id);
}
