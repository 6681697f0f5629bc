// What every data-structure builtin shares: the bad-index report, the index lookups that
// make it, and the read/write steps of the text form.
#pragma once
#include <cstdint>
#include "ds/ds_text.h"
#include "value/script_value.h"

class CDS_KeyMap;
class CDS_List;
class CDS_Stack;
class CDS_Queue;
class CDS_Grid2D;
class CDS_Priority;

// "Data structure with index does not exist.", reported without ending the game.
void DS_ReportBadIndex();
// The structure named by argument i (int32 getter), or null after the report.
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
