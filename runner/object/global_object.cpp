#include "object/global_object.h"

#include "core/memory_manager.h"
#include "object/lm_object_base.h"

LMObjectBase* g_pGlobal = nullptr;
int32_t g_GlobalVariableCount = 0;

void GlobalObject_Create(int32_t globalCount) {
  GlobalObject_Free();
  g_GlobalVariableCount = globalCount;
  g_pGlobal = LMObjectBase_Alloc(globalCount, KIND_UNSET, false);
  // A recycled object may bring the dense slot array it kept. The global's slots are not bounded
  // by the count it was made with (a name added while the game runs gets the next id), and a dense
  // array is indexed without a bound: the global keeps its slots sparse, as a fresh object does.
  if (g_pGlobal->slots) {
    MemoryManager_Free(g_pGlobal->slots);
    g_pGlobal->slots = nullptr;
    g_pGlobal->slotCapacity = 0;
    g_pGlobal->RenewStorageEpoch();
  }
  // Its named variables as a fresh object has them too: a list with the object runtime, none
  // without (an object recycled from a game with the other setting would bring the other kind).
  const bool list = g_ObjectRuntimeOn && g_VariableListOps.create;
  if (!list && g_pGlobal->variables) {
    if (g_VariableListOps.destroy) g_VariableListOps.destroy(g_pGlobal->variables);
    g_pGlobal->variables = nullptr;
  } else if (list && !g_pGlobal->variables) {
    g_pGlobal->variables = g_VariableListOps.create();
  }
}

void GlobalObject_Free() {
  if (!g_pGlobal) return;
  LMObjectBase_Free(g_pGlobal);
  g_pGlobal = nullptr;
}
