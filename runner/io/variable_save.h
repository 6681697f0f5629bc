// Saved games of variables: the globals with the flag table, and the named variables of objects.
#pragma once

class CVariableList;
class IBuffer;

// Saved games: the global count, each global slot, then the flag table.
void Variable_SaveGlobals(IBuffer* buffer);
// Loads what Variable_SaveGlobals wrote; a different global count is the fatal error
// "Save game format has changed". False when the stream is damaged or ends early.
bool Variable_LoadGlobals(IBuffer* buffer);
// Writes the count, then each node's variable name and value, bucket by bucket.
void VariableList_Save(const CVariableList* list, IBuffer* buffer);
// Replaces the list by the saved variables whose names the game knows; unknown names are
// logged and skipped. False when the stream ends early (what was read is kept).
bool VariableList_Load(CVariableList* list, IBuffer* buffer);
