// The object runtime's forms of the operator instructions (the non-zero operator modes): both
// operands are taken as values and converted by the runtime's own conversions; an unset operand
// throws a ReferenceError and a failed conversion a TypeError, which unwind as any script throw.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "object/js_function.h"
#include "object/js_object.h"
#include "object/script_convert.h"
#include "value/script_value.h"
#include "vm/bytecode.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

namespace {

// The NaN the runtime's arithmetic gives (all bits but the sign set).
double RuntimeNaN() {
  // Written as bits because a NaN made by arithmetic may carry another payload; memcpy moves them
  // without breaking the aliasing rules.
  const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// What one binary form says when an operand is unset or will not convert.
struct Texts {
  const char* unsetLeft;
  const char* unsetRight;
  const char* numberLeft;
  const char* numberRight;
};

// Used for add in mode 1, whose number texts AddPrimitives reads directly; the other add mode
// takes kAdd2.
const Texts kAdd1 = {"could not find variable before '+' operator", "could not find variable after '+' operator",
                     "Could not convert left-hand-side of add operator to a number",
                     "Could not convert right-hand-side of add operator to a number"};
const Texts kAdd2 = {"could not find variable before '+'", "could not find variable after '+'",
                     "Could not convert left-hand-side of add operator to a number # 2",
                     "Could not convert right-hand-side of add operator to a number # 2"};
const Texts kSub = {"could not find variable before '-'", "could not find variable after '-'",
                    "Could not convert left-hand-side of subtraction operator to a number",
                    "Could not convert right-hand-side of subtraction operator to a number"};
const Texts kMul = {"could not find lhs variable on multiply", "could not find lhs variable on multiply",
                    "Could not convert left-hand-side of '*' operator to a number",
                    "Could not convert right-hand-side of '*' operator to a number"};
const Texts kDiv = {"could not find lhs variable on div", "could not find lhs variable on div",
                    "Could not convert left-hand-side of '/' operator to a number",
                    "Could not convert right-hand-side of '/' operator to a number"};
const Texts kMod = {"could not find lhs variable on mod", "could not find lhs variable on mod",
                    "Could not convert left-hand-side of '%' operator to a number",
                    "Could not convert right-hand-side of '%' operator to a number"};
const Texts kAnd = {"could not find variable before '&'", "could not find variable after '&'",
                    "DoAnd - could not convert lhs expr to a number", "DoAnd - could not convert rhs expr to a number"};
const Texts kOr = {"could not find variable before '|'", "could not find variable after '|'",
                   "DoOr - could not convert lhs expr to a number", "DoOr - could not convert rhs expr to a number"};
const Texts kXor = {"could not find variable before '^'", "could not find variable after '^'",
                    "DoXor - could not convert lhs expr to a number", "DoXor - could not convert rhs expr to a number"};
const Texts kShl = {"could not find variable before '<<'", "could not find variable after '<<'",
                    "DoShl - could not convert lhs expr to a number", "DoShl - could not convert rhs expr to a number"};
const Texts kShr = {"could not find variable before '>>'", "could not find variable after '>>'",
                    "DoShr - could not convert lhs expr to a number", "DoShr - could not convert rhs expr to a number"};

// A conversion's outcome: false once something was thrown (a failed conversion throws `failure`).
bool Converted(int r, const char* failure) {
  // Only JS_CONVERT_FAILED throws here. Any other outcome but OK is passed on as false with no
  // second throw.
  if (r == JS_CONVERT_FAILED) JS_ThrowTypeError(failure);
  return r == JS_CONVERT_OK;
}

// Converts through a temporary that starts as a real, so it can be released whatever the
// conversion did. The out number is written on failure too, so callers must go by the returned
// flag.
bool ToNumber(ScriptValue* v, double* out, const char* failure) {
  ScriptValue n;
  ScriptValue_InitReal(&n, 0.0);
  const bool ok = Converted(JS_ToNumber(&n, v), failure);
  *out = n.Kind() == KIND_REAL ? n.real : 0.0;
  ScriptValue_Release(&n);
  return ok;
}

// Gives the 32-bit integer as a double, since the unsigned form can reach 4294967295, which an
// int32_t cannot hold: -1 gives -1.0 signed and 4294967295.0 unsigned.
bool ToInt32(ScriptValue* v, bool unsignedForm, double* out, const char* failure) {
  ScriptValue n;
  ScriptValue_InitReal(&n, 0.0);
  const bool ok = Converted(unsignedForm ? JS_ToUint32(&n, v) : JS_ToInt32(&n, v), failure);
  *out = n.Kind() == KIND_REAL ? n.real : 0.0;
  ScriptValue_Release(&n);
  return ok;
}

// The operands of a binary form, taken off the stack: right on top, left below. The values own
// what the items held.
struct Pair {
  ScriptValue left, right;
  uint8_t* top;  // the stack top once both are popped
};

// Pops in stack order: type 1 names the item at sp, the right operand, and the pointer that comes
// back is where the left one starts. The caller must release both values on every path.
Pair TakePair(uint32_t w, uint8_t* sp) {
  Pair p;
  ScriptValue_InitUndefined(&p.right);
  ScriptValue_InitUndefined(&p.left);
  uint8_t* at = VM_StackItemToValue(VM_Type1(w), sp, &p.right);
  p.top = VM_StackItemToValue(VM_Type2(w), at, &p.left);
  return p;
}

// Left is tested first, so with both unset the left text is thrown. An operand that is set but
// undefined passes and goes on to the conversions.
bool CheckSet(const Pair& p, const Texts& t) {
  if (p.left.Kind() == KIND_UNSET) return JS_ThrowReferenceError(t.unsetLeft), false;
  if (p.right.Kind() == KIND_UNSET) return JS_ThrowReferenceError(t.unsetRight), false;
  return true;
}

// Addition with concatenation (mode 1): primitives first; a string on either side joins texts.
bool AddPrimitives(Pair& p, ScriptValue* result) {
  // The temporaries start undefined so that the releases at the end hold on every path: when the
  // left conversion fails, `&&` skips the right one and b is never filled.
  ScriptValue a, b;
  ScriptValue_InitUndefined(&a);
  ScriptValue_InitUndefined(&b);
  bool ok = Converted(F_JS_ToPrimitive(&a, &p.left, KIND_UNDEFINED),
                      "Could not convert left-hand-side of add operator to a primitive") &&
            Converted(F_JS_ToPrimitive(&b, &p.right, KIND_UNDEFINED),
                      "Could not convert right-hand-side of add operator to a primitive");
  // Two primitives with no string among them add as numbers: true + 2 gives 3. With a string, 1 +
  // "2" takes the other branch and gives "12".
  if (ok && a.Kind() != KIND_STRING && b.Kind() != KIND_STRING) {
    double x = 0, y = 0;
    ok = ToNumber(&a, &x, kAdd1.numberLeft) && ToNumber(&b, &y, kAdd1.numberRight);
    ScriptValue_InitReal(result, x + y);
  } else if (ok) {
    ScriptValue sa, sb;
    ScriptValue_InitUndefined(&sa);
    ScriptValue_InitUndefined(&sb);
    ok = Converted(JS_ToString(&sa, &a), "Could not convert left-hand-side of add operator to a string") &&
         Converted(JS_ToString(&sb, &b), "Could not convert right-hand-side of add operator to a string");
    if (ok) {
      const char* x = ScriptValue_GetText(&sa);
      const char* y = ScriptValue_GetText(&sb);
      const size_t n = std::strlen(x ? x : ""), m = std::strlen(y ? y : "");
      auto* s = new RefString(static_cast<int32_t>(n + m));
      if (n) std::memcpy(s->text, x, n);
      if (m) std::memcpy(s->text + n, y, m);
      s->text[n + m] = 0;
      // The new holder passes to the result with no extra reference taken. The caller hands in an
      // undefined result, so nothing is overwritten that needed a release.
      result->i64 = 0;
      result->str = s;
      result->flags = 0;
      result->kind = KIND_STRING;
    }
    ScriptValue_Release(&sa);
    ScriptValue_Release(&sb);
  }
  ScriptValue_Release(&a);
  ScriptValue_Release(&b);
  return ok;
}

double RuntimeMod(double x, double y) {
  // Tested before the shortcuts that return x, so that 0 % 0 and infinity % infinity are NaN and
  // not the left operand.
  if (std::isnan(x) || std::isnan(y) || std::isinf(x) || y == 0.0) return RuntimeNaN();
  if (std::isinf(y) || x == 0.0) return x;
  // fmod takes the sign of the dividend: -7 % 3 is -1, and 5.5 % 2 is 1.5.
  return std::fmod(x, y);
}

}  // namespace

// Pops both operands, checks that they are set, then takes one of three ways: joining add, 32-bit
// integer work or plain double arithmetic. A whole value is pushed in the end, even after a throw.
uint8_t* VM_ObjectBinary(int op, uint32_t w, uint8_t* sp, VMExecContext*) {
  Pair p = TakePair(w, sp);
  const int mode = VM_Mode(w);
  const Texts* t = nullptr;
  switch (op) {
    case VMOP_ADD: t = mode == 1 ? &kAdd1 : &kAdd2; break;
    case VMOP_SUB: t = &kSub; break;
    case VMOP_MUL: t = &kMul; break;
    case VMOP_DIV: t = &kDiv; break;
    case VMOP_MOD: t = &kMod; break;
    case VMOP_AND: t = &kAnd; break;
    case VMOP_OR: t = &kOr; break;
    case VMOP_XOR: t = &kXor; break;
    case VMOP_SHL: t = &kShl; break;
    default: t = &kShr; break;
  }
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  bool ok = CheckSet(p, *t);
  if (ok && op == VMOP_ADD && mode == 1) {
    ok = AddPrimitives(p, &result);
  } else if (ok && (op == VMOP_AND || op == VMOP_OR || op == VMOP_XOR || op == VMOP_SHL || op == VMOP_SHR)) {
    // Shifts by a count modulo 32; >> with bit 15 is the logical shift of unsigned operands.
    const bool logical = op == VMOP_SHR && (w & 0x8000u);
    double x = 0, y = 0;
    // The left operand is converted first, and the right one is left alone if that fails.
    ok = ToInt32(&p.left, logical, &x, t->numberLeft) && ToInt32(&p.right, logical, &y, t->numberRight);
    // Going by way of int64_t keeps the casts defined: 4294967295.0 does not fit an int32_t, and a
    // negative double cannot be cast straight to uint32_t. So -1 becomes 0xFFFFFFFF.
    const int64_t a = static_cast<int64_t>(x), b = static_cast<int64_t>(y);
    const uint32_t ua = static_cast<uint32_t>(a), count = static_cast<uint32_t>(b) & 31u;
    double r = 0;
    switch (op) {
      case VMOP_AND: r = static_cast<int32_t>(ua & static_cast<uint32_t>(b)); break;
      case VMOP_OR: r = static_cast<int32_t>(ua | static_cast<uint32_t>(b)); break;
      case VMOP_XOR: r = static_cast<int32_t>(ua ^ static_cast<uint32_t>(b)); break;
      // Shifted as unsigned, then read as signed: 1 << 31 gives -2147483648, and 1 << 33 gives 2,
      // as the count becomes 1.
      case VMOP_SHL: r = static_cast<int32_t>(ua << count); break;
      // -8 >> 1 gives -4 with the sign kept; the logical form shifts 0xFFFFFFF8 and gives
      // 2147483644.
      default: r = logical ? static_cast<double>(ua >> count) : static_cast<double>(static_cast<int32_t>(ua) >> count);
    }
    ScriptValue_InitReal(&result, r);
  } else if (ok) {
    double x = 0, y = 0;
    ok = ToNumber(&p.left, &x, t->numberLeft) && ToNumber(&p.right, &y, t->numberRight);
    double r = 0;
    switch (op) {
      case VMOP_ADD: r = x + y; break;
      case VMOP_SUB: r = x - y; break;
      case VMOP_MUL: r = x * y; break;
      case VMOP_DIV: r = x / y; break;
      default: r = RuntimeMod(x, y); break;
    }
    ScriptValue_InitReal(&result, r);
  }
  ScriptValue_Release(&p.right);
  ScriptValue_Release(&p.left);
  // After a throw the loop resets the stack to the handler's level; the value stays undefined.
  if (!ok) ScriptValue_Release(&result);
  return VMStack_PushValue(p.top, result);
}

// Pops one value and pushes one item: a 4-byte truth value for logical not and the truth form of
// conv, a whole value for the rest. The truth branches release the operand and return by
// themselves, because the common end pushes a value.
uint8_t* VM_ObjectUnary(int op, uint32_t w, uint8_t* sp, VMExecContext*) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  uint8_t* top = VM_StackItemToValue(VM_Type1(w), sp, &v);
  const int mode = VM_Mode(w);
  ScriptValue result;
  ScriptValue_InitUndefined(&result);
  bool ok = true;
  if (op == VMOP_NEG) {
    if (v.Kind() == KIND_UNSET) {
      JS_ThrowReferenceError(mode == 1 ? "could not find lhs variable in unary-" : "could not find lhs variable in unary - #2");
      ok = false;
    } else {
      double d = 0;
      ok = ToNumber(&v, &d, "Unary - could not convert expr to a number");
      // Mode 2 gives the converted number with its sign unchanged. Otherwise NaN is replaced by
      // the runtime's own NaN, as negating it could flip its sign bit; 0 becomes -0.
      ScriptValue_InitReal(&result, mode == 2 ? d : std::isnan(d) ? RuntimeNaN() : -d);
    }
  } else if (op == VMOP_NOT && mode == 1) {
    if (v.Kind() == KIND_UNSET) {
      JS_ThrowReferenceError("could not find lhs variable in logical not");
      ok = false;
    } else {
      const int32_t b = JS_ToBoolean(&v) ? 0 : 1;
      ScriptValue_Release(&v);
      top -= 4;
      VMStack_Write<int32_t>(top, b);
      return top;
    }
  } else if (op == VMOP_NOT) {
    if (v.Kind() == KIND_UNSET) {
      JS_ThrowReferenceError("could not find lhs variable in binary not");
      ok = false;
    } else {
      double d = 0;
      ok = ToInt32(&v, false, &d, "Unary ~ could not convert expr to a number");
      // The number is in int32 range after the conversion, or 0 if none came back, so the cast is
      // defined: ~5 gives -6.
      ScriptValue_InitReal(&result, static_cast<double>(~static_cast<int32_t>(d)));
    }
  } else {
    // conv: bit 8 to a truth value, bit 9 to a number.
    if (v.Kind() == KIND_UNSET) {
      JS_ThrowReferenceError("could not find lhs variable on conv");
      ok = false;
    } else if (mode & 1) {
      const int32_t b = JS_ToBoolean(&v) ? 1 : 0;
      ScriptValue_Release(&v);
      top -= 4;
      VMStack_Write<int32_t>(top, b);
      return top;
    } else {
      double d = 0;
      ok = ToNumber(&v, &d, "DoConv - could not convert expr to a number");
      ScriptValue_InitReal(&result, d);
    }
  }
  ScriptValue_Release(&v);
  if (!ok) ScriptValue_Release(&result);
  return VMStack_PushValue(top, result);
}

