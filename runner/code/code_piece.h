// Code pieces: every piece of game code the runner runs on an instance (event handlers, room and
// instance creation code, scripts, global initialisation), bound to a compiled function by its
// code index; and the table of pieces that rooms refer to by number.
// A piece whose code index has no compiled function runs the bytecode of its CODE entry through
// BytecodeRunner, which the interpreter installs.
#pragma once
#include <cstdint>
#include "code/script_entry.h"
#include "value/script_value.h"

class CInstance;
struct VMBuffer;

class CCode {
 public:
  // Binds the piece to code index `index`; creation flag 1 makes a kind-2 piece. An index outside
  // the compiled script table leaves a piece that runs nothing and records a load error.
  CCode(int32_t index, int32_t creationFlag);
  // Leaves the list of pieces unless pinned.
  virtual ~CCode();
  CCode(const CCode&) = delete;
  CCode& operator=(const CCode&) = delete;

  // True when the piece has something to run (a compiled entry, or a constant).
  bool IsBound() const { return entry != nullptr || code != nullptr || kind == 3; }

  int32_t kind;        // 1 ordinary, 2 made with creation flag 1, 3 constant; 0 or less: nothing
  int32_t state;       // 1 at creation
  const char* sourceText;
  uint8_t reserved[44];
  ScriptValue constantValue;  // what a kind-3 piece yields
  VMBuffer* code;             // bytecode (bytecode pieces only)
  VMBuffer* lineInfo;
  const char* sourceTextCopy;
  const char* name;           // the entry's name; null for an index out of range
  int32_t codeIndex;          // -1 for a piece without code
  const ScriptEntry* entry;   // the compiled function
  uint8_t pinned;
  uint32_t startOffset;
  uint32_t localCount;
  uint32_t argumentCount;
  CCode* next;                // next in the list of pieces
};

// The interpreter's side of code pieces, which it installs (the code layer sits below it): whether
// code index `index` carries bytecode, binding a piece to it, and running a piece's bytecode with
// arguments (consumed by the caller).
struct BytecodeRunner {
  bool (*has)(int32_t index) = nullptr;
  bool (*bind)(CCode* code, int32_t index) = nullptr;
  void (*run)(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, int32_t argc,
              ScriptValue* args) = nullptr;
};
void Code_SetBytecodeRunner(const BytecodeRunner& runner);
bool Code_HasBytecode(int32_t index);
// Runs a piece bound to bytecode with arguments.
void Code_RunBytecode(CCode* code, CInstance* self, CInstance* other, ScriptValue* result, int32_t argc,
                      ScriptValue* args);

// The list of pieces made with an index of 0 or more (the debugger and profiler walk it).
extern CCode* g_CodeList;
extern int32_t g_CodeListCount;

// Off under -oldexec: Code_Execute then runs nothing.
extern bool g_UseNewExecution;

// The error text the code layer keeps for its callers, and the flag of a failed run.
const char* Code_PendingError();
void Code_SetPendingError(const char* text);
extern bool g_CodeRunError;

// True when `index` names an entry of the compiled script table (or -1, "no code"); otherwise
// logs the load error "Code index %d is outside the script table (%d entries)" and keeps it as
// the pending error text.
bool Code_CheckIndex(int32_t index);
// Logs and keeps that load error for `index` unconditionally.
void Code_ReportBadIndex(int32_t index);

// Appends a piece for the index (null for -1 or a game without code); the entry's number, or 0
// when the table could not grow.
int32_t CodeTable_Add(int32_t index, int32_t creationFlag);
// Entry `number`, or null at or past the count.
CCode* CodeTable_Get(int32_t number);
int32_t CodeTable_Count();
// Deletes every entry and frees the table.
void CodeTable_Free();

// Runs the piece on self and other; true.
bool Code_Execute(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool interpreterFlag);
// As Code_Execute; a failed run shows the pending error text without ending the game.
bool Code_ExecuteReportingErrors(CInstance* self, CInstance* other, CCode* code, ScriptValue* result,
                                 bool interpreterFlag);
// As Code_Execute; a failed run leaves the string "ERROR" as the result.
bool Code_ExecuteOrError(CInstance* self, CInstance* other, CCode* code, ScriptValue* result, bool interpreterFlag);
// The interpreter's empty shutdown hook.
void Code_Nop();
