// What every data-structure builtin shares: the index arguments looked up with the bad-index
// report, and the read/write steps of the text form.
#pragma once
#include <cstdint>
#include "ds/ds_access.h"
#include "ds/ds_text.h"
#include "value/script_value.h"

// The structure named by argument i (int32 getter), or null after DS_ReportBadIndex.
CDS_KeyMap* DSArg_Map(ScriptValue* args, int i);
CDS_List* DSArg_List(ScriptValue* args, int i);
CDS_Stack* DSArg_Stack(ScriptValue* args, int i);
CDS_Queue* DSArg_Queue(ScriptValue* args, int i);
CDS_Grid2D* DSArg_Grid(ScriptValue* args, int i);
CDS_Priority* DSArg_Priority(ScriptValue* args, int i);
// Destroy builtins: always report a bad index, or (lists and maps) only one outside the table.
void DS_DestroyByArg(int32_t kind, ScriptValue* args, bool silentWhenFree);
// The written text becomes the string result; the text is freed.
void DS_SetTextResult(ScriptValue* result, char* text);
// Writes the reason a read refused its text on the script console (damaged texts only).
void DS_ReportReadResult(DSTextResult outcome);
// The legacy flag of a read builtin: only with exactly three arguments.
bool DS_ReadLegacyFlag(int argc, ScriptValue* args, bool boolGetter);
