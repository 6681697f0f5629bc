// Value: the game code's value type. It owns one ScriptValue and behaves exactly as the script
// runtime does: its operators, its comparison with the runtime epsilon, its truth rule (a real
// above 0.5) and its copy-on-write arrays.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "value/ref_array.h"
#include "value/script_value.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "value/value_ops.h"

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
  // A text: a text made before from the same characters at the same address (a text written in
  // the code, nearly always) shares that one's holder, as a copy of it would.
  Value(const char* text);
  Value(const std::string& text) : Value(text.c_str()) {}
  // A copy of a runtime value (strings and arrays shared by reference). Game code copies and
  // drops values at every call and variable read, nearly all of them numbers: a value with no
  // payload to count or release is copied and dropped here, as its bytes.
  [[gnu::always_inline]] explicit Value(const ScriptValue& raw) { CopyFrom(raw); }
  [[gnu::always_inline]] Value(const Value& other) { CopyFrom(other.v_); }
  Value(Value&& other) noexcept { TakeFrom(&other.v_); }
  Value& operator=(const Value& other) {
    if (ScriptValue_NeedsFree(&v_) || ScriptValue_NeedsFree(&other.v_)) ScriptValue_Assign(&v_, &other.v_);
    else ScriptValue_CopyRecord(&v_, &other.v_);
    return *this;
  }
  Value& operator=(Value&& other) noexcept {
    if (this != &other) {
      if (ScriptValue_NeedsFree(&v_)) ScriptValue_Free(&v_);
      TakeFrom(&other.v_);
    }
    return *this;
  }
  ~Value() {
    if (ScriptValue_NeedsFree(&v_)) ScriptValue_Free(&v_);
  }

  // A 64-bit integer value (the kind `int64` gives).
  static Value Int64(int64_t i);
  // Takes over a runtime value's payload; `raw` is left undefined.
  static Value Adopt(ScriptValue* raw) {
    Value v(kEmpty);
    v.TakeFrom(raw);
    return v;
  }

  bool IsReal() const { return v_.Kind() == KIND_REAL; }
  bool IsNumber() const {  // real, 32- or 64-bit integer, or bool
    const uint32_t k = v_.Kind();
    return k == KIND_REAL || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL;
  }
  bool IsString() const { return v_.Kind() == KIND_STRING; }
  bool IsArray() const { return v_.Kind() == KIND_ARRAY; }
  bool IsUndefined() const { return v_.Kind() == KIND_UNDEFINED || v_.Kind() == KIND_UNSET; }

  // The runtime's conversions: a number as a real, cut towards zero, or the printed form.
  double Real() const { return v_.Kind() == KIND_REAL ? v_.real : OtherReal(); }
  int64_t Int() const { return v_.Kind() == KIND_REAL ? Real_TruncInt64(v_.real) : OtherInt(); }
  std::string Text() const;

  // The truth rule of the runtime: numbers above 0.5 (integers above 0) are true.
  explicit operator bool() const {
    switch (v_.Kind()) {
      case KIND_REAL:
      case KIND_BOOL: return v_.real > 0.5;
      case KIND_INT32: return v_.i32 > 0;
      case KIND_INT64: return v_.i64 > 0;
      default: return false;
    }
  }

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
  enum EmptyTag { kEmpty };
  explicit Value(EmptyTag) {}
  [[gnu::always_inline]] void CopyFrom(const ScriptValue& raw) {
    if (ScriptValue_NeedsFree(&raw)) ScriptValue_CopyFresh(&v_, &raw);
    else ScriptValue_CopyRecord(&v_, &raw);
  }
  // Moves the record over; an array the source owned keeps its in-place write right here.
  void TakeFrom(ScriptValue* raw) {
    ScriptValue_CopyRecord(&v_, raw);
    if (v_.Kind() == KIND_ARRAY && v_.arr && v_.arr->owner == raw) v_.arr->owner = &v_;
    ScriptValue_InitUndefined(raw);
  }
  double OtherReal() const;
  int64_t OtherInt() const;

  ScriptValue v_;
};

