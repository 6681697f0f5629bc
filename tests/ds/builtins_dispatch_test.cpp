// Every data-structure builtin name, called as scripts call it, reaches the body that does what
// the name says, with the number of arguments it is registered with. Each case is a short
// script on fresh tables (the first structure of each kind is 0, the next 1, ...); a step's
// argument "<n>" is the result of step n, and so is an expected "<n>".
#include <set>
#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "ds/ds_tables.h"
#include "ds_fixture.h"

namespace {

// One call in a script. The cases build it by brace initialisation in field order, so the order
// name, args, want is relied on by each table entry. For example, {"ds_stack_pop", {0}, "2"} calls
// ds_stack_pop with the single argument 0 and expects the text 2.
struct Step {
  // RunCase compares this by text with the case's builtin, and only steps that match have their
  // argument count checked. Steps under other names just prepare or inspect the tables.
  const char* name;
  // Numbers and strings are passed as written, except that a string of the form "<n>" is swapped
  // for an earlier result before the call. A script string of that shape therefore can't be passed
  // literally. CallWith forwards at most eight arguments.
  std::vector<TestValue> args;
  // This is compared with the text that Describe gives, not with a value. Strings carry their
  // quotes there, so a returned b is written "\"b\"", while the number 5 is plain "5" and a
  // missing value is "undefined".
  const char* want;  // the result described, "<n>" for step n's, null when not checked
};

// A script together with the builtin it is there to try. RunCase looks the name up in the builtin
// table, and the coverage test collects the same names, so a new case counts as coverage as soon
// as it is in one of the two tables.
struct Case {
  // At least one step must call exactly this name, or RunCase fails the case. That stops a copied
  // case from claiming a builtin it doesn't exercise.
  const char* builtin;
  // Steps run in order and are numbered from 0, which is how "<n>" refers to them. Inserting or
  // removing a step shifts the numbers after it, so later "<n>" marks have to be adjusted. In the
  // ds_stack_write case, "<2>" is the result of the third step, the write.
  std::vector<Step> steps;
};

// The main table, covering precision, existence, stacks, queues, lists, maps, priority queues and
// the grid operations that change or read single cells and areas. The inputs are picked so that
// neighbouring builtins give different answers. After pushing 1 and 2, a stack pops 2 where a
// queue dequeues 1, and the size that follows tells pop (1 left) from top (2 left). The _pre and
// _post setters are told apart the same way: with 5 stored and 6 written, ds_list_set_pre answers
// 6 and ds_list_set_post answers 5.
const std::vector<Case>& Cases() {
  // The second argument of ds_exists selects the kind: in these cases 1 is a map, 2 a list, 3 a
  // stack, 4 a queue, 5 a grid and 6 a priority queue. Each kind numbers its structures
  // separately, so a list and a map can both be 0. Ownership is seen through ds_exists as well:
  // list 0 holds the number 1, marking entry 0 makes that number mean list 1, and destroying list
  // 0 must leave list 1 gone. Shuffled lists hold equal values, and the map walks compare keys
  // only with each other, so no particular order is assumed.
  static const std::vector<Case> cases = {
      {"ds_set_precision",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 1}, nullptr},
        {"ds_list_find_index", {0, 1.005}, "-1"},
        {"ds_set_precision", {0.01}, nullptr},
        {"ds_list_find_index", {0, 1.005}, "0"}}},
      {"ds_exists",
       {{"ds_map_create", {}, "0"},
        {"ds_exists", {0, 1}, "1"},
        {"ds_exists", {0, 2}, "0"},
        {"ds_exists", {1, 1}, "0"}}},

      // Stacks.
      {"ds_stack_create", {{"ds_stack_create", {}, "0"}, {"ds_stack_create", {}, "1"}, {"ds_exists", {1, 3}, "1"}}},
      {"ds_stack_destroy",
       {{"ds_stack_create", {}, "0"}, {"ds_stack_destroy", {0}, nullptr}, {"ds_exists", {0, 3}, "0"}}},
      {"ds_stack_clear",
       {{"ds_stack_create", {}, "0"},
        {"ds_stack_push", {0, 1, 2}, nullptr},
        {"ds_stack_clear", {0}, nullptr},
        {"ds_stack_size", {0}, "0"},
        {"ds_exists", {0, 3}, "1"}}},
      {"ds_stack_copy",
       {{"ds_stack_create", {}, "0"},
        {"ds_stack_create", {}, "1"},
        {"ds_stack_push", {1, 4, 5}, nullptr},
        {"ds_stack_copy", {0, 1}, nullptr},
        {"ds_stack_pop", {0}, "5"},
        {"ds_stack_size", {1}, "2"}}},
      {"ds_stack_size",
       {{"ds_stack_create", {}, "0"}, {"ds_stack_push", {0, 1, 2, 3}, nullptr}, {"ds_stack_size", {0}, "3"}}},
      {"ds_stack_empty",
       {{"ds_stack_create", {}, "0"},
        {"ds_stack_empty", {0}, "1"},
        {"ds_stack_push", {0, 1}, nullptr},
        {"ds_stack_empty", {0}, "0"}}},
      {"ds_stack_push",
       {{"ds_stack_create", {}, "0"}, {"ds_stack_push", {0, "a", "b"}, nullptr}, {"ds_stack_top", {0}, "\"b\""}}},
      {"ds_stack_pop",
       {{"ds_stack_create", {}, "0"},
        {"ds_stack_push", {0, 1, 2}, nullptr},
        {"ds_stack_pop", {0}, "2"},
        {"ds_stack_size", {0}, "1"}}},
      {"ds_stack_top",
       {{"ds_stack_create", {}, "0"},
        {"ds_stack_push", {0, 1, 2}, nullptr},
        {"ds_stack_top", {0}, "2"},
        {"ds_stack_size", {0}, "2"}}},
      {"ds_stack_write",
       {{"ds_stack_create", {}, "0"},
        {"ds_stack_push", {0, 1, 2}, nullptr},
        {"ds_stack_write", {0}, nullptr},
        {"ds_stack_create", {}, "1"},
        {"ds_stack_read", {1, "<2>"}, nullptr},
        {"ds_stack_pop", {1}, "2"}}},
      {"ds_stack_read",
       {{"ds_stack_create", {}, "0"},
        {"ds_stack_push", {0, 7}, nullptr},
        {"ds_stack_write", {0}, nullptr},
        {"ds_stack_read", {0, "<2>"}, nullptr},
        {"ds_stack_size", {0}, "1"},
        {"ds_stack_top", {0}, "7"}}},

      // Queues.
      {"ds_queue_create", {{"ds_queue_create", {}, "0"}, {"ds_queue_create", {}, "1"}, {"ds_exists", {1, 4}, "1"}}},
      {"ds_queue_destroy",
       {{"ds_queue_create", {}, "0"}, {"ds_queue_destroy", {0}, nullptr}, {"ds_exists", {0, 4}, "0"}}},
      {"ds_queue_clear",
       {{"ds_queue_create", {}, "0"},
        {"ds_queue_enqueue", {0, 1, 2}, nullptr},
        {"ds_queue_clear", {0}, nullptr},
        {"ds_queue_size", {0}, "0"}}},
      {"ds_queue_copy",
       {{"ds_queue_create", {}, "0"},
        {"ds_queue_create", {}, "1"},
        {"ds_queue_enqueue", {1, 4, 5}, nullptr},
        {"ds_queue_copy", {0, 1}, nullptr},
        {"ds_queue_dequeue", {0}, "4"},
        {"ds_queue_size", {1}, "2"}}},
      {"ds_queue_size",
       {{"ds_queue_create", {}, "0"}, {"ds_queue_enqueue", {0, 1, 2, 3}, nullptr}, {"ds_queue_size", {0}, "3"}}},
      {"ds_queue_empty",
       {{"ds_queue_create", {}, "0"},
        {"ds_queue_empty", {0}, "1"},
        {"ds_queue_enqueue", {0, 1}, nullptr},
        {"ds_queue_empty", {0}, "0"}}},
      {"ds_queue_enqueue",
       {{"ds_queue_create", {}, "0"}, {"ds_queue_enqueue", {0, "a", "b"}, nullptr}, {"ds_queue_tail", {0}, "\"b\""}}},
      {"ds_queue_dequeue",
       {{"ds_queue_create", {}, "0"},
        {"ds_queue_enqueue", {0, 1, 2}, nullptr},
        {"ds_queue_dequeue", {0}, "1"},
        {"ds_queue_size", {0}, "1"}}},
      {"ds_queue_head",
       {{"ds_queue_create", {}, "0"},
        {"ds_queue_enqueue", {0, 1, 2}, nullptr},
        {"ds_queue_head", {0}, "1"},
        {"ds_queue_size", {0}, "2"}}},
      {"ds_queue_tail",
       {{"ds_queue_create", {}, "0"},
        {"ds_queue_enqueue", {0, 1, 2}, nullptr},
        {"ds_queue_tail", {0}, "2"},
        {"ds_queue_size", {0}, "2"}}},
      {"ds_queue_write",
       {{"ds_queue_create", {}, "0"},
        {"ds_queue_enqueue", {0, 1, 2}, nullptr},
        {"ds_queue_write", {0}, nullptr},
        {"ds_queue_create", {}, "1"},
        {"ds_queue_read", {1, "<2>"}, nullptr},
        {"ds_queue_dequeue", {1}, "1"}}},
      {"ds_queue_read",
       {{"ds_queue_create", {}, "0"},
        {"ds_queue_enqueue", {0, 7}, nullptr},
        {"ds_queue_write", {0}, nullptr},
        {"ds_queue_read", {0, "<2>"}, nullptr},
        {"ds_queue_size", {0}, "1"},
        {"ds_queue_head", {0}, "7"}}},

      // Lists.
      {"ds_list_create", {{"ds_list_create", {}, "0"}, {"ds_list_create", {}, "1"}, {"ds_exists", {1, 2}, "1"}}},
      {"ds_list_destroy", {{"ds_list_create", {}, "0"}, {"ds_list_destroy", {0}, nullptr}, {"ds_exists", {0, 2}, "0"}}},
      {"ds_list_clear",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 1, 2}, nullptr},
        {"ds_list_clear", {0}, nullptr},
        {"ds_list_size", {0}, "0"}}},
      {"ds_list_copy",
       {{"ds_list_create", {}, "0"},
        {"ds_list_create", {}, "1"},
        {"ds_list_add", {1, 4, 5}, nullptr},
        {"ds_list_copy", {0, 1}, nullptr},
        {"ds_list_find_value", {0, 1}, "5"},
        {"ds_list_size", {1}, "2"}}},
      {"ds_list_size",
       {{"ds_list_create", {}, "0"}, {"ds_list_add", {0, 1, 2, 3}, nullptr}, {"ds_list_size", {0}, "3"}}},
      {"ds_list_empty",
       {{"ds_list_create", {}, "0"},
        {"ds_list_empty", {0}, "1"},
        {"ds_list_add", {0, 1}, nullptr},
        {"ds_list_empty", {0}, "0"}}},
      {"ds_list_add",
       {{"ds_list_create", {}, "0"}, {"ds_list_add", {0, "a", "b"}, nullptr}, {"ds_list_find_value", {0, 1}, "\"b\""}}},
      {"ds_list_insert",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 1, 2}, nullptr},
        {"ds_list_insert", {0, 1, "x"}, nullptr},
        {"ds_list_find_value", {0, 1}, "\"x\""},
        {"ds_list_find_value", {0, 2}, "2"},
        {"ds_list_size", {0}, "3"}}},
      {"ds_list_replace",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 1, 2}, nullptr},
        {"ds_list_replace", {0, 0, "x"}, nullptr},
        {"ds_list_find_value", {0, 0}, "\"x\""},
        {"ds_list_size", {0}, "2"}}},
      {"ds_list_delete",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 1, 2}, nullptr},
        {"ds_list_delete", {0, 0}, nullptr},
        {"ds_list_find_value", {0, 0}, "2"},
        {"ds_list_size", {0}, "1"}}},
      {"ds_list_find_index",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 5, 6}, nullptr},
        {"ds_list_find_index", {0, 6}, "1"},
        {"ds_list_find_index", {0, 7}, "-1"}}},
      {"ds_list_find_value",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 5, 6}, nullptr},
        {"ds_list_find_value", {0, 1}, "6"},
        {"ds_list_find_value", {0, 2}, "undefined"}}},
      {"ds_list_mark_as_list",  // a marked entry goes with its list
       {{"ds_list_create", {}, "0"},
        {"ds_list_create", {}, "1"},
        {"ds_list_add", {0, 1}, nullptr},
        {"ds_list_mark_as_list", {0, 0}, nullptr},
        {"ds_list_destroy", {0}, nullptr},
        {"ds_exists", {1, 2}, "0"}}},
      {"ds_list_mark_as_map",
       {{"ds_list_create", {}, "0"},
        {"ds_map_create", {}, "0"},
        {"ds_list_add", {0, 0}, nullptr},
        {"ds_list_mark_as_map", {0, 0}, nullptr},
        {"ds_list_destroy", {0}, nullptr},
        {"ds_exists", {0, 1}, "0"}}},
      {"ds_list_sort",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 3, 1, 2}, nullptr},
        {"ds_list_sort", {0, 1}, nullptr},
        {"ds_list_find_value", {0, 0}, "1"},
        {"ds_list_sort", {0, 0}, nullptr},
        {"ds_list_find_value", {0, 0}, "3"}}},
      {"ds_list_shuffle",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 7, 7}, nullptr},
        {"ds_list_shuffle", {0}, nullptr},
        {"ds_list_size", {0}, "2"},
        {"ds_list_find_value", {0, 1}, "7"}}},
      {"ds_list_write",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 1, "b"}, nullptr},
        {"ds_list_write", {0}, nullptr},
        {"ds_list_create", {}, "1"},
        {"ds_list_read", {1, "<2>"}, nullptr},
        {"ds_list_find_value", {1, 1}, "\"b\""}}},
      {"ds_list_read",
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 7}, nullptr},
        {"ds_list_write", {0}, nullptr},
        {"ds_list_read", {0, "<2>"}, nullptr},
        {"ds_list_size", {0}, "1"}}},
      {"ds_list_set",
       {{"ds_list_create", {}, "0"},
        {"ds_list_set", {0, 2, "v"}, nullptr},
        {"ds_list_size", {0}, "3"},
        {"ds_list_find_value", {0, 2}, "\"v\""}}},
      {"ds_list_set_post",  // answers the value it replaced
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 5}, nullptr},
        {"ds_list_set_post", {0, 0, 6}, "5"},
        {"ds_list_find_value", {0, 0}, "6"}}},
      {"ds_list_set_pre",  // answers the value it stored
       {{"ds_list_create", {}, "0"},
        {"ds_list_add", {0, 5}, nullptr},
        {"ds_list_set_pre", {0, 0, 6}, "6"},
        {"ds_list_find_value", {0, 0}, "6"}}},

      // Maps.
      {"ds_map_create", {{"ds_map_create", {}, "0"}, {"ds_map_create", {}, "1"}, {"ds_exists", {1, 1}, "1"}}},
      {"ds_map_destroy", {{"ds_map_create", {}, "0"}, {"ds_map_destroy", {0}, nullptr}, {"ds_exists", {0, 1}, "0"}}},
      {"ds_map_clear",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_clear", {0}, nullptr},
        {"ds_map_size", {0}, "0"},
        {"ds_exists", {0, 1}, "1"}}},
      {"ds_map_copy",
       {{"ds_map_create", {}, "0"},
        {"ds_map_create", {}, "1"},
        {"ds_map_add", {1, "a", 4}, "1"},
        {"ds_map_copy", {0, 1}, nullptr},
        {"ds_map_find_value", {0, "a"}, "4"}}},
      {"ds_map_size",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_add", {0, "b", 1}, "1"},
        {"ds_map_size", {0}, "2"}}},
      {"ds_map_empty",
       {{"ds_map_create", {}, "0"},
        {"ds_map_empty", {0}, "1"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_empty", {0}, "0"}}},
      {"ds_map_add",  // never overwrites
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "k", 1}, "1"},
        {"ds_map_add", {0, "k", 2}, "0"},
        {"ds_map_find_value", {0, "k"}, "1"}}},
      {"ds_map_set",
       {{"ds_map_create", {}, "0"},
        {"ds_map_set", {0, "k", 1}, nullptr},
        {"ds_map_set", {0, "k", 2}, nullptr},
        {"ds_map_find_value", {0, "k"}, "2"}}},
      {"ds_map_set_pre",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "k", 1}, "1"},
        {"ds_map_set_pre", {0, "k", 11}, "11"},
        {"ds_map_find_value", {0, "k"}, "11"}}},
      {"ds_map_set_post",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "k", 9}, "1"},
        {"ds_map_set_post", {0, "k", 10}, "9"},
        {"ds_map_find_value", {0, "k"}, "10"}}},
      {"ds_map_add_list",  // the list goes with its map
       {{"ds_map_create", {}, "0"},
        {"ds_list_create", {}, "0"},
        {"ds_map_add_list", {0, "l", 0}, "1"},
        {"ds_map_destroy", {0}, nullptr},
        {"ds_exists", {0, 2}, "0"}}},
      {"ds_map_add_map",
       {{"ds_map_create", {}, "0"},
        {"ds_map_create", {}, "1"},
        {"ds_map_add_map", {0, "m", 1}, "1"},
        {"ds_map_destroy", {0}, nullptr},
        {"ds_exists", {1, 1}, "0"}}},
      {"ds_map_replace",
       {{"ds_map_create", {}, "0"},
        {"ds_map_replace", {0, "r", 1}, "0"},
        {"ds_map_replace", {0, "r", 2}, "1"},
        {"ds_map_find_value", {0, "r"}, "2"}}},
      {"ds_map_replace_list",
       {{"ds_map_create", {}, "0"},
        {"ds_list_create", {}, "0"},
        {"ds_map_add", {0, "l", 5}, "1"},
        {"ds_map_replace_list", {0, "l", 0}, nullptr},
        {"ds_map_find_value", {0, "l"}, "0"},
        {"ds_map_destroy", {0}, nullptr},
        {"ds_exists", {0, 2}, "0"}}},
      {"ds_map_replace_map",
       {{"ds_map_create", {}, "0"},
        {"ds_map_create", {}, "1"},
        {"ds_map_add", {0, "m", 5}, "1"},
        {"ds_map_replace_map", {0, "m", 1}, nullptr},
        {"ds_map_find_value", {0, "m"}, "1"},
        {"ds_map_destroy", {0}, nullptr},
        {"ds_exists", {1, 1}, "0"}}},
      {"ds_map_delete",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_delete", {0, "a"}, nullptr},
        {"ds_map_exists", {0, "a"}, "0"}}},
      {"ds_map_exists",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_exists", {0, "a"}, "1"},
        {"ds_map_exists", {0, "b"}, "0"}}},
      {"ds_map_find_value",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "k", "v"}, "1"},
        {"ds_map_find_value", {0, "k"}, "\"v\""},
        {"ds_map_find_value", {0, "x"}, "undefined"}}},
      {"ds_map_find_first",
       {{"ds_map_create", {}, "0"}, {"ds_map_add", {0, "only", 1}, "1"}, {"ds_map_find_first", {0}, "\"only\""}}},
      {"ds_map_find_next",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_add", {0, "b", 1}, "1"},
        {"ds_map_find_first", {0}, nullptr},
        {"ds_map_find_next", {0, "<3>"}, nullptr},
        {"ds_map_find_next", {0, "<4>"}, "undefined"},
        {"ds_map_find_last", {0}, "<4>"}}},
      {"ds_map_find_previous",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_add", {0, "b", 1}, "1"},
        {"ds_map_find_last", {0}, nullptr},
        {"ds_map_find_previous", {0, "<3>"}, nullptr},
        {"ds_map_find_previous", {0, "<4>"}, "undefined"},
        {"ds_map_find_first", {0}, "<4>"}}},
      {"ds_map_find_last",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_add", {0, "b", 1}, "1"},
        {"ds_map_find_first", {0}, nullptr},
        {"ds_map_find_last", {0}, nullptr},
        {"ds_map_find_next", {0, "<4>"}, "undefined"},
        {"ds_map_find_next", {0, "<3>"}, "<4>"}}},
      {"ds_map_write",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 1}, "1"},
        {"ds_map_write", {0}, nullptr},
        {"ds_map_create", {}, "1"},
        {"ds_map_read", {1, "<2>"}, nullptr},
        {"ds_map_find_value", {1, "a"}, "1"}}},
      {"ds_map_read",
       {{"ds_map_create", {}, "0"},
        {"ds_map_add", {0, "a", 7}, "1"},
        {"ds_map_write", {0}, nullptr},
        {"ds_map_read", {0, "<2>"}, nullptr},
        {"ds_map_size", {0}, "1"},
        {"ds_map_find_value", {0, "a"}, "7"}}},

      // Priority queues.
      {"ds_priority_create",
       {{"ds_priority_create", {}, "0"}, {"ds_priority_create", {}, "1"}, {"ds_exists", {1, 6}, "1"}}},
      {"ds_priority_destroy",
       {{"ds_priority_create", {}, "0"}, {"ds_priority_destroy", {0}, nullptr}, {"ds_exists", {0, 6}, "0"}}},
      {"ds_priority_clear",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 1}, nullptr},
        {"ds_priority_clear", {0}, nullptr},
        {"ds_priority_size", {0}, "0"}}},
      {"ds_priority_copy",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_create", {}, "1"},
        {"ds_priority_add", {1, "x", 1}, nullptr},
        {"ds_priority_copy", {0, 1}, nullptr},
        {"ds_priority_find_max", {0}, "\"x\""},
        {"ds_priority_size", {1}, "1"}}},
      {"ds_priority_size",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 1}, nullptr},
        {"ds_priority_add", {0, "y", 2}, nullptr},
        {"ds_priority_size", {0}, "2"}}},
      {"ds_priority_empty",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_empty", {0}, "1"},
        {"ds_priority_add", {0, "x", 1}, nullptr},
        {"ds_priority_empty", {0}, "0"}}},
      {"ds_priority_add",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_find_priority", {0, "x"}, "5"}}},
      {"ds_priority_change_priority",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_add", {0, "y", 1}, nullptr},
        {"ds_priority_change_priority", {0, "x", 0}, nullptr},
        {"ds_priority_find_min", {0}, "\"x\""}}},
      {"ds_priority_find_priority",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_find_priority", {0, "x"}, "5"},
        {"ds_priority_find_priority", {0, "w"}, "undefined"}}},
      {"ds_priority_delete_value",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_add", {0, "y", 1}, nullptr},
        {"ds_priority_delete_value", {0, "x"}, nullptr},
        {"ds_priority_size", {0}, "1"},
        {"ds_priority_find_max", {0}, "\"y\""}}},
      {"ds_priority_delete_min",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_add", {0, "y", 1}, nullptr},
        {"ds_priority_delete_min", {0}, "\"y\""},
        {"ds_priority_size", {0}, "1"}}},
      {"ds_priority_find_min",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_add", {0, "y", 1}, nullptr},
        {"ds_priority_find_min", {0}, "\"y\""},
        {"ds_priority_size", {0}, "2"}}},
      {"ds_priority_delete_max",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_add", {0, "y", 1}, nullptr},
        {"ds_priority_delete_max", {0}, "\"x\""},
        {"ds_priority_size", {0}, "1"}}},
      {"ds_priority_find_max",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_add", {0, "y", 1}, nullptr},
        {"ds_priority_find_max", {0}, "\"x\""},
        {"ds_priority_size", {0}, "2"}}},
      {"ds_priority_write",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_write", {0}, nullptr},
        {"ds_priority_create", {}, "1"},
        {"ds_priority_read", {1, "<2>"}, nullptr},
        {"ds_priority_find_priority", {1, "x"}, "5"}}},
      {"ds_priority_read",
       {{"ds_priority_create", {}, "0"},
        {"ds_priority_add", {0, "x", 5}, nullptr},
        {"ds_priority_write", {0}, nullptr},
        {"ds_priority_read", {0, "<2>"}, nullptr},
        {"ds_priority_size", {0}, "1"}}},

      // Grids: cells start at 0.
      {"ds_grid_create",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_width", {0}, "3"},
        {"ds_grid_height", {0}, "2"},
        {"ds_grid_get", {0, 2, 1}, "0"}}},
      {"ds_grid_destroy",
       {{"ds_grid_create", {1, 1}, "0"}, {"ds_grid_destroy", {0}, nullptr}, {"ds_exists", {0, 5}, "0"}}},
      {"ds_grid_copy",
       {{"ds_grid_create", {2, 2}, "0"},
        {"ds_grid_create", {2, 2}, "1"},
        {"ds_grid_set", {1, 1, 1, 4}, nullptr},
        {"ds_grid_copy", {0, 1}, nullptr},
        {"ds_grid_get", {0, 1, 1}, "4"}}},
      {"ds_grid_resize",
       {{"ds_grid_create", {2, 2}, "0"},
        {"ds_grid_resize", {0, 5, 4}, nullptr},
        {"ds_grid_width", {0}, "5"},
        {"ds_grid_height", {0}, "4"}}},
      {"ds_grid_width", {{"ds_grid_create", {3, 2}, "0"}, {"ds_grid_width", {0}, "3"}}},
      {"ds_grid_height", {{"ds_grid_create", {3, 2}, "0"}, {"ds_grid_height", {0}, "2"}}},
      {"ds_grid_clear",
       {{"ds_grid_create", {2, 2}, "0"}, {"ds_grid_clear", {0, 7}, nullptr}, {"ds_grid_get", {0, 1, 1}, "7"}}},
      {"ds_grid_set",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_set", {0, 2, 1, "v"}, nullptr},
        {"ds_grid_get", {0, 2, 1}, "\"v\""}}},
      {"ds_grid_set_pre",
       {{"ds_grid_create", {2, 2}, "0"},
        {"ds_grid_set", {0, 1, 0, 4}, nullptr},
        {"ds_grid_set_pre", {0, 1, 0, 5}, "5"},
        {"ds_grid_get", {0, 1, 0}, "5"}}},
      {"ds_grid_set_post",
       {{"ds_grid_create", {2, 2}, "0"},
        {"ds_grid_set", {0, 1, 0, 4}, nullptr},
        {"ds_grid_set_post", {0, 1, 0, 5}, "4"},
        {"ds_grid_get", {0, 1, 0}, "5"}}},
      {"ds_grid_add",
       {{"ds_grid_create", {2, 2}, "0"},
        {"ds_grid_set", {0, 1, 0, 4}, nullptr},
        {"ds_grid_add", {0, 1, 0, 3}, nullptr},
        {"ds_grid_get", {0, 1, 0}, "7"}}},
      {"ds_grid_multiply",
       {{"ds_grid_create", {2, 2}, "0"},
        {"ds_grid_set", {0, 1, 0, 4}, nullptr},
        {"ds_grid_multiply", {0, 1, 0, 3}, nullptr},
        {"ds_grid_get", {0, 1, 0}, "12"}}},
      {"ds_grid_set_region",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_set_region", {0, 0, 0, 1, 1, 5}, nullptr},
        {"ds_grid_get_sum", {0, 0, 0, 2, 1}, "20"}}},
      {"ds_grid_add_region",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_clear", {0, 1}, nullptr},
        {"ds_grid_add_region", {0, 1, 0, 2, 1, 2}, nullptr},
        {"ds_grid_get_sum", {0, 0, 0, 2, 1}, "14"}}},
      {"ds_grid_multiply_region",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_clear", {0, 2}, nullptr},
        {"ds_grid_multiply_region", {0, 1, 0, 2, 1, 3}, nullptr},
        {"ds_grid_get_sum", {0, 0, 0, 2, 1}, "28"}}},
      {"ds_grid_set_disk",
       {{"ds_grid_create", {3, 3}, "0"},
        {"ds_grid_set_disk", {0, 1, 1, 0.5, 9}, nullptr},
        {"ds_grid_get_sum", {0, 0, 0, 2, 2}, "9"},
        {"ds_grid_get", {0, 1, 1}, "9"}}},
      {"ds_grid_add_disk",
       {{"ds_grid_create", {3, 3}, "0"},
        {"ds_grid_clear", {0, 2}, nullptr},
        {"ds_grid_add_disk", {0, 1, 1, 0.5, 9}, nullptr},
        {"ds_grid_get_sum", {0, 0, 0, 2, 2}, "27"}}},
      {"ds_grid_multiply_disk",
       {{"ds_grid_create", {3, 3}, "0"},
        {"ds_grid_clear", {0, 2}, nullptr},
        {"ds_grid_multiply_disk", {0, 1, 1, 0.5, 5}, nullptr},
        {"ds_grid_get_sum", {0, 0, 0, 2, 2}, "26"}}},
      {"ds_grid_set_grid_region",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_create", {1, 1}, "1"},
        {"ds_grid_set", {1, 0, 0, 4}, nullptr},
        {"ds_grid_set", {0, 2, 1, 3}, nullptr},
        {"ds_grid_set_grid_region", {0, 1, 0, 0, 0, 0, 2, 1}, nullptr},
        {"ds_grid_get", {0, 2, 1}, "4"}}},
      {"ds_grid_add_grid_region",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_create", {1, 1}, "1"},
        {"ds_grid_set", {1, 0, 0, 4}, nullptr},
        {"ds_grid_set", {0, 2, 1, 3}, nullptr},
        {"ds_grid_add_grid_region", {0, 1, 0, 0, 0, 0, 2, 1}, nullptr},
        {"ds_grid_get", {0, 2, 1}, "7"}}},
      {"ds_grid_multiply_grid_region",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_create", {1, 1}, "1"},
        {"ds_grid_set", {1, 0, 0, 4}, nullptr},
        {"ds_grid_set", {0, 2, 1, 3}, nullptr},
        {"ds_grid_multiply_grid_region", {0, 1, 0, 0, 0, 0, 2, 1}, nullptr},
        {"ds_grid_get", {0, 2, 1}, "12"}}},
      {"ds_grid_get",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_set", {0, 1, 0, "v"}, nullptr},
        {"ds_grid_get", {0, 1, 0}, "\"v\""}}},
  };
  // The area cases above are checked by sums. Region corners are inclusive: setting (0,0) to (1,1)
  // to 5 fills four cells, giving 20. Adding 2 to four of six cells holding 1 gives 6 + 8 = 14,
  // and multiplying four of six cells holding 2 by 3 gives 4 + 24 = 28. A disk of radius 0.5
  // touches only its centre, so adding 9 to one of nine cells holding 2 gives 27, and multiplying
  // it by 5 gives 16 + 10 = 26. The grid-region cases combine a source 4 with a target 3 into 4, 7
  // or 12.
  return cases;
}

