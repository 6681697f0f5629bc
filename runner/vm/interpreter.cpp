/*
 * Runs script bytecode on a byte stack that grows downwards, with one VMExecContext for each
 * VM_Execute. VMBuffer::BuildIndex checks a piece and prepares a handler table plus a map from
 * code word to instruction number. The run loop keeps a byte position and a handler number that
 * must move together, so branches and exception resumes set both. Script calls within a run return
 * through the same context while its depth is above 0; a nested VM_Execute links a new context to
 * the outer one. Errors, uncaught throws and the nesting guard set stopped, after which VM_Execute
 * unwinds what is left and restores the globals it replaced.
 */
#include "vm/interpreter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "object/js_function.h"
#include "object/instance.h"
#include "object/lm_object_base.h"
#include "platform/dialog/dialog.h"
#include "vm/bytecode.h"
#include "vm/breakpoints.h"
#include "vm/bytecode_load.h"
#include "vm/debug_link.h"
#include "variable/builtin_vars_argument.h"
#include "vm/vm_calls.h"
#include "vm/vm_stack.h"

// The innermost running context, null when no script runs. The contexts live in the C++ frames of
// VM_Execute and are chained through outer, so this pointer must be put back before such a frame
// ends.
VMExecContext* g_VMCurrentContext = nullptr;

VMThis::VMThis(CInstance* instance) : object_(instance), instance_(instance) {}

VMThis VMThis::FromObject(LMObjectBase* object) {
  VMThis t;
  t.object_ = object;
  // Only what was made as an instance is one; every other object stays an object.
  t.instance_ = object && object->objectKind == OBJECT_KIND_INSTANCE ? static_cast<CInstance*>(object) : nullptr;
  return t;
}
int32_t g_VMMaxCallDepth = 100000;

