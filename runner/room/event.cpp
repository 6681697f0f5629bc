#include "room/event.h"

#include "code/code_piece.h"
#include "code/frame_profiler.h"
#include "gamedata/game_data.h"
#include "variable/builtin_vars_argument.h"

bool Event_ReadSubtype(const ContainerView& c, uint32_t entry, int32_t* subtype) { return c.I32(entry, subtype); }

bool CEvent::LoadFromChunk(const ContainerView& c, uint32_t entry, const char* owner) {
  uint32_t actions, firstAction;
  if (!c.U32(uint64_t(entry) + 4, &actions)) return GameData_Fail("%s: event entry outside the container", owner);
  if (actions == 0) return GameData_Fail("%s: event entry without an action", owner);
  if (!c.Has(uint64_t(entry) + 8, uint64_t(actions) * 4))
    return GameData_Fail("%s: action list of an event runs past the container", owner);
  firstAction = ReadU32At(c.At(uint64_t(entry) + 8));
  int32_t code;
  if (!c.I32(uint64_t(firstAction) + 32, &code)) return GameData_Fail("%s: action record outside the container", owner);
  if (!GameData_CheckCodeIndex(code, false, owner)) return false;
  codeIndex = code;
  name.clear();
  hasName = true;
  return true;
}

CEvent::~CEvent() { delete code; }

bool CEvent::Compile() {
  if (!code && codeIndex >= 0) code = new CCode(codeIndex, 0);
  return true;
}

bool CEvent::Execute(CInstance* self, CInstance* other) {
  if (!code) Compile();
  const bool relative = g_ArgumentRelative;
  g_ArgumentRelative = false;
  // An ordinary compiled handler is called straight: its result is thrown away, so one scratch
  // value does, and a run of compiled code reports no error of its own.
  if (g_UseNewExecution && code && (code->kind == 1 || code->kind == 2) && code->entry && code->entry->function) {
    g_CodeRunError = false;
    ScriptValue scratch;
    ScriptValue_InitUndefined(&scratch);
    // A profiled frame times each compiled handler as it times a piece of bytecode.
    const bool profiled = profiler_active != 0;
    if (profiled) g_FrameProfiler.Push(1, static_cast<uint32_t>(code->codeIndex));
    code->entry->function(self, other, &scratch, 0, nullptr);
    if (profiled && profiler_active) g_FrameProfiler.Pop();
    if (ScriptValue_NeedsFree(&scratch)) ScriptValue_Release(&scratch);
    g_ArgumentRelative = relative;
    return true;
  }
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  const bool ok = Code_ExecuteReportingErrors(self, other, code, &result, false);
  ScriptValue_Release(&result);
  g_ArgumentRelative = relative;
  return ok;
}
