/*
 * Holds a table of patched code addresses with the words that belong there, and handles the break
 * instruction. Arming writes the break word over each address in the table and disarming writes
 * the saved words back. VM_Break disarms, waits for the debugger, runs the covered instruction
 * through its own handler and arms again, so a breakpoint survives being hit.
 */
#include "vm/breakpoints.h"

#include <cstring>

#include "vm/bytecode.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

void (*g_VMDebuggerWait)() = nullptr;
bool g_VMDebugLoop = false;

namespace {

VMBreakpoint g_Table[VM_BREAKPOINT_TABLE];

void WriteWord(uint8_t* at, uint32_t word) { std::memcpy(at, &word, 4); }

}  // namespace

void VM_Init() { VM_ClearBreakpoints(); }

void VM_ClearBreakpoints() {
  for (VMBreakpoint& b : g_Table) b = VMBreakpoint();
}

void VM_AddBreakpoint(uint8_t* address) {
  if (!address) return;
  // The whole range is searched before a free slot is taken, because removals leave holes and the
  // same address may sit behind one.
  for (int i = 0; i < VM_BREAKPOINT_LIMIT; ++i)
    if (g_Table[i].address == address) return;
  for (int i = 0; i < VM_BREAKPOINT_LIMIT; ++i) {
    if (g_Table[i].address) continue;
    g_Table[i].address = address;
    // The word is saved now, not when arming, so the address must hold its real instruction at
    // this moment.
    g_Table[i].saved = VMStack_Read<uint32_t>(address);
    return;
  }
}

void VM_RemoveBreakpoint(uint8_t* address) {
  for (int i = 0; i < VM_BREAKPOINT_LIMIT; ++i) {
    if (g_Table[i].address != address) continue;
    // The code itself is not written here: removing an armed entry would leave the break word
    // behind, so disarm first.
    g_Table[i] = VMBreakpoint();
    return;
  }
}

void VM_ArmBreakpoints() {
  for (VMBreakpoint& b : g_Table)
    if (b.address) WriteWord(b.address, VM_BREAK_WORD);
}

void VM_DisarmBreakpoints() {
  for (int i = VM_BREAKPOINT_TABLE - 1; i >= 0; --i)
    if (g_Table[i].address) WriteWord(g_Table[i].address, g_Table[i].saved);
}

const VMBreakpoint* VM_BreakpointTable() { return g_Table; }

uint8_t* VM_Break(uint32_t word, uint8_t* sp, VMExecContext* ctx) {
  const uint32_t field = word & 0xFFFF;
  if (field == 0xFFFF) {
    // The index is read but stays on the stack; 31999 passes and 32000 is an error.
    const int32_t index = VMStack_Read<int32_t>(sp);
    if (index < 0)
      VM_Error(ctx, "Array index must be +'ve");
    else if (index >= 32000)
      VM_Error(ctx, "Array index must be < %d", 32000);
    return sp;
  }
  if (field != 0) return sp;
  // A debugger stop: back to the break word, the saved words back in place, wait, then run the
  // instruction the breakpoint covered.
  ctx->position = ctx->current;
  VM_DisarmBreakpoints();
  if (g_VMDebuggerWait) g_VMDebuggerWait();
  // Read after the wait and with the patches out, otherwise this would be the break word itself.
  const uint32_t original = VMStack_Read<uint32_t>(ctx->code + ctx->position);
  const uint8_t* operand = ctx->code + ctx->position + 4;
  // The position moves on before the handler runs, so a branch can still replace it.
  ctx->position += VM_InstructionLength(original);
  // A break word written in the code itself covers nothing: the run goes on after it.
  if (original < 0xFF000000u) sp = VM_OperationHandler(VM_Op(original))(original, sp, operand, ctx);
  VM_ArmBreakpoints();
  return sp;
}