namespace {

// Shared by all contexts. Wrapping does no harm, because 2^32 is a multiple of 4096 and the rhythm
// carries on.
uint32_t g_BranchCount = 0;

// One past the usable stack. The allocation is longer by VM_STACK_MARGIN, which is not part of
// stackSize.
uint8_t* StackEnd(const VMExecContext* ctx) { return ctx->stack + ctx->stackSize; }

// Ends the run with an error. BuildIndex also places it after the last instruction as the closing
// entry of the handler table.
uint8_t* NotBuilt(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  VM_Error(ctx, "Instruction 0x%08x is not supported by this interpreter", word);
  return sp;
}

uint8_t* VM_PushShort(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext*) {
  // The value sits in the instruction word itself and is pushed as a 4-byte integer, the size that
  // the conditional branches read and drop.
  sp -= 4;
  VMStack_Write<int32_t>(sp, VM_Field(word));
  return sp;
}

uint8_t* TakeBranch(uint32_t word, VMExecContext* ctx) {
  // The distance counts from the start of the branch instruction, not from the position after it,
  // which the run loop has already stored. With current at 40 and a distance of -16 the target is
  // 24, and the handler number comes from entry 6 of the index.
  const uint32_t target = static_cast<uint32_t>(int64_t(ctx->current) + VM_BranchDistance(word));
  ctx->position = target;
  ctx->handlerNumber = ctx->positionIndex[target / 4];
  return nullptr;
}

// Every branch counts; each 4096th pumps the window messages so a long loop keeps the window alive.
void CountBranch() {
  if ((++g_BranchCount & 4095u) == 0) Timing_PumpMessages();
}

uint8_t* VM_Branch(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  CountBranch();
  TakeBranch(word, ctx);
  return sp;
}

uint8_t* VM_BranchTrue(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  CountBranch();
  const int32_t v = VMStack_Read<int32_t>(sp);
  if (v != 0) TakeBranch(word, ctx);
  // The 4-byte condition is dropped whether or not the branch is taken, so both paths leave the
  // stack at the same height.
  return sp + 4;
}

uint8_t* VM_BranchFalse(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  CountBranch();
  const int32_t v = VMStack_Read<int32_t>(sp);
  if (v == 0) TakeBranch(word, ctx);
  return sp + 4;
}

// ret: the returned item becomes a whole value on the top, which the run copies to its result.
uint8_t* VM_Return(uint32_t word, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  const int type = VM_Type1(word);
  ScriptValue v;
  if (type == VMTYPE_SHORT) {
    ScriptValue_InitUndefined(&v);
  } else if (type <= VMTYPE_STRING) {
    VM_StackItemToValue(type, sp, &v);
    sp += VM_StackItemSize(type);
  } else {
    ScriptValue_InitUndefined(&v);
  }
  // At depth 0 the value stays on the stack, and returned tells VM_Execute to collect it; setting
  // the position to the end stops the loop. Deeper down, the run goes on in the caller.
  if (ctx->depth == 0) {
    sp = VMStack_PushValue(sp, v);
    ctx->position = ctx->length;
    ctx->returned = true;
    return sp;
  }
  // The value takes the place of the callee's last argument slot.
  sp = VM_ReturnFromCall(ctx);
  return VMStack_PushValue(sp, v);
}

uint8_t* ReturnZero(VMExecContext* ctx) {
  uint8_t* sp = VM_ReturnFromCall(ctx);
  ScriptValue zero;
  ScriptValue_InitReal(&zero, 0.0);
  return VMStack_PushValue(sp, zero);
}

// At depth 0 the returned flag stays unset, so VM_Execute leaves the caller's result as it was. A
// called script must leave a value for its caller, hence the real 0.
uint8_t* VM_Exit(uint32_t, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (ctx->depth == 0) {
    ctx->position = ctx->length;
    return sp;
  }
  return ReturnZero(ctx);
}

// Indexed by operation number, so the order is fixed and all 32 places must be filled.
const VMHandler kHandlers[32] = {
    Push,       VM_PushLocal, VM_PushGlobal,  DoPushBuiltin, VM_PushShort, Pop,    DoDup,  DoConv,
    DoMul,      DoDiv,        DoRem,          DoMod,    DoAdd,        DoSub,  DoAnd,  DoOr,
    DoXor,      DoNeg,        DoNot,          DoShl,    DoShr,        DoSet,  VM_Branch, VM_BranchTrue,
    VM_BranchFalse, DoCall,   VM_PushEnv,     VM_PopEnv, VM_Return,    VM_Exit, DoPopNull, DoPopNull,
};

}  // namespace

VMHandler VM_OperationHandler(int op) { return kHandlers[op & 31]; }

VMBuffer::VMBuffer(const uint8_t* bytes, uint32_t n) : length(static_cast<int32_t>(n)) {
  // The buffer owns a copy of the bytes. At least one byte is allocated, so empty code still has a
  // block for the destructor to free.
  code = static_cast<uint8_t*>(MemoryManager_Alloc(n ? n : 1, __FILE__, __LINE__, true));
  if (n) std::memcpy(code, bytes, n);
}

VMBuffer::~VMBuffer() {
  if (handlers) MemoryManager_Free(handlers);
  if (positionIndex) MemoryManager_Free(positionIndex);
  MemoryManager_Free(code);
}

