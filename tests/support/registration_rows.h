// A family of builtins as a script sees it entered in the table: each name with the number of
// arguments its call takes and whether it is pure. A family's test lists its rows and checks them.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "code/builtin_table.h"
#include "gamedata/game_data.h"

struct RegistrationRow {
  const char* name;
  int arguments;
  bool pure;
};

inline void ExpectEntered(const std::vector<RegistrationRow>& rows) {
  for (const RegistrationRow& row : rows) {
    const int index = BuiltinTable_Find(row.name);
    ASSERT_GE(index, 0) << row.name << " is not entered";
    const BuiltinEntry* entry = BuiltinTable_Entry(index);
    EXPECT_EQ(row.arguments, entry->argumentCount) << row.name;
    EXPECT_EQ(row.pure, entry->registrationFlag) << row.name;
  }
}

// Each name is absent from the table: a family that leaves a builtin out under one game format.
inline void ExpectNotEntered(const std::vector<const char*>& names) {
  for (const char* name : names) EXPECT_LT(BuiltinTable_Find(name), 0) << name << " is entered";
}

// Enters one family alone into an empty table, as the header pass of a game of the given format
// would, and leaves the table empty for the next test; `check` reads the rows in between. A table
// that earlier tests filled is emptied first, since its entries may come from the other format.
template <class Check>
void WithFamilyEntered(void (*init)(), bool newFormat, Check check) {
  BuiltinTable_Free();
  const bool format = g_GameData.newFormat;
  g_GameData.newFormat = newFormat;
  init();
  g_GameData.newFormat = format;
  check();
  BuiltinTable_Free();
}
