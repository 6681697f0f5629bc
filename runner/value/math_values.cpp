/*
 * Reduces a list of script values to one: an extreme, a mean, a median or a random pick. Minimum
 * and maximum share one selection routine, which is given two small functions so that it works on
 * both an array of pointers and a contiguous array of records. Extremes and picks hand over the
 * winning value's record, not just its number, while mean and median return plain doubles.
 */
#include "value/math_values.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "code/arg_getters.h"
#include "value/random.h"

namespace {

// Copies the winning value into the result; `number(i)` reads value i's number and
// `value(i)` gives its record.
template <class NumberOf, class ValueOf>
void SelectExtreme(ScriptValue* result, int count, bool largest, NumberOf number, ValueOf value) {
  if (count <= 0) {
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  int best = 0;
  // A NaN in first place stays the winner, since no comparison against it is true; a NaN further
  // on never wins.
  double bestNumber = number(0);
  for (int i = 1; i < count; ++i) {
    double v = number(i);
    // The comparison is strict, so a later equal value does not replace an earlier one.
    if (largest ? v > bestNumber : v < bestNumber) {
      best = i;
      bestNumber = v;
    }
  }
  // Assigned only after all numbers have been read, so the loop never sees a changed result.
  ScriptValue_Assign(result, value(best));
}

}  // namespace

void Math_MinOfValues(ScriptValue* result, int count, ScriptValue** values) {
  // Each pointer is treated as a one-element argument list, hence the index 0.
  SelectExtreme(result, count, false, [&](int i) { return Arg_GetReal(values[i], 0); },
                [&](int i) { return values[i]; });
}

void Math_MaxOfValues(ScriptValue* result, int count, ScriptValue** values) {
  SelectExtreme(result, count, true, [&](int i) { return Arg_GetReal(values[i], 0); },
                [&](int i) { return values[i]; });
}

void Math_MinOfArgs(ScriptValue* result, int argc, ScriptValue* args) {
  SelectExtreme(result, argc, false, [&](int i) { return Arg_GetReal(args, i); }, [&](int i) { return &args[i]; });
}

void Math_MaxOfArgs(ScriptValue* result, int argc, ScriptValue* args) {
  SelectExtreme(result, argc, true, [&](int i) { return Arg_GetReal(args, i); }, [&](int i) { return &args[i]; });
}

double Math_MeanOfArgs(int argc, ScriptValue* args) {
  if (argc <= 0) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < argc; ++i) sum += Arg_GetReal(args, i);
  return sum / argc;
}

double Math_MedianOfArgs(int argc, ScriptValue* args) {
  if (argc <= 0) return 0.0;
  // Up to 64 numbers are sorted on the stack; only longer lists allocate.
  double small[64];
  std::vector<double> large;
  double* numbers = small;
  if (argc > 64) {
    large.resize(static_cast<size_t>(argc));
    numbers = large.data();
  }
  for (int i = 0; i < argc; ++i) numbers[i] = Arg_GetReal(args, i);
  // NaN sorts after every number, which keeps the ordering strict and weak.
  std::sort(numbers, numbers + argc, [](double a, double b) {
    if (std::isnan(a)) return false;
    if (std::isnan(b)) return true;
    return a - b < 0.0;
  });
  // An even count takes the upper of the two middle numbers, with no averaging: 1, 2, 3, 4 gives
  // index 2, which is 3.
  return numbers[argc / 2];
}

namespace {

// The count must be at least 1. For 0 the limit would wrap to the largest unsigned value and the
// raw generator output would come back as an index.
uint32_t PickIndex(int count) {
  uint32_t i = Random_Int(count);
  return i > static_cast<uint32_t>(count - 1) ? static_cast<uint32_t>(count - 1) : i;
}

}  // namespace

void Math_ChooseValue(ScriptValue* result, int count, ScriptValue** values) {
  ScriptValue_Assign(result, values[PickIndex(count)]);
}

void Math_ChooseArg(ScriptValue* result, int argc, ScriptValue* args) {
  // Returns before any draw, so an empty call leaves the random sequence where it was.
  if (argc <= 0) {
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  ScriptValue_Assign(result, &args[PickIndex(argc)]);
}
