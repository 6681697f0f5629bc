// Each room builtin is entered with the number of arguments its call takes and whether it
// is pure (room_get_camera is entered only for data of the new format, and is left out here).
#include <gtest/gtest.h>

#include "room/builtins_room.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(RoomRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("room_name", RegisterRoomBuiltins);
  ExpectEntered({
      {"room_name", 1, false}, {"room_exists", 1, false}, {"room_get_name", 1, false},
      {"room_set_width", 2, true}, {"room_set_height", 2, true}, {"room_set_caption", 2, true},
      {"room_set_persistent", 2, true}, {"room_set_code", 2, true}, {"room_set_background_color", 3, true},
      {"room_set_background_colour", 3, true}, {"room_set_background", 12, true}, {"room_set_view", 16, true},
      {"room_set_view_enabled", 2, true}, {"room_add", 0, true}, {"room_duplicate", 1, true},
      {"room_assign", 2, true}, {"room_instance_add", 4, true}, {"room_instance_clear", 1, true},
      {"room_tile_add", 9, true}, {"room_tile_add_ext", 12, true}, {"room_tile_clear", 1, true},
  });
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

TEST(RoomRegistration, RoomGetCameraIsEnteredOnlyForTheNewFormat) {
  WithFamilyEntered(RegisterRoomBuiltins, true, [] {
    EXPECT_EQ(22, BuiltinTable_Count());
    ExpectEntered({{"room_get_camera", 2, true}});
  });
  WithFamilyEntered(RegisterRoomBuiltins, false, [] {
    EXPECT_EQ(21, BuiltinTable_Count());
    ExpectNotEntered({"room_get_camera"});
  });
}

}  // namespace
