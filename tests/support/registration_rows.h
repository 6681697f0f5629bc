// A family of builtins as a script sees it entered in the table: each name with the number of
// arguments its call takes and whether it is pure. A family's test lists its rows and checks them.
#pragma once
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "gamedata/game_data.h"

struct RegistrationRow {
  std::string name;
  int arguments;
  bool pure;
};

inline void ExpectEntered(const std::vector<RegistrationRow>& rows) {
  for (const RegistrationRow& row : rows) {
    const int index = BuiltinTable_Find(row.name.c_str());
    ASSERT_GE(index, 0) << row.name << " is not entered";
    const BuiltinEntry* entry = BuiltinTable_Entry(index);
    EXPECT_EQ(row.arguments, entry->argumentCount) << row.name;
    EXPECT_EQ(row.pure, entry->registrationFlag) << row.name;
  }
}

// Rows written as a family's list reads, "name count, name count, ..." (-1 for any number), all
// of one purity.
inline std::vector<RegistrationRow> RowsOf(const std::string& list, bool pure) {
  std::vector<RegistrationRow> rows;
  std::stringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    std::stringstream parts(item);
    RegistrationRow row{"", 0, pure};
    if (parts >> row.name >> row.arguments) rows.push_back(row);
  }
  return rows;
}

// The rows entered one right after another from the first row's place, each with its body: a
// family whose order fixes its indexes.
inline void ExpectEnteredInOrder(const std::vector<RegistrationRow>& rows) {
  ASSERT_FALSE(rows.empty());
  const int first = BuiltinTable_Find(rows.front().name.c_str());
  ASSERT_GE(first, 0) << rows.front().name << " is not entered";
  for (size_t i = 0; i < rows.size(); ++i) {
    const BuiltinEntry* entry = BuiltinTable_Entry(first + static_cast<int>(i));
    ASSERT_NE(nullptr, entry) << rows[i].name << " is not entered";
    EXPECT_EQ(rows[i].name, entry->name) << "place " << i;
    EXPECT_EQ(rows[i].arguments, entry->argumentCount) << rows[i].name;
    EXPECT_EQ(rows[i].pure, entry->registrationFlag) << rows[i].name;
    EXPECT_NE(nullptr, entry->body) << rows[i].name;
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
