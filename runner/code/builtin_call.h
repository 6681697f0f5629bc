// The builtin call from compiled code and the signatures that meet there.
#pragma once
#include <cstdint>
#include "core/call_context.h"
#include "core/call_stack.h"
#include "value/script_value.h"

class CInstance;
struct BuiltinEntry;

// Body of every builtin: result, self, other, argument count, contiguous arguments.
using BuiltinFunction = void (*)(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args);
// A builtin's body declared by name, in the header of a family whose bodies another file's table
// lists: BUILTIN_BODY(F_SoundPlay);. A body itself is defined with the signature written out
// (game/README.md, "Adding a runner builtin").
#define BUILTIN_BODY(name) \
  void name(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args)
// Every compiled script, event handler and room creation code.
using ScriptFunction = ScriptValue* (*)(CInstance* self, CInstance* other, ScriptValue* result, int argc,
                                        ScriptValue** args);

// Name of the current builtin for messages ("<unknown>" when none runs).
const char* Builtin_CurrentName();

// Calls builtin `index` with byte copies of the pointed-to arguments; returns result, released
// to undefined before the body runs. An index outside the table is the run-time error
// "Unknown builtin index %d".
ScriptValue* Builtin_Call(CInstance* self, CInstance* other, ScriptValue* result, int argc, int index,
                          ScriptValue** args);
