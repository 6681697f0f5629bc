// The arithmetic, logical, shift, conversion, comparison and discard instructions (the classic
// typed forms; the object runtime's forms, the non-zero operator modes, are in vm_object_forms.cpp).
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <string>

#include "value/script_value.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "vm/bytecode.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

namespace {

// Effective operand types.
enum Eff { E_D, E_F, E_I, E_L, E_B, E_S, E_NONE };

// One operand lifted off the stack. `eff` says which field holds the payload: d, f, i (ints and
// bools), l or s. `itemType` keeps the instruction's type, because it decides the release: a
// variable holding a string is E_S, but its reference belongs to `value` and `s` is only borrowed.
struct Operand {
  int eff = E_NONE;
  int itemType = 0;  // the instruction's type code
  double d = 0;
  float f = 0;
  int32_t i = 0;
  int64_t l = 0;
  RefString* s = nullptr;
  ScriptValue value{};  // a variable operand, copied off the stack (items are not aligned)
};

// The texts one handler reports; null: the case is accepted.
struct Messages {
  // The fields must keep this order: the tables below are filled by position, and KINDS supplies
  // the eight from arrayRight to otherLeft in one go. Item fields serve string-typed operands,
  // value fields serve variables that hold a string.
  const char* stringItemRight;
  const char* stringItemLeft;
  const char* stringValueRight;
  const char* stringValueLeft;
  const char* arrayRight;
  const char* arrayLeft;
  const char* pointerRight;
  const char* pointerLeft;
  const char* undefinedRight;
  const char* undefinedLeft;
  const char* otherRight;
  const char* otherLeft;
  const char* noPair;
  const char* divideByZero;
};

#define KINDS(N)                                                                                           \
  N " :1: illegal array use", N " :2: illegal array use", N " :1: illegal pointer use",                  \
      N " :2: illegal pointer use", N " :1: undefined value", N " :2: undefined value",                  \
      N " :1: Malformed variable", N " :2: Malformed variable"

// Null string texts go with `stringsAccepted` true in the handler, so they are never read. The
// last entry can be null because only the division cases of Compute use it.
const Messages kAdd = {nullptr, nullptr, nullptr, nullptr, KINDS("DoAdd"), "DoAdd :: Execution Error", nullptr};
const Messages kSub = {"DoSub :: Execution Engine - Cannot operate on string type",
                       "DoSub :: Execution Engine - Cannot operate on string type",
                       "DoSub :: Execution Engine - Cannot operate on string type",
                       "DoSub :: Execution Engine - Cannot operate on string type",
                       KINDS("DoSub"),
                       "DoSub:: Execution Error",
                       nullptr};
const Messages kMul = {nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       "illegal array use",
                       "Variable is malformed",
                       "illegal pointer use",
                       "illegal pointer use",
                       "undefined value",
                       "undefined value",
                       "Variable is malformed",
                       "Variable is malformed",
                       "DoMul :: Execution Error",
                       nullptr};
#define DIVLIKE(N)                                                                                        \
  {N " :: Execution Engine - Cannot operate on string type", N " :: Execution Engine - Cannot operate on string type", \
   N " :1: Execution Engine - Cannot operate on string type",                                             \
   N " :: Execution Engine - Cannot operate on string type", KINDS(N), N " :: Execution Error", N " :: Divide by zero"}
const Messages kDiv = DIVLIKE("DoDiv");
const Messages kRem = DIVLIKE("DoRem");
const Messages kMod = DIVLIKE("DoMod");
const Messages kAnd = {"DoAnd :: Execution Engine - Cannot operate on string type",
                       "DoAnd :: Execution Engine - Cannot operate on string type",
                       "DoAnd :1: Execution Engine - Cannot operate on string type",
                       "DoAnd :2: Execution Engine - Cannot operate on string type",
                       KINDS("DoAnd"),
                       "DoAnd :: Execution Error",
                       nullptr};
const Messages kOr = {"DoOr :: Execution Engine - Cannot operate on string type",
                      "DoOr :2: Execution Engine - Cannot operate on string type",
                      "DoOr :1: Execution Engine - Cannot operate on string type",
                      "DoOr :2: Execution Engine - Cannot operate on string type",
                      KINDS("DoOr"),
                      "DoOr :: Execution Error",
                      nullptr};
#define ONETWO(N)                                                                                         \
  {N " :1: Execution Engine - Cannot operate on string type", N " :2: Execution Engine - Cannot operate on string type", \
   N " :1: Execution Engine - Cannot operate on string type",                                             \
   N " :2: Execution Engine - Cannot operate on string type", KINDS(N), N " :: Execution Error", nullptr}
const Messages kXor = ONETWO("DoXor");
const Messages kShr = ONETWO("DoShr");
const Messages kShl = {"DoShl :: Execution Engine - Cannot operate on string type",
                       "DoShl :2: Execution Engine - Cannot operate on string type",
                       "DoShl :: Execution Engine - Cannot operate on string type",
                       "DoShl :2: Execution Engine - Cannot operate on string type",
                       "DoShl :: illegal array use",
                       "DoShl :2: illegal array use",
                       "DoShl :: illegal pointer use",
                       "DoShl :2: illegal pointer use",
                       "DoShl :: undefined value",
                       "DoShl :2: undefined value",
                       "DoShl :: Malformed variable",
                       "DoShl :2: Malformed variable",
                       "DoShl :: Execution Error",
                       nullptr};

// Reads the operand of `type` at p; false after reporting a kind the handler refuses.
bool ReadOperand(int type, uint8_t* p, bool right, const Messages& m, bool stringsAccepted, VMExecContext* ctx,
                 Operand* out) {
  // The payload is copied without taking a reference, so what the item holds still has one owner
  // and must be released once, through ReleaseOperand or through the stack item.
  out->itemType = type;
  switch (type) {
    case VMTYPE_DOUBLE: out->eff = E_D; out->d = VMStack_Read<double>(p); return true;
    case VMTYPE_FLOAT: out->eff = E_F; out->f = VMStack_Read<float>(p); return true;
    case VMTYPE_INT: out->eff = E_I; out->i = VMStack_Read<int32_t>(p); return true;
    case VMTYPE_LONG: out->eff = E_L; out->l = VMStack_Read<int64_t>(p); return true;
    case VMTYPE_BOOL: out->eff = E_B; out->i = VMStack_Read<int32_t>(p); return true;
    case VMTYPE_STRING:
      out->s = VMStack_Read<RefString*>(p);
      if (!stringsAccepted) {
        VM_Error(ctx, "%s", right ? m.stringItemRight : m.stringItemLeft);
        return false;
      }
      out->eff = E_S;
      return true;
    case VMTYPE_VARIABLE: {
      std::memcpy(&out->value, p, sizeof(ScriptValue));
      const ScriptValue* v = &out->value;
      switch (v->Kind()) {
        // A boolean variable counts as a double here; only a bool-typed stack item gives E_B,
        // which matters to the and, or and xor cases of Compute.
        case KIND_REAL:
        case KIND_BOOL: out->eff = E_D; out->d = v->real; return true;
        case KIND_INT32: out->eff = E_I; out->i = v->i32; return true;
        case KIND_INT64: out->eff = E_L; out->l = v->i64; return true;
        case KIND_STRING:
          out->s = v->str;
          if (!stringsAccepted) {
            VM_Error(ctx, "%s", right ? m.stringValueRight : m.stringValueLeft);
            return false;
          }
          out->eff = E_S;
          return true;
        case KIND_ARRAY: VM_Error(ctx, "%s", right ? m.arrayRight : m.arrayLeft); return false;
        case KIND_PTR: VM_Error(ctx, "%s", right ? m.pointerRight : m.pointerLeft); return false;
        case KIND_UNDEFINED: VM_Error(ctx, "%s", right ? m.undefinedRight : m.undefinedLeft); return false;
        default: VM_Error(ctx, "%s", right ? m.otherRight : m.otherLeft); return false;
      }
    }
    // An unlisted type is not reported here: it stays E_NONE, which no pair in Compute takes, and
    // so ends in the noPair text.
    default: out->eff = E_NONE; return true;
  }
}

// Releases what a consumed operand holds.
void ReleaseOperand(const Operand& o) {
  // The copy is there because the operand is const and the release takes a mutable pointer. A
  // variable's string is let go with its value and not through `s`, which would drop it twice.
  if (o.itemType == VMTYPE_VARIABLE) {
    ScriptValue copy = o.value;
    ScriptValue_Release(&copy);
  } else if (o.itemType == VMTYPE_STRING && o.s) {
    RefString_Release(o.s);
  }
}

enum ResultType { R_NONE, R_D, R_I, R_L, R_S, R_B };

struct Result {
  ResultType type = R_NONE;
  double d = 0;
  int32_t i = 0;
  int64_t l = 0;
  RefString* s = nullptr;
};

// Pushes the result: a whole value when the instruction named a variable operand.
uint8_t* PushResult(uint8_t* sp, const Result& r, bool asValue) {
  // With a variable on either side a full 16-byte value is written. It is built in an aligned
  // local and copied over, as the stack slot may not be aligned for it.
  if (asValue) {
    sp -= 16;
    ScriptValue value;
    ScriptValue* v = &value;
    switch (r.type) {
      case R_D: ScriptValue_InitReal(v, r.d); break;
      case R_I: ScriptValue_InitInt32(v, r.i); break;
      case R_L: ScriptValue_InitInt64(v, r.l); break;
      case R_B: ScriptValue_InitBool(v, r.i != 0); break;
      case R_S:
        // The string made by Compute passes to the stack item without another reference being
        // taken.
        v->i64 = 0;
        v->str = r.s;
        v->flags = 0;
        v->kind = KIND_STRING;
        break;
      default: ScriptValue_InitReal(v, 0.0); break;
    }
    std::memcpy(sp, &value, sizeof value);
    return sp;
  }
  switch (r.type) {
    case R_D: sp -= 8; VMStack_Write<double>(sp, r.d); break;
    case R_L: sp -= 8; VMStack_Write<int64_t>(sp, r.l); break;
    case R_I:
    case R_B: sp -= 4; VMStack_Write<int32_t>(sp, r.i); break;
    case R_S: sp -= static_cast<int>(sizeof(RefString*)); VMStack_Write<RefString*>(sp, r.s); break;
    default: break;
  }
  return sp;
}

double AsDouble(const Operand& o) {
  switch (o.eff) {
    case E_D: return o.d;
    case E_F: return o.f;
    case E_I:
    case E_B: return o.i;
    case E_L: return static_cast<double>(o.l);
    default: return 0;
  }
}
// Doubles and floats lose their fraction here: 7.9 becomes 7. The bitwise, shift and rem cases
// rely on it to work on the whole part of a double.
int64_t AsLong(const Operand& o) {
  switch (o.eff) {
    case E_D: return Real_TruncInt64(o.d);
    case E_F: return Real_TruncInt64(o.f);
    case E_I:
    case E_B: return o.i;
    case E_L: return o.l;
    default: return 0;
  }
}
// Floats and bools are left out, so a pair with one of them has no numeric class and, bar the bool
// cases of and, or and xor, is refused.
bool IsNumber(int e) { return e == E_D || e == E_I || e == E_L; }

// The numeric class of a pair of double, int and long operands: a double with either, else a
// long with either, else int.
ResultType NumericClass(const Operand& a, const Operand& b) {
  // An int with a long gives R_L, an int with a double gives R_D, and a string on either side
  // gives R_NONE.
  if (!IsNumber(a.eff) || !IsNumber(b.eff)) return R_NONE;
  if (a.eff == E_D || b.eff == E_D) return R_D;
  if (a.eff == E_L || b.eff == E_L) return R_L;
  return R_I;
}

// Signed overflow is undefined in C++, so the Wrap helpers work on unsigned numbers and cast back:
// 2147483647 + 1 gives -2147483648.
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
int32_t WrapSub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }
int64_t WrapAdd64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b)); }
int64_t WrapSub64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) - static_cast<uint64_t>(b)); }
int64_t WrapMul64(int64_t a, int64_t b) { return static_cast<int64_t>(static_cast<uint64_t>(a) * static_cast<uint64_t>(b)); }
// The most negative int or long divided by -1 wraps to itself, with remainder 0.
int32_t Quotient(int32_t a, int32_t b) { return b == -1 ? WrapSub(0, a) : a / b; }
// Dividing the most negative long by -1 overflows and can trap the processor, hence the detour
// through a subtraction. The quotient and remainder helpers must not be given b = 0; Compute tests
// for it first.
int64_t Quotient64(int64_t a, int64_t b) { return b == -1 ? WrapSub64(0, a) : a / b; }
// a % -1 can run into the same overflowing division, though the answer is 0 for any a.
int32_t Remainder(int32_t a, int32_t b) { return b == -1 ? 0 : a % b; }
int64_t Remainder64(int64_t a, int64_t b) { return b == -1 ? 0 : a % b; }

