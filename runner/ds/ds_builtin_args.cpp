/*
 * Holds the argument and result steps that the data-structure builtins have in common. An index
 * argument is read as an int32 and looked up with a report, so a builtin only has to stop on null.
 * Text results and read outcomes are finished here as well.
 */
#include "ds/ds_builtin_args.h"

#include "code/arg_getters.h"
#include "code/builtin_call.h"
#include "ds/ds_access.h"
#include "ds/ds_tables.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "core/console.h"
#include "core/memory_manager.h"

CDS_KeyMap* DSArg_Map(ScriptValue* args, int i) { return DS_Map_GetOrReport(Arg_GetInt32(args, i)); }
CDS_List* DSArg_List(ScriptValue* args, int i) { return DS_List_GetOrReport(Arg_GetInt32(args, i)); }
CDS_Stack* DSArg_Stack(ScriptValue* args, int i) { return DS_Stack_GetOrReport(Arg_GetInt32(args, i)); }
CDS_Queue* DSArg_Queue(ScriptValue* args, int i) { return DS_Queue_GetOrReport(Arg_GetInt32(args, i)); }
CDS_Grid2D* DSArg_Grid(ScriptValue* args, int i) { return DS_Grid_GetOrReport(Arg_GetInt32(args, i)); }
CDS_Priority* DSArg_Priority(ScriptValue* args, int i) { return DS_Priority_GetOrReport(Arg_GetInt32(args, i)); }

void DS_DestroyByArg(int32_t kind, ScriptValue* args, bool silentWhenFree) {
  DS_DestroyOrReport(kind, Arg_GetInt32(args, 0), silentWhenFree);
}

void DS_SetTextResult(ScriptValue* result, char* text) {
  ScriptValue_SetString(result, text);
  // Freed only after the result has been set from it; the caller must not use text again.
  MemoryManager_Free(text);
}

void DS_ReportReadResult(DSTextResult outcome) {
  // Other outcomes pass without a message.
  if (outcome == DS_TEXT_DAMAGED)
    ScriptLog("%s: the text is not a whole data structure (%s); nothing was read\n", Builtin_CurrentName(),
              DSText_LastError());
}

bool DS_ReadLegacyFlag(int argc, ScriptValue* args, bool boolGetter) {
  // With any other count args[2] is not touched. The integer form needs a value above 0, so -1
  // means false there, whereas the bool getter applies its own rule.
  if (argc != 3) return false;
  return boolGetter ? Arg_GetBool(args, 2) : Arg_GetInt32(args, 2) > 0;
}
