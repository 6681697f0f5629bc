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
