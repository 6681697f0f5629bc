/*
 * Registers the seven builtin families one after another, kinds first, geometry last.
 */
#include "value/builtins_math_group.h"

void InitMathFunctions() {
  RegisterKindBuiltins();
  RegisterArrayBuiltins();
  RegisterRandomBuiltins();
  RegisterMathBuiltins();
  RegisterConvertBuiltins();
  RegisterStringBuiltins();
  RegisterGeometryBuiltins();
}
