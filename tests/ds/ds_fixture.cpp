/*
 * Turns stored records into comparable text, models a priority queue on plain arrays, and gives
 * each test the same starting state. The captured console lines live in static vectors because the
 * console hook captures nothing and so cannot reach a test object. They therefore outlast a test
 * and are cleared in SetUp, while the error capture is made anew each time.
 */
#include "ds_fixture.h"

#include <string>
#include <vector>
#include <cstdio>

#include "code/builtin_table.h"
#include "ds/builtins_ds_group.h"
#include "ds/ds_calls.h"
#include "ds/ds_grid.h"
#include "ds/ds_tables.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "ds/ds_priority.h"
#include "ds/ds_record.h"

// The marks are read from the raw kind field and the type from Kind(), so a marked record shows
// both. A real 1 gives "1" while an int32 gives "int32:1".
std::string Describe(const ScriptValue* v) {
  std::string mark = (v->kind & KIND_MARK_MAP) ? "map:" : (v->kind & KIND_MARK_LIST) ? "list:" : "";
  switch (v->Kind()) {
    case KIND_REAL: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.12g", v->real);
      return mark + buf;
    }
    case KIND_STRING: return mark + "\"" + (ScriptValue_GetText(v) ? ScriptValue_GetText(v) : "") + "\"";
    case KIND_UNDEFINED: return mark + "undefined";
    case KIND_INT32: return mark + "int32:" + std::to_string(v->i32);
    case KIND_INT64: return mark + "int64:" + std::to_string(v->i64);
    case KIND_BOOL: return mark + "bool:" + std::to_string(static_cast<int>(v->real));
    default: return mark + "kind:" + std::to_string(v->Kind());
  }
}

// Takes ownership of the text, which must not be null, and copies it before freeing.
std::string TakeText(char* text) {
  std::string s = text;
  MemoryManager_Free(text);
  return s;
}

int PriorityArrayModel::FirstEqual(const TestValue& v) const {
  for (int i = 0; i < static_cast<int>(values.size()); ++i)
    if (DSValue_Compare(values[i].get(), v.get()) == 0) return i;
  return -1;
}

// The strict comparison keeps the earliest of equals: priorities 2, 1, 1 with sign -1 give
// position 1. Empty arrays also give 0, so the caller must check the size first.
int PriorityArrayModel::Best(int sign) const {
  int best = 0;
  for (int i = 1; i < static_cast<int>(priorities.size()); ++i) {
    int c = DSValue_Compare(priorities[i].get(), priorities[best].get());
    if (sign < 0 ? c < 0 : c > 0) best = i;
  }
  return best;
}

// Removing position 0 from a, b, c leaves c, b. The position must be valid.
void PriorityArrayModel::RemoveAt(int i) {
  values[i] = values.back();
  priorities[i] = priorities.back();
  values.pop_back();
  priorities.pop_back();
}

void PriorityArrayModel::Add(const TestValue& v, const TestValue& p) {
  values.push_back(v);
  priorities.push_back(p);
}

void PriorityArrayModel::ChangePriority(const TestValue& v, const TestValue& p) {
  int i = FirstEqual(v);
  if (i >= 0) priorities[i] = p;
}

void PriorityArrayModel::DeleteValue(const TestValue& v) {
  int i = FirstEqual(v);
  if (i >= 0) RemoveAt(i);
}

std::string PriorityArrayModel::Text() const {
  CDS_Priority q;
  for (std::size_t i = 0; i < values.size(); ++i) q.Add(values[i].get(), priorities[i].get());
  return TakeText(q.WriteText());
}

std::vector<std::string>& DSTest::ScriptLines() {
  static std::vector<std::string> lines;
  return lines;
}

std::vector<std::string>& DSTest::MainLines() {
  static std::vector<std::string> lines;
  return lines;
}

void DSTest::SetUp() {
  // The table outlives a single test, so the group is entered only when it is missing.
  if (BuiltinTable_Find("ds_exists") < 0) InitDSFunctions();
  errors_ = new RunErrorCapture();
  ScriptLines().clear();
  MainLines().clear();
  Console_SetHeadless(true);
  Console_SetCaptureHook([](bool mainConsole, const char* line) {
    (mainConsole ? MainLines() : ScriptLines()).push_back(line);
  });
  DS_FreeAll();
  // Tests change the precision and the grid checks, so both are set again here.
  DS_SetPrecision(1e-08);
  g_DSGridChecks = true;
}

void DSTest::TearDown() {
  DS_FreeAll();
  Console_SetCaptureHook(nullptr);
  Console_SetHeadless(false);
  delete errors_;
}
