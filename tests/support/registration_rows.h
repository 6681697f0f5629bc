// A family of builtins as a script sees it entered in the table: each name with the number of
// arguments its call takes and whether it is pure. A family's test lists its rows and checks them.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "code/builtin_table.h"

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
