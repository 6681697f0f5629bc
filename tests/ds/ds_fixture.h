// Shared set-up of the data-structure tests: registered builtins, captured consoles and
// run-time errors, empty tables and the default precision for every test.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "support/builtin_harness.h"
#include "support/run_error_capture.h"
#include "value/script_value.h"

// A value owned by the test (released on destruction), with the accessors the data-structure
// tests read.
class Val : public TestValue {
 public:
  using TestValue::TestValue;
  Val(const TestValue& t) : TestValue(t) {}  // NOLINT: results of the harness convert naturally
  static Val Int32(int32_t i) { return TestValue::Int32(i); }
  static Val Int64(int64_t i) { return TestValue::Int64(i); }
  static Val Bool(bool b) { return TestValue::Bool(b); }
  ScriptValue* get() { return &v; }
  const ScriptValue* get() const { return &v; }
  uint32_t kind() const { return v.kind; }
  double real() const { return v.real; }
  std::string text() const { return Text(); }
  bool IsUndefined() const { return Kind() == KIND_UNDEFINED; }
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