// Copies by length and writes the closing zero at text[length], so it relies on the holder having
// one byte more than the length it is given.
RefString* NewString(const char* text, size_t length) {
  auto* s = new RefString(static_cast<int32_t>(length));
  if (!s) return nullptr;
  if (s->text) {
    std::memcpy(s->text, text, length);
    s->text[length] = 0;
  }
  return s;
}

int32_t StringLength(const RefString* s) { return s && s->text ? static_cast<int32_t>(std::strlen(s->text)) : 0; }

enum BinaryOp { OP_ADD, OP_SUB, OP_MUL, OP_DIV, OP_REM, OP_MOD, OP_AND, OP_OR, OP_XOR, OP_SHL, OP_SHR };

// Computes a classic pair; false with the message to report.
bool Compute(BinaryOp op, uint32_t word, const Operand& a, const Operand& b, const Messages& m, Result* r,
             const char** error) {
  // `a` is the left operand and `b` the right. A case that finds no fitting pair breaks out of the
  // switch and ends at the noPair text; the others return from inside.
  const ResultType cls = NumericClass(a, b);
  switch (op) {
    case OP_ADD:
      if (a.eff == E_S && b.eff == E_S) {
        const int32_t la = StringLength(a.s), lb = StringLength(b.s);
        auto* s = new RefString(la + lb);
        if (s && s->text) {
          if (la) std::memcpy(s->text, a.s->text, static_cast<size_t>(la));
          if (lb) std::memcpy(s->text + la, b.s->text, static_cast<size_t>(lb));
          s->text[la + lb] = 0;
        }
        r->type = R_S;
        r->s = s;
        return true;
      }
      // A string with a number is not joined here: it falls on to the numeric code, has no class
      // and is refused.
      [[fallthrough]];
    case OP_SUB:
    case OP_MUL:
      // A number times a string repeats the text: 3 * "ab" gives "ababab", and 2.9 * "ab" gives
      // "abab". The number must be on the left and be an int or a double; a long, or the reverse
      // order, is refused further on.
      if (op == OP_MUL && b.eff == E_S && (a.eff == E_D || a.eff == E_I)) {
        // A count of zero or less gives an empty string. An empty text is singled out below too,
        // as its length would be a zero divisor in the bound.
        const int64_t count = a.eff == E_D ? Real_TruncInt64(a.d) : a.i;
        const size_t one = static_cast<size_t>(StringLength(b.s));
        // Bounded by what one holder can measure.
        const int64_t times = count <= 0 || one == 0 ? 0 : std::min<int64_t>(count, INT32_MAX / static_cast<int64_t>(one));
        std::string text;
        text.reserve(static_cast<size_t>(times) * one);
        for (int64_t k = 0; k < times; ++k) text.append(b.s->text, one);
        r->type = R_S;
        r->s = NewString(text.data(), text.size());
        return true;
      }
      if (cls == R_NONE) break;
      r->type = cls;
      if (cls == R_D) {
        const double x = AsDouble(a), y = AsDouble(b);
        r->d = op == OP_ADD ? x + y : op == OP_SUB ? x - y : x * y;
      } else if (cls == R_L) {
        const int64_t x = AsLong(a), y = AsLong(b);
        r->l = op == OP_ADD ? WrapAdd64(x, y) : op == OP_SUB ? WrapSub64(x, y) : WrapMul64(x, y);
      } else {
        r->i = op == OP_ADD ? WrapAdd(a.i, b.i) : op == OP_SUB ? WrapSub(a.i, b.i) : WrapMul(a.i, b.i);
      }
      return true;
    case OP_DIV:
      if (cls == R_NONE) break;
      r->type = cls;
      if (cls == R_D) {
        // Doubles divide without a zero test, so 1.0 / 0 is infinity; int and long pairs report
        // it, and 7 / 2 gives 3.
        r->d = AsDouble(a) / AsDouble(b);
      } else if (cls == R_L) {
        if (AsLong(b) == 0) return *error = m.divideByZero, false;
        r->l = Quotient64(AsLong(a), AsLong(b));
      } else {
        if (b.i == 0) return *error = m.divideByZero, false;
        r->i = Quotient(a.i, b.i);
      }
      return true;
    case OP_REM:
      if (cls == R_NONE) break;
      if (cls == R_D) {
        // Whole-number division: 7.5 and 2.0 are cut to 7 and 2 and give 3.0. A divisor such as
        // 0.5 would be cut to 0 and is refused first, since Quotient64 must not see 0.
        const double y = AsDouble(b);
        if (Real_TruncInt32(std::fabs(y)) == 0) return *error = m.divideByZero, false;
        r->type = R_D;
        r->d = static_cast<double>(Quotient64(AsLong(a), AsLong(b)));
      } else if (cls == R_L) {
        if (AsLong(b) == 0) return *error = m.divideByZero, false;
        r->type = R_L;
        r->l = Quotient64(AsLong(a), AsLong(b));
      } else {
        if (b.i == 0) return *error = m.divideByZero, false;
        r->type = R_I;
        r->i = Quotient(a.i, b.i);
      }
      return true;
    case OP_MOD:
      if (cls == R_NONE) break;
      if (cls == R_D) {
        const double x = AsDouble(a), y = AsDouble(b);
        // Written with `!` and >= so that a NaN divisor, which fails the comparison, is refused
        // along with those closer to 0 than 1e-10.
        if (!(std::fabs(y) >= 1e-10)) return *error = m.divideByZero, false;
        r->type = R_D;
        // The quotient is cut toward zero, so the result takes the sign of x: -7 mod 3 is -7 - 3 *
        // -2 = -1.
        r->d = x - y * std::trunc(x / y);
      } else if (cls == R_L) {
        if (AsLong(b) == 0) return *error = m.divideByZero, false;
        r->type = R_L;
        r->l = Remainder64(AsLong(a), AsLong(b));
      } else {
        if (b.i == 0) return *error = m.divideByZero, false;
        r->type = R_I;
        r->i = Remainder(a.i, b.i);
      }
      return true;
    case OP_AND:
    case OP_OR:
    case OP_XOR: {
      auto combine = [op](int64_t x, int64_t y) { return op == OP_AND ? (x & y) : op == OP_OR ? (x | y) : (x ^ y); };
      if (a.eff == E_B && b.eff == E_B) {
        r->type = R_B;
        // And and or count only 1 as true, while xor goes by non-zero.
        r->i = op == OP_AND ? (a.i == 1 && b.i == 1) : op == OP_OR ? (a.i == 1 || b.i == 1) : ((a.i != 0) != (b.i != 0));
        return true;
      }
      // A bool item with a double is worked bit by bit as longs: true & 6.0 is 0.0, true | 6.0 is
      // 7.0. Xor has no such pairing and refuses it, and a bool with an int or long is refused by
      // all three.
      if (op != OP_XOR && ((a.eff == E_B && b.eff == E_D) || (a.eff == E_D && b.eff == E_B))) {
        const int64_t x = a.eff == E_B ? (a.i == 1) : Real_TruncInt64(a.d);
        const int64_t y = b.eff == E_B ? (b.i == 1) : Real_TruncInt64(b.d);
        r->type = R_D;
        r->d = static_cast<double>(combine(x, y));
        return true;
      }
      if (cls == R_NONE) break;
      r->type = cls;
      if (cls == R_D)
        r->d = static_cast<double>(combine(AsLong(a), AsLong(b)));
      else if (cls == R_L)
        r->l = combine(AsLong(a), AsLong(b));
      else
        r->i = static_cast<int32_t>(combine(a.i, b.i));
      return true;
    }
    case OP_SHL:
    case OP_SHR: {
      if (cls == R_NONE) break;
      const bool left = op == OP_SHL;
      // Bit 15 of the instruction clears the top bit of a right shift's result; on a left shift it
      // has no say.
      const bool clearSign = !left && (word & 0x8000u) != 0;
      // The left operand sets the width, unless the pair is a long one. 1 << 33 is 2 for ints, as
      // the count becomes 1, but 1.0 << 33 runs in 64 bits and gives 8589934592.0.
      if (a.eff == E_I && cls != R_L) {
        // An int left operand shifts as 32 bits, the count modulo 32.
        const uint32_t count = static_cast<uint32_t>(AsLong(b)) & 31u;
        // Left shifts go through unsigned bits to avoid signed overflow; right shifts use the
        // signed number, so the sign is copied in: -8 >> 1 is -4.
        uint32_t bits = left ? static_cast<uint32_t>(a.i) << count : static_cast<uint32_t>(a.i >> count);
        if (clearSign) bits &= 0x7FFFFFFFu;
        if (cls == R_I) {
          r->type = R_I;
          r->i = static_cast<int32_t>(bits);
        } else {
          r->type = R_D;
          r->d = left ? static_cast<double>(static_cast<int32_t>(bits)) : static_cast<double>(bits);
        }
        return true;
      }
      // 64 bits; the count's low 8 bits, 64 or more shifting everything out.
      const int64_t x = AsLong(a);
      // A count of 256 becomes 0 and shifts nothing; -1 becomes 255 and shifts everything out. The
      // tests for 64 or more are needed because C++ leaves such shifts undefined.
      const uint32_t count = static_cast<uint32_t>(AsLong(b)) & 0xFFu;
      uint64_t bits;
      if (left)
        bits = count >= 64 ? 0 : static_cast<uint64_t>(x) << count;
      else
        bits = static_cast<uint64_t>(count >= 64 ? (x < 0 ? -1 : 0) : (x >> count));
      if (clearSign) bits &= 0x7FFFFFFFFFFFFFFFull;
      if (cls == R_D) {
        r->type = R_D;
        r->d = left ? static_cast<double>(static_cast<int64_t>(bits)) : static_cast<double>(bits);
      } else {
        r->type = R_L;
        r->l = static_cast<int64_t>(bits);
      }
      return true;
    }
  }
  *error = m.noPair;
  return false;
}

