// The bytecode interpreter: one run of a piece of code (VM_Execute), its value stack, the
// per-buffer dispatch index and the handlers of the instructions.
// The stack grows between instructions and a zeroed margin lies past its end, so no instruction
// reads or writes outside the block, and an instruction that takes more than its call holds is an
// error. The interpreter lends the object runtime its run contexts through JS_MachineHooks: try
// records per call level, freed with the call; the run loop resumes the context the handler search
// names with the thrown value as the only item of the call level, restoring what a with-statement
// left saved, and a handler position must be an instruction of the running code. Self and other are
// VMThis: an instance, or an object of the runtime that is never handed to what reads instance
// fields (built-in variables of instances, the game's builtins). String items and with-record words
// on the stack are pointer-sized.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "value/script_value.h"

class CInstance;
class LMObjectBase;
struct JS_TryRecord;
struct VMExecContext;

// Every handler: the instruction word, the stack top, the instruction's immediate data and the
// context; it answers the new stack top.
using VMHandler = uint8_t* (*)(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx);

// A piece's code with its dispatch index, built on first use.
struct VMBuffer {
  VMBuffer(const uint8_t* bytes, uint32_t length);
  virtual ~VMBuffer();
  VMBuffer(const VMBuffer&) = delete;
  VMBuffer& operator=(const VMBuffer&) = delete;
  // The handler of each instruction and the instruction number of each code word.
  void BuildIndex();

  int32_t length;
  uint8_t* code;                    // owned
  VMHandler* handlers = nullptr;    // one per instruction, and one for the end
  uint32_t* positionIndex = nullptr;  // (length / 4) + 1 entries
  int32_t codeIndex = -1;             // the game data's code index, for its debug information
};

// Self or other of running code: an instance, or with the object runtime any script object (the
// object of a with-statement over an object, the this of a function value's call). Read as an
// instance it is that instance, and null for an object that is not one, so an object smaller than
// an instance never reaches what reads instance fields (built-in variables, the game's builtins).
class VMThis {
 public:
  VMThis() = default;
  VMThis(CInstance* instance);  // NOLINT: an instance is always a this
  // A script object (null: none); an instance among them is one.
  static VMThis FromObject(LMObjectBase* object);
  operator CInstance*() const { return instance_; }
  CInstance* operator->() const { return instance_; }
  // The script object itself, an instance or not.
  LMObjectBase* Object() const { return object_; }
  bool operator==(const VMThis& o) const { return object_ == o.object_; }

 private:
  LMObjectBase* object_ = nullptr;
  CInstance* instance_ = nullptr;
};

// One run of VM_Execute.
struct VMExecContext {
  VMExecContext* inner = nullptr;
  VMExecContext* outer = nullptr;
  uint8_t* stack = nullptr;  // the value stack's block; the stack grows down from its end
  int32_t localsSupplied = 0;
  LMObjectBase* locals = nullptr;
  VMThis self;
  VMThis other;
  const uint8_t* code = nullptr;
  uint8_t* frame = nullptr;  // the current call frame: nothing above it belongs to this call
  VMBuffer* buffer = nullptr;
  const char* name = "";
  int32_t stackSize = 0;
  uint32_t position = 0;      // byte offset of the next instruction
  uint32_t handlerNumber = 0;  // number of the next instruction
  int32_t depth = 0;
  uint32_t length = 0;
  uint32_t current = 0;  // offset of the instruction being run
  VMHandler* handlers = nullptr;
  uint32_t* positionIndex = nullptr;
  // The with-records pushenv left on the stack, as distances from the block's end (the block
  // moves as it grows): popenv must find the innermost one on top.
  std::vector<int64_t> withRecords;
  // The try records of the current call, innermost first; each call level keeps its own.
  JS_TryRecord* tryRecords = nullptr;
  bool stopped = false;   // a reported error ended the run
  bool returned = false;  // a top-level ret left its value on the top
};

// Stack block sizes: the first block, each growth, the room the run loop keeps free below the
// stack top (more than one instruction can push), and the zeroed margin past the block's end that
// an instruction popping more than its call holds reads instead of memory outside the block.
constexpr int32_t VM_STACK_START = 16384;
constexpr int32_t VM_STACK_GROWTH = 16384;
constexpr int32_t VM_STACK_RESERVE = 8192;
constexpr int32_t VM_STACK_MARGIN = 8192;

// The depth guard: script calls within one run, and runs nested inside builtins. Past either the
// run ends with "Stack overflow..." (logged; a message box unless headless).
extern int32_t g_VMMaxCallDepth;  // 100000; tests lower it
constexpr int32_t VM_MAX_NESTING = 200;
void VM_StackOverflow(VMExecContext* ctx);

// The running context (null outside the interpreter) and the current arguments.
extern VMExecContext* g_VMCurrentContext;

// Runs the code from its start offset with self and other; with a result, the value the code
// returns (unchanged when it returns none). Locals: the given object, or a fresh one of
// `localCount` slots freed at the end.
void VM_Execute(VMBuffer* buffer, uint32_t startOffset, const char* name, VMThis self, VMThis other,
                ScriptValue* result, LMObjectBase* locals, int32_t localCount, int32_t argc, const ScriptValue* args);

// Lends the object runtime the run contexts, their call levels and try records, so that a throw
// finds its handler and resumes there (start-up installs it).
void VM_InstallMachineHooks();
// Frees a chain of try records.
void VM_FreeTryRecords(JS_TryRecord* records);

// Reports a run-time error of the interpreter (as RunError_Fatal, exit code -1) and ends the run.
void VM_Error(VMExecContext* ctx, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The object runtime's operator forms (non-zero operator modes): the binary arithmetic, logical
// and shift operations by operation number, neg, not and conv, and the comparison kinds 7 to 15.
uint8_t* VM_ObjectBinary(int op, uint32_t word, uint8_t* sp, VMExecContext* ctx);
uint8_t* VM_ObjectUnary(int op, uint32_t word, uint8_t* sp, VMExecContext* ctx);
uint8_t* VM_ObjectCompare(uint32_t word, uint8_t* sp, VMExecContext* ctx);

// Grows the stack by one step when fewer than `reserve` bytes are left below the top; the moved top.
uint8_t* VM_GrowStack(uint8_t* sp, VMExecContext* ctx, int32_t reserve = 1024);

// The handler table by operation number.
VMHandler VM_OperationHandler(int op);

// The handlers the operation table names (also reachable for tests).
uint8_t* DoAdd(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoSub(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoMul(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoDiv(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoRem(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoMod(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoAnd(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoOr(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoXor(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoShl(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoShr(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoNeg(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoNot(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoConv(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_ConvIntToVariable(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoSet(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPopNull(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoDup(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* Push(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_PushEnv(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_PopEnv(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
// Forgets the with-records that lie below `above` (freeing their lists); with `restoreScope`, self
// and other are restored as the outermost of them saved them.
void VM_DropWithRecords(VMExecContext* ctx, const uint8_t* above, bool restoreScope = false);
uint8_t* Pop(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);

// The variable forms of push and the fixed-scope pushes.
uint8_t* VM_PushVariable(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_PushLocal(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* VM_PushGlobal(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
uint8_t* DoPushBuiltin(uint32_t, uint8_t*, const uint8_t*, VMExecContext*);
// The debugger's string table that push.ds reads (the debugger link installs it); null: none.
extern const char* (*g_VMDebugString)(int32_t index);

// Reads one typed stack item as a value (no reference added); the address past it.
uint8_t* VM_StackItemToValue(int type, uint8_t* sp, ScriptValue* out);