// Pops both operands and pushes a 4-byte truth value, whatever the outcome. The mode picks the
// test: up to 10 ordering, 11 `in`, 12 equal, 13 not equal, 14 strictly equal, above that strictly
// unequal.
uint8_t* VM_ObjectCompare(uint32_t w, uint8_t* sp, VMExecContext*) {
  Pair p = TakePair(w, sp);
  const int kind = VM_Mode(w);
  int32_t truth = 0;
  bool ok = true;
  auto unset = [&](const char* before, const char* after) {
    if (p.left.Kind() == KIND_UNSET) return JS_ThrowReferenceError(before), true;
    if (p.right.Kind() == KIND_UNSET) return JS_ThrowReferenceError(after), true;
    return false;
  };
  ScriptValue out;
  ScriptValue_InitUndefined(&out);
  if (kind <= 10) {
    if (unset("could not find lhs variable on assignment", "could not find lhs variable on assignment")) {
      ok = false;
    } else {
      // 7 l < r; 8 r < l; 9 not (r < l); 10 not (l < r). An undefined outcome (NaN) is false.
      const bool swapped = kind == 8 || kind == 9;
      // Greater-than is asked as less-than with the operands exchanged. The last argument is true
      // only while they stand in their written order.
      ok = JS_LessThan(&out, swapped ? &p.right : &p.left, swapped ? &p.left : &p.right, !swapped) == JS_CONVERT_OK;
      // 7 and 8 take the answer as it is, 9 and 10 invert it: 3 <= 5 asks 5 < 3, gets 0 and
      // becomes 1. With NaN no real comes back and truth keeps its 0, where plain inversion would
      // make NaN <= 1 true.
      if (ok && out.Kind() == KIND_REAL) truth = (out.real != 0) == (kind == 7 || kind == 8) ? 1 : 0;
    }
  } else if (kind == 11) {
    if (unset("could not find variable before 'in'", "could not find variable after 'in'")) {
      ok = false;
    } else if (p.right.Kind() != KIND_OBJECT || !p.right.obj) {
      JS_ThrowTypeError("right-hand side of in operator must be an object");
      ok = false;
    } else {
      ScriptValue name;
      ScriptValue_InitUndefined(&name);
      ok = Converted(JS_ToString(&name, &p.left), "could not convert left-hand side of in operator to a string");
      const char* text = ScriptValue_GetText(&name);
      // Presence is judged by kind: a property that holds undefined still counts, while an unset
      // outcome or a lookup that is not OK gives false.
      if (ok && text && JS_GetProperty(p.right.obj, &out, text) == JS_CONVERT_OK) truth = out.Kind() != KIND_UNSET;
      ScriptValue_Release(&name);
    }
  } else if (kind <= 13) {
    if (unset("could not find variable before comparison", "could not find variable after comparison")) {
      ok = false;
    } else {
      ok = JS_Equals(&out, &p.left, &p.right) == JS_CONVERT_OK;
      const bool equal = ok && out.Kind() == KIND_REAL && out.real != 0;
      // 12 keeps the answer, 13 inverts it. After a failed comparison `equal` is false and 13
      // would give 1, which the final write turns into 0.
      truth = equal == (kind == 12);
    }
  } else if (unset("could not find variable before '==='/'!=='", "could not find variable after '==='/'!=='")) {
    ok = false;
  } else {
    // Strict equality converts nothing and reports no failure, so `ok` stays true: 1 === "1" is
    // false.
    truth = JS_StrictEquals(&p.left, &p.right) == (kind == 14);
  }
  ScriptValue_Release(&out);
  ScriptValue_Release(&p.right);
  ScriptValue_Release(&p.left);
  uint8_t* top = p.top - 4;
  VMStack_Write<int32_t>(top, ok ? truth : 0);
  return top;
}
