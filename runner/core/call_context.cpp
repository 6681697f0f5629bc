/*
 * Keeps a stack of label pointers, not copies, so a label must outlive its push. Depth grows
 * before the store, leaving slot 0 unused. A thread's switch must not change between a push and
 * its pop, or the depth drifts.
 */
#include "core/call_context.h"

namespace {

constexpr int kContextSlots = 32;

const char* g_ContextLabels[kContextSlots];
int g_ContextDepth = 0;
thread_local bool t_LabelsOn = false;

}  // namespace

const BuiltinEntry* g_CurrentBuiltin = nullptr;

void CallContext_SetLabelsOn(bool on) { t_LabelsOn = on; }
bool CallContext_LabelsOn() { return t_LabelsOn; }

void CallContext_Push(const char* label) {
  if (!t_LabelsOn) return;
  ++g_ContextDepth;
  // Deeper pushes are counted but not stored, so pushes and pops stay balanced.
  if (g_ContextDepth > 0 && g_ContextDepth < kContextSlots) g_ContextLabels[g_ContextDepth] = label;
}

void CallContext_Pop() {
  if (!t_LabelsOn) return;
  --g_ContextDepth;
}

const char* CallContext_Top() {
  if (g_ContextDepth <= 0 || g_ContextDepth >= kContextSlots) return nullptr;
  return g_ContextLabels[g_ContextDepth];
}