namespace detail {
// Two reals are worked here, in the caller, as the runtime works them (the result keeps the left
// operand's kind word and flags): arithmetic on two reals is most of what game code computes.
// Every other pair goes through the runtime's operator.
Value ArithmeticGeneral(const Value& a, const Value& b, ScriptValue* (*general)(ScriptValue*, ScriptValue*, ScriptValue*));
template <class Apply>
[[gnu::always_inline]] inline Value Arithmetic(const Value& a, const Value& b, Apply apply,
                                               ScriptValue* (*general)(ScriptValue*, ScriptValue*, ScriptValue*)) {
  const ScriptValue* l = a.Raw();
  const ScriptValue* rr = b.Raw();
  if (l->Kind() == KIND_REAL && rr->Kind() == KIND_REAL) {
    Value r(apply(l->real, rr->real));
    r.Raw()->flags = l->flags;
    r.Raw()->kind = l->kind;
    return r;
  }
  return ArithmeticGeneral(a, b, general);
}

// The runtime's three-way comparison with its epsilon; reals and booleans are compared here.
inline int Compare(const Value& a, const Value& b) {
  const uint32_t ak = a.Raw()->Kind(), bk = b.Raw()->Kind();
  if ((ak == KIND_REAL || ak == KIND_BOOL) && (bk == KIND_REAL || bk == KIND_BOOL)) {
    const double d = a.Raw()->real - b.Raw()->real;
    if (g_MathEpsilon >= std::fabs(d)) return 0;
    return d < 0 ? -1 : 1;  // a NaN difference gives 1
  }
  return ScriptValue_Compare(a.Raw(), b.Raw(), g_MathEpsilon);
}
}  // namespace detail

// Arithmetic through the runtime's operators (type errors are reported as it reports them).
inline Value operator+(const Value& a, const Value& b) {
  return detail::Arithmetic(a, b, [](double l, double r) { return l + r; }, ScriptValue_Add);
}
inline Value operator-(const Value& a, const Value& b) {
  return detail::Arithmetic(a, b, [](double l, double r) { return l - r; }, ScriptValue_Sub);
}
inline Value operator*(const Value& a, const Value& b) {
  return detail::Arithmetic(a, b, [](double l, double r) { return l * r; }, ScriptValue_Mul);
}
// A zero divisor gives an infinity or NaN, as the runtime's real division does.
inline Value operator/(const Value& a, const Value& b) {
  return detail::Arithmetic(a, b, [](double l, double r) { return l / r; }, ScriptValue_Div);
}
Value operator-(const Value& a);
// x mod y on reals: the remainder with the sign of x (C fmod).
Value Mod(const Value& a, const Value& b);
inline Value& operator+=(Value& a, const Value& b) { return a = a + b; }
inline Value& operator-=(Value& a, const Value& b) { return a = a - b; }

// Comparison with the runtime epsilon: a string never equals a number.
inline bool operator==(const Value& a, const Value& b) { return detail::Compare(a, b) == 0; }
inline bool operator<(const Value& a, const Value& b) { return detail::Compare(a, b) < 0; }
inline bool operator>(const Value& a, const Value& b) { return detail::Compare(a, b) > 0; }
// A value against a text written in the code (state names, direction words): a string is
// compared with the text as it stands, with no value made for it; anything else as above. Only a
// text literal takes this form (a literal 0 is a number, never a text).
template <std::size_t N>
inline bool operator==(const Value& a, const char (&text)[N]) {
  if (!a.IsString()) return a == Value(text);
  const char* own = ScriptValue_GetText(a.Raw());
  return own != nullptr && std::strcmp(own, text) == 0;
}
template <std::size_t N>
inline bool operator==(const char (&text)[N], const Value& a) {
  if (!a.IsString()) return Value(text) == a;
  return a == text;
}
inline bool operator<=(const Value& a, const Value& b) { return !(a > b); }
inline bool operator>=(const Value& a, const Value& b) { return !(a < b); }

// The game's truth rule: a real above 0.5. A variable never set, or read from an instance that is
// gone, is undefined and counts as false, where an ordered comparison (v > 0.5) would rank it above
// every number.
inline bool Truth(const Value& v) { return static_cast<bool>(v); }

// A count never set holds nothing: a loop up to an undefined count would never end.
inline Value Count(const Value& v) { return v.IsNumber() ? v : Value(0); }

// Marks the start of a piece of work that must end holding the memory it began with (a fuzzer's
// input); ForgetRecentTextsSince(mark) then lets go of the holders kept for the texts made since
// (values holding them keep them).
uint64_t MarkRecentTexts();
void ForgetRecentTextsSince(uint64_t mark);

}  // namespace game