// The statistics read a 3 x 1 grid holding 1, 2 and 6: sum 9, max 6, min 1, mean 3, over the
// region and over the disk of radius 1 around the middle cell.
std::vector<Step> StatisticsGrid(Step query) {
  // The query becomes step 4 and must address grid 0, the one created here. The four statistics
  // all differ on these values, so a name wired to another statistic's body gives a wrong answer.
  // The outer cells lie exactly 1 from the middle one, so the disk results also require that a
  // cell on the rim counts as inside: without the rim the sum would be 2, not 9.
  return {{"ds_grid_create", {3, 1}, "0"},
          {"ds_grid_set", {0, 0, 0, 1}, nullptr},
          {"ds_grid_set", {0, 1, 0, 2}, nullptr},
          {"ds_grid_set", {0, 2, 0, 6}, nullptr},
          query};
}

// 5 sits at (2, 1) of a 3 x 3 grid.
std::vector<Step> SearchGrid(Step query) {
  // The other eight cells keep their starting 0, so 5 occurs once and the answer doesn't depend on
  // the order of the search. The column and row differ, which exposes swapped x and y. The disk
  // queries use centre (1, 1) and radius 1.5, and the cell with 5 is 1 away from that centre, well
  // within it.
  return {{"ds_grid_create", {3, 3}, "0"}, {"ds_grid_set", {0, 2, 1, 5}, nullptr}, query};
}

