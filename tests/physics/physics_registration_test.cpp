// Each physics builtin is entered with the number of arguments its call takes and whether it is
// pure; the group holds these 98 and nothing else.
#include <gtest/gtest.h>

#include "physics/builtins_physics.h"
#include "support/registration_rows.h"

namespace {

// Checks the physics builtins as table entries rather than by their effects. The registration
// function and a callback go to a shared helper, and the callback holds both checks: the size of
// the builtin table, then a list of rows giving name, argument count and purity flag. The two
// checks cover each other, because a row speaks only for the name it lists, while the total also
// reacts to an entry that has no row. No physics world or room is set up here.
TEST(PhysicsRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  // InitPhysicsFunctions is handed over as a function, not called here, so the helper decides when
  // it runs. The lambda captures nothing and reaches the entries through the global builtin table,
  // so its checks mean something only while the physics entries are in that table.
  WithFamilyEntered(InitPhysicsFunctions, false, [] {
    // An exact total, so entries of another family left in the table would fail it too. It equals
    // the number of rows below: adding or removing a builtin means changing this figure and the
    // list together. As an EXPECT, a wrong total still lets the rows be checked, which helps to
    // show which name is involved.
    EXPECT_EQ(98, BuiltinTable_Count());
    // Take the flag from the registration, not from the name: physics_joint_friction_create is
    // false while the other joint create calls are true, and physics_particle_get_radius is false
    // while physics_get_density is true. The count covers every argument a script passes, the
    // fixture included: physics_fixture_bind_ext has 4, as in the call with {f, -1, 10, 0} in the
    // world tests, and physics_fixture_create has 0.
    ExpectEntered({
        {"physics_world_create", 1, true}, {"physics_world_gravity", 2, true},
        {"physics_world_update_speed", 1, true}, {"physics_world_update_iterations", 1, true},
        {"physics_world_draw_debug", 1, true}, {"physics_pause_enable", 1, true},
        {"physics_fixture_create", 0, true}, {"physics_fixture_set_kinematic", 1, true},
        {"physics_fixture_set_awake", 2, true}, {"physics_fixture_set_density", 2, true},
        {"physics_fixture_set_restitution", 2, true}, {"physics_fixture_set_friction", 2, true},
        {"physics_fixture_set_collision_group", 2, true}, {"physics_fixture_set_sensor", 2, true},
        {"physics_fixture_set_linear_damping", 2, true}, {"physics_fixture_set_angular_damping", 2, true},
        {"physics_fixture_set_circle_shape", 2, true}, {"physics_fixture_set_box_shape", 3, true},
        {"physics_fixture_set_edge_shape", 5, true}, {"physics_fixture_set_polygon_shape", 1, true},
        {"physics_fixture_set_chain_shape", 2, true}, {"physics_fixture_add_point", 3, true},
        {"physics_fixture_bind", 2, true}, {"physics_fixture_bind_ext", 4, true},
        {"physics_fixture_delete", 1, true}, {"physics_apply_force", 4, true},
        {"physics_apply_impulse", 4, true}, {"physics_apply_angular_impulse", 1, true},
        {"physics_apply_local_force", 4, true}, {"physics_apply_local_impulse", 4, true},
        {"physics_apply_torque", 1, true}, {"physics_mass_properties", 4, true},
        {"physics_draw_debug", 0, true}, {"physics_test_overlap", 4, true},
        {"physics_remove_fixture", 2, true}, {"physics_get_friction", 1, true},
        {"physics_get_density", 1, true}, {"physics_get_restitution", 1, true},
        {"physics_set_friction", 2, true}, {"physics_set_density", 2, true},
        {"physics_set_restitution", 2, true}, {"physics_joint_distance_create", 7, true},
        {"physics_joint_rope_create", 8, true}, {"physics_joint_revolute_create", 11, true},
        {"physics_joint_prismatic_create", 13, true}, {"physics_joint_pulley_create", 12, true},
        {"physics_joint_wheel_create", 12, true}, {"physics_joint_gear_create", 5, true},
        {"physics_joint_weld_create", 8, true}, {"physics_joint_friction_create", 7, false},
        {"physics_joint_enable_motor", 2, true}, {"physics_joint_get_value", 2, true},
        {"physics_joint_set_value", 3, true}, {"physics_joint_delete", 1, true},
        {"physics_particle_create", 8, true}, {"physics_particle_delete", 1, true},
        {"physics_particle_delete_region_circle", 3, false}, {"physics_particle_delete_region_box", 4, false},
        {"physics_particle_delete_region_poly", 1, false}, {"physics_particle_set_flags", 2, false},
        {"physics_particle_set_category_flags", 2, false}, {"physics_particle_draw", 4, true},
        {"physics_particle_draw_ext", 9, true}, {"physics_particle_count", 0, true},
        {"physics_particle_get_data", 2, true}, {"physics_particle_get_data_particle", 3, true},
        {"physics_particle_group_begin", 12, true}, {"physics_particle_group_circle", 2, true},
        {"physics_particle_group_box", 3, true}, {"physics_particle_group_polygon", 1, true},
        {"physics_particle_group_add_point", 3, true}, {"physics_particle_group_end", 0, true},
        {"physics_particle_group_join", 2, true}, {"physics_particle_group_delete", 1, true},
        {"physics_particle_group_count", 1, true}, {"physics_particle_group_get_data", 3, true},
        {"physics_particle_group_get_mass", 1, false}, {"physics_particle_group_get_inertia", 1, false},
        {"physics_particle_group_get_centre_x", 1, false}, {"physics_particle_group_get_centre_y", 1, false},
        {"physics_particle_group_get_vel_x", 1, false}, {"physics_particle_group_get_vel_y", 1, false},
        {"physics_particle_group_get_ang_vel", 1, false}, {"physics_particle_group_get_x", 1, false},
        {"physics_particle_group_get_y", 1, false}, {"physics_particle_group_get_angle", 1, false},
        {"physics_particle_set_group_flags", 2, false}, {"physics_particle_get_group_flags", 1, false},
        {"physics_particle_get_max_count", 0, false}, {"physics_particle_get_radius", 0, false},
        {"physics_particle_get_density", 0, false}, {"physics_particle_get_damping", 0, false},
        {"physics_particle_get_gravity_scale", 0, false}, {"physics_particle_set_max_count", 1, false},
        {"physics_particle_set_radius", 1, false}, {"physics_particle_set_density", 1, false},
        {"physics_particle_set_damping", 1, false}, {"physics_particle_set_gravity_scale", 1, false},
    });
  });
}

}  // namespace
