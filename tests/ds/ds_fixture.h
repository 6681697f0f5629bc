// Shared set-up of the data-structure tests: registered builtins, captured consoles and
// run-time errors, empty tables and the default precision for every test.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/run_error_capture.h"
#include "value/script_value.h"

// A value owned by the test (released on destruction).
class Val {
 public:
  Val() { ScriptValue_InitUndefined(&v_); }
  Val(double d) { ScriptValue_InitReal(&v_, d); }  // NOLINT: reals read naturally in tables
  Val(int d) { ScriptValue_InitReal(&v_, d); }     // NOLINT
  Val(const char* text) {                          // NOLINT
    ScriptValue_InitUndefined(&v_);
    ScriptValue_SetString(&v_, text);
  }
  static Val Int32(int32_t i) {
    Val v;
    ScriptValue_InitInt32(&v.v_, i);
    return v;
  }
  static Val Int64(int64_t i) {
    Val v;
    ScriptValue_InitInt64(&v.v_, i);
    return v;
  }
  static Val Bool(bool b) {
    Val v;
    ScriptValue_InitBool(&v.v_, b);
    return v;
  }
  Val(const Val& o) { ScriptValue_CopyFresh(&v_, &o.v_); }
  Val& operator=(const Val& o) {
    ScriptValue_Assign(&v_, &o.v_);
    return *this;
  }
  ~Val() { ScriptValue_Release(&v_); }
  ScriptValue* get() { return &v_; }
  const ScriptValue* get() const { return &v_; }
  uint32_t kind() const { return v_.kind; }
  double real() const { return v_.real; }
  std::string text() const;
  bool IsUndefined() const { return v_.Kind() == KIND_UNDEFINED; }

 private:
  ScriptValue v_;
};

// A stored record read as a comparable description: "1", "\"a\"", "undefined", "int32:5".
std::string Describe(const ScriptValue* v);

class DSTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs a registered builtin by name with the arguments; the result as returned.
  Val Call(const char* name, std::initializer_list<Val> args);
  // Errors reported since the test began (messages only).
  const std::vector<std::string>& Errors() const { return errors_->Messages(); }
  // Lines written on the script and main consoles since the test began.
  static std::vector<std::string>& ScriptLines();
  static std::vector<std::string>& MainLines();

 private:
  RunErrorCapture* errors_ = nullptr;
};
