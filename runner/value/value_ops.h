// Arithmetic operators of compiled code on values whose kind is known only at run time.
// Members that produce a value write it into a fresh result record and return it.
#pragma once
#include <cstdint>
#include "value/script_value.h"

ScriptValue* ScriptValue_Add(ScriptValue* result, ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_AddAssign(ScriptValue* left, ScriptValue* right);
ScriptValue* ScriptValue_AddInt(ScriptValue* result, ScriptValue* left, int32_t right);
ScriptValue* ScriptValue_AddFloat(ScriptValue* result, ScriptValue* left, float right);
ScriptValue* ScriptValue_AddReal(ScriptValue* result, ScriptValue* left, double right);
ScriptValue* ScriptValue_IntAdd(ScriptValue* result, int32_t left, ScriptValue* right);
ScriptValue* ScriptValue_FloatAdd(ScriptValue* result, float left, ScriptValue* right);
ScriptValue* ScriptValue_RealAdd(ScriptValue* result, double left, ScriptValue* right);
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
ScriptValue* ScriptValue_PostIncrement(ScriptValue* result, ScriptValue* value);
ScriptValue* ScriptValue_PostDecrement(ScriptValue* result, ScriptValue* value);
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
  TextBuilder& AppendText(const char* s);
  TextBuilder& AppendValue(ScriptValue* v);
  const char* c_str() const { return text ? text : ""; }
};
