// The legacy tile and event builtins, each entered with the number of arguments its call takes
// and whether it is pure.
#include <gtest/gtest.h>

#include "room/builtins_event.h"
#include "room/builtins_tile.h"
#include "support/registration_rows.h"

namespace {

// Each row gives a name, the number of arguments and whether the builtin is pure; tile_set_blend
// is the one row here marked pure.
TEST(TileRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  WithFamilyEntered(InitTileFunctions, false, [] {
    // The count equals the number of rows below. ExpectEntered looks for the listed names, so it
    // is this line that catches a builtin added to the family without a row. It works only because
    // the table holds nothing but this family inside the callback.
    EXPECT_EQ(35, BuiltinTable_Count());
    ExpectEntered({
        {"tile_get_x", 1, false}, {"tile_get_y", 1, false}, {"tile_get_left", 1, false},
        {"tile_get_top", 1, false}, {"tile_get_width", 1, false}, {"tile_get_height", 1, false},
        {"tile_get_depth", 1, false}, {"tile_get_visible", 1, false}, {"tile_get_xscale", 1, false},
        {"tile_get_yscale", 1, false}, {"tile_get_blend", 1, false}, {"tile_get_alpha", 1, false},
        {"tile_get_background", 1, false}, {"tile_set_visible", 2, false}, {"tile_set_background", 2, false},
        {"tile_set_region", 5, false}, {"tile_set_position", 3, false}, {"tile_set_depth", 2, false},
        {"tile_set_scale", 3, false}, {"tile_set_blend", 2, true}, {"tile_set_alpha", 2, false},
        {"tile_get_count", 0, false}, {"tile_get_id", 1, false}, {"tile_get_ids", 0, false},
        {"tile_get_ids_at_depth", 1, false}, {"tile_add", 8, false}, {"tile_exists", 1, false},
        {"tile_delete", 1, false}, {"tile_layer_hide", 1, false}, {"tile_layer_show", 1, false},
        {"tile_layer_delete", 1, false}, {"tile_layer_shift", 3, false}, {"tile_layer_find", 3, false},
        {"tile_layer_delete_at", 3, false}, {"tile_layer_depth", 2, false},
    });
  });
}

TEST(EventRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  WithFamilyEntered(RegisterEventBuiltins, false, [] {
    // Four entries for four rows, so a new event builtin needs both a row and a higher count.
    EXPECT_EQ(4, BuiltinTable_Count());
    // The counts follow the calls: event_inherited takes nothing, while event_perform_object takes
    // one argument more than event_perform.
    ExpectEntered({{"event_inherited", 0, false}, {"event_perform", 2, false}, {"event_user", 1, false},
                   {"event_perform_object", 3, false}});
  });
}

}  // namespace
