// Builtins that query and edit timeline resources.
#include "room/builtins_timeline.h"

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "room/time_line.h"
#include "core/console.h"
#include "core/run_error.h"

namespace {

// Lets scripts look up, create, delete and edit timelines by index. Handlers read their arguments
// without looking at argc, so they depend on the counts given in RegisterTimelineBuiltins. Those
// that work on a timeline's moments fetch it with TimeLine_Get and test for null: edits then do
// nothing, while the size queries answer -1.
void F_TimelineExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, TimeLine_Exists(Arg_GetInt32(args, 0)));
}

void F_TimelineGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, TimeLine_GetName(Arg_GetInt32(args, 0)));
}

void F_TimelineAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, TimeLine_Add());
}

void F_TimelineDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int index = Arg_GetInt32(args, 0);
  // Checked first so that a bad index is reported and answered with 0 instead of reaching
  // TimeLine_Delete; a completed deletion answers 1.
  if (!TimeLine_Exists(index)) {
    RunError_Report("Trying to delete non-existing timeline.", false);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  TimeLine_Delete(index);
  ScriptValue_SetReal(result, 1.0);
}

void F_TimelineMomentClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The second argument goes to DeleteMoment unchanged. The result is not written, whether or not
  // the timeline exists.
  if (CTimeLine* t = TimeLine_Get(Arg_GetInt32(args, 0))) t->DeleteMoment(Arg_GetInt32(args, 1));
}

void F_TimelineClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CTimeLine* t = TimeLine_Get(Arg_GetInt32(args, 0))) t->Clear();
}

void F_TimelineMomentAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Only logs: no timeline is touched and the three arguments are ignored.
  MainLog("timeline_moment_add :: deprecated function\n");
}

// A moment that already exists keeps its action: only new times receive the script.
void F_TimelineMomentAddScript(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (CTimeLine* t = TimeLine_Get(Arg_GetInt32(args, 0)))
    t->AddMomentScript(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

void F_TimelineSize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CTimeLine* t = TimeLine_Get(Arg_GetInt32(args, 0));
  // An empty timeline gives 0, so -1 means that the timeline does not exist.
  ScriptValue_SetReal(result, t ? t->GetMomentCount() : -1.0);
}

void F_TimelineMaxMoment(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CTimeLine* t = TimeLine_Get(Arg_GetInt32(args, 0));
  if (!t) {
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  int32_t n = t->GetMomentCount();
  // Takes the time of the last entry, which is the largest only as long as moments are kept in
  // ascending order. With moments at 0, 30 and 60, n is 3 and entry 2 gives 60. The test on n
  // keeps an empty timeline from asking for entry -1; it answers 0.
  ScriptValue_SetReal(result, n > 0 ? t->GetMomentTime(n - 1) : 0.0);
}

}  // namespace

// Names, existence checks and getters are entered without the flag; every other name with it.
void RegisterTimelineBuiltins() {
  // Shares its handler with timeline_get_name, so a change to that handler affects both script
  // names.
  BuiltinTable_Add("timeline_name", F_TimelineGetName, 1, false);
  BuiltinTable_Add("timeline_exists", F_TimelineExists, 1, false);
  BuiltinTable_Add("timeline_get_name", F_TimelineGetName, 1, false);
  BuiltinTable_Add("timeline_add", F_TimelineAdd, 0, true);
  BuiltinTable_Add("timeline_delete", F_TimelineDelete, 1, true);
  BuiltinTable_Add("timeline_moment_clear", F_TimelineMomentClear, 2, true);
  BuiltinTable_Add("timeline_clear", F_TimelineClear, 1, true);
  BuiltinTable_Add("timeline_moment_add", F_TimelineMomentAdd, 3, true);
  BuiltinTable_Add("timeline_moment_add_script", F_TimelineMomentAddScript, 3, true);
  BuiltinTable_Add("timeline_size", F_TimelineSize, 1, true);
  BuiltinTable_Add("timeline_max_moment", F_TimelineMaxMoment, 1, true);
}
