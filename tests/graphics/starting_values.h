// Every getter of a family reads, on a thing just made, the value such a thing starts with.
//
// The getters are the family's names in the builtin table (every name starting with the family's
// getter prefix), never a list the test writes: a getter added to the table is a row at once, a
// getter given no starting value fails, and so does a starting value named for a getter the table
// lacks. A getter whose result is read elsewhere (a new map, a matrix) is named with its reason.
// What a maker leaves as its record's first value, a field it forgets to set, or a getter reading
// the field beside its own each fail a row.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "support/builtin_harness.h"

struct StartingValues {
  std::string prefix;                                  // the family's getters start with it
  std::map<std::string, std::vector<double>> values;   // a number, or an array's first row
  std::map<std::string, std::string> readElsewhere;    // getter, and why it is not read here
};

// Calls every getter of the family with `handles` (the new thing) and compares.
inline void ExpectEveryGetterReadsItsStart(const StartingValues& family, const std::vector<TestValue>& handles) {
  std::set<std::string> seen;
  for (int index = 0; index < BuiltinTable_Count(); ++index) {
    const BuiltinEntry* entry = BuiltinTable_Entry(index);
    if (!entry || !entry->body) continue;
    const std::string name = entry->name;
    if (name.compare(0, family.prefix.size(), family.prefix) != 0 || BuiltinTable_Find(name.c_str()) != index) continue;
    seen.insert(name);
    if (family.readElsewhere.count(name)) continue;
    const auto want = family.values.find(name);
    if (want == family.values.end()) {
      ADD_FAILURE() << name << " is a getter with no starting value here";
      continue;
    }
    const TestValue got = CallBuiltin(name.c_str(), std::vector<TestValue>(handles));
    const std::vector<double> read = got.Kind() == KIND_ARRAY ? FirstRowReals(got) : std::vector<double>{got.Real()};
    EXPECT_EQ(want->second, read) << name;
  }
  EXPECT_FALSE(seen.empty()) << "the table holds no getter starting " << family.prefix;
  for (const auto& [name, value] : family.values) EXPECT_TRUE(seen.count(name)) << name << " is not in the table";
  for (const auto& [name, why] : family.readElsewhere) EXPECT_TRUE(seen.count(name)) << name << " is not in the table";
}