// The second table: grid statistics, searches, shuffle, write, read and sort. It works like
// Cases() and is run by its own test, and both tables have to be passed to the coverage test for
// their names to count.
const std::vector<Case>& GridReadCases() {
  // The read and write cases load into a 1 x 1 grid on purpose. Cell (1, 1) doesn't exist there
  // until ds_grid_read has taken over the written size, so getting "v" back shows that the
  // dimensions travel with the cells. The shuffle case fills both cells with 3, so the sum is 6
  // whichever way they land.
  static const std::vector<Case> cases = {
      {"ds_grid_get_sum", StatisticsGrid({"ds_grid_get_sum", {0, 0, 0, 2, 0}, "9"})},
      {"ds_grid_get_max", StatisticsGrid({"ds_grid_get_max", {0, 0, 0, 2, 0}, "6"})},
      {"ds_grid_get_min", StatisticsGrid({"ds_grid_get_min", {0, 0, 0, 2, 0}, "1"})},
      {"ds_grid_get_mean", StatisticsGrid({"ds_grid_get_mean", {0, 0, 0, 2, 0}, "3"})},
      {"ds_grid_get_disk_sum", StatisticsGrid({"ds_grid_get_disk_sum", {0, 1, 0, 1}, "9"})},
      {"ds_grid_get_disk_max", StatisticsGrid({"ds_grid_get_disk_max", {0, 1, 0, 1}, "6"})},
      {"ds_grid_get_disk_min", StatisticsGrid({"ds_grid_get_disk_min", {0, 1, 0, 1}, "1"})},
      {"ds_grid_get_disk_mean", StatisticsGrid({"ds_grid_get_disk_mean", {0, 1, 0, 1}, "3"})},
      {"ds_grid_value_exists", SearchGrid({"ds_grid_value_exists", {0, 0, 0, 2, 2, 5}, "1"})},
      {"ds_grid_value_x", SearchGrid({"ds_grid_value_x", {0, 0, 0, 2, 2, 5}, "2"})},
      {"ds_grid_value_y", SearchGrid({"ds_grid_value_y", {0, 0, 0, 2, 2, 5}, "1"})},
      {"ds_grid_value_disk_exists", SearchGrid({"ds_grid_value_disk_exists", {0, 1, 1, 1.5, 5}, "1"})},
      {"ds_grid_value_disk_x", SearchGrid({"ds_grid_value_disk_x", {0, 1, 1, 1.5, 5}, "2"})},
      {"ds_grid_value_disk_y", SearchGrid({"ds_grid_value_disk_y", {0, 1, 1, 1.5, 5}, "1"})},
      {"ds_grid_shuffle",
       {{"ds_grid_create", {2, 1}, "0"},
        {"ds_grid_clear", {0, 3}, nullptr},
        {"ds_grid_shuffle", {0}, nullptr},
        {"ds_grid_get_sum", {0, 0, 0, 1, 0}, "6"},
        {"ds_grid_width", {0}, "2"}}},
      {"ds_grid_write",
       {{"ds_grid_create", {2, 2}, "0"},
        {"ds_grid_set", {0, 1, 1, "v"}, nullptr},
        {"ds_grid_write", {0}, nullptr},
        {"ds_grid_create", {1, 1}, "1"},
        {"ds_grid_read", {1, "<2>"}, nullptr},
        {"ds_grid_get", {1, 1, 1}, "\"v\""}}},
      {"ds_grid_read",
       {{"ds_grid_create", {3, 2}, "0"},
        {"ds_grid_write", {0}, nullptr},
        {"ds_grid_create", {1, 1}, "1"},
        {"ds_grid_read", {1, "<1>"}, nullptr},
        {"ds_grid_width", {1}, "3"},
        {"ds_grid_height", {1}, "2"}}},
      {"ds_grid_sort",  // rows move whole, by the column's values
       {{"ds_grid_create", {2, 3}, "0"},
        {"ds_grid_set", {0, 0, 0, 3}, nullptr},
        {"ds_grid_set", {0, 1, 0, "c"}, nullptr},
        {"ds_grid_set", {0, 0, 1, 1}, nullptr},
        {"ds_grid_set", {0, 1, 1, "a"}, nullptr},
        {"ds_grid_set", {0, 0, 2, 2}, nullptr},
        {"ds_grid_set", {0, 1, 2, "b"}, nullptr},
        {"ds_grid_sort", {0, 0, 1}, nullptr},
        {"ds_grid_get", {0, 1, 0}, "\"a\""},
        {"ds_grid_sort", {0, 0, 0}, nullptr},
        {"ds_grid_get", {0, 1, 0}, "\"c\""}}},
  };
  // In the sort case the rows start as (3, c), (1, a), (2, b). Sorting by column 0 with a last
  // argument of 1 is ascending, which brings the row with 1 to the top, so cell (1, 0) reads "a".
  // With 0 it is descending, the row with 3 comes first and the same cell reads "c". Reading
  // column 1 after sorting on column 0 is what shows that whole rows moved.
  return cases;
}