// The common path of the classic handlers: locate both items, read them, compute, release the
// operands, then push. The right operand is the one at sp. After an error nothing is pushed and
// both operands are gone from the stack.
uint8_t* Binary(BinaryOp op, const Messages& m, bool stringsAccepted, uint32_t word, uint8_t* sp, VMExecContext* ctx) {
  const int t1 = VM_Type1(word), t2 = VM_Type2(word);
  const int s1 = VM_StackItemSize(t1), s2 = VM_StackItemSize(t2);
  Operand right, left;
  // An int at sp and a double at sp + 4 put the top at sp + 12; a double result is then written at
  // sp + 4, over the bytes of the operands, which were copied out before.
  uint8_t* const top = sp + s1 + s2;
  // `||` stops at the first refusal, so one pair reports one error. The left operand may then not
  // have been read, so the items are released from the stack itself and not through the operands.
  if (!ReadOperand(t1, sp, true, m, stringsAccepted, ctx, &right) ||
      !ReadOperand(t2, sp + s1, false, m, stringsAccepted, ctx, &left)) {
    VMStack_ReleaseItem(t1, sp);
    VMStack_ReleaseItem(t2, sp + s1);
    return top;
  }
  Result r;
  const char* error = nullptr;
  const bool ok = Compute(op, word, left, right, m, &r, &error);
  // This comes after Compute, which reads the texts, and before the outcome is tested, so a failed
  // pair is let go too.
  ReleaseOperand(right);
  ReleaseOperand(left);
  if (!ok) {
    VM_Error(ctx, "%s", error);
    return top;
  }
  // The types named in the instruction decide, not the kinds found: an int in a variable plus an
  // int item is pushed as a whole value.
  return PushResult(top, r, t1 == VMTYPE_VARIABLE || t2 == VMTYPE_VARIABLE);
}

}  // namespace

