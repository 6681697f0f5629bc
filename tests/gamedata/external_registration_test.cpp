// The external-function builtins, each entered with the number of arguments its call takes and
// whether it is pure; a game run with Steam enabled enters none of them.
#include <gtest/gtest.h>

#include "gamedata/builtins_external.h"
#include "support/registration_rows.h"

namespace {

void EnterExternalWithoutSteam() { RegisterExternalBuiltins(false); }
void EnterExternalWithSteam() { RegisterExternalBuiltins(true); }

TEST(ExternalRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  WithFamilyEntered(EnterExternalWithoutSteam, false, [] {
    EXPECT_EQ(21, BuiltinTable_Count());
    ExpectEntered({
        {"external_define", -1, true},  {"external_call", -1, true},  {"external_free", 1, true},
        {"external_define0", 3, true},  {"external_call0", 1, true},  {"external_define1", 4, true},
        {"external_call1", 2, true},    {"external_define2", 5, true}, {"external_call2", 3, true},
        {"external_define3", 6, true},  {"external_call3", 4, true},  {"external_define4", 7, true},
        {"external_call4", 5, true},    {"external_define5", 3, true}, {"external_call5", 6, true},
        {"external_define6", 3, true},  {"external_call6", 7, true},  {"external_define7", 3, true},
        {"external_call7", 8, true},    {"external_define8", 3, true}, {"external_call8", 9, true},
    });
  });
  WithFamilyEntered(EnterExternalWithSteam, false, [] { EXPECT_EQ(0, BuiltinTable_Count()); });
}

}  // namespace
