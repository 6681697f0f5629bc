// Arithmetic operators of compiled code on values whose kind is known only at run time.
// Members that produce a value write it into a fresh result record and return it.
#pragma once
#include <cstdint>
#include "value/script_value.h"

// value + value: a copy of left with right added as ScriptValue_AddAssign does.
ScriptValue* ScriptValue_Add(ScriptValue* result, ScriptValue* left, ScriptValue* right);
// In place: numbers add right converted to their kind, strings join string texts; else an error.
ScriptValue* ScriptValue_AddAssign(ScriptValue* left, ScriptValue* right);
// value + constant: numbers add it in their own kind (integers truncate it); strings report
// "unable to add a number to string"; any other kind is copied unchanged.
ScriptValue* ScriptValue_AddInt(ScriptValue* result, ScriptValue* left, int32_t right);
ScriptValue* ScriptValue_AddFloat(ScriptValue* result, ScriptValue* left, float right);
ScriptValue* ScriptValue_AddReal(ScriptValue* result, ScriptValue* left, double right);
// constant op value: the value converted to a real, a real result.
ScriptValue* ScriptValue_IntAdd(ScriptValue* result, int32_t left, ScriptValue* right);
ScriptValue* ScriptValue_FloatAdd(ScriptValue* result, float left, ScriptValue* right);
ScriptValue* ScriptValue_RealAdd(ScriptValue* result, double left, ScriptValue* right);
// value op value and value op constant: real, bool, int32 and int64 left operands compute in
// their own kind (integers wrap; an integer divisor of 0 reports "divide by zero" and gives 0);
// any other left kind is a type error and the result a copy of left.
ScriptValue* ScriptValue_Sub(ScriptValue* result, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_SubInt(ScriptValue* result, ScriptValue* left, int32_t right);
ScriptValue* ScriptValue_SubFloat(ScriptValue* result, ScriptValue* left, float right);
ScriptValue* ScriptValue_SubReal(ScriptValue* result, ScriptValue* left, double right);
ScriptValue* ScriptValue_IntSub(ScriptValue* result, int32_t left, ScriptValue* right);
ScriptValue* ScriptValue_FloatSub(ScriptValue* result, float left, ScriptValue* right);
ScriptValue* ScriptValue_RealSub(ScriptValue* result, double left, ScriptValue* right);
ScriptValue* ScriptValue_Mul(ScriptValue* result, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_MulInt(ScriptValue* result, ScriptValue* left, int32_t right);
ScriptValue* ScriptValue_MulReal(ScriptValue* result, ScriptValue* left, double right);
ScriptValue* ScriptValue_IntMul(ScriptValue* result, int32_t left, ScriptValue* right);
ScriptValue* ScriptValue_RealMul(ScriptValue* result, double left, ScriptValue* right);
ScriptValue* ScriptValue_Div(ScriptValue* result, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_DivReal(ScriptValue* result, ScriptValue* left, double right);
ScriptValue* ScriptValue_RealDiv(ScriptValue* result, double left, ScriptValue* right);
// result = the old value; the value itself steps by one (numbers only, else a type error).
ScriptValue* ScriptValue_PostIncrement(ScriptValue* result, ScriptValue* value);
ScriptValue* ScriptValue_PostDecrement(ScriptValue* result, ScriptValue* value);
// Raises "invalid type for <op> lhs=... (type=...), rhs=... (type=...)".
void ScriptValue_ReportTypeError(const char* op, ScriptValue* left, ScriptValue* right);

// A growable text owned by its user.
struct TextBuilder {
  char* text = nullptr;
  int32_t capacity = 0;
  int32_t length = 0;

  TextBuilder() = default;
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;
  ~TextBuilder();
  // Appends a text (nothing for null), growing the block by half.
  TextBuilder& AppendText(const char* s);
  // Appends the printed form of a value.
  TextBuilder& AppendValue(ScriptValue* v);
  const char* c_str() const { return text ? text : ""; }
};
