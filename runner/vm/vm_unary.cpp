// Unary operators, conversion, comparison, discard and duplication, and the pushes of constants.
#include <cstdarg>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/run_error.h"
#include "object/js_function.h"
#include "object/lm_object_base.h"
#include "value/script_value.h"
#include "value/value_compare.h"
#include "value/value_convert.h"
#include "vm/bytecode.h"
#include "vm/breakpoints.h"
#include "vm/interpreter.h"
#include "vm/vm_stack.h"

namespace {

// A decimal number from the start of the text: white space skipped, reading stops at the first
// character that does not fit, no number gives 0 (and so does a string without text).
double TextToReal(const RefString* s) {
  // A null RefString pointer and a RefString without text are separate cases, and both read as 0.
  if (!s || !s->text) return 0.0;
  return std::strtod(s->text, nullptr);
}

// A base-10 integer from the start of the text (optional sign, digits), as 32 bits.
int32_t TextToInt(const RefString* s) {
  if (!s || !s->text) return 0;
  const char* p = s->text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  // One sign at most is consumed, so "--5" stops at the second sign and gives 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  uint32_t v = 0;
  // Unsigned arithmetic lets long digit runs wrap without signed overflow: "4294967297" ends as 1.
  // Reading stops at the first non-digit, so "1e3" gives 1 here while TextToReal gives 1000.
  for (; *p >= '0' && *p <= '9'; ++p) v = v * 10u + static_cast<uint32_t>(*p - '0');
  return static_cast<int32_t>(negative ? 0u - v : v);
}

// The attribute has the compiler check the arguments against the format string. The new string
// goes to the caller, and DoConv writes it straight to the stack.
RefString* Formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
RefString* Formatted(const char* format, ...) {
  // vsnprintf cuts longer output to fit. The longest text DoConv asks for is a 64-bit integer, at
  // most 20 characters with its sign.
  char buffer[64];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return new RefString(buffer);
}

// Wraps a string pointer without touching its reference count: the reference that s stood for now
// belongs to the value.
ScriptValue StringValue(RefString* s) {
  ScriptValue v;
  // Clearing all eight bytes first leaves no stale upper half where a pointer is only four bytes
  // wide.
  v.i64 = 0;
  v.str = s;
  v.flags = 0;
  v.kind = KIND_STRING;
  return v;
}

}  // namespace

// Negates the top item in place. The type and size stay the same, so sp comes back unchanged, and
// on an error the operand is left as it was.
uint8_t* DoNeg(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  const int mode = VM_Mode(w);
  if (mode == 1 || mode == 2) return VM_ObjectUnary(VMOP_NEG, w, sp, ctx);
  switch (VM_Type1(w)) {
    // Subtracting from -0.0 rather than 0.0 turns +0.0 into -0.0; 0.0 - 0.0 would lose the sign.
    case VMTYPE_DOUBLE: VMStack_Write<double>(sp, -0.0 - VMStack_Read<double>(sp)); break;
    case VMTYPE_FLOAT: VMStack_Write<float>(sp, -0.0f - VMStack_Read<float>(sp)); break;
    case VMTYPE_INT:
    // Unsigned subtraction wraps, so the smallest int negates to itself instead of overflowing. A
    // bool is stored as an int here: 1 becomes -1.
    case VMTYPE_BOOL: VMStack_Write<int32_t>(sp, static_cast<int32_t>(0u - VMStack_Read<uint32_t>(sp))); break;
    case VMTYPE_LONG: VMStack_Write<int64_t>(sp, static_cast<int64_t>(0ull - VMStack_Read<uint64_t>(sp))); break;
    case VMTYPE_STRING: VM_Error(ctx, "DoNeg :: Execution Engine - Cannot operate on string type"); break;
    case VMTYPE_VARIABLE: {
      ScriptValue v = VMStack_Value(sp);
      switch (v.Kind()) {
        case KIND_REAL:
        // A bool inside a variable keeps its number in real, so it shares the path of reals. The
        // kind is not changed.
        case KIND_BOOL: v.real = -0.0 - v.real; break;
        case KIND_INT32: v.i32 = static_cast<int32_t>(0u - static_cast<uint32_t>(v.i32)); break;
        case KIND_INT64: v.i64 = static_cast<int64_t>(0ull - static_cast<uint64_t>(v.i64)); break;
        case KIND_STRING: VM_Error(ctx, "DoNeg :1: Execution Engine - Cannot operate on string type"); return sp;
        case KIND_ARRAY: VM_Error(ctx, "DoNeg :1: illegal array use"); return sp;
        case KIND_PTR: VM_Error(ctx, "DoNeg :1: illegal pointer use"); return sp;
        case KIND_UNDEFINED: VM_Error(ctx, "DoNeg :1: undefined value"); return sp;
        default: VM_Error(ctx, "DoNeg :1: Malformed variable"); return sp;
      }
      VMStack_Write<ScriptValue>(sp, v);
      break;
    }
    default: break;
  }
  return sp;
}

