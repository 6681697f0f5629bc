// Breakpoints of the interpreter: instruction words patched with the break word while armed, and
// the break instruction's handler (a debugger stop or an array-index check).
#pragma once
#include <cstdint>

struct VMExecContext;

constexpr int VM_BREAKPOINT_TABLE = 256;
constexpr int VM_BREAKPOINT_LIMIT = 255;  // only the first 255 entries are ever filled

struct VMBreakpoint {
  uint32_t saved = 0;
  uint8_t* address = nullptr;  // the patched instruction word; null when the entry is free
};

// Frees every entry (start-up, and the debugger's clear command).
void VM_Init();
void VM_ClearBreakpoints();
// The first free entry among the first 255 takes the address and its word; an address already in
// the table, or a full table, changes nothing.
void VM_AddBreakpoint(uint8_t* address);
void VM_RemoveBreakpoint(uint8_t* address);
// Writes the break word at every entry's address, from the first; restores the saved words, from
// the last.
void VM_ArmBreakpoints();
void VM_DisarmBreakpoints();
const VMBreakpoint* VM_BreakpointTable();

// What a debugger stop does while the game waits (the debugger link plugs in here); null: go on.
extern void (*g_VMDebuggerWait)();

// Set while the debugger's server is open: runs take the debug loop, which decodes every word so
// that armed breakpoints and stepping stop them, and keeps the link served during long runs.
extern bool g_VMDebugLoop;

// The handler of words 0xFF000000 and above.
uint8_t* VM_Break(uint32_t word, uint8_t* sp, VMExecContext* ctx);
