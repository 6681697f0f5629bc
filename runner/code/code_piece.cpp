/*
 * Turns a code index into something that can run and then runs it. The CCode constructor looks the
 * index up once, first in the compiled script table and then through the installed BytecodeRunner
 * callbacks, so both sources have to be set before pieces are made. Code_Execute later branches on
 * the piece's kind and on which of entry or code was bound. Pieces with an index of 0 or more are
 * linked into g_CodeList, while the numbered table at the end owns the pieces it creates. Load
 * errors go through one shared text buffer.
 */
#include "code/code_piece.h"

#include <cstdio>
#include <cstring>

#include "code/frame_profiler.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"

const ScriptEntry* g_CompiledScripts = nullptr;
int32_t g_CompiledScriptCount = 0;

CCode* g_CodeList = nullptr;
int32_t g_CodeListCount = 0;
bool g_UseNewExecution = true;
bool g_CodeRunError = false;

namespace {

char g_PendingError[1024];
BytecodeRunner g_Bytecode;

struct CodeTable {
  CCode** entries = nullptr;
  int32_t count = 0;
  int32_t capacity = 0;
};
CodeTable g_CodeTable;

}  // namespace

void CompiledScripts_Set(const ScriptEntry* table, int32_t count) {
  g_CompiledScripts = table;
  // A null table forces the size to 0 whatever count says, so the size quoted in the bad-index
  // message stays true.
  g_CompiledScriptCount = table ? count : 0;
}

void Code_SetBytecodeRunner(const BytecodeRunner& runner) { g_Bytecode = runner; }

// The callbacks start out null, so before the interpreter installs its runner no index has
// bytecode.
bool Code_HasBytecode(int32_t index) { return g_Bytecode.has && g_Bytecode.has(index); }

void Code_RunBytecode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, int32_t argc,
                      ScriptValue* args) {
  if (code && code->code && g_Bytecode.run) g_Bytecode.run(code, self, other, result, argc, args);
}

const char* Code_PendingError() { return g_PendingError; }

void Code_SetPendingError(const char* text) {
  // Null stores an empty string and longer text is cut at 1023 characters. The pointer from
  // Code_PendingError stays the same while its contents change with the next error.
  std::snprintf(g_PendingError, sizeof g_PendingError, "%s", text ? text : "");
}

bool Code_CheckIndex(int32_t index) {
  if (index == -1 || CompiledScripts_Get(index)) return true;
  Code_ReportBadIndex(index);
  return false;
}

void Code_ReportBadIndex(int32_t index) {
  std::snprintf(g_PendingError, sizeof g_PendingError, "Code index %d is outside the script table (%d entries)", index,
                g_CompiledScriptCount);
  MainLog("%s\n", g_PendingError);
}

CCode::CCode(int32_t index, int32_t creationFlag)
    : kind(creationFlag == 1 ? 2 : 1),
      state(1),
      sourceText(""),
      reserved{},
      code(nullptr),
      lineInfo(nullptr),
      sourceTextCopy(""),
      name(nullptr),
      codeIndex(index),
      entry(nullptr),
      pinned(0),
      startOffset(0),
      localCount(0),
      argumentCount(0),
      next(nullptr) {
  ScriptValue_InitReal(&constantValue, 0.0);
  entry = CompiledScripts_Get(index);
  // A compiled entry without a function leaves the piece to the bytecode of the same index.
  if (entry && !entry->function && Code_HasBytecode(index)) entry = nullptr;
  // An entry that survives the step above is kept even when its function is null: the piece then
  // has a name but Code_Execute finds nothing to call.
  if (entry) {
    name = entry->name;
  } else if (index >= 0 && Code_HasBytecode(index) && g_Bytecode.bind(this, index)) {
    // Bound to bytecode: the runner filled the code, name, offsets and counts.
  } else if (index != -1) {
    // A piece whose index names no compiled function runs nothing; the load error says why.
    Code_CheckIndex(index);
  }
  // New pieces go to the head, so the list runs from newest to oldest. An index past the end of
  // the table still joins it.
  if (index >= 0) {
    next = g_CodeList;
    g_CodeList = this;
    ++g_CodeListCount;
  }
}

