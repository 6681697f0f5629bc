// Random numbers and the generator's seed. Two draws are always two statements: the order
// of draws is part of the game's behaviour.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "value/builtins_math_group.h"
#include "value/math_random.h"
#include "value/random.h"

namespace {

void F_Random(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Math_Random(Arg_GetReal(args, 0)));
}

// The limits go on in the order given; they are not sorted here.
void F_RandomRange(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  double a = Arg_GetReal(args, 0);
  double b = Arg_GetReal(args, 1);
  ScriptValue_SetReal(result, Math_RandomRange(a, b));
}

// The draw is made in 64-bit integers but returned as a real, which holds whole numbers exactly
// only up to 2^53: 9007199254740993 would come back as 9007199254740992.
void F_IRandom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, static_cast<double>(Math_IRandom64(Arg_GetInt64(args, 0))));
}

void F_IRandomRange(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  int64_t a = Arg_GetInt64(args, 0);
  int64_t b = Arg_GetInt64(args, 1);
  ScriptValue_SetReal(result, static_cast<double>(Math_IRandomRange64(a, b)));
}

// Any converted value above 0 switches the old version on; 0 and negative numbers switch it off.
void F_RandomUseOldVersion(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Random_UseOldVersion(Arg_GetInt32(args, 0) > 0);
  ScriptValue_SetReal(result, 0.0);
}

// Read as unsigned so that the upper half of the 32-bit range is accepted, then passed on with the
// same bits: 4294967295 becomes -1.
void F_RandomSetSeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Random_SetSeed(static_cast<int32_t>(Arg_GetUInt32(args, 0)));
  ScriptValue_SetReal(result, 0.0);
}

// Undoes the sign change made when the seed is set: a stored -1 reads as 4294967295, not as a
// negative number.
void F_RandomGetSeed(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, static_cast<uint32_t>(Random_GetSeed()));
}

// Returns what the randomising call gives back, where random_set_seed returns 0.
void F_Randomize(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, Random_Randomize());
}

}  // namespace

void RegisterRandomBuiltins() {
  BuiltinTable_Add("random", F_Random, 1, false);
  BuiltinTable_Add("random_range", F_RandomRange, 2, false);
  BuiltinTable_Add("irandom", F_IRandom, 1, false);
  BuiltinTable_Add("irandom_range", F_IRandomRange, 2, false);
  BuiltinTable_Add("random_use_old_version", F_RandomUseOldVersion, 1, false);
  BuiltinTable_Add("random_set_seed", F_RandomSetSeed, 1, false);
  BuiltinTable_Add("random_get_seed", F_RandomGetSeed, 0, false);
  BuiltinTable_Add("randomize", F_Randomize, 0, false);
}
