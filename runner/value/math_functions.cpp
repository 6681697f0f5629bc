/*
 * Registers the builtins by calling each group's own registration routine in turn.
 */
#include "value/math_functions.h"

void InitMathFunctions() {
  RegisterKindBuiltins();
  RegisterArrayBuiltins();
  RegisterRandomBuiltins();
  RegisterMathBuiltins();
  RegisterConvertBuiltins();
  RegisterStringBuiltins();
  RegisterGeometryBuiltins();
}
