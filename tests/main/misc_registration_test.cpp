// The window, debug-output, alarm, game-speed and variable-by-name builtins entered in the builtin
// table with the number of arguments their calls take and their flag.
#include <gtest/gtest.h>

#include "main/builtins_misc.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

void RegisterMiscFamilies() {
  RegisterMiscBuiltins();
  RegisterGameSpeedBuiltins();
}

TEST(MiscRegistration, EachIsEnteredWithItsArgumentCountAndFlag) {
  EnsureRegistered("window_handle", RegisterMiscFamilies);
  // Finding window_handle says nothing about the speed family, which has a registration call of
  // its own. A negative index means that game_set_speed is absent, and then that family alone is
  // added.
  if (BuiltinTable_Find("game_set_speed") < 0) RegisterGameSpeedBuiltins();
  ExpectEntered({
      {"window_handle", 0, false}, {"window_device", 0, false}, {"show_debug_message", 1, false},
      {"show_debug_overlay", 1, false}, {"debug_event", 1, false}, {"set_application_title", 1, false},
      {"alarm_set", 2, false}, {"alarm_get", 1, false}, {"game_set_speed", 2, true}, {"game_get_speed", 1, true},
  });
}

TEST(MiscRegistration, EachVariableByNameIsEnteredWithItsArgumentCount) {
  EnsureRegistered("window_handle", RegisterMiscFamilies);
  // The counts follow the shape of the call: a get takes the name, each array index adds one
  // argument and a set adds the value. variable_global_array2_set therefore takes a name, two
  // indices and a value, 4 in all.
  const RegistrationRow rows[] = {
      {"variable_global_exists", 1, false},   {"variable_global_get", 1, false},
      {"variable_global_array_get", 2, false}, {"variable_global_array2_get", 3, false},
      {"variable_global_set", 2, false},       {"variable_global_array_set", 3, false},
      {"variable_global_array2_set", 4, false}, {"variable_local_exists", 1, false},
      {"variable_local_get", 1, false},        {"variable_local_array_get", 2, false},
      {"variable_local_array2_get", 3, false}, {"variable_local_set", 2, false},
      {"variable_local_array_set", 3, false},  {"variable_local_array2_set", 4, false},
  };
  for (const RegistrationRow& row : rows) {
    const int index = BuiltinTable_Find(row.name.c_str());
    // The assertion has to end the test here, because a missing name gives a negative index and
    // the next line would read an entry through it.
    ASSERT_GE(index, 0) << row.name << " is not entered";
    EXPECT_EQ(row.arguments, BuiltinTable_Entry(index)->argumentCount) << row.name;
  }
}

}  // namespace
