// The data-structure builtins register family by family; the order fixes their indexes.
#include "ds/ds_calls.h"

void RegisterDSCommonBuiltins();
void RegisterDSStackBuiltins();
void RegisterDSQueueBuiltins();
void RegisterDSListBuiltins();
void RegisterDSMapBuiltins();
void RegisterDSPriorityBuiltins();
void RegisterDSGridBuiltins();

void InitDSFunctions() {
  RegisterDSCommonBuiltins();
  RegisterDSStackBuiltins();
  RegisterDSQueueBuiltins();
  RegisterDSListBuiltins();
  RegisterDSMapBuiltins();
  RegisterDSPriorityBuiltins();
  RegisterDSGridBuiltins();
}
