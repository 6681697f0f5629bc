// The data-structure builtins register family by family; the order fixes their indexes.
#include "ds/builtins_ds_group.h"

void InitDSFunctions() {
  RegisterDSCommonBuiltins();
  RegisterDSStackBuiltins();
  RegisterDSQueueBuiltins();
  RegisterDSListBuiltins();
  RegisterDSMapBuiltins();
  RegisterDSPriorityBuiltins();
  RegisterDSGridBuiltins();
}