// Modes 1 and 2 go to the object form, which joins texts in mode 1 only; any other mode runs the
// classic form.
uint8_t* DoAdd(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) == 1 || VM_Mode(w) == 2) return VM_ObjectBinary(VMOP_ADD, w, sp, ctx);
  return Binary(OP_ADD, kAdd, true, w, sp, ctx);
}
uint8_t* DoSub(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) == 1) return VM_ObjectBinary(VMOP_SUB, w, sp, ctx);
  return Binary(OP_SUB, kSub, false, w, sp, ctx);
}
// Strings are let through for the sake of the repeat case in Compute.
uint8_t* DoMul(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) == 1) return VM_ObjectBinary(VMOP_MUL, w, sp, ctx);
  return Binary(OP_MUL, kMul, true, w, sp, ctx);
}
uint8_t* DoDiv(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) == 1) return VM_ObjectBinary(VMOP_DIV, w, sp, ctx);
  return Binary(OP_DIV, kDiv, false, w, sp, ctx);
}
// No mode is looked at: this instruction runs the classic form alone.
uint8_t* DoRem(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  return Binary(OP_REM, kRem, false, w, sp, ctx);
}
uint8_t* DoMod(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) == 1) return VM_ObjectBinary(VMOP_MOD, w, sp, ctx);
  return Binary(OP_MOD, kMod, false, w, sp, ctx);
}
// Unlike the arithmetic handlers, this one sends any non-zero mode to the object form; the same
// holds for or, xor and the shifts below.
uint8_t* DoAnd(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) != 0) return VM_ObjectBinary(VMOP_AND, w, sp, ctx);
  return Binary(OP_AND, kAnd, false, w, sp, ctx);
}
uint8_t* DoOr(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) != 0) return VM_ObjectBinary(VMOP_OR, w, sp, ctx);
  return Binary(OP_OR, kOr, false, w, sp, ctx);
}
uint8_t* DoXor(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) != 0) return VM_ObjectBinary(VMOP_XOR, w, sp, ctx);
  return Binary(OP_XOR, kXor, false, w, sp, ctx);
}
uint8_t* DoShl(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) != 0) return VM_ObjectBinary(VMOP_SHL, w, sp, ctx);
  return Binary(OP_SHL, kShl, false, w, sp, ctx);
}
// The whole instruction word goes along because both forms read its bit 15 on a right shift.
uint8_t* DoShr(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) != 0) return VM_ObjectBinary(VMOP_SHR, w, sp, ctx);
  return Binary(OP_SHR, kShr, false, w, sp, ctx);
}
