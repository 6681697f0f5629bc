// Shared set-up of the data-structure tests: registered builtins, captured consoles and
// run-time errors, empty tables and the default precision for every test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/builtin_harness.h"
#include "support/run_error_capture.h"
#include "value/script_value.h"

// A stored record read as a comparable description: "1", "\"a\"", "undefined", "int32:5".
std::string Describe(const ScriptValue* v);

// Text a data structure wrote, as a string; the runner's allocation is freed.
std::string TakeText(char* text);

// A priority queue as two parallel arrays, searched from the front: removal moves the last entry
// into the freed place, and the best priority is the first one a scan meets. A queue must agree
// with it on every result, on the order of its arrays and on its text.
struct PriorityArrayModel {
  std::vector<TestValue> values, priorities;
  // Position of the first value comparing equal, or -1.
  int FirstEqual(const TestValue& v) const;
  // Position of the lowest priority (sign < 0) or the highest.
  int Best(int sign) const;
  void RemoveAt(int i);
  // The queue's operations, done on the arrays.
  void Add(const TestValue& v, const TestValue& p);
  void ChangePriority(const TestValue& v, const TestValue& p);
  void DeleteValue(const TestValue& v);
  // The text a queue given the entries in array order writes.
  std::string Text() const;
};

class DSTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Errors reported since the test began (messages only).
  const std::vector<std::string>& Errors() const { return errors_->Messages(); }
  // Lines written on the script and main consoles since the test began.
  static std::vector<std::string>& ScriptLines();
  static std::vector<std::string>& MainLines();

 private:
  RunErrorCapture* errors_ = nullptr;
};