// Complements the top item in place, by bits for numbers and logically for a typed bool. As in
// DoNeg, sp does not move.
uint8_t* DoNot(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  const int mode = VM_Mode(w);
  if (mode == 1 || mode == 2) return VM_ObjectUnary(VMOP_NOT, w, sp, ctx);
  switch (VM_Type1(w)) {
    case VMTYPE_DOUBLE:
      // The fraction is dropped before the bits are flipped: 5.7 becomes 5, then -6.0.
      VMStack_Write<double>(sp, static_cast<double>(~Real_TruncInt64(VMStack_Read<double>(sp))));
      break;
    case VMTYPE_FLOAT:
      VMStack_Write<float>(sp, static_cast<float>(~Real_TruncInt64(VMStack_Read<float>(sp))));
      break;
    case VMTYPE_INT: VMStack_Write<int32_t>(sp, ~VMStack_Read<int32_t>(sp)); break;
    case VMTYPE_LONG: VMStack_Write<int64_t>(sp, ~VMStack_Read<int64_t>(sp)); break;
    // A typed bool is inverted logically, 0 to 1 and anything else to 0. A bool held in a variable
    // takes the bitwise path below, where 1.0 gives -2.0.
    case VMTYPE_BOOL: VMStack_Write<int32_t>(sp, VMStack_Read<int32_t>(sp) == 0 ? 1 : 0); break;
    case VMTYPE_STRING: VM_Error(ctx, "DoNot :: Execution Engine - Cannot operate on string type"); break;
    case VMTYPE_VARIABLE: {
      ScriptValue v = VMStack_Value(sp);
      switch (v.Kind()) {
        case KIND_REAL:
        case KIND_BOOL: v.real = static_cast<double>(~Real_TruncInt64(v.real)); break;
        case KIND_INT32: v.i32 = ~v.i32; break;
        case KIND_INT64: v.i64 = ~v.i64; break;
        case KIND_STRING: VM_Error(ctx, "DoNot :: Execution Engine - Cannot operate on string type"); return sp;
        case KIND_ARRAY: VM_Error(ctx, "DoNot :: illegal array use"); return sp;
        default: VM_Error(ctx, "DoNot :: Malformed variable"); return sp;
      }
      VMStack_Write<ScriptValue>(sp, v);
      break;
    }
    default: break;
  }
  return sp;
}

// Does the int to variable case of DoConv directly. The number becomes a real, which holds each
// 32-bit integer exactly.
uint8_t* VM_ConvIntToVariable(uint32_t, uint8_t* sp, const uint8_t*, VMExecContext*) {
  ScriptValue v;
  ScriptValue_InitReal(&v, VMStack_Read<int32_t>(sp));
  // The int took 4 bytes and the variable takes 16, so the stack grows down by 12. The int has to
  // be read first, because the write covers it.
  sp -= 12;
  VMStack_Write<ScriptValue>(sp, v);
  return sp;
}

