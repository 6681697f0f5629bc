// The builtins every kind shares: the precision and the existence test.
#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "ds/ds_calls.h"
#include "ds/ds_tables.h"

namespace {

void F_DsSetPrecision(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  DS_SetPrecision(Arg_GetReal(args, 0));
}

// Never reports: a bad type code, index or free slot is simply 0.
void F_DsExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 1.0);
  int32_t index = Arg_GetInt32(args, 0);
  int32_t kind = Arg_GetInt32(args, 1);
  if (!DSTable_Exists(kind, index)) ScriptValue_SetReal(result, 0.0);
}

}  // namespace

void RegisterDSCommonBuiltins() {
  BuiltinTable_Add("ds_set_precision", F_DsSetPrecision, 1, true);
  BuiltinTable_Add("ds_exists", F_DsExists, 2, true);
}
