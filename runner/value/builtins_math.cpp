// Rounding, powers and logarithms, trigonometry, aggregates, clamping and interpolation.
#include <cmath>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "value/builtins_math_group.h"
#include "value/math_scalar.h"
#include "value/math_values.h"

namespace {

// Inverse functions outside −1..1 report their own message and give 0.
void InverseResult(ScriptValue* result, bool ok, double value, const char* message) {
  // The value is replaced on failure, so it doesn't matter what a helper left in it. The result is
  // set on both paths; the report doesn't end the call.
  if (!ok) {
    RunError_Report(message, false);
    value = 0.0;
  }
  ScriptValue_SetReal(result, value);
}

void F_Abs(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Abs(Arg_GetReal(args, 0)));
}

// Goes through Math_Round and not std::round, so that helper decides which way a half goes.
void F_Round(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Round(Arg_GetReal(args, 0)));
}

// Rounds towards negative infinity, so -2.5 gives -3, where ceil gives -2.
void F_Floor(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, std::floor(Arg_GetReal(args, 0)));
}

void F_Ceil(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, std::ceil(Arg_GetReal(args, 0)));
}

void F_Sign(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Sign(Arg_GetReal(args, 0)));
}

void F_Frac(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Frac(Arg_GetReal(args, 0)));
}

void F_Sqrt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double x = Arg_GetReal(args, 0);
  bool ok = x >= 0.0;  // NaN fails too
  // The root is taken only when the test passed, so std::sqrt never sees a negative number or NaN.
  // An input of -4 reports the message and gives 0.
  InverseResult(result, ok, ok ? std::sqrt(x) : 0.0, "Cannot apply sqrt to negative number.");
}

// The argument is converted once and the converted number multiplied by itself: -3 gives 9.
void F_Sqr(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double x = Arg_GetReal(args, 0);
  ScriptValue_SetReal(result, x * x);
}

// Large inputs overflow to infinity, from about 710 upwards, without a message.
void F_Exp(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, std::exp(Arg_GetReal(args, 0)));
}

// Has no range check, unlike sqrt: 0 gives negative infinity and a negative number gives NaN, both
// without a message. log10 behaves the same way.
void F_Ln(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, std::log(Arg_GetReal(args, 0)));
}

void F_Log2(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Log2(Arg_GetReal(args, 0)));
}

void F_Log10(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, std::log10(Arg_GetReal(args, 0)));
}

// Read as a float, like the arguments of the other trigonometric builtins here; only degtorad and
// radtodeg keep the full double.
void F_Sin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Sin(Arg_GetFloat(args, 0)));
}

void F_Cos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Cos(Arg_GetFloat(args, 0)));
}

void F_Tan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Tan(Arg_GetFloat(args, 0)));
}

void F_ArcSin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double value = 0.0;
  // The helper runs in its own statement because it fills value through the pointer. Inside the
  // argument list of InverseResult, value could be read before it was written, as C++ doesn't fix
  // that order.
  bool ok = Math_ArcSin(Arg_GetFloat(args, 0), &value);
  InverseResult(result, ok, value, "Error in function arcsin().");
}

void F_ArcCos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double value = 0.0;
  bool ok = Math_ArcCos(Arg_GetFloat(args, 0), &value);
  InverseResult(result, ok, value, "Error in function arccos().");
}

void F_ArcTan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_ArcTan(Arg_GetFloat(args, 0)));
}

// The y part comes first, then x. Separate statements also fix the order in which the arguments
// are converted, which a single nested call would leave open.
void F_ArcTan2(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float y = Arg_GetFloat(args, 0);
  float x = Arg_GetFloat(args, 1);
  ScriptValue_SetReal(result, Math_ArcTan2(y, x));
}

void F_DSin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_DSin(Arg_GetFloat(args, 0)));
}

void F_DCos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_DCos(Arg_GetFloat(args, 0)));
}

void F_DTan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_DTan(Arg_GetFloat(args, 0)));
}

// Reports the same text as arcsin, so the message alone doesn't tell which of the two was called.
// darccos and arccos share theirs too.
void F_DArcSin(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double value = 0.0;
  bool ok = Math_DArcSin(Arg_GetFloat(args, 0), &value);
  InverseResult(result, ok, value, "Error in function arcsin().");
}

void F_DArcCos(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double value = 0.0;
  bool ok = Math_DArcCos(Arg_GetFloat(args, 0), &value);
  InverseResult(result, ok, value, "Error in function arccos().");
}

void F_DArcTan(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_DArcTan(Arg_GetFloat(args, 0)));
}

void F_DArcTan2(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  float y = Arg_GetFloat(args, 0);
  float x = Arg_GetFloat(args, 1);
  ScriptValue_SetReal(result, Math_DArcTan2(y, x));
}

// Works in doubles throughout, with no narrowing to float on the way in.
void F_DegToRad(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_DegToRad(Arg_GetReal(args, 0)));
}

void F_RadToDeg(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_RadToDeg(Arg_GetReal(args, 0)));
}

