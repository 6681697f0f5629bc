// The data-structure builtins as scripts see them: the shared bad-index report and each
// builtin's default result.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "ds_fixture.h"

namespace {

// Calls the data-structure builtins by name through the builtin table and checks what they return
// and how many run-time errors they leave. The first test takes its calls from Registered(), so a
// ds_ builtin entered later is covered too unless its name is skipped in the loop. The other tests
// make structures by hand and count on the fixture having emptied the tables, which is why the
// first structure of a kind is addressed as index 0.
class RegistrationTest : public DSTest {};

struct Expected {
  const char* name;
  int argc;
};

// The data-structure builtins as the table lists them.
std::vector<Expected> Registered() {
  std::vector<Expected> found;
  for (int i = 0; i < BuiltinTable_Count(); ++i) {
    const BuiltinEntry* e = BuiltinTable_Entry(i);
    if (std::strncmp(e->name, "ds_", 3) == 0) found.push_back({e->name, e->argumentCount});
  }
  return found;
}

// Every builtin that takes an index, called with one that names nothing.
TEST_F(RegistrationTest, BadIndexReportAndDefaults) {
  const char* kBadIndex = "Data structure with index does not exist.";
  for (const Expected& e : Registered()) {
    std::string name = e.name;
    bool creates = name.find("_create") != std::string::npos;
    if (creates || name == "ds_set_precision" || name == "ds_exists" || name.find("secure") != std::string::npos)
      continue;
    // A negative count marks a builtin with a variable number of arguments; it is called with the
    // index and one value.
    int argc = e.argc < 0 ? 2 : e.argc;
    // Index 7 names nothing: the fixture emptied the tables and the creating builtins are skipped
    // above.
    std::vector<TestValue> args = {TestValue(7)};
    for (int i = 1; i < argc; ++i)
      args.push_back(name.find("_read") != std::string::npos ? TestValue("") : TestValue(1));
    if (name == "ds_grid_resize") args = {TestValue(7), TestValue(2), TestValue(2)};
    size_t before = Errors().size();
    TestValue result = CallBuiltin(e.name, args);
    bool silent = name == "ds_queue_enqueue" && argc < 2;
    // Must stop the test on failure, because back() on an empty error list below would be
    // undefined.
    ASSERT_EQ(before + (silent ? 0 : 1), Errors().size()) << name;
    EXPECT_EQ(kBadIndex, Errors().back()) << name;
    std::string expected = "undefined";
    // Describe prints a bare number for a real alone, so "0" also rules out an int32 or a bool.
    if (name == "ds_grid_width" || name == "ds_grid_height" || name == "ds_map_add" || name == "ds_map_add_list" ||
        name == "ds_map_add_map" || name == "ds_map_replace" || name == "ds_map_replace_list" ||
        name == "ds_map_replace_map")
      expected = "0";
    if (name == "ds_map_set_pre") expected = "1";
    EXPECT_EQ(expected, Describe(result.get())) << name;
  }
}

TEST_F(RegistrationTest, DestroyReportsByKind) {
  CallBuiltin("ds_list_create", {});
  CallBuiltin("ds_stack_create", {});
  CallBuiltin("ds_list_destroy", {0});
  CallBuiltin("ds_list_destroy", {0});  // inside the table, already free: silent
  EXPECT_TRUE(Errors().empty());
  CallBuiltin("ds_list_destroy", {3});
  EXPECT_EQ(1u, Errors().size());
  CallBuiltin("ds_stack_destroy", {0});
  // Unlike the list above, destroying a stack a second time is reported, which brings the count
  // from 1 to 2.
  CallBuiltin("ds_stack_destroy", {0});
  ASSERT_EQ(2u, Errors().size());
  EXPECT_EQ("Data structure with index does not exist.", Errors()[1]);
}

TEST_F(RegistrationTest, PushAndAddWithTheIndexAloneAreReported) {
  CallBuiltin("ds_stack_create", {});
  CallBuiltin("ds_list_create", {});
  CallBuiltin("ds_queue_create", {});
  // Each kind numbers its structures separately, so index 0 is valid in all three calls and what
  // is missing is the value.
  CallBuiltin("ds_stack_push", {0});
  CallBuiltin("ds_list_add", {0});
  EXPECT_EQ(2u, Errors().size());
  CallBuiltin("ds_queue_enqueue", {0});
  EXPECT_EQ(2u, Errors().size());
  EXPECT_EQ("0", Describe(CallBuiltin("ds_stack_size", {0}).get()));
  EXPECT_EQ("0", Describe(CallBuiltin("ds_list_size", {0}).get()));
}

TEST_F(RegistrationTest, ExistsAndPrecision) {
  TestValue map = CallBuiltin("ds_map_create", {});
  EXPECT_EQ("0", Describe(map.get()));
  // The second argument selects the kind: index 0 is found under 1, the map, and not under 2 or 7.
  EXPECT_EQ("1", Describe(CallBuiltin("ds_exists", {0, 1}).get()));
  EXPECT_EQ("0", Describe(CallBuiltin("ds_exists", {0, 2}).get()));
  EXPECT_EQ("0", Describe(CallBuiltin("ds_exists", {0, 7}).get()));
  // The index is cut to 0, not rounded to 1, where no map exists.
  EXPECT_EQ("1", Describe(CallBuiltin("ds_exists", {0.7, 1}).get()));
  CallBuiltin("ds_map_destroy", {0});
  EXPECT_EQ("0", Describe(CallBuiltin("ds_exists", {0, 1}).get()));
  EXPECT_TRUE(Errors().empty());
  // The sign is dropped: 1 and 1.0005 differ by 0.0005, which is within 0.001, so the search below
  // finds position 0.
  CallBuiltin("ds_set_precision", {-0.001});
  CallBuiltin("ds_list_create", {});
  CallBuiltin("ds_list_add", {0, 1});
  EXPECT_EQ("0", Describe(CallBuiltin("ds_list_find_index", {0, 1.0005}).get()));
}

}  // namespace
