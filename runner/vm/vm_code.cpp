// Code pieces and scripts of the game data that carry bytecode run here.
#include <cstdio>
#include <string>

#include "code/code_piece.h"
#include "code/frame_profiler.h"
#include "core/run_error.h"
#include "vm/debug_info.h"
#include "vm/bytecode_load.h"
#include "vm/interpreter.h"
#include "vm/vm_calls.h"

namespace {

// Answers from the piece lookup alone, so no code buffer is made just to ask.
bool HasBytecode(int32_t index) {
  BytecodePiece piece;
  return Bytecode_GetPiece(index, &piece);
}

// Fills a code piece from its bytecode record. With no record it answers false and leaves the
// piece untouched; with a null buffer it also answers false, but the other fields are already set
// by then.
bool BindBytecode(CCode* code, int32_t index) {
  BytecodePiece piece;
  if (!Bytecode_GetPiece(index, &piece)) return false;
  code->code = VM_GameCodeBuffer(index);
  code->name = piece.name;
  code->startOffset = piece.startOffset;
  code->localCount = piece.localCount;
  code->argumentCount = piece.argumentCount;
  const char* source = DebugInfo_SourceText(index);
  code->sourceText = source ? source : "";
  return code->code != nullptr;
}

// The place a report names while bytecode runs.
std::string CodePlace() {
  const VMExecContext* ctx = g_VMCurrentContext;
  if (!ctx) return std::string();
  // Without a buffer the index is -1; when no line entry or source text is found, the report gives
  // the code's name alone.
  const int32_t codeIndex = ctx->buffer ? ctx->buffer->codeIndex : -1;
  const DebugLinePair* pair = DebugInfo_FindLineEntry(DebugInfo_LineTable(codeIndex), static_cast<int32_t>(ctx->current));
  const char* text = DebugInfo_SourceText(codeIndex);
  // snprintf cuts a long source line to this size and still ends the text.
  char place[600];
  if (pair && text)
    std::snprintf(place, sizeof place, " at %s (line %d) - %s\n", ctx->name, DebugInfo_GetSourceLine(pair, text, nullptr),
                  DebugInfo_GetSourceLineText(pair, text));
  else
    std::snprintf(place, sizeof place, "at %s\n", ctx->name);
  return place;
}

void RunBytecode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, int32_t argc, ScriptValue* args) {
  // The flag is read once and kept, as it may change during the run: the pop happens only if this
  // call pushed and profiling is still on.
  const bool profiled = profiler_active != 0;
  if (profiled) g_FrameProfiler.Push(1, static_cast<uint32_t>(code->codeIndex));
  VM_Execute(code->code, code->startOffset, code->name, self, other, result, nullptr,
             static_cast<int32_t>(code->localCount), argc, args);
  if (profiled && profiler_active) g_FrameProfiler.Pop();
}

}  // namespace

void VM_InstallCodeRunner() {
  BytecodeRunner runner;
  runner.has = HasBytecode;
  runner.bind = BindBytecode;
  runner.run = RunBytecode;
  Code_SetBytecodeRunner(runner);
  VM_InstallMachineHooks();
  RunError_SetCodePlace(CodePlace);
}
