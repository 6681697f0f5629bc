// The game group (motion, placement, collision, instances, activation, rooms, saving, transitions
// and the geometry tests), each builtin entered with the number of arguments its call takes and
// whether it is pure; instance_create only for game data of the old format.
#include <gtest/gtest.h>

#include "room/builtins_activation.h"
#include "room/builtins_collision.h"
#include "room/builtins_game.h"
#include "room/builtins_instance.h"
#include "room/builtins_motion.h"
#include "support/registration_rows.h"

namespace {

// Passed to WithFamilyEntered as the step that fills the table. A family added to the group needs
// its call here and its rows in kGameGroup together, or the count checks below fail.
void EnterGameGroup() {
  RegisterInstanceBuiltins();
  RegisterActivationBuiltins();
  RegisterGameBuiltins();
  RegisterCollisionBuiltins();
  RegisterMotionBuiltins();
}

// Holds the builtins expected whichever data format is chosen, so instance_create is kept out and
// each test deals with it by itself. A row such as place_meeting, 3, false means three arguments
// and not pure. Related names can differ in the flag: mp_linear_step is not pure while
// mp_linear_path is, so don't copy it from a neighbouring row.
const std::vector<RegistrationRow> kGameGroup = {
    {"move_random", 2, false}, {"place_free", 2, false}, {"place_empty", 2, false},
    {"place_meeting", 3, false}, {"place_snapped", 2, false}, {"move_snap", 2, false},
    {"move_towards_point", 3, false}, {"move_contact", 1, false}, {"move_contact_solid", 2, false},
    {"move_contact_all", 2, false}, {"move_outside_solid", 2, false}, {"move_outside_all", 2, false},
    {"move_bounce", 1, false}, {"move_bounce_solid", 1, false}, {"move_bounce_all", 1, false},
    {"move_wrap", 3, false}, {"motion_set", 2, false}, {"motion_add", 2, false},
    {"distance_to_point", 2, false}, {"distance_to_object", 1, false}, {"path_start", 4, false},
    {"path_end", 0, false}, {"mp_linear_step", 4, false}, {"mp_linear_path", 5, true},
    {"mp_linear_step_object", 4, false}, {"mp_linear_path_object", 5, true},
    {"mp_potential_settings", 4, false}, {"mp_potential_step", 4, false}, {"mp_potential_path", 6, true},
    {"mp_potential_step_object", 4, false}, {"mp_potential_path_object", 6, true}, {"mp_grid_create", 6, true},
    {"mp_grid_destroy", 1, true}, {"mp_grid_clear_all", 1, true}, {"mp_grid_clear_cell", 3, true},
    {"mp_grid_clear_rectangle", 5, true}, {"mp_grid_add_cell", 3, true}, {"mp_grid_get_cell", 3, true},
    {"mp_grid_add_rectangle", 5, true}, {"mp_grid_add_instances", 3, true}, {"mp_grid_path", 7, true},
    {"mp_grid_draw", 1, true}, {"mp_grid_to_ds_grid", 2, true}, {"collision_point", 5, false},
    {"collision_rectangle", 7, false}, {"collision_circle", 6, false}, {"collision_ellipse", 7, false},
    {"collision_line", 7, false}, {"instance_find", 2, false}, {"instance_exists", 1, false},
    {"instance_number", 1, false}, {"instance_position", 3, false}, {"instance_nearest", 3, false},
    {"instance_furthest", 3, false}, {"instance_place", 3, false}, {"instance_create_depth", 4, false},
    {"instance_create_layer", 4, false}, {"instance_copy", 1, false}, {"instance_change", 2, false},
    {"instance_destroy", 0, false}, {"instance_sprite", 1, false}, {"position_empty", 2, false},
    {"position_meeting", 3, false}, {"position_destroy", 2, false}, {"position_change", 4, false},
    {"instance_id_get", 1, false}, {"instance_deactivate_all", 1, false},
    {"instance_deactivate_object", 1, false}, {"instance_deactivate_region", 6, false},
    {"instance_activate_all", 0, false}, {"instance_activate_object", 1, false},
    {"instance_activate_region", 5, false}, {"room_goto", 1, false}, {"room_goto_previous", 0, false},
    {"room_goto_next", 0, false}, {"room_previous", 1, false}, {"room_next", 1, false},
    {"room_restart", 0, false}, {"game_end", 0, false}, {"game_restart", 0, false}, {"game_load", 1, false},
    {"game_save", 1, false}, {"game_save_buffer", 1, false}, {"game_load_buffer", 1, false},
    {"transition_define", 2, true}, {"transition_exists", 1, true}, {"sleep", 1, false},
    {"point_in_rectangle", 6, true}, {"point_in_triangle", 8, true}, {"point_in_circle", 5, true},
    {"rectangle_in_rectangle", 8, true}, {"rectangle_in_triangle", 10, true}, {"rectangle_in_circle", 7, true},
};

// The total and the rows check opposite directions. The rows find a listed builtin that is absent
// or entered differently, and the total finds one that was entered but has no row here.
TEST(GameGroupRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  // The false selects the old data format, the one case in which instance_create is expected. The
  // lambda needs no capture because kGameGroup is at namespace scope.
  WithFamilyEntered(EnterGameGroup, false, [] {
    // The extra one is instance_create, which is checked separately below. The cast keeps the
    // comparison between signed values.
    EXPECT_EQ(static_cast<int>(kGameGroup.size()) + 1, BuiltinTable_Count());
    ExpectEntered(kGameGroup);
    ExpectEntered({{"instance_create", 3, false}});
  });
}

// Runs the same registration with the format flag turned round, so the one difference allowed
// between the two tables is instance_create.
TEST(GameGroupRegistration, InstanceCreateIsLeftOutForTheNewFormat) {
  WithFamilyEntered(EnterGameGroup, true, [] {
    // No extra one here. If instance_create were entered after all, the total would be one too
    // high.
    EXPECT_EQ(static_cast<int>(kGameGroup.size()), BuiltinTable_Count());
    ExpectEntered(kGameGroup);
    // The total alone could still match if instance_create had taken the place of another builtin,
    // so its absence is checked by name.
    ExpectNotEntered({"instance_create"});
  });
}

}  // namespace
