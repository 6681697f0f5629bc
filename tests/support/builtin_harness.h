// Calls registered builtins by name through Builtin_Call, with values that free themselves.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "value/script_value.h"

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
  uint32_t Kind() const { return v.Kind(); }
  double Real() const { return v.real; }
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

inline TestValue CallBuiltin(const char* name, std::initializer_list<TestValue> args) {
  std::vector<TestValue> copies(args);
  std::vector<ScriptValue*> pointers;
  for (TestValue& a : copies) pointers.push_back(&a.v);
  TestValue result;
  int index = BuiltinTable_Find(name);
  Builtin_Call(nullptr, nullptr, &result.v, static_cast<int>(pointers.size()), index, pointers.data());
  return result;
}

// Calls with the caller's own values, so that stores through an argument are seen.
inline TestValue CallBuiltinOn(const char* name, std::vector<ScriptValue*> args) {
  TestValue result;
  Builtin_Call(nullptr, nullptr, &result.v, static_cast<int>(args.size()), BuiltinTable_Find(name), args.data());
  return result;
}