// Works in three steps: read the source into a plain local, pop it, then push the target form. A
// variable is first reduced to the type it holds, so the later steps see no variable source.
uint8_t* DoConv(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  if (VM_Mode(w) & 3) return VM_ObjectUnary(VMOP_CONV, w, sp, ctx);
  int source = VM_Type1(w);
  const int target = VM_Type2(w);
  // Taken before source is rewritten below: a variable holding a string becomes VMTYPE_STRING, yet
  // its 16 bytes must still be popped.
  const int sourceSize = VM_StackItemSize(source);
  // The source as one of double, float, int, long, bool and string.
  double d = 0;
  float f = 0;
  int32_t i = 0;
  int64_t l = 0;
  RefString* s = nullptr;
  switch (source) {
    case VMTYPE_DOUBLE: d = VMStack_Read<double>(sp); break;
    case VMTYPE_FLOAT: f = VMStack_Read<float>(sp); break;
    case VMTYPE_INT:
    case VMTYPE_BOOL: i = VMStack_Read<int32_t>(sp); break;
    case VMTYPE_LONG: l = VMStack_Read<int64_t>(sp); break;
    // The reference held by the stack item passes to s. Each later path must either hand it to the
    // result or give it up once.
    case VMTYPE_STRING: s = VMStack_Read<RefString*>(sp); break;
    case VMTYPE_VARIABLE: {
      const ScriptValue v = VMStack_Value(sp);
      switch (v.Kind()) {
        case KIND_REAL:
        case KIND_BOOL: source = VMTYPE_DOUBLE; d = v.real; break;
        case KIND_STRING: source = VMTYPE_STRING; s = v.str; break;
        case KIND_INT32: source = VMTYPE_INT; i = v.i32; break;
        case KIND_INT64: source = VMTYPE_LONG; l = v.i64; break;
        case KIND_UNDEFINED:
        // Undefined and null go on as a typed bool, true when the low 32 bits of the payload are
        // not zero.
        case KIND_NULL: source = VMTYPE_BOOL; i = v.i32 != 0; break;
        // The item is popped without a result, so it must be released while sp still points at it.
        case KIND_ARRAY: VMStack_ReleaseItem(VMTYPE_VARIABLE, sp); VM_Error(ctx, "DoConv :1: illegal array use"); return sp + 16;
        case KIND_PTR: VMStack_ReleaseItem(VMTYPE_VARIABLE, sp); VM_Error(ctx, "DoConv :1: illegal pointer use"); return sp + 16;
        case KIND_UNSET: VM_Error(ctx, "DoConv :1: Could not find variable"); return sp + 16;
        default: VMStack_ReleaseItem(VMTYPE_VARIABLE, sp); VM_Error(ctx, "DoConv :1: Malformed variable"); return sp + 16;
      }
      break;
    }
    default:
      VM_Error(ctx, "DoConv :: Execution Error");
      return sp;
  }
  sp += sourceSize;
  // The source is already popped at this point, so a string reference in s would be lost if it
  // were not given up here.
  if (target > VMTYPE_STRING) {
    if (source == VMTYPE_STRING) RefString_Unref(s);
    VM_Error(ctx, "DoConv :: Execution Error");
    return sp;
  }
  // The value in each form the target may want.
  double asD = 0;
  int64_t asL = 0;
  bool asB = false;
  switch (source) {
    // The limit for true is above one half: 0.5 and -3.0 give false, 0.6 gives true.
    case VMTYPE_DOUBLE: asD = d; asL = Real_TruncInt64(d); asB = d > 0.5; break;
    case VMTYPE_FLOAT: asD = f; asL = Real_TruncInt64(f); asB = f > 0.5f; break;
    // Only positive integers count as true, so -1 gives false here, while a typed bool of -1 gives
    // true.
    case VMTYPE_INT: asD = i; asL = i; asB = i > 0; break;
    case VMTYPE_LONG: asD = static_cast<double>(l); asL = l; asB = l > 0; break;
    case VMTYPE_BOOL: asD = i != 0 ? 1.0 : 0.0; asL = i != 0 ? 1 : 0; asB = i != 0; break;
    case VMTYPE_STRING:
      // For a string or variable target the reference in s moves on into the result. For the
      // others the text is parsed in all three forms, and the reference is dropped only after the
      // last read.
      if (target != VMTYPE_STRING && target != VMTYPE_VARIABLE) {
        asD = TextToReal(s);
        asL = TextToInt(s);
        // Only the exact text "true" counts as true; "1" and "True" give false.
        asB = s && s->text && std::strcmp(s->text, "true") == 0;
        RefString_Unref(s);
      }
      break;
    default: break;
  }
  switch (target) {
    case VMTYPE_DOUBLE: sp -= 8; VMStack_Write<double>(sp, asD); break;
    case VMTYPE_FLOAT: sp -= 4; VMStack_Write<float>(sp, static_cast<float>(asD)); break;
    case VMTYPE_INT:
      // Doubles and floats are cut by Real_TruncInt32 directly, not by taking the low word of asL.
      sp -= 4;
      // From a long: its low word.
      VMStack_Write<int32_t>(sp, source == VMTYPE_LONG ? static_cast<int32_t>(static_cast<uint64_t>(l))
                                 : (source == VMTYPE_DOUBLE || source == VMTYPE_FLOAT)
                                     ? Real_TruncInt32(source == VMTYPE_DOUBLE ? d : f)
                                     : static_cast<int32_t>(asL));
      break;
    case VMTYPE_LONG: sp -= 8; VMStack_Write<int64_t>(sp, asL); break;
    case VMTYPE_BOOL: sp -= 4; VMStack_Write<int32_t>(sp, asB ? 1 : 0); break;
    // Only strings, longs and typed bools keep their type here. An int becomes a real, and so does
    // a variable that held an int32 or a bool, because the reading step turned those into int and
    // double.
    case VMTYPE_VARIABLE: {
      ScriptValue v;
      if (source == VMTYPE_STRING)
        v = StringValue(s);
      else if (source == VMTYPE_LONG)
        ScriptValue_InitInt64(&v, l);
      else if (source == VMTYPE_BOOL)
        ScriptValue_InitBool(&v, i != 0);
      else
        ScriptValue_InitReal(&v, asD);
      sp = VMStack_PushValue(sp, v);
      break;
    }
    case VMTYPE_STRING: {
      // String to string passes the same pointer on, with its reference, and no text is copied.
      RefString* out = s;
      switch (source) {
        // %g keeps six significant digits: 1234567.0 becomes "1.23457e+06".
        case VMTYPE_DOUBLE: out = Formatted("%g", d); break;
        case VMTYPE_FLOAT: out = Formatted("%g", static_cast<double>(f)); break;
        case VMTYPE_INT: out = Formatted("%d", i); break;
        case VMTYPE_LONG: out = Formatted("%lld", static_cast<long long>(l)); break;
        case VMTYPE_BOOL: out = Formatted("%s", i != 0 ? "true" : "false"); break;
        default: break;
      }
      sp -= static_cast<int>(sizeof(RefString*));
      VMStack_Write<RefString*>(sp, out);
      break;
    }
    default: break;
  }
  return sp;
}