CCode::~CCode() {
  if (codeIndex >= 0 && !pinned) {
    // Walking the address of each link lets the head and a middle piece be unlinked by the same
    // assignment.
    for (CCode** p = &g_CodeList; *p; p = &(*p)->next) {
      if (*p == this) {
        *p = next;
        --g_CodeListCount;
        break;
      }
    }
  }
  ScriptValue_Release(&constantValue);
}

int32_t CodeTable_Add(int32_t index, int32_t creationFlag) {
  CodeTable& t = g_CodeTable;
  if (t.capacity < t.count + 1) {
    // Grows by about half: capacity 4 becomes (12 + 1) / 2 = 6. From an empty table the formula
    // gives 0, so the first growth jumps to the number of compiled scripts, or to 1 when there are
    // none.
    int32_t grown = (t.capacity * 3 + 1) / 2;
    if (grown < t.count + 1) grown = g_CompiledScriptCount > t.count ? g_CompiledScriptCount : t.count + 1;
    auto* entries = static_cast<CCode**>(
        MemoryManager_Realloc(t.entries, sizeof(CCode*) * static_cast<size_t>(grown), __FILE__, __LINE__));
    if (!entries) return 0;
    t.entries = entries;
    t.capacity = grown;
  }
  // An index without code still takes up a number with a null slot, so entry numbers follow the
  // order of the calls.
  t.entries[t.count] =
      ((g_CompiledScripts || Code_HasBytecode(index)) && index != -1) ? new CCode(index, creationFlag) : nullptr;
  return t.count++;
}

CCode* CodeTable_Get(int32_t number) {
  if (number < 0 || number >= g_CodeTable.count) return nullptr;
  return g_CodeTable.entries[number];
}

int32_t CodeTable_Count() { return g_CodeTable.count; }

void CodeTable_Free() {
  for (int32_t i = 0; i < g_CodeTable.count; ++i) delete g_CodeTable.entries[i];
  if (g_CodeTable.entries) MemoryManager_Free(g_CodeTable.entries);
  g_CodeTable = CodeTable{};
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool) {
  if (!g_UseNewExecution) return true;
  g_CodeRunError = false;
  if (!code) return true;
  if (code->kind == 1 || code->kind == 2) {
    if (code->entry && code->entry->function) {
      // The compiled function writes to a scratch value that is then dropped, so the caller's
      // result is untouched here; only bytecode and constant pieces are given it.
      ScriptValue scratch;
      ScriptValue_InitUndefined(&scratch);
      // The state is remembered so that Pop runs only if Push did, even when the function switches
      // profiling on. The second test skips Pop when profiling was switched off meanwhile;
      // BeginFrame clears the leftover section.
      const bool profiled = profiler_active != 0;
      if (profiled) g_FrameProfiler.Push(1, static_cast<uint32_t>(code->codeIndex));
      code->entry->function(self, other, &scratch, 0, nullptr);
      if (profiled && profiler_active) g_FrameProfiler.Pop();
      ScriptValue_Release(&scratch);
    } else if (code->code) {
      Code_RunBytecode(code, self, other, result, 0, nullptr);
    }
  } else if (code->kind == 3) {
    // The old value is released before it is overwritten, so result must already hold an
    // initialised value.
    ScriptValue_Release(result);
    ScriptValue_CopyFresh(result, &code->constantValue);
  }
  return true;
}

bool Code_ExecuteReportingErrors(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag) {
  bool ok = Code_Execute(self, other, code, result, flag);
  if (!ok) {
    RunError_Report(Code_PendingError(), false);
    g_CodeRunError = false;
  }
  return ok;
}

bool Code_ExecuteOrError(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool flag) {
  bool ok = Code_Execute(self, other, code, result, flag);
  if (!ok) ScriptValue_SetString(result, "ERROR");
  return ok;
}

void Code_Nop() {}
