// Calls registered builtins by name with plain arguments, for the builtin tests.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "code/builtin_table.h"
#include "value/script_value.h"

namespace testdata {

using Arg = std::variant<double, std::string>;

// Owns the result of one call.
struct CallResult {
  ScriptValue value;
  CallResult() { ScriptValue_InitUndefined(&value); }
  ~CallResult() { ScriptValue_Release(&value); }
  CallResult(const CallResult&) = delete;
  CallResult& operator=(const CallResult&) = delete;
  double Real() const { return value.Kind() == KIND_REAL ? value.real : -12345.0; }
  std::string Text() const {
    const char* t = ScriptValue_GetText(&value);
    return t ? t : "<not a string>";
  }
  bool Undefined() const { return value.Kind() == KIND_UNDEFINED; }
};

// Runs builtin `name` (registered by the fixture) with the arguments.
inline void CallBuiltin(CallResult* result, const char* name, const std::vector<Arg>& args) {
  int index = BuiltinTable_Find(name);
  ASSERT_GE(index, 0) << name << " is not registered";
  std::vector<ScriptValue> values(args.size());
  for (size_t i = 0; i < args.size(); ++i) {
    if (const double* d = std::get_if<double>(&args[i]))
      ScriptValue_InitReal(&values[i], *d);
    else
      ScriptValue_InitString(&values[i], std::get<std::string>(args[i]).c_str());
  }
  BuiltinTable_Entry(index)->body(&result->value, nullptr, nullptr, static_cast<int>(values.size()), values.data());
  for (ScriptValue& v : values) ScriptValue_Release(&v);
}

// A real result of a builtin.
inline double Real(const char* name, const std::vector<Arg>& args) {
  CallResult r;
  CallBuiltin(&r, name, args);
  return r.Real();
}

inline std::string Text(const char* name, const std::vector<Arg>& args) {
  CallResult r;
  CallBuiltin(&r, name, args);
  return r.Text();
}

inline void Call(const char* name, const std::vector<Arg>& args) {
  CallResult r;
  CallBuiltin(&r, name, args);
}

}  // namespace testdata