namespace {

// C_B stands for a typed bool only, since a bool in a variable is read as C_D. C_NONE marks an
// operand with no comparable value.
enum CmpType { C_D, C_L, C_I, C_B, C_S, C_NONE };

// The type tells which field counts: d for C_D, s for C_S, and l for C_L, C_I and C_B. The string
// is borrowed from the stack item and must not be used after that item is released.
struct CmpOperand {
  int type = C_NONE;
  double d = 0;
  int64_t l = 0;
  RefString* s = nullptr;
};

// Reads an operand without popping or releasing it; DoSet does both later. False means an error
// was raised. The right flag only picks the number in the message.
bool ReadCmp(int itemType, const uint8_t* p, bool right, VMExecContext* ctx, CmpOperand* out) {
  switch (itemType) {
    case VMTYPE_DOUBLE: out->type = C_D; out->d = VMStack_Read<double>(p); return true;
    case VMTYPE_FLOAT: out->type = C_D; out->d = VMStack_Read<float>(p); return true;
    case VMTYPE_INT: out->type = C_I; out->l = VMStack_Read<int32_t>(p); return true;
    case VMTYPE_LONG: out->type = C_L; out->l = VMStack_Read<int64_t>(p); return true;
    case VMTYPE_BOOL: out->type = C_B; out->l = VMStack_Read<int32_t>(p); return true;
    case VMTYPE_STRING: out->type = C_S; out->s = VMStack_Read<RefString*>(p); return true;
    case VMTYPE_VARIABLE: {
      const ScriptValue v = VMStack_Value(p);
      switch (v.Kind()) {
        case KIND_REAL:
        case KIND_BOOL: out->type = C_D; out->d = v.real; return true;
        case KIND_STRING: out->type = C_S; out->s = v.str; return true;
        case KIND_INT32: out->type = C_I; out->l = v.i32; return true;
        case KIND_INT64: out->type = C_L; out->l = v.i64; return true;
        case KIND_ARRAY:
        case KIND_PTR:
        case KIND_OBJECT: out->type = C_I; out->l = v.i32; return true;  // by identity
        case KIND_UNDEFINED: out->type = C_NONE; return true;
        default: VM_Error(ctx, "DoSet :%d: Malformed variable", right ? 1 : 2); return false;
      }
    }
    default: out->type = C_NONE; return true;
  }
}

int CompareStrings(const RefString* a, const RefString* b) {
  const char* x = a && a->text ? a->text : "";
  const char* y = b && b->text ? b->text : "";
  return std::strcmp(x, y);  // unsigned bytes
}

// Applies comparison kinds 1 to 6 (<, <=, ==, !=, >=, >) to left minus right, with e as the
// tolerance. With e = 0.01, a difference of 0.005 passes 2, 3 and 5 but not 1, 4 or 6.
bool Test(int kind, double difference, double e) {
  switch (kind) {
    case 1: return difference < -e;
    case 2: return difference <= e;
    case 3: return -e <= difference && difference <= e;
    // Written as the negation of kind 3, so a NaN difference counts as unequal while the other
    // kinds all give false.
    case 4: return !(-e <= difference && difference <= e);
    case 5: return difference >= -e;
    case 6: return difference > e;
    default: return false;
  }
}

}  // namespace