// Builds the two tables once; later calls return at the first test. For instructions of 4, 8 and 4
// bytes the code is 16 bytes long, the handler numbers are 0, 1 and 2, and index entries 0, 1 and
// 3 receive them. Entry 4, for the end, holds 3.
void VMBuffer::BuildIndex() {
  if (handlers) return;
  const uint32_t n = static_cast<uint32_t>(length);
  // Code that is not sound gets no index: it is never run.
  char reason[160];
  if (!Bytecode_CheckPiece(code, n, 0, reason, sizeof reason)) return;
  uint32_t count = 0;
  for (uint32_t at = 0; at < n; at += VM_InstructionLength(VMStack_Read<uint32_t>(code + at))) ++count;
  handlers = static_cast<VMHandler*>(MemoryManager_Alloc(sizeof(VMHandler) * (count + 1), __FILE__, __LINE__, true));
  positionIndex = static_cast<uint32_t*>(MemoryManager_Alloc(sizeof(uint32_t) * (n / 4 + 1), __FILE__, __LINE__, true));
  uint32_t number = 0;
  for (uint32_t at = 0; at < n; ++number) {
    const uint32_t word = VMStack_Read<uint32_t>(code + at);
    positionIndex[at / 4] = number;
    const int op = VM_Op(word);
    VMHandler h = kHandlers[op];
    // This conversion gets a handler of its own in the table. RunPieceDebug does not use the table
    // and goes through DoConv for the same word, so the two must give the same result.
    if (op == VMOP_CONV && VM_Mode(word) == 0 && ((word >> 16) & 0xFF) == 0x52) h = VM_ConvIntToVariable;
    handlers[number] = h;
    at += VM_InstructionLength(word);
  }
  // An end entry lets a branch or a start offset equal to the code length find a valid number.
  positionIndex[n / 4] = number;
  handlers[number] = NotBuilt;
}

