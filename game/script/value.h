// Value: the game code's value type. It owns one ScriptValue and behaves exactly as the script
// runtime does: its operators, its comparison with the runtime epsilon, its truth rule (a real
// above 0.5) and its copy-on-write arrays.
#pragma once
#include <cstdint>
#include <string>

#include "value/script_value.h"

namespace game {

class Value {
 public:
  Value() { ScriptValue_InitUndefined(&v_); }
  Value(double d) { ScriptValue_InitReal(&v_, d); }
  Value(int i) { ScriptValue_InitReal(&v_, i); }
  Value(long i) { ScriptValue_InitReal(&v_, static_cast<double>(i)); }
  Value(long long i) { ScriptValue_InitReal(&v_, static_cast<double>(i)); }
  Value(unsigned i) { ScriptValue_InitReal(&v_, i); }
  // Booleans are the reals 1 and 0, as everywhere in the game.
  Value(bool b) { ScriptValue_InitReal(&v_, b ? 1.0 : 0.0); }
  Value(const char* text);
  Value(const std::string& text) : Value(text.c_str()) {}
  // A copy of a runtime value (strings and arrays shared by reference).
  explicit Value(const ScriptValue& raw);
  Value(const Value& other);
  Value(Value&& other) noexcept;
  Value& operator=(const Value& other);
  Value& operator=(Value&& other) noexcept;
  ~Value() { ScriptValue_Release(&v_); }

  // A 64-bit integer value (the kind `int64` gives).
  static Value Int64(int64_t i);
  // Takes over a runtime value's payload; `raw` is left undefined.
  static Value Adopt(ScriptValue* raw);

  bool IsReal() const { return v_.Kind() == KIND_REAL; }
  bool IsNumber() const;  // real, 32- or 64-bit integer, or bool
  bool IsString() const { return v_.Kind() == KIND_STRING; }
  bool IsArray() const { return v_.Kind() == KIND_ARRAY; }
  bool IsUndefined() const { return v_.Kind() == KIND_UNDEFINED || v_.Kind() == KIND_UNSET; }

  // The runtime's conversions: a number as a real, cut towards zero, or the printed form.
  double Real() const;
  int64_t Int() const;
  std::string Text() const;

  // The truth rule of the runtime: numbers above 0.5 (integers above 0) are true.
  explicit operator bool() const;

  // Element i of a one-dimensional array; an element beyond the end reports as the runtime does.
  Value operator[](const Value& i) const;
  // Writes element i, growing the array; a shared array is copied first.
  void Set(const Value& i, const Value& element);
  // Element (row, column) of a two-dimensional array, read and written.
  Value At(const Value& row, const Value& column) const;
  void Set(const Value& row, const Value& column, const Value& element);
  // Elements in the array's first row (0 for a value that is no array).
  int32_t Length() const;

  ScriptValue* Raw() { return &v_; }
  const ScriptValue* Raw() const { return &v_; }

 private:
  ScriptValue v_;
};

// Arithmetic through the runtime's operators (type errors are reported as it reports them).
Value operator+(const Value& a, const Value& b);
Value operator-(const Value& a, const Value& b);
Value operator*(const Value& a, const Value& b);
Value operator/(const Value& a, const Value& b);
Value operator-(const Value& a);
// x mod y on reals: the remainder with the sign of x (C fmod).
Value Mod(const Value& a, const Value& b);
Value& operator+=(Value& a, const Value& b);
Value& operator-=(Value& a, const Value& b);

// Comparison with the runtime epsilon: a string never equals a number.
bool operator==(const Value& a, const Value& b);
bool operator<(const Value& a, const Value& b);
bool operator>(const Value& a, const Value& b);
bool operator<=(const Value& a, const Value& b);
bool operator>=(const Value& a, const Value& b);

}  // namespace game
