// Calls registered builtins by name through Builtin_Call, with values that free themselves. Every test
// that runs a builtin by name comes through here, so an unknown name fails the test the same way
// everywhere instead of ending the run with a fatal error.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "value/ref_array.h"
#include "value/script_value.h"

class CInstance;

// A value owned by the test: released on destruction.
struct TestValue {
  ScriptValue v;
  TestValue() { ScriptValue_InitUndefined(&v); }
  TestValue(double d) { ScriptValue_InitReal(&v, d); }
  TestValue(int d) { ScriptValue_InitReal(&v, d); }
  TestValue(const char* text) {
    ScriptValue_InitUndefined(&v);
    ScriptValue_SetString(&v, text);
  }
  TestValue(const std::string& text) : TestValue(text.c_str()) {}
  TestValue(const TestValue& other) {
    ScriptValue_InitUndefined(&v);
    ScriptValue_Assign(&v, &other.v);
  }
  TestValue& operator=(const TestValue& other) {
    ScriptValue_Assign(&v, &other.v);
    return *this;
  }
  ~TestValue() { ScriptValue_Release(&v); }
  static TestValue Int64(int64_t i) {
    TestValue t;
    ScriptValue_InitInt64(&t.v, i);
    return t;
  }
  static TestValue Int32(int32_t i) {
    TestValue t;
    ScriptValue_InitInt32(&t.v, i);
    return t;
  }
  static TestValue Bool(bool b) {
    TestValue t;
    ScriptValue_InitBool(&t.v, b);
    return t;
  }
  static TestValue OfKind(uint32_t kind) {
    TestValue t;
    t.v.kind = kind;
    return t;
  }
  // For the runner's functions that take the value itself (also on a temporary).
  ScriptValue* get() { return &v; }
  const ScriptValue* get() const { return &v; }
  uint32_t Kind() const { return v.Kind(); }
  bool IsUndefined() const { return Kind() == KIND_UNDEFINED; }
  // The number held by a numeric value; NaN for any other kind, so that an undefined or text
  // result never passes for a zero.
  double Real() const {
    switch (Kind()) {
      case KIND_REAL:
      case KIND_BOOL: return v.real;
      case KIND_INT32: return v.i32;
      case KIND_INT64: return static_cast<double>(v.i64);
      default: return std::numeric_limits<double>::quiet_NaN();
    }
  }
  std::string Text() const {
    const char* t = ScriptValue_GetText(&v);
    return t ? t : "";
  }
};

// Registers the group's builtins once (by calling `init` when `probe` is missing) and calls
// them by name.
inline void EnsureRegistered(const char* probe, void (*init)()) {
  if (BuiltinTable_Find(probe) < 0) init();
}

// Runs builtin `name` as `self` with `other` on the caller's own values, so that stores through an
// argument are seen afterwards.
inline TestValue CallBuiltinOn(CInstance* self, CInstance* other, const char* name, std::vector<ScriptValue*> args) {
  TestValue result;
  const int index = BuiltinTable_Find(name);
  if (index < 0) {
    ADD_FAILURE() << name << " is not a registered builtin";
    return result;
  }
  Builtin_Call(self, other, &result.v, static_cast<int>(args.size()), index, args.data());
  return result;
}

inline TestValue CallBuiltinOn(const char* name, std::vector<ScriptValue*> args) {
  return CallBuiltinOn(nullptr, nullptr, name, std::move(args));
}

// Runs builtin `name` on copies of the arguments, as `self` with `other`.
inline TestValue CallBuiltin(CInstance* self, CInstance* other, const char* name, std::vector<TestValue> args) {
  std::vector<ScriptValue*> pointers;
  for (TestValue& a : args) pointers.push_back(&a.v);
  return CallBuiltinOn(self, other, name, pointers);
}

inline TestValue CallBuiltin(const char* name, std::vector<TestValue> args) {
  return CallBuiltin(nullptr, nullptr, name, std::move(args));
}

inline TestValue CallBuiltin(const char* name, std::initializer_list<TestValue> args) {
  return CallBuiltin(nullptr, nullptr, name, std::vector<TestValue>(args));
}

// A one-row array of reals, and the reals of a value's first row (none when it is no array).
inline TestValue RealArray(const std::vector<double>& values) {
  TestValue t;
  for (int i = static_cast<int>(values.size()) - 1; i >= 0; --i)
    ScriptValue_SetReal(ScriptValue_ElementForWrite(&t.v, i), values[static_cast<size_t>(i)]);
  return t;
}
inline std::vector<double> FirstRowReals(const TestValue& t) {
  std::vector<double> out;
  if (t.Kind() != KIND_ARRAY || !t.v.arr || t.v.arr->rowCount < 1) return out;
  for (int i = 0; i < t.v.arr->rows[0].length; ++i) out.push_back(t.v.arr->rows[0].items[i].real);
  return out;
}