void VM_Error(VMExecContext* ctx, const char* format, ...) {
  char message[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  // The code stops here whether or not the report ends the process.
  if (ctx) {
    ctx->position = ctx->length;
    ctx->stopped = true;
  }
  RunError_FatalMessage(message, -1);
}

void VM_FreeCallLocals(VMExecContext* ctx) {
  // Locals handed in by the caller stay the caller's, and locals whose scope has been captured
  // must outlive the call. In both cases only the context's pointer is cleared.
  if (!ctx->localsSupplied && ctx->locals && ctx->locals->scopeCaptures == 0) LMObjectBase_Free(ctx->locals);
  ctx->locals = nullptr;
}

void VM_FreeTryRecords(JS_TryRecord* records) {
  while (records) {
    JS_TryRecord* next = records->next;
    delete records;
    records = next;
  }
}

namespace {

VMExecContext* Context(void* c) { return static_cast<VMExecContext*>(c); }

// A handler's position comes from the script's own values: it must be the start of an
// instruction of the running code.
void SetResumePosition(void* c, int32_t position) {
  VMExecContext* ctx = Context(c);
  const uint32_t at = static_cast<uint32_t>(position);
  // The sign is tested on the original number, since the cast turns -1 into a huge offset. The
  // index entry of an operand word is never filled in and reads 0, which marks it as no start;
  // offset 0 is exempt because the first instruction really has number 0. In code of 4, 8 and 4
  // bytes, position 8 is refused and 12 accepted.
  if (position < 0 || at >= ctx->length || at % 4 != 0 || !ctx->positionIndex ||
      (at != 0 && ctx->positionIndex[at / 4] == 0)) {
    VM_Error(ctx, "Exception handler at %d is not an instruction of %s", position, ctx->name);
    return;
  }
  ctx->position = at;
  ctx->handlerNumber = ctx->positionIndex[at / 4];
}

void PushTryRecord(void* c, int32_t catchPosition, int32_t finallyPosition) {
  VMExecContext* ctx = Context(c);
  // Records form a stack with the innermost try on top. The context owns them; whatever a run
  // leaves behind is freed by VM_Execute.
  ctx->tryRecords = new JS_TryRecord{ctx->tryRecords, catchPosition, finallyPosition};
}

void PopTryRecord(void* c) {
  VMExecContext* ctx = Context(c);
  JS_TryRecord* top = ctx->tryRecords;
  if (!top) return;
  ctx->tryRecords = top->next;
  delete top;
}

}  // namespace

void VM_InstallMachineHooks() {
  JS_MachineHooks& m = g_JSMachine;
  m.innermostContext = []() -> void* { return g_VMCurrentContext; };
  m.outerContext = [](void* c) -> void* { return Context(c)->outer; };
  m.topTryRecord = [](void* c) { return Context(c)->tryRecords; };
  m.frameDepth = [](void* c) { return Context(c)->depth; };
  // The stack pointer that VM_ReturnFromCall gives back can be dropped here, because Unwound
  // starts again from ctx->frame.
  m.popFrame = [](void* c) { VM_ReturnFromCall(Context(c)); };
  m.setResumePosition = SetResumePosition;
  m.pushTryRecord = PushTryRecord;
  m.popTryRecord = PopTryRecord;
  VM_InstallScriptFunctionHooks();
}

// The new room has to appear at the low end, so the old contents are copied to the top part of a
// larger block. An item at offset 100 ends up at 100 + VM_STACK_GROWTH. The old block is freed, so
// callers must go on with the returned pointer; ctx->frame is moved by the same distance.
uint8_t* VM_GrowStack(uint8_t* sp, VMExecContext* ctx, int32_t reserve) {
  if (sp - ctx->stack >= reserve) return sp;
  const int32_t grown = ctx->stackSize + VM_STACK_GROWTH;
  auto* block = static_cast<uint8_t*>(
      MemoryManager_Alloc(static_cast<size_t>(grown + VM_STACK_MARGIN), __FILE__, __LINE__, true));
  std::memcpy(block + VM_STACK_GROWTH, ctx->stack, static_cast<size_t>(ctx->stackSize + VM_STACK_MARGIN));
  const ptrdiff_t move = (block + VM_STACK_GROWTH) - ctx->stack;
  MemoryManager_Free(ctx->stack);
  ctx->stack = block;
  ctx->stackSize = grown;
  ctx->frame += move;
  return sp + move;
}

uint8_t* VM_StackItemToValue(int type, uint8_t* sp, ScriptValue* out) {
  switch (type) {
    case VMTYPE_DOUBLE: ScriptValue_InitReal(out, VMStack_Read<double>(sp)); return sp + 8;
    case VMTYPE_FLOAT: ScriptValue_InitReal(out, VMStack_Read<float>(sp)); return sp + 4;
    case VMTYPE_INT: ScriptValue_InitReal(out, VMStack_Read<int32_t>(sp)); return sp + 4;
    // Long integers become doubles, which are exact only up to 2^53: 9007199254740993 arrives as
    // 9007199254740992.
    case VMTYPE_LONG: ScriptValue_InitReal(out, static_cast<double>(VMStack_Read<int64_t>(sp))); return sp + 8;
    case VMTYPE_BOOL: ScriptValue_InitBool(out, VMStack_Read<int32_t>(sp) != 0); return sp + 4;
    case VMTYPE_VARIABLE: *out = VMStack_Value(sp); return sp + 16;
    case VMTYPE_STRING:
      out->i64 = 0;
      // The pointer is taken over as it stands; no reference is added here.
      out->str = VMStack_Read<RefString*>(sp);
      out->flags = 0;
      out->kind = KIND_STRING;
      return sp + sizeof(RefString*);
    case 9: ScriptValue_InitUndefined(out); return sp;
    default: return sp;
  }
}

namespace {

// After a throw: the context the search named resumes at its handler with the thrown value as
// the only item of its call level (what a with-statement saved is restored); any other context
// ends its run, and so does every one when no handler was found.
bool Unwound(VMExecContext* ctx, uint8_t*& sp) {
  if (g_JSException.unwinding && g_JSException.handlerContext == ctx) {
    g_JSException.unwinding = false;
    VM_DropWithRecords(ctx, ctx->frame, true);
    ScriptValue thrown;
    ScriptValue_CopyFresh(&thrown, &g_JSException.pending);
    // Pushing from ctx->frame discards whatever the interrupted expressions had left on the stack.
    sp = VMStack_PushValue(ctx->frame, thrown);
    return false;
  }
  if (g_JSException.unwinding || (g_JSException.exceptionPending && !g_JSException.handlerContext)) {
    ctx->position = ctx->length;
    ctx->stopped = true;
    return true;
  }
  return false;
}

void RunPiece(VMExecContext* ctx, uint8_t*& sp) {
  while (ctx->position < ctx->length && !ctx->stopped) {
    // Room is made before the instruction runs, so a handler can push up to the reserve without a
    // check of its own.
    if (sp - ctx->stack < VM_STACK_RESERVE) sp = VM_GrowStack(sp, ctx, VM_STACK_RESERVE);
    ctx->current = ctx->position;
    const uint32_t word = VMStack_Read<uint32_t>(ctx->code + ctx->position);
    const uint8_t* operand = ctx->code + ctx->position + 4;
    // Position and handler number move on before the handler is called, because a branch
    // overwrites both; advancing afterwards would skip the target.
    ctx->position += VM_InstructionLength(word);
    const VMHandler handler = ctx->handlers[ctx->handlerNumber++];
    sp = handler(word, sp, operand, ctx);
    g_VMCurrentContext = ctx;
    if ((g_JSException.unwinding || g_JSException.exceptionPending) && Unwound(ctx, sp)) return;
    // The stack grows downwards, so a pointer above the frame means that more was popped than this
    // call had pushed.
    if (!ctx->stopped && sp > ctx->frame)
      VM_Error(ctx, "Stack underflow in %s at %u: an instruction took more than its call holds", ctx->name,
               ctx->current);
  }
}

// The loop while the debugger's server is open: each word is decoded as it stands, so a patched
// breakpoint or a break the link asks for stops here; a long run keeps the link served.
void RunPieceDebug(VMExecContext* ctx, uint8_t*& sp) {
  static uint32_t counted = 0;
  while (ctx->position < ctx->length && !ctx->stopped) {
    if (sp - ctx->stack < VM_STACK_RESERVE) sp = VM_GrowStack(sp, ctx, VM_STACK_RESERVE);
    // The clock is read only once in 20000 instructions, and the link is served if its last tick
    // is more than half a second old.
    if (++counted % 20000 == 0 && Timing_GetMicroseconds() - g_DebugLink.lastTick > 500000) TickDebugger();
    ctx->current = ctx->position;
    uint32_t word = VMStack_Read<uint32_t>(ctx->code + ctx->position);
    const uint8_t* operand = ctx->code + ctx->position + 4;
    ctx->position += VM_InstructionLength(word);
    // The number is not used in this loop but is kept in step, so that RunPiece can take over at
    // the next piece when g_VMDebugLoop changes.
    ++ctx->handlerNumber;
    // Only the local copy of the word is replaced. The code bytes stay as they are, and the
    // position has already moved by the length of the word found there.
    if (Debug_BreakBeforeInstruction(ctx)) word = VM_STEP_BREAK_WORD;
    sp = kHandlers[VM_Op(word)](word, sp, operand, ctx);
    g_VMCurrentContext = ctx;
    if ((g_JSException.unwinding || g_JSException.exceptionPending) && Unwound(ctx, sp)) return;
    if (!ctx->stopped && sp > ctx->frame)
      VM_Error(ctx, "Stack underflow in %s at %u: an instruction took more than its call holds", ctx->name,
               ctx->current);
  }
}

void RunLoop(VMExecContext* ctx, uint8_t*& sp) {
  for (;;) {
    if (g_VMDebugLoop)
      RunPieceDebug(ctx, sp);
    else
      RunPiece(ctx, sp);
    // Off the end of a called script: back to the caller with the real 0.
    if (ctx->stopped || ctx->depth == 0) return;
    sp = ReturnZero(ctx);
  }
}

}  // namespace

namespace {
// Counts the VM_Execute calls now active. Each of them uses C++ stack, which the script call depth
// inside a single context does not show.
int32_t g_Nesting = 0;
}  // namespace

void VM_StackOverflow(VMExecContext* ctx) {
  // The guard's stand-in for the process's stack overflow: said, and the run ends as if its code
  // had finished.
  MainLog("Stack overflow...: %s\n", ctx->name);
  if (!Console_IsHeadless()) Dialog_ShowMessageBox("Stack overflow...", ctx->name);
  ctx->position = ctx->length;
  ctx->stopped = true;
}

void VM_Execute(VMBuffer* buffer, uint32_t startOffset, const char* name, VMThis self, VMThis other,
                ScriptValue* result, LMObjectBase* locals, int32_t localCount, int32_t argc, const ScriptValue* args) {
  if (!buffer) return;
  buffer->BuildIndex();
  VMExecContext ctx;
  ctx.name = name ? name : "";
  // Missing handlers mean that BuildIndex refused the code. A start equal to the length is
  // allowed: the run then ends at once without a result.
  if (!buffer->handlers || startOffset > static_cast<uint32_t>(buffer->length) || startOffset % 4 != 0) {
    VM_Error(&ctx, "%s cannot run: its code is damaged", ctx.name);
    return;
  }
  ctx.self = self;
  ctx.other = other;
  // Tested before the count is raised and before anything is allocated, so this early return has
  // nothing to undo.
  if (g_Nesting >= VM_MAX_NESTING) {
    VM_StackOverflow(&ctx);
    return;
  }
  ++g_Nesting;
  ctx.stackSize = VM_STACK_START;
  ctx.stack = static_cast<uint8_t*>(
      MemoryManager_Alloc(static_cast<size_t>(VM_STACK_START + VM_STACK_MARGIN), __FILE__, __LINE__, true));
  ctx.code = buffer->code;
  ctx.buffer = buffer;
  ctx.length = static_cast<uint32_t>(buffer->length);
  ctx.position = startOffset;
  ctx.handlers = buffer->handlers;
  ctx.positionIndex = buffer->positionIndex;
  ctx.handlerNumber = buffer->positionIndex[startOffset / 4];
  if (argc < 0) argc = 0;
  uint8_t* area = StackEnd(&ctx) - 16;
  ctx.frame = area;
  uint8_t* sp = area;
  // The argument variables read the caller's records.
  const int32_t savedArgc = g_ScriptArgumentCount;
  ScriptValue* const savedArgs = g_ScriptArguments;
  g_ScriptArgumentCount = argc;
  g_ScriptArguments = const_cast<ScriptValue*>(args);
  ctx.outer = g_VMCurrentContext;
  if (ctx.outer) ctx.outer->inner = &ctx;
  g_VMCurrentContext = &ctx;
  ctx.localsSupplied = locals ? 1 : 0;
  // Locals made here belong to the run and start unset; supplied ones are only borrowed, which
  // VM_FreeCallLocals decides from localsSupplied.
  ctx.locals = locals ? locals : LMObjectBase_Alloc(localCount > 0 ? localCount : 0, KIND_UNSET, true);
  RunLoop(&ctx, sp);
  // A result is taken only after a return at depth 0 in a run that was not stopped. The old result
  // is released first, and stepping over the 16 bytes hands the value's ownership to the caller.
  if (result && ctx.returned && !ctx.stopped && sp < ctx.frame) {
    ScriptValue_Release(result);
    *result = VMStack_Value(sp);
    sp += 16;
  }
  // The calls the guard or an error cut short leave their frames: their locals go too.
  while (ctx.depth > 0) sp = VM_ReturnFromCall(&ctx);
  VM_DropWithRecords(&ctx, StackEnd(&ctx));
  VM_FreeTryRecords(ctx.tryRecords);
  // Nothing may name this context once it is gone; a throw nobody caught ends with the outermost run.
  if (g_JSException.handlerContext == &ctx) g_JSException.handlerContext = nullptr;
  if (!ctx.outer && g_JSException.exceptionPending && !g_JSException.handlerContext) JS_ResetExceptionState();
  if (ctx.outer) ctx.outer->inner = nullptr;
  // Context and argument globals go back to the outer run's values, so that its argument variables
  // read its own records again.
  g_VMCurrentContext = ctx.outer;
  g_ScriptArgumentCount = savedArgc;
  g_ScriptArguments = savedArgs;
  MemoryManager_Free(ctx.stack);
  VM_FreeCallLocals(&ctx);
  --g_Nesting;
}