// The right operand is on top with type t1, and the left lies below it with type t2. Both are read
// in place, reduced to a difference or a direct answer, then released and replaced by a 4-byte 0
// or 1.
uint8_t* DoSet(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  const int kind = VM_Mode(w);
  if (kind >= 7) return VM_ObjectCompare(w, sp, ctx);
  const int t1 = VM_Type1(w), t2 = VM_Type2(w);
  const int s1 = VM_StackItemSize(t1), s2 = VM_StackItemSize(t2);
  CmpOperand right, left;
  // If the right operand fails, the left is not read, so one bad comparison raises one error from
  // ReadCmp.
  const bool ok = ReadCmp(t1, sp, true, ctx, &right) && ReadCmp(t2, sp + s1, false, ctx, &left);
  int result = 0;
  if (ok) {
    const double e = g_MathEpsilon;
    const int a = left.type, b = right.type;
    // Stays true while the answer is to come from diff and the epsilon; branches that set result
    // themselves clear it.
    bool ruled = true;
    double diff = 0;
    if (a == C_S && b == C_S) {
      const bool leftNull = !left.s || !left.s->text, rightNull = !right.s || !right.s->text;
      int c;
      if (leftNull || rightNull) {
        // A string without text equals another without text or an empty one, and nothing else.
        const bool equal = (leftNull ? true : left.s->text[0] == 0) && (rightNull ? true : right.s->text[0] == 0);
        // A string without text sorts below one with characters: on the left against "a" it gives
        // -1, so <, <= and != hold.
        c = equal ? 0 : (leftNull ? -1 : 1);
      } else {
        c = CompareStrings(left.s, right.s);
      }
      // The sign of c is all that matters, and the tolerance is 0 so that the shared epsilon has
      // no say over strings.
      result = Test(kind, c < 0 ? -1.0 : c > 0 ? 1.0 : 0.0, 0.0);
      ruled = false;
    } else if ((a == C_B && b == C_S) || (a == C_S && b == C_B)) {
      const int64_t x = a == C_S ? (left.s != nullptr) : left.l;
      const int64_t y = b == C_S ? (right.s != nullptr) : right.l;
      diff = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y)));
    } else if (a == C_S || b == C_S || a == C_NONE || b == C_NONE) {
      // A string has no order against a number, so != gives 1 and the other five kinds give 0.
      result = kind == 4;
      ruled = false;
    } else if ((a == C_D && b == C_B) || (a == C_B && b == C_D)) {
      const double x = a == C_D ? left.d : static_cast<double>(left.l);
      const double y = b == C_D ? right.d : static_cast<double>(right.l);
      // The difference loses its fraction: 1.4 against true is 0.4, which becomes 0 and tests as
      // equal.
      diff = Real_TruncInt32(x - y);
    } else if (a == C_D || b == C_D) {
      diff = (a == C_D ? left.d : static_cast<double>(left.l)) - (b == C_D ? right.d : static_cast<double>(right.l));
    } else if (a == C_L || b == C_L) {
      // Subtracting as unsigned wraps instead of overflowing. Two longs are subtracted as
      // integers, so the difference of close large values is not lost to rounding.
      diff = static_cast<double>(static_cast<int64_t>(static_cast<uint64_t>(left.l) - static_cast<uint64_t>(right.l)));
    } else {
      diff = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(left.l) - static_cast<uint32_t>(right.l)));
    }
    if (ruled) result = Test(kind, diff, e);
  }
  // Released only now, because left.s and right.s point into these items. This also runs after a
  // failed read, so both operands always leave the stack.
  VMStack_ReleaseItem(t1, sp);
  VMStack_ReleaseItem(t2, sp + s1);
  sp += s1 + s2;
  // After an error no result is pushed, and the stack ends two items shorter.
  if (!ok) return sp;
  sp -= 4;
  VMStack_Write<int32_t>(sp, result);
  return sp;
}

