// The object runtime's scope chain as push and pop see it: the locals object of the running call,
// then each scope it links to (a function value's call links its locals to the scope the function
// was made in). Selectors -11 (the chain by name), -12 (the chain's variables by id) and -13 (an
// argument of an enclosing function's call).
// The selectors walk the locals' scope links (LMObjectBase::scope); a locals object a function
// captured as its scope is left to the collector instead of being freed at return.
#pragma once
#include <cstdint>

#include "value/script_value.h"

class LMObjectBase;
struct VMExecContext;

// A chain longer than this is taken to loop: the walk stops there.
constexpr int32_t VM_SCOPE_CHAIN_LIMIT = 10000;

// Reads the variable along the chain from `first` (the locals): a set slot id - 100000 of an
// object with slots, else the object's named variable of the variable's name; an accessor found
// runs its getter with that scope object. Nothing found: a builtin of that name as a callable
// object (true), else false with `out` unset.
bool Variable_ScopeGet(LMObjectBase* first, const char* codeName, int32_t id, int32_t index, ScriptValue* out);
// Writes into the first object of the chain that holds the variable, else into the first object
// (an accessor's setter runs instead). A slot keeps its flags; a first write gives it flags 7.
// False when the write found no place (a slot past the object's slots, or no chain).
bool Variable_ScopeSet(LMObjectBase* first, const char* codeName, int32_t id, int32_t index, ScriptValue* value);
// Deletes the variable from the first object of the chain that holds it: false when its flags
// lack the deletable bit (value 2), true otherwise (also when nothing holds it).
bool Variable_ScopeDelete(LMObjectBase* first, const char* codeName, int32_t id);

// The -12 and -13 forms of push and pop; each answers false for a failed read or write (the
// caller reports it). A delete (no value) or a declaration pushes what the form says.
bool VM_ScopeVariableRead(VMExecContext* ctx, int32_t selector, int32_t id, int32_t index, ScriptValue* out);
bool VM_ScopeVariableWrite(VMExecContext* ctx, int32_t selector, int32_t id, int32_t index, ScriptValue* value);
// Delete (source type 8) or declaration (type 9, -12 only) through -7, -11, -12 or -13; the stack top
// after what it pushes.
uint8_t* VM_ScopeVariableDelete(VMExecContext* ctx, int32_t selector, int32_t id, uint8_t* sp);
void VM_ScopeVariableDeclare(VMExecContext* ctx, int32_t id);