// The secure map builtins need a save area and the JSON codec: secure_map_test.cpp runs them.
const std::set<std::string> kCoveredElsewhere = {"ds_map_secure_save", "ds_map_secure_load",
                                                 "ds_map_secure_load_buffer", "ds_map_secure_save_buffer"};

// GoogleTest makes a new fixture object for each TEST_F, but one test here runs a whole table of
// cases on the same object. The reset between cases is therefore done in RunCase and can't be left
// to fixture setup.
class DispatchTest : public DSTest {
 protected:
  // Runs the case on fresh tables; a step that answers otherwise fails the test.
  void RunCase(const Case& c) {
    // Cases expect the first structure of a kind to be 0, and structures left by the previous case
    // would shift those numbers. This has to come before any step runs.
    DS_FreeAll();
    // The precision outlives a case: the ds_set_precision case leaves it at 0.01. That case itself
    // needs the small value at its start, since 1 and 1.005 differ by 0.005 and must count as
    // different under 1e-08 and as equal under 0.01.
    DS_SetPrecision(1e-08);
    // Errors are counted from here instead of being required to be absent, so an error raised by
    // one case doesn't fail the cases that follow it.
    const size_t errorsBefore = Errors().size();
    const int index = BuiltinTable_Find(c.builtin);
    // ASSERT_GE leaves RunCase at once, which keeps a negative index from reaching
    // BuiltinTable_Entry. Only this case is abandoned; the test's loop goes on to the next one.
    ASSERT_GE(index, 0) << c.builtin << " is not registered";
    const int registered = BuiltinTable_Entry(index)->argumentCount;
    bool called = false;
    // Both vectors grow by one entry per step, so position n belongs to step n. The values in
    // results are fed into later calls, and the texts in described serve as expected answers.
    std::vector<std::string> described;
    std::vector<TestValue> results;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      // The arguments are copied because the table is const and shared between tests; replacing
      // "<n>" must change only this call's list.
      std::vector<TestValue> args = s.args;
      for (TestValue& a : args) {
        // Only string arguments are looked at as references; numbers go through unchanged.
        const std::string text = a.Kind() == KIND_STRING ? a.Text() : "";
        // For "<2>", substr(1) is "2>" and stoul stops at the bracket, giving 2. The whole value
        // is substituted with its own kind, so a number stays a number and a map key stays a key.
        // At this point results holds only the earlier steps, so naming the current or a later
        // step makes at() throw, and a non-numeric name makes stoul throw. Requiring more than two
        // characters leaves a bare "<>" alone.
        if (text.size() > 2 && text.front() == '<' && text.back() == '>') a = results.at(std::stoul(text.substr(1)));
      }
      // The conversion to std::string makes this a comparison of text; comparing the two const
      // char pointers directly would compare addresses.
      if (std::string(s.name) == c.builtin) {
        called = true;
        // A negative registered count is treated as having no fixed number of arguments, so any
        // length is accepted. Otherwise the count must match exactly: a builtin registered with 2
        // fails if its case passes 3. The call is still made after a mismatch.
        if (registered >= 0)
          EXPECT_EQ(static_cast<int>(args.size()), registered) << c.builtin << " takes its registered count";
      }
      // The call goes by name, as a script's would, and uses the arguments with their references
      // already filled in.
      TestValue result = CallWith(s.name, args);
      // The text is taken straight after the call, so an expected "<n>" means what step n answered
      // at that moment.
      described.push_back(Describe(&result.v));
      results.push_back(result);
      // A step without an expectation has already been recorded by now, so it can still be
      // referred to. The write cases depend on this: the written string is left unchecked, yet a
      // later read takes it as "<2>".
      if (s.want == nullptr) continue;
      std::string want = s.want;
      // An expected "<n>" compares two answers without spelling either out. In the
      // ds_map_find_next case the last key must equal "<4>", the key reached by stepping on from
      // the first, whichever of "a" and "b" that is. This step's own text is already in described,
      // so n must be smaller than i for the comparison to mean anything.
      if (want.size() > 2 && want.front() == '<' && want.back() == '>') want = described.at(std::stoul(want.substr(1)));
      // EXPECT_EQ lets the remaining steps run after a mismatch, so one wrong answer can show up
      // again in later steps that build on it. The lowest step number in the output is the one to
      // look at first.
      EXPECT_EQ(want, described.back()) << c.builtin << ": step " << i << " " << s.name;
    }
    // This runs after all the steps because the builtin may appear anywhere in its case, not only
    // at the end.
    EXPECT_TRUE(called) << c.builtin << " is never called by its case";
    // A call can answer as expected and still report an error, so the number of errors must be
    // unchanged as well. On failure the latest error text is printed; the check for an empty list
    // keeps back() from being called on it.
    EXPECT_EQ(errorsBefore, Errors().size()) << c.builtin << ": " << (Errors().empty() ? "" : Errors().back());
  }

 private:
  // Turns a list whose length is known at run time into the braced list that CallBuiltin is given
  // here. The length of a braced list is fixed at compile time, so each argument count needs its
  // own branch.
  static TestValue CallWith(const char* name, const std::vector<TestValue>& args) {
    switch (args.size()) {
      case 0:
        return CallBuiltin(name, {});
      case 1:
        return CallBuiltin(name, {args[0]});
      case 2:
        return CallBuiltin(name, {args[0], args[1]});
      case 3:
        return CallBuiltin(name, {args[0], args[1], args[2]});
      case 4:
        return CallBuiltin(name, {args[0], args[1], args[2], args[3]});
      case 5:
        return CallBuiltin(name, {args[0], args[1], args[2], args[3], args[4]});
      case 6:
        return CallBuiltin(name, {args[0], args[1], args[2], args[3], args[4], args[5]});
      case 7:
        return CallBuiltin(name, {args[0], args[1], args[2], args[3], args[4], args[5], args[6]});
      // Eight is the longest list in the tables, used by the three grid-region builtins. This
      // branch reads args[7] and passes on just the first eight, so a step with nine or more
      // arguments needs a branch of its own.
      default:
        return CallBuiltin(name, {args[0], args[1], args[2], args[3], args[4], args[5], args[6], args[7]});
    }
  }
};