// Follows std::pow: anything to the power 0 gives 1, and a negative base with a fractional
// exponent, such as -8 and 0.5, gives NaN without a message.
void F_Power(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double x = Arg_GetReal(args, 0);
  double y = Arg_GetReal(args, 1);
  ScriptValue_SetReal(result, std::pow(x, y));
}

// The base is the first argument: logn(2, 8) asks for the base 2 logarithm of 8.
void F_LogN(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double base = Arg_GetReal(args, 0);
  double y = Arg_GetReal(args, 1);
  ScriptValue_SetReal(result, Math_LogN(base, y));
}

// Passes argc on because the number of arguments is open. The helper writes result itself, so
// nothing here forces the answer to be a real.
void F_Min(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Math_MinOfArgs(result, argc, args);
}

void F_Max(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Math_MaxOfArgs(result, argc, args);
}

// The helper returns a plain number, so the result is a real whatever kinds went in; median works
// the same way.
void F_Mean(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_MeanOfArgs(argc, args));
}

void F_Median(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_MedianOfArgs(argc, args));
}

void F_Choose(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Math_ChooseArg(result, argc, args);
}

void F_Clamp(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double x = Arg_GetReal(args, 0);
  double lo = Arg_GetReal(args, 1);
  double hi = Arg_GetReal(args, 2);
  // Raised to lo first, then capped by hi: clamp(15, 0, 10) keeps 15 and then gives 10. If the
  // limits are swapped, hi wins: clamp(5, 10, 0) goes to 10 and then to 0. A NaN in x fails both
  // comparisons and comes out as NaN.
  double m = lo > x ? lo : x;
  ScriptValue_SetReal(result, hi < m ? hi : m);
}

void F_Lerp(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double a = Arg_GetReal(args, 0);
  double b = Arg_GetReal(args, 1);
  double t = Arg_GetReal(args, 2);
  // The amount isn't limited to 0..1: lerp(10, 20, 1.5) gives 10 + 1.5 * 10 = 25. An amount of 1
  // can miss b through rounding when a is far larger.
  ScriptValue_SetReal(result, a + t * (b - a));
}

}  // namespace

// The fixed counts are what the functions rely on, as none of them checks argc.
void RegisterMathBuiltins() {
  BuiltinTable_Add("abs", F_Abs, 1, false);
  BuiltinTable_Add("round", F_Round, 1, false);
  BuiltinTable_Add("floor", F_Floor, 1, false);
  BuiltinTable_Add("ceil", F_Ceil, 1, false);
  BuiltinTable_Add("sign", F_Sign, 1, false);
  BuiltinTable_Add("frac", F_Frac, 1, false);
  BuiltinTable_Add("sqrt", F_Sqrt, 1, false);
  BuiltinTable_Add("sqr", F_Sqr, 1, false);
  BuiltinTable_Add("exp", F_Exp, 1, false);
  BuiltinTable_Add("ln", F_Ln, 1, false);
  BuiltinTable_Add("log2", F_Log2, 1, false);
  BuiltinTable_Add("log10", F_Log10, 1, false);
  BuiltinTable_Add("sin", F_Sin, 1, false);
  BuiltinTable_Add("cos", F_Cos, 1, false);
  BuiltinTable_Add("tan", F_Tan, 1, false);
  BuiltinTable_Add("arcsin", F_ArcSin, 1, false);
  BuiltinTable_Add("arccos", F_ArcCos, 1, false);
  BuiltinTable_Add("arctan", F_ArcTan, 1, false);
  BuiltinTable_Add("arctan2", F_ArcTan2, 2, false);
  BuiltinTable_Add("dsin", F_DSin, 1, false);
  BuiltinTable_Add("dcos", F_DCos, 1, false);
  BuiltinTable_Add("dtan", F_DTan, 1, false);
  BuiltinTable_Add("darcsin", F_DArcSin, 1, false);
  BuiltinTable_Add("darccos", F_DArcCos, 1, false);
  BuiltinTable_Add("darctan", F_DArcTan, 1, false);
  BuiltinTable_Add("darctan2", F_DArcTan2, 2, false);
  BuiltinTable_Add("degtorad", F_DegToRad, 1, false);
  BuiltinTable_Add("radtodeg", F_RadToDeg, 1, false);
  BuiltinTable_Add("power", F_Power, 2, false);
  BuiltinTable_Add("logn", F_LogN, 2, false);
  // The entries with -1 take an open number of arguments, and their functions hand argc on to the
  // helper. min3 and max3 reuse the same functions with a fixed count of 3.
  BuiltinTable_Add("min", F_Min, -1, false);
  BuiltinTable_Add("max", F_Max, -1, false);
  BuiltinTable_Add("min3", F_Min, 3, false);
  BuiltinTable_Add("max3", F_Max, 3, false);
  BuiltinTable_Add("mean", F_Mean, -1, false);
  BuiltinTable_Add("median", F_Median, -1, false);
  BuiltinTable_Add("choose", F_Choose, -1, false);
  BuiltinTable_Add("clamp", F_Clamp, 3, true);
  BuiltinTable_Add("lerp", F_Lerp, 3, true);
}
