// Calls of the interpreter: the call frame on the value stack, script calls and returns, and
// builtin calls by id.
// Arguments are moved to aligned records and a call-depth guard stops runaway recursion; call.v of
// a native function value goes through JS_CallObject, of a script function value as a call of the
// same context whose locals link to the function's scope.
#pragma once
#include <cstdint>

#include "value/script_value.h"

class CInstance;
class LMObjectBase;
class VMThis;
struct VMBuffer;
struct VMExecContext;

// A script's bytecode for a call: its buffer, where runs start and its local-slot count.
struct VMScriptCode {
  VMBuffer* buffer = nullptr;
  uint32_t startOffset = 0;
  int32_t localCount = 0;
  const char* name = "";
  int32_t profilerId = 0;  // the code index the profiler names it by
};
// Finds script `index`'s code; false when the script does not exist. A script whose code has no
// bytecode answers true with a null buffer. The loaded game data's scripts by default.
using VMScriptSource = bool (*)(int32_t index, VMScriptCode* out);
void VM_SetScriptSource(VMScriptSource source);

// Enters the script with `argc` arguments on the stack at sp; the new stack top.
uint8_t* VM_CallScript(const VMScriptCode& script, int32_t argc, uint8_t* sp, VMExecContext* ctx);
// The same with the callee's self and, for a function value's call, its arguments object (local
// slot 0) and the scope its locals link to (null: none).
uint8_t* VM_CallScript(const VMScriptCode& script, int32_t argc, uint8_t* sp, VMExecContext* ctx, VMThis self,
                       LMObjectBase* argumentsObject, LMObjectBase* scope);
// Frees the current call's locals object when the call made it and no function captured it as
// its scope (a captured one is left to the collector).
void VM_FreeCallLocals(VMExecContext* ctx);
// Leaves the current call; the stack top just above the callee's arguments.
uint8_t* VM_ReturnFromCall(VMExecContext* ctx);
// What call level `level` (0: the innermost call) keeps of its caller: the caller's code, where it
// goes on, its self and other, and its arguments. False past the outermost call.
struct VMCallLevel {
  const VMBuffer* buffer = nullptr;
  uint32_t returnPosition = 0;
  CInstance* self = nullptr;
  CInstance* other = nullptr;
  int32_t argumentCount = 0;
  const ScriptValue* arguments = nullptr;
};
bool VM_GetCallLevel(const VMExecContext* ctx, int32_t level, VMCallLevel* out);
// The call instruction.
uint8_t* DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx);

// The bytecode of the loaded game data's code pieces, made on first use; forgotten with the code.
VMBuffer* VM_GameCodeBuffer(int32_t codeIndex);
void VM_ForgetGameCode();
// The game code buffer made so far in which `address` is the start of an instruction, or null.
VMBuffer* VM_GameCodeBufferHolding(const uint8_t* address);

// Lends the object runtime the calls of script function values from natives, function objects'
// scopes and the locals objects of calls (part of the machine hooks).
void VM_InstallScriptFunctionHooks();

// Lets code pieces and scripts of the game data run their bytecode here (start-up installs it).
void VM_InstallCodeRunner();
