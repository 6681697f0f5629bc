// A built-in variable that answers a number of the test's own while the override lives, the
// host's answer coming back after it: a view size or port that the test host fixes, varied by a
// test to reach a limit. One override at a time.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "value/value_convert.h"
#include "variable/builtin_variable_table.h"

class VariableOverride {
 public:
  VariableOverride(const char* name, double value) : slot_(Variable_BuiltIn_Find(name)) {
    EXPECT_GE(slot_, 0) << name;
    EXPECT_FALSE(active_) << "one override at a time";
    active_ = true;
    value_ = value;
    if (slot_ < 0) return;
    was_ = g_BuiltinVariables[slot_].getter;
    g_BuiltinVariables[slot_].getter = Answer;
  }
  ~VariableOverride() {
    if (slot_ >= 0) g_BuiltinVariables[slot_].getter = was_;
    active_ = false;
    othersSet_ = false;
  }
  VariableOverride(const VariableOverride&) = delete;
  VariableOverride& operator=(const VariableOverride&) = delete;
  void Set(double value) { value_ = value; }
  // An array variable (a view's port, say) answers this at every index but 0 from now on.
  void SetOtherIndices(double value) {
    others_ = value;
    othersSet_ = true;
  }

 private:
  static bool Answer(CInstance*, int32_t index, ScriptValue* out) {
    ScriptValue_SetReal(out, othersSet_ && index > 0 ? others_ : value_);
    return true;
  }
  int32_t slot_;
  BuiltinVariableGetter was_ = nullptr;
  static inline double value_ = 0;
  static inline bool active_ = false;
  static inline double others_ = 0;
  static inline bool othersSet_ = false;
};
