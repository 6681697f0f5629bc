// The data-structure builtins as scripts see them: registration order and argument counts,
// the shared bad-index report and each builtin's default result.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <cstddef>

#include "code/builtin_table.h"
#include "ds_fixture.h"

namespace {

class RegistrationTest : public DSTest {};

struct Expected {
  const char* name;
  int argc;
};

const std::vector<Expected> kOrder = {
    {"ds_set_precision", 1}, {"ds_exists", 2},
    {"ds_stack_create", 0}, {"ds_stack_destroy", 1}, {"ds_stack_clear", 1}, {"ds_stack_copy", 2},
    {"ds_stack_size", 1}, {"ds_stack_empty", 1}, {"ds_stack_push", -1}, {"ds_stack_pop", 1}, {"ds_stack_top", 1},
    {"ds_stack_write", 1}, {"ds_stack_read", 2},
    {"ds_queue_create", 0}, {"ds_queue_destroy", 1}, {"ds_queue_clear", 1}, {"ds_queue_copy", 2},
    {"ds_queue_size", 1}, {"ds_queue_empty", 1}, {"ds_queue_enqueue", -1}, {"ds_queue_dequeue", 1},
    {"ds_queue_head", 1}, {"ds_queue_tail", 1}, {"ds_queue_write", 1}, {"ds_queue_read", 2},
    {"ds_list_create", 0}, {"ds_list_destroy", 1}, {"ds_list_clear", 1}, {"ds_list_copy", 2}, {"ds_list_size", 1},
    {"ds_list_empty", 1}, {"ds_list_add", -1}, {"ds_list_insert", 3}, {"ds_list_replace", 3}, {"ds_list_delete", 2},
    {"ds_list_find_index", 2}, {"ds_list_find_value", 2}, {"ds_list_mark_as_list", 2}, {"ds_list_mark_as_map", 2},
    {"ds_list_sort", 2}, {"ds_list_shuffle", 1}, {"ds_list_write", 1}, {"ds_list_read", 2}, {"ds_list_set", 3},
    {"ds_list_set_post", 3}, {"ds_list_set_pre", 3},
    {"ds_map_create", 0}, {"ds_map_destroy", 1}, {"ds_map_clear", 1}, {"ds_map_copy", 2}, {"ds_map_size", 1},
    {"ds_map_empty", 1}, {"ds_map_add", 3}, {"ds_map_set", 3}, {"ds_map_set_pre", 3}, {"ds_map_set_post", 3},
    {"ds_map_add_list", 3}, {"ds_map_add_map", 3}, {"ds_map_replace", 3}, {"ds_map_replace_list", 3},
    {"ds_map_replace_map", 3}, {"ds_map_delete", 2}, {"ds_map_exists", 2}, {"ds_map_find_value", 2},
    {"ds_map_find_previous", 2}, {"ds_map_find_next", 2}, {"ds_map_find_first", 1}, {"ds_map_find_last", 1},
    {"ds_map_write", 1}, {"ds_map_read", 2}, {"ds_map_secure_save", 2}, {"ds_map_secure_load", 1},
    {"ds_map_secure_load_buffer", 1}, {"ds_map_secure_save_buffer", 2},
    {"ds_priority_create", 0}, {"ds_priority_destroy", 1}, {"ds_priority_clear", 1}, {"ds_priority_copy", 2},
    {"ds_priority_size", 1}, {"ds_priority_empty", 1}, {"ds_priority_add", 3}, {"ds_priority_change_priority", 3},
    {"ds_priority_find_priority", 2}, {"ds_priority_delete_value", 2}, {"ds_priority_delete_min", 1},
    {"ds_priority_find_min", 1}, {"ds_priority_delete_max", 1}, {"ds_priority_find_max", 1},
    {"ds_priority_write", 1}, {"ds_priority_read", 2},
    {"ds_grid_create", 2}, {"ds_grid_destroy", 1}, {"ds_grid_copy", 2}, {"ds_grid_resize", 3}, {"ds_grid_width", 1},
    {"ds_grid_height", 1}, {"ds_grid_clear", 2}, {"ds_grid_set", 4}, {"ds_grid_set_pre", 4}, {"ds_grid_set_post", 4},
    {"ds_grid_add", 4}, {"ds_grid_multiply", 4}, {"ds_grid_set_region", 6}, {"ds_grid_add_region", 6},
    {"ds_grid_multiply_region", 6}, {"ds_grid_set_disk", 5}, {"ds_grid_add_disk", 5}, {"ds_grid_multiply_disk", 5},
    {"ds_grid_set_grid_region", 8}, {"ds_grid_add_grid_region", 8}, {"ds_grid_multiply_grid_region", 8},
    {"ds_grid_get", 3}, {"ds_grid_get_sum", 5}, {"ds_grid_get_max", 5}, {"ds_grid_get_min", 5},
    {"ds_grid_get_mean", 5}, {"ds_grid_get_disk_sum", 4}, {"ds_grid_get_disk_max", 4}, {"ds_grid_get_disk_min", 4},
    {"ds_grid_get_disk_mean", 4}, {"ds_grid_value_exists", 6}, {"ds_grid_value_x", 6}, {"ds_grid_value_y", 6},
    {"ds_grid_value_disk_exists", 5}, {"ds_grid_value_disk_x", 5}, {"ds_grid_value_disk_y", 5},
    {"ds_grid_shuffle", 1}, {"ds_grid_write", 1}, {"ds_grid_read", 2}, {"ds_grid_sort", 3},
};

TEST_F(RegistrationTest, AllBuiltinsInOrderWithTheirCounts) {
  ASSERT_EQ(130u, kOrder.size());
  int first = BuiltinTable_Find("ds_set_precision");
  ASSERT_GE(first, 0);
  for (std::size_t i = 0; i < kOrder.size(); ++i) {
    const BuiltinEntry* e = BuiltinTable_Entry(first + static_cast<int>(i));
    ASSERT_NE(nullptr, e);
    EXPECT_STREQ(kOrder[i].name, e->name);
    EXPECT_EQ(kOrder[i].argc, e->argumentCount) << kOrder[i].name;
    EXPECT_TRUE(e->registrationFlag) << kOrder[i].name;
  }
}

// Every builtin that takes an index, called with one that names nothing.
TEST_F(RegistrationTest, BadIndexReportAndDefaults) {
  const char* kBadIndex = "Data structure with index does not exist.";
  for (const Expected& e : kOrder) {
    std::string name = e.name;
    bool creates = name.find("_create") != std::string::npos;
    if (creates || name == "ds_set_precision" || name == "ds_exists" || name.find("secure") != std::string::npos)
      continue;
    int argc = e.argc < 0 ? 2 : e.argc;
    std::vector<TestValue> args = {TestValue(7)};
    for (int i = 1; i < argc; ++i)
      args.push_back(name.find("_read") != std::string::npos ? TestValue("") : TestValue(1));
    if (name == "ds_grid_resize") args = {TestValue(7), TestValue(2), TestValue(2)};
    size_t before = Errors().size();
    TestValue result = CallBuiltin(e.name, args);
    bool silent = name == "ds_queue_enqueue" && argc < 2;
    ASSERT_EQ(before + (silent ? 0 : 1), Errors().size()) << name;
    EXPECT_EQ(kBadIndex, Errors().back()) << name;
    std::string expected = "undefined";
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
  CallBuiltin("ds_stack_destroy", {0});
  ASSERT_EQ(2u, Errors().size());
  EXPECT_EQ("Data structure with index does not exist.", Errors()[1]);
}

TEST_F(RegistrationTest, PushAndAddWithTheIndexAloneAreReported) {
  CallBuiltin("ds_stack_create", {});
  CallBuiltin("ds_list_create", {});
  CallBuiltin("ds_queue_create", {});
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
  EXPECT_EQ("1", Describe(CallBuiltin("ds_exists", {0, 1}).get()));
  EXPECT_EQ("0", Describe(CallBuiltin("ds_exists", {0, 2}).get()));
  EXPECT_EQ("0", Describe(CallBuiltin("ds_exists", {0, 7}).get()));
  EXPECT_EQ("1", Describe(CallBuiltin("ds_exists", {0.7, 1}).get()));
  CallBuiltin("ds_map_destroy", {0});
  EXPECT_EQ("0", Describe(CallBuiltin("ds_exists", {0, 1}).get()));
  EXPECT_TRUE(Errors().empty());
  CallBuiltin("ds_set_precision", {-0.001});
  CallBuiltin("ds_list_create", {});
  CallBuiltin("ds_list_add", {0, 1});
  EXPECT_EQ("0", Describe(CallBuiltin("ds_list_find_index", {0, 1.0005}).get()));
}

}  // namespace
