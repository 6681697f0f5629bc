// Where the layer builtins stand in the builtin table: one block in the "Lumo.." group after the
// Windows 8 builtins, in family order (layers, backgrounds, sprites, tilemaps, tile words, single
// tiles), each with its argument count and the pure flag.
#include <gtest/gtest.h>

#include "code/builtin_table.h"
#include "main/builtin_registry.h"

namespace {

// One expected table entry: the name scripts use and the argument count it is registered with. The
// pure flag is the same for every row, so it needs no column.
struct LayerRegistrationRow {
  const char* name;
  int argumentCount;
};

// The position of a row is part of the expectation: row n must stand n entries after layer_get_id,
// so layer_create, the third row, is looked for at first + 2. A builtin added inside the block
// needs a row at the same place here, or the rows after it are compared with the wrong entries.
// Names do not mark the family limits: draw_tile sits among the tilemap builtins.
const LayerRegistrationRow kLayerRegistrationOrder[] = {
    {"layer_get_id", 1}, {"layer_get_depth", 1}, {"layer_create", 2},
    {"layer_destroy", 1}, {"layer_add_instance", 2}, {"layer_remove_instance", 2},
    {"layer_has_instance", 2}, {"layer_set_visible", 2}, {"layer_get_visible", 1},
    {"layer_exists", 1}, {"layer_x", 2}, {"layer_y", 2},
    {"layer_get_x", 1}, {"layer_get_y", 1}, {"layer_hspeed", 2},
    {"layer_vspeed", 2}, {"layer_get_hspeed", 1}, {"layer_get_vspeed", 1},
    {"layer_script_begin", 2}, {"layer_script_end", 2}, {"layer_shader", 2},
    {"layer_get_script_begin", 1}, {"layer_get_script_end", 1}, {"layer_get_shader", 1},
    {"layer_set_target_room", 1}, {"layer_get_target_room", 0}, {"layer_reset_target_room", 0},
    {"layer_get_all", 0}, {"layer_get_all_elements", 1}, {"layer_get_name", 1},
    {"layer_depth", 2}, {"layer_get_element_layer", 1}, {"layer_get_element_type", 1},
    {"layer_element_move", 2}, {"layer_force_draw_depth", 2}, {"layer_is_draw_depth_forced", 0},
    {"layer_get_forced_depth", 0}, {"layer_background_get_id", 1}, {"layer_background_exists", 2},
    {"layer_background_create", 2}, {"layer_background_destroy", 1}, {"layer_background_visible", 2},
    {"layer_background_change", 2}, {"layer_background_htiled", 2}, {"layer_background_vtiled", 2},
    {"layer_background_xscale", 2}, {"layer_background_yscale", 2}, {"layer_background_blend", 2},
    {"layer_background_alpha", 2}, {"layer_background_index", 2}, {"layer_background_speed", 2},
    {"layer_background_get_visible", 1}, {"layer_background_get_sprite", 1}, {"layer_background_get_htiled", 1},
    {"layer_background_get_vtiled", 1}, {"layer_background_get_xscale", 1}, {"layer_background_get_yscale", 1},
    {"layer_background_get_blend", 1}, {"layer_background_get_alpha", 1}, {"layer_background_get_index", 1},
    {"layer_background_get_speed", 1}, {"layer_sprite_get_id", 2}, {"layer_sprite_exists", 2},
    {"layer_sprite_create", 4}, {"layer_sprite_destroy", 1}, {"layer_sprite_change", 2},
    {"layer_sprite_index", 2}, {"layer_sprite_speed", 2}, {"layer_sprite_xscale", 2},
    {"layer_sprite_yscale", 2}, {"layer_sprite_angle", 2}, {"layer_sprite_blend", 2},
    {"layer_sprite_alpha", 2}, {"layer_sprite_x", 2}, {"layer_sprite_y", 2},
    {"layer_sprite_get_sprite", 1}, {"layer_sprite_get_index", 1}, {"layer_sprite_get_speed", 1},
    {"layer_sprite_get_xscale", 1}, {"layer_sprite_get_yscale", 1}, {"layer_sprite_get_angle", 1},
    {"layer_sprite_get_blend", 1}, {"layer_sprite_get_alpha", 1}, {"layer_sprite_get_x", 1},
    {"layer_sprite_get_y", 1}, {"layer_tilemap_get_id", 1}, {"layer_tilemap_exists", 2},
    {"layer_tilemap_create", 6}, {"layer_tilemap_destroy", 1}, {"tilemap_tileset", 2},
    {"tilemap_x", 2}, {"tilemap_y", 2}, {"tilemap_set", 4},
    {"tilemap_set_at_pixel", 4}, {"tilemap_get_tileset", 1}, {"tilemap_get_tile_width", 1},
    {"tilemap_get_tile_height", 1}, {"tilemap_get_width", 1}, {"tilemap_get_height", 1},
    {"tilemap_get_x", 1}, {"tilemap_get_y", 1}, {"tilemap_get", 3},
    {"tilemap_get_at_pixel", 3}, {"tilemap_get_cell_x_at_pixel", 3}, {"tilemap_get_cell_y_at_pixel", 3},
    {"tilemap_clear", 2}, {"tilemap_draw", 3}, {"draw_tile", 5},
    {"tilemap_set_global_mask", 1}, {"tilemap_get_global_mask", 0}, {"tilemap_set_mask", 2},
    {"tilemap_get_mask", 1}, {"tilemap_get_frame", 1}, {"tile_set_empty", 1},
    {"tile_set_index", 2}, {"tile_set_flip", 2}, {"tile_set_mirror", 2},
    {"tile_set_rotate", 2}, {"tile_get_empty", 1}, {"tile_get_index", 1},
    {"tile_get_flip", 1}, {"tile_get_mirror", 1}, {"tile_get_rotate", 1},
    {"layer_tile_exists", 2}, {"layer_tile_create", 8}, {"layer_tile_destroy", 1},
    {"layer_tile_change", 2}, {"layer_tile_xscale", 2}, {"layer_tile_yscale", 2},
    {"layer_tile_blend", 2}, {"layer_tile_alpha", 2}, {"layer_tile_x", 2},
    {"layer_tile_y", 2}, {"layer_tile_region", 5}, {"layer_tile_visible", 2},
    {"layer_tile_get_sprite", 1}, {"layer_tile_get_xscale", 1}, {"layer_tile_get_yscale", 1},
    {"layer_tile_get_blend", 1}, {"layer_tile_get_alpha", 1}, {"layer_tile_get_x", 1},
    {"layer_tile_get_y", 1}, {"layer_tile_get_region", 1}, {"layer_tile_get_visible", 1},
};

// Finds the block by its first name, then walks the table by index. That catches a missing, extra
// or swapped entry, which lookups by name alone could not show.
TEST(LayerBuiltinRegistration, TheFamiliesFollowEachOtherInTheirOrderAfterTheWindows8Builtins) {
  // A test run earlier in this process may have left a table of only its own few builtins.
  if (BuiltinTable_Find("layer_get_id") < 0) {
    // The leftover table is dropped before the full registration, so the positions checked below
    // come from that registration alone.
    BuiltinTable_Free();
    InitQSLFunctions();
  }
  const int first = BuiltinTable_Find("layer_get_id");
  // A negative index means the name is not in the table; going on would start the walk before the
  // first entry.
  ASSERT_GE(first, 0);
  // Only the order of the two is asked for, so other builtins may stand between them.
  EXPECT_GT(first, BuiltinTable_Find("win8_livetile_tile_notification"));
  int index = first;
  for (const LayerRegistrationRow& row : kLayerRegistrationOrder) {
    // index moves on here, before the checks, so index - 1 is this row's entry in the lookup at
    // the end of the loop.
    const BuiltinEntry* entry = BuiltinTable_Entry(index++);
    // Ends the test when the table runs out, as the lines below read through the pointer.
    ASSERT_NE(nullptr, entry) << row.name;
    EXPECT_STREQ(row.name, entry->name);
    EXPECT_EQ(row.argumentCount, entry->argumentCount) << row.name;
    EXPECT_TRUE(entry->registrationFlag) << row.name;
    // Registered once: a lookup by name finds this entry.
    EXPECT_EQ(index - 1, BuiltinTable_Find(row.name)) << row.name;
  }
}

// Every name the groups register can be called: a row of a registration table that lost its body
// (a null one, as a 0 in its place gives) would end the game at the script's first call.
TEST(BuiltinRegistration, EveryRegisteredBuiltinHasABody) {
  // Frees and registers again whatever is there, so the count and the bodies come from
  // InitQSLFunctions and not from entries another test put in.
  BuiltinTable_Free();
  InitQSLFunctions();
  // Keeps the loop from passing on an empty or barely filled table, which would have no missing
  // bodies to show.
  ASSERT_GT(BuiltinTable_Count(), 1000);
  for (int i = 0; i < BuiltinTable_Count(); ++i) {
    const BuiltinEntry* entry = BuiltinTable_Entry(i);
    ASSERT_NE(nullptr, entry) << i;
    // EXPECT rather than ASSERT lets the loop go on, so one run names every builtin without a
    // body.
    EXPECT_NE(nullptr, entry->body) << entry->name;
  }
}

}  // namespace
