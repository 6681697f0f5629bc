#include "instance_create_stand_in.h"

#include <utility>

#include "code/arg_getters.h"

namespace {

// The test's maker, while a stand-in lives (a builtin's body takes no state of its own).
InstanceCreateStandIn::Make g_Make;

void MadeByTheTest(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(
      r, g_Make ? g_Make(Arg_GetInt32(args, 2), ScriptValue_ToReal(&args[0]), ScriptValue_ToReal(&args[1])) : -1);
}

}  // namespace

InstanceCreateStandIn::InstanceCreateStandIn(Make make) {
  g_Make = std::move(make);
  saved_ = BuiltinTable_Entry(BuiltinTable_Find("instance_create"))->body;
  BuiltinTable_ReplaceBody("instance_create", MadeByTheTest);
}

InstanceCreateStandIn::~InstanceCreateStandIn() {
  BuiltinTable_ReplaceBody("instance_create", saved_);
  g_Make = nullptr;
}
