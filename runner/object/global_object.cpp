#include "object/global_object.h"

#include "object/lm_object_base.h"

LMObjectBase* g_pGlobal = nullptr;
int32_t g_GlobalVariableCount = 0;

void GlobalObject_Create(int32_t globalCount) {
  GlobalObject_Free();
  g_GlobalVariableCount = globalCount;
  g_pGlobal = LMObjectBase_Alloc(globalCount, KIND_UNSET, false);
}

void GlobalObject_Free() {
  if (!g_pGlobal) return;
  LMObjectBase_Free(g_pGlobal);
  g_pGlobal = nullptr;
}