uint8_t* DoPopNull(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  // Words whose top byte is 0xFF are breaks, not discards, so they must be sorted out before the
  // type bits are read.
  if (w >= 0xFF000000u) return VM_Break(w, sp, ctx);
  const int type = VM_Type1(w);
  // Discarding a variable that was never set is an error in itself, so a statement that merely
  // names one is still reported.
  if (type == VMTYPE_VARIABLE && VMStack_Value(sp).Kind() == KIND_UNSET) {
    if (g_ObjectRuntimeOn)
      JS_ThrowReferenceError("DoPopNull : Could not find variable");
    else
      VM_Error(ctx, "DoPopNull : Could not find variable");
    return sp + 16;
  }
  VMStack_ReleaseItem(type, sp);
  return sp + VM_StackItemSize(type);
}

// The second byte of the word picks the form: zero duplicates the top items, anything else
// exchanges two groups of variables.
uint8_t* DoDup(uint32_t w, uint8_t* sp, const uint8_t*, VMExecContext* ctx) {
  const int t = static_cast<int>((w >> 16) & 0xFF);
  if (t > 6) return sp;
  const int size = VM_StackItemSize(t);
  if ((w & 0xFF00u) == 0) {
    // The low byte holds the count less one. With 1 and ints, two items or 8 bytes are copied, and
    // a stack of x, y from the top becomes x, y, x, y.
    const int items = static_cast<int>(w & 0xFF) + 1;
    const int bytes = items * size;
    uint8_t* from = sp;
    sp -= bytes;
    std::memmove(sp, from, static_cast<size_t>(bytes));
    for (int k = 0; k < items; ++k) {
      uint8_t* p = sp + k * size;
      if (t == VMTYPE_STRING) {
        // The bytes were copied but the string was not, so the count goes up for the second
        // pointer. Without it, releasing both items would drop one reference twice.
        if (RefString* s = VMStack_Read<RefString*>(p)) s->refCount++;
      } else if (t == VMTYPE_VARIABLE) {
        const ScriptValue v = VMStack_Value(p);
        ScriptValue copy;
        // The raw copy is only the source here. It is overwritten by a proper copy, so that both
        // items can be released separately.
        ScriptValue_CopyFresh(&copy, &v);
        VMStack_Write<ScriptValue>(p, copy);
      }
    }
    return sp;
  }
  if (t != VMTYPE_VARIABLE) {
    RunError_Fatal("Argument type %d currently unhandled by DoDup swap mode", t);
    ctx->stopped = true;
    // Moving the position to the end, together with the stopped flag, leaves no further
    // instruction to run.
    ctx->position = ctx->length;
    return sp;
  }
  // The top a values and the b values below them change places: the b values end on top.
  const int a = static_cast<int>((w >> 4) & 0xF), b = static_cast<int>(w & 0xF);
  uint8_t moved[16 * 30];
  std::memcpy(moved, sp, static_cast<size_t>(a * 16));
  // The ranges overlap when b is greater than a, hence memmove. Values only change places, so no
  // reference count changes.
  std::memmove(sp, sp + a * 16, static_cast<size_t>(b * 16));
  std::memcpy(sp + b * 16, moved, static_cast<size_t>(a * 16));
  return sp;
}