TEST_F(DispatchTest, EachNameDoesWhatItSays) {
  // A failure in one case doesn't stop the loop, so a single run reports each broken name. The
  // messages start with the case's builtin, which is how to find it in the table.
  for (const Case& c : Cases()) RunCase(c);
}

TEST_F(DispatchTest, EachGridSearchAndStatisticDoesWhatItSays) {
  // These cases rely on ds_grid_create, ds_grid_set and ds_grid_get, which the other table tries,
  // so if both tests fail, start with that one.
  for (const Case& c : GridReadCases()) RunCase(c);
}

// A registered data-structure name without a case here would go untried.
TEST_F(DispatchTest, EveryRegisteredNameHasACase) {
  // A copy of the exempt names, to which the names from both tables are added. A third table of
  // cases would have to be added here too, or its names would be reported as untried.
  std::set<std::string> named = kCoveredElsewhere;
  for (const Case& c : Cases()) named.insert(c.builtin);
  for (const Case& c : GridReadCases()) named.insert(c.builtin);
  bool sawAny = false;
  // The walk goes from the registered names to the cases. The opposite slip, a case for a name
  // that isn't registered, is caught by the lookup in RunCase.
  for (int i = 0; i < BuiltinTable_Count(); ++i) {
    const std::string name = BuiltinTable_Entry(i)->name;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "ds_grid_get" gives 0 and is kept, while a name with "ds_" further in gives npos and is
    // skipped.
    if (name.rfind("ds_", 0) != 0) continue;
    sawAny = true;
    // A set holds a name at most once, so count is 0 or 1 and a builtin that appears in both
    // tables would still pass. The failure prints the name that needs a case.
    EXPECT_EQ(1u, named.count(name)) << name;
  }
  // Without this the test would pass on a table that is empty or has no names with the prefix,
  // since the loop would then check nothing.
  EXPECT_TRUE(sawAny);
}

}  // namespace
