// Each path builtin is entered with the number of arguments its call takes and whether it
// is pure.
#include <gtest/gtest.h>

#include "gamedata/builtins_path.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(PathRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("path_name", RegisterPathBuiltins);
  ExpectEntered({
      {"path_name", 1, false}, {"path_exists", 1, false}, {"path_get_name", 1, false},
      {"path_get_length", 1, false}, {"path_get_time", 2, false}, {"path_get_kind", 1, false},
      {"path_get_closed", 1, false}, {"path_get_precision", 1, false}, {"path_get_number", 1, false},
      {"path_get_point_x", 2, false}, {"path_get_point_y", 2, false}, {"path_get_point_speed", 2, false},
      {"path_get_x", 2, false}, {"path_get_y", 2, false}, {"path_get_speed", 2, false},
      {"path_set_kind", 2, true}, {"path_set_closed", 2, true}, {"path_set_precision", 2, true},
      {"path_add", 0, true}, {"path_duplicate", 1, true}, {"path_assign", 2, true}, {"path_append", 2, true},
      {"path_delete", 1, true}, {"path_add_point", 4, true}, {"path_insert_point", 5, true},
      {"path_change_point", 5, true}, {"path_delete_point", 2, true}, {"path_clear_points", 1, true},
      {"path_reverse", 1, true}, {"path_mirror", 1, true}, {"path_flip", 1, true}, {"path_rotate", 2, true},
      {"path_rescale", 3, true}, {"path_shift", 3, true},
  });
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