// May stay null; Push then puts a null string on the stack for debug strings.
const char* (*g_VMDebugString)(int32_t index) = nullptr;

// Pushes a constant by moving sp down and writing at the new top. Numbers come from the operand
// bytes, strings are looked up by index, and variables go to VM_PushVariable.
uint8_t* Push(uint32_t w, uint8_t* sp, const uint8_t* operand, VMExecContext* ctx) {
  switch (VM_Type1(w)) {
    case VMTYPE_DOUBLE:
    case VMTYPE_LONG: sp -= 8; std::memcpy(sp, operand, 8); return sp;
    case VMTYPE_FLOAT:
    case VMTYPE_INT:
    case VMTYPE_BOOL: sp -= 4; std::memcpy(sp, operand, 4); return sp;
    // The value sits in the instruction word itself, so operand is not read, and it is widened to
    // a 4-byte int.
    case VMTYPE_SHORT: sp -= 4; VMStack_Write<int32_t>(sp, VM_Field(w)); return sp;
    case VMTYPE_STRING: {
      const char* text = VM_GameString(VMStack_Read<int32_t>(operand));
      if (!text) {
        // Nothing is pushed for an unknown index, so sp returns as it came.
        VM_Error(ctx, "Push :: string %u is not in the string table", VMStack_Read<uint32_t>(operand));
        return sp;
      }
      sp -= static_cast<int>(sizeof(RefString*));
      // Each push creates a new string whose reference belongs to the stack item.
      VMStack_Write<RefString*>(sp, new RefString(text));
      return sp;
    }
    case VMTYPE_DEBUG_STRING: {
      const char* text = g_VMDebugString ? g_VMDebugString(VMStack_Read<int32_t>(operand)) : nullptr;
      sp -= static_cast<int>(sizeof(RefString*));
      // Missing and empty text both become a null pointer, which the string readers above accept
      // as a string without text.
      VMStack_Write<RefString*>(sp, text && *text ? new RefString(text) : nullptr);
      return sp;
    }
    case VMTYPE_VARIABLE: return VM_PushVariable(w, sp, operand, ctx);
    default: return sp;
  }
}
