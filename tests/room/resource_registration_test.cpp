// The script, timeline and object builtins of the resource group, each entered with the number of
// arguments its call takes and whether it is pure: the names, existence checks and getters are
// entered without the flag, every other name with it. object_get_depth and object_set_depth are
// entered only for game data of the old format.
#include <gtest/gtest.h>

#include "gamedata/builtins_script.h"
#include "room/builtins_object.h"
#include "room/builtins_timeline.h"
#include "support/registration_rows.h"

namespace {

TEST(ResourceRegistration, ScriptsAreEnteredWithTheirArgumentCountsAndPurity) {
  WithFamilyEntered(RegisterScriptBuiltins, false, [] {
    EXPECT_EQ(5, BuiltinTable_Count());
    ExpectEntered({
        {"script_name", 1, false}, {"script_exists", 1, false}, {"script_get_name", 1, false},
        {"script_get_text", 1, false}, {"script_execute", -1, false},
    });
  });
}

TEST(ResourceRegistration, TimelinesAreEnteredWithTheirArgumentCountsAndPurity) {
  WithFamilyEntered(RegisterTimelineBuiltins, false, [] {
    EXPECT_EQ(11, BuiltinTable_Count());
    ExpectEntered({
        {"timeline_name", 1, false}, {"timeline_exists", 1, false}, {"timeline_get_name", 1, false},
        {"timeline_add", 0, true}, {"timeline_delete", 1, true}, {"timeline_moment_clear", 2, true},
        {"timeline_clear", 1, true}, {"timeline_moment_add", 3, true}, {"timeline_moment_add_script", 3, true},
        {"timeline_size", 1, true}, {"timeline_max_moment", 1, true},
    });
  });
}

const std::vector<RegistrationRow> kObjects = {
    {"object_name", 1, false}, {"object_exists", 1, false}, {"object_get_name", 1, false},
    {"object_get_sprite", 1, false}, {"object_get_solid", 1, false}, {"object_get_visible", 1, false},
    {"object_get_persistent", 1, false},
    {"object_get_mask", 1, false}, {"object_get_parent", 1, false}, {"object_get_physics", 1, false},
    {"object_is_ancestor", 2, false}, {"object_set_sprite", 2, true}, {"object_set_solid", 2, true},
    {"object_set_visible", 2, true}, {"object_set_persistent", 2, true}, {"object_set_mask", 2, true},
    {"object_set_parent", 2, true}, {"object_set_collisions", 2, true}, {"object_add", 0, true},
    {"object_delete", 1, true}, {"object_event_clear", 3, true}, {"object_event_add", 4, true},
};

TEST(ResourceRegistration, ObjectsAreEnteredWithTheirArgumentCountsAndPurity) {
  WithFamilyEntered(RegisterObjectBuiltins, false, [] {
    EXPECT_EQ(static_cast<int>(kObjects.size()) + 2, BuiltinTable_Count());
    ExpectEntered(kObjects);
    ExpectEntered({{"object_get_depth", 1, false}, {"object_set_depth", 2, true}});
  });
  WithFamilyEntered(RegisterObjectBuiltins, true, [] {
    EXPECT_EQ(static_cast<int>(kObjects.size()), BuiltinTable_Count());
    ExpectEntered(kObjects);
    ExpectNotEntered({"object_get_depth", "object_set_depth"});
  });
}

}  // namespace
