// The saved-value encoding, written through a byte buffer's typed reads and writes.
#pragma once
#include "value/script_value.h"

class IBuffer;

// Saved-value encoding through a byte buffer's typed reads and writes. An array met again
// inside itself is written as an empty array, so that a cycle ends.
void ScriptValue_Save(ScriptValue* v, IBuffer* buffer);
// False when the stream is truncated or holds an impossible count; the value is then undefined.
bool ScriptValue_Load(ScriptValue* v, IBuffer* buffer);
