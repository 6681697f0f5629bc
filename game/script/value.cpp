#include "game/script/value.h"

#include <cmath>

#include "value/ref_array.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "value/value_ops.h"

namespace game {
namespace {

ScriptValue* Mutable(const Value& v) { return const_cast<ScriptValue*>(v.Raw()); }

}  // namespace

Value::Value(const char* text) {
  v_.flags = 0;
  v_.kind = KIND_STRING;
  v_.str = nullptr;
  ScriptValue_InitString(&v_, text ? text : "");
}

Value Value::Int64(int64_t i) {
  Value v;
  ScriptValue_InitInt64(&v.v_, i);
  return v;
}

bool Value::IsNumber() const {
  uint32_t k = v_.Kind();
  return k == KIND_REAL || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL;
}

double Value::OtherReal() const { return IsNumber() || IsString() ? ScriptValue_ToReal(Mutable(*this)) : 0.0; }
int64_t Value::OtherInt() const { return IsNumber() || IsString() ? ScriptValue_ToInt64(Mutable(*this)) : 0; }
std::string Value::Text() const {
  return IsString() ? std::string(ScriptValue_GetText(&v_) ? ScriptValue_GetText(&v_) : "")
                    : ScriptValue_ToStdString(Mutable(*this));
}

Value Value::operator[](const Value& i) const {
  Value out;
  ScriptValue_ReadElement(out.Raw(), Mutable(*this), static_cast<int32_t>(i.Int()));
  return out;
}

void Value::Set(const Value& i, const Value& element) {
  ScriptValue_WriteElement(&v_, Mutable(element), static_cast<int32_t>(i.Int()));
}

Value Value::At(const Value& row, const Value& column) const {
  Value out;
  ScriptValue_ReadElement(out.Raw(), Mutable(*this),
                          ArrayIndex_Pack(static_cast<int32_t>(row.Int()), static_cast<int32_t>(column.Int())));
  return out;
}

void Value::Set(const Value& row, const Value& column, const Value& element) {
  ScriptValue_WriteElement(&v_, Mutable(element),
                           ArrayIndex_Pack(static_cast<int32_t>(row.Int()), static_cast<int32_t>(column.Int())));
}

int32_t Value::Length() const {
  if (!IsArray() || !v_.arr || v_.arr->rowCount < 1 || !v_.arr->rows) return 0;
  return v_.arr->rows[0].length;
}

Value operator-(const Value& a) { return Value(0.0) - a; }

Value Mod(const Value& a, const Value& b) { return Value(std::fmod(a.Real(), b.Real())); }


}  // namespace game
