/*
 * Checks the built-in view and background variables by setting and getting them by name and
 * comparing with the fields of a room. The fixture builds the variable table and makes its own
 * room current, so a write through Set lands in that room, where a test can read it directly or
 * through Get. Both helpers share one script value, which is overwritten by each call. The cases
 * cover slot choice, rounding, unsigned colours, sizes taken from the background table and the
 * behaviour when no room is current.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "gamedata/background_table.h"
#include "graphics/room_draw.h"
#include "main/builtin_variables.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"

namespace {

class RoomDisplayVariables : public ::testing::Test {
 protected:
  void SetUp() override {
    Variable_BuiltIn_Clear();
    Variable_BuiltIn_Init();
    Run_SetCurrentRoom(&room);
  }
  // The current room points at a member of this fixture, so it is cleared before that member is
  // destroyed. The shared value is released while the variable system is still up.
  void TearDown() override {
    ScriptValue_Release(&value);
    Run_SetCurrentRoom(nullptr);
    Background_FreeAll();
    Variable_Shutdown();
  }
  // Returns what the variable system answers, so a test can tell a refused write, as for
  // background_width, from an accepted one.
  bool Set(const char* name, double v, int32_t index = ARRAY_INDEX_NONE) {
    ScriptValue_SetReal(&value, v);
    return Variable_SetValue(nullptr, Variable_BuiltIn_Find(name), index, &value);
  }
  double Get(const char* name, int32_t index = ARRAY_INDEX_NONE) {
    EXPECT_TRUE(Variable_GetValue(nullptr, Variable_BuiltIn_Find(name), index, &value)) << name;
    // The number is read straight from the value below, which is meaningful only when its kind is
    // real.
    EXPECT_EQ(value.Kind(), KIND_REAL) << name;
    return value.real;
  }

  CGameRoom room;
  ScriptValue value{};
};

TEST_F(RoomDisplayVariables, IndexesOutsideTheEightSlotsMeanSlotZero) {
  room.views[0].viewX = 17;
  room.views[7].viewX = 70;
  // Slots run from 0 to 7, so 8, -1 and the no-index marker all read slot 0 and give 17, while 7
  // is still its own slot.
  for (int32_t index : {8, -1, ARRAY_INDEX_NONE}) EXPECT_EQ(Get("view_xview", index), 17.0) << index;
  EXPECT_EQ(Get("view_xview", 7), 70.0);
  EXPECT_TRUE(Set("background_x", 5, 9));
  EXPECT_EQ(room.backgrounds[0].x, 5.0f);
  EXPECT_TRUE(Set("background_x", 6, 7));
  EXPECT_EQ(room.backgrounds[7].x, 6.0f);
}

TEST_F(RoomDisplayVariables, SwitchesAreOnOnlyAboveOneHalfAfterRounding) {
  // Halves round to even before the test against one half: 0.5 becomes 0 and is off, 0.6 becomes 1
  // and is on, 1.5 becomes 2 and is on. Negative numbers are off.
  struct Case {
    double value;
    bool on;
  } cases[] = {{0.5, false}, {0.6, true}, {-3, false}, {1.5, true}, {2, true}};
  for (const Case& c : cases) {
    // Starts from the opposite state, so a setter that did nothing would fail.
    room.views[2].visible = !c.on;
    Set("view_visible", c.value, 2);
    EXPECT_EQ(room.views[2].visible, c.on) << c.value;
    EXPECT_EQ(Get("view_visible", 2), c.on ? 1.0 : 0.0);
  }
  Set("background_showcolour", 1);
  EXPECT_TRUE(room.showColour);
  EXPECT_EQ(Get("background_showcolor"), 1.0);
  Set("view_enabled", 0.4);
  EXPECT_FALSE(room.viewsEnabled);
}

TEST_F(RoomDisplayVariables, RoundedFieldsRoundHalvesToEvenAndSinglesKeepFractions) {
  // Whole-number fields take 10.5 to 10 but 11.5 to 12, and -2.5 to -2. Fields held as singles
  // keep 10.5 and 0.25 exactly, while 0.1 comes back as the nearest single, which is not equal to
  // the double 0.1.
  struct Case {
    const char* name;
    double value, stored;
  } cases[] = {
      {"view_xport", 10.5, 10},   {"view_xport", 11.5, 12},     {"view_hborder", -2.5, -2},
      {"view_object", 3.7, 4},    {"view_camera", -1, -1},      {"background_index", 2.5, 2},
      {"view_xview", 10.5, 10.5}, {"background_alpha", 0.25, 0.25}, {"view_angle", 0.1, 0.1f},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Set(c.name, c.value));
    EXPECT_EQ(Get(c.name), c.stored) << c.name << " " << c.value;
  }
  // The table sets view_xport twice, so the field holds the later result, 11.5 rounded to 12.
  EXPECT_EQ(room.views[0].portX, 12);
  EXPECT_EQ(room.views[0].followObject, 4);
  EXPECT_EQ(room.backgrounds[0].index, 2);
}

TEST_F(RoomDisplayVariables, EveryFieldWritesThroughToItsSlot) {
  // Slot 4 here and slot 3 below are not the fallback slot, so a setter that lost its index would
  // write slot 0 and fail the checks.
  Set("view_yview", 3, 4);
  Set("view_wview", 320, 4);
  Set("view_hview", 240, 4);
  Set("view_yport", 8, 4);
  Set("view_wport", 400, 4);
  Set("view_hport", 300, 4);
  Set("view_vborder", 12, 4);
  Set("view_hspeed", 6, 4);
  Set("view_vspeed", -1, 4);
  Set("view_surface_id", 9, 4);
  const RoomView& v = room.views[4];
  EXPECT_EQ(v.viewY, 3);
  EXPECT_EQ(v.viewWidth, 320);
  EXPECT_EQ(v.viewHeight, 240);
  EXPECT_EQ(v.portY, 8);
  EXPECT_EQ(v.portWidth, 400);
  EXPECT_EQ(v.portHeight, 300);
  EXPECT_EQ(v.borderY, 12);
  EXPECT_EQ(v.speedX, 6);
  EXPECT_EQ(v.speedY, -1);
  EXPECT_EQ(v.surface, 9);
  Set("background_visible", 1, 3);
  Set("background_foreground", 1, 3);
  Set("background_y", 2.5, 3);
  Set("background_htiled", 0, 3);
  Set("background_vtiled", 0, 3);
  Set("background_xscale", 2, 3);
  Set("background_yscale", 3, 3);
  Set("background_hspeed", -1.5, 3);
  Set("background_vspeed", 0.5, 3);
  Set("background_blend", 0x00FF00, 3);
  const RoomBackground& b = room.backgrounds[3];
  EXPECT_TRUE(b.visible);
  EXPECT_TRUE(b.foreground);
  EXPECT_EQ(b.y, 2.5f);
  EXPECT_FALSE(b.tileX);
  EXPECT_FALSE(b.tileY);
  EXPECT_EQ(b.scaleX, 2);
  EXPECT_EQ(b.scaleY, 3);
  EXPECT_EQ(b.speedX, -1.5f);
  EXPECT_EQ(b.speedY, 0.5f);
  EXPECT_EQ(b.blend, 0x00FF00u);
  EXPECT_EQ(Get("background_vspeed", 3), 0.5);
}

TEST_F(RoomDisplayVariables, ColourReadsBackUnsignedUnderBothSpellings) {
  // These colours have the top bit set. Read back as signed 32-bit numbers they would be negative,
  // with 4294967295 turning into -1.
  Set("background_color", 4294967295.0);
  EXPECT_EQ(Get("background_colour"), 4294967295.0);
  Set("background_colour", 0x80123456);
  EXPECT_EQ(Get("background_color"), static_cast<double>(0x80123456u));
  Set("background_blend", 0xFF000000u, 1);
  EXPECT_EQ(Get("background_blend", 1), static_cast<double>(0xFF000000u));
}

TEST_F(RoomDisplayVariables, BackgroundSizeComesFromTheResourceTheSlotNames) {
  const int index = BackgroundTable_AddEmpty();
  BackgroundTable_Get(index)->width = 48;
  BackgroundTable_Get(index)->height = 24;
  room.backgrounds[2].index = index;
  // Names a background past the one just added, so the size has no resource to come from and reads
  // as 0.
  room.backgrounds[1].index = index + 5;
  EXPECT_EQ(Get("background_width", 2), 48.0);
  EXPECT_EQ(Get("background_height", 2), 24.0);
  EXPECT_EQ(Get("background_width", 1), 0.0);
  EXPECT_EQ(Get("background_height", 1), 0.0);
  // The size belongs to the resource, so setting it through the slot is refused.
  EXPECT_FALSE(Set("background_width", 5, 2));
}

TEST_F(RoomDisplayVariables, ViewCurrentIsTheViewBeingDrawn) {
  g_RoomDraw.viewCurrent = 3;
  EXPECT_EQ(Get("view_current"), 3.0);
  // The draw state is global, so it goes back to 0 for the tests that follow.
  g_RoomDraw.viewCurrent = 0;
  EXPECT_EQ(Get("view_current"), 0.0);
}

TEST_F(RoomDisplayVariables, WithoutARoomGettersAnswerZeroAndSettersStoreNothing) {
  Run_SetCurrentRoom(nullptr);
  // The write still counts as handled and returns true, though nothing is stored; the last check
  // shows the fixture's room untouched once it is no longer current.
  EXPECT_TRUE(Set("view_xview", 5));
  EXPECT_TRUE(Set("background_colour", 5));
  EXPECT_EQ(Get("view_xview"), 0.0);
  EXPECT_EQ(Get("background_colour"), 0.0);
  EXPECT_EQ(Get("background_width"), 0.0);
  EXPECT_EQ(room.views[0].viewX, 0.0f);
}

}  // namespace
