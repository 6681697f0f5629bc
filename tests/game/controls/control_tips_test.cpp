// The control tips: requests, the list's gate, its timeline of showing, fading and sliding in,
// its icons and group gaps, and the group and list restarts.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "controls_fixture.h"
#include "drawing_states.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/ui_scripts.h"
#include "object/instance_id_map.h"
#include "game/generated/globals.h"
#include "game/generated/resources.h"
#include "support/variable_override.h"

using game::Value;
namespace iv = game::iv;

namespace {

class ControlTipsTest : public ControlsTest {
 protected:
  ControlTipsTest() {
    CreateControls();
    game::Global(game::gv::ControlList) = 1;
    host_.SetRoomSpeed(10);  // a tenth of a second per frame
  }
  // One frame: the requests of its step, then the list.
  void Frame(std::initializer_list<std::vector<Value>> requests) {
    for (const std::vector<Value>& r : requests) {
      std::vector<ScriptValue> raw;
      for (const Value& v : r) {
        ScriptValue copy;
        ScriptValue_CopyFresh(&copy, v.Raw());
        raw.push_back(copy);
      }
      ScriptValue result = host_.Run(game::qsl_Script_ShowControlTip, runner_, raw);
      ScriptValue_Release(&result);
    }
    host_.ClearCalls();
    Run(game::qsl_Object_oControls_Draw_64, {}, controls_);
  }
  std::vector<HostCall> Sprites() { return host_.Calls("draw_sprite_ext"); }
  std::vector<HostCall> Texts() { return host_.Calls("draw_text"); }
  double Shown(const Value& control) { return Controls(iv::ControlShownForSeconds, static_cast<int>(control.Int())).Real(); }
  Value Use() { return Controls(iv::Use); }
};

TEST_F(ControlTipsTest, ARequestedRowShowsOpaqueThenFadesThenHides) {
  Frame({{Use()}});
  ASSERT_EQ(Sprites().size(), 1u);
  EXPECT_EQ(Sprites()[0].args[1], "54");  // the E key
  EXPECT_EQ(Sprites()[0].args[2], "30");
  EXPECT_EQ(Sprites()[0].args[3], "330");  // half the 720-pixel port, less one line
  EXPECT_EQ(Sprites()[0].args[8], "1");
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].args, (std::vector<std::string>{"50", "330", "Use"}));
  // The label white in the control list's font, from the left and middled, at the row's alpha.
  auto labelState = [this] {
    for (const StatedDraw& d : DrawsWithState(host_.AllCalls()))
      if (d.name == "draw_text") return d.colour + " " + d.alpha + " " + d.font + " " + d.halign + " " + d.valign;
    return std::string("no text drawn");
  };
  EXPECT_EQ(labelState(), "16777215 1 " + std::to_string(game::fControlList) + " 0 1");
  for (int frame = 1; frame < 60; ++frame) Frame({{Use()}});
  EXPECT_EQ(labelState(), "16777215 0.55 " + std::to_string(game::fControlList) + " 0 1");
  EXPECT_EQ(Sprites()[0].args[8], "0.55");  // 5.9 seconds: 1.1 seconds left of the fade
  for (int frame = 60; frame < 70; ++frame) Frame({{Use()}});
  ASSERT_EQ(Sprites().size(), 1u);  // 6.9 seconds: nearly faded
  Frame({{Use()}});
  EXPECT_TRUE(Sprites().empty());  // 7 seconds: hidden, and it stays so while requested unchanged
  double shown = Shown(Use());
  Frame({{Use()}});
  EXPECT_TRUE(Sprites().empty());
  EXPECT_EQ(Shown(Use()), shown);
  // A frame without the request re-arms it.
  Frame({});
  EXPECT_EQ(Shown(Use()), -1);
  Frame({{Use()}});
  ASSERT_EQ(Sprites().size(), 1u);
  EXPECT_EQ(Sprites()[0].args[8], "1");
}

TEST_F(ControlTipsTest, ANewTextRestartsAnExpiredRowAndTheNameIsStoredForAnEmptyOne) {
  for (int frame = 0; frame < 71; ++frame) Frame({{Use(), "Board"}});
  EXPECT_TRUE(Sprites().empty());
  Frame({{Use(), ""}});
  EXPECT_TRUE(Sprites().empty());  // the empty text is never new
  Frame({{Use(), "Open"}});
  ASSERT_EQ(Texts().size(), 1u);
  EXPECT_EQ(Texts()[0].args[2], "Open");
  Frame({{Use()}});
  EXPECT_EQ(Texts()[0].args[2], "Use");
  EXPECT_EQ(Controls(iv::ControlTipText, 0).Text(), "Use");
}

TEST_F(ControlTipsTest, APersistentRowNeverFadesUntilAskedNotTo) {
  for (int frame = 0; frame < 100; ++frame) Frame({{Use(), "", 1}});
  ASSERT_EQ(Sprites().size(), 1u);
  EXPECT_EQ(Sprites()[0].args[8], "1");
  Frame({{Use()}});  // without the third argument it still persists
  EXPECT_EQ(Sprites().size(), 1u);
  Frame({{Use(), "", 0}});
  EXPECT_TRUE(Sprites().empty());
}

TEST_F(ControlTipsTest, ASlidingRowStartsInvisibleAtTheCentreAndEasesToItsPlace) {
  Frame({{Use(), "", 0, 1}});
  ASSERT_EQ(Sprites().size(), 1u);
  EXPECT_EQ(Sprites()[0].args[2], "640");
  EXPECT_EQ(Sprites()[0].args[8], "0");
  Frame({{Use(), "", 0, 1}});
  // 0.1 of 0.4 seconds: alpha 0.25, eased 2t - t² = 0.4375 of the way from 640 to 30.
  EXPECT_EQ(Sprites()[0].args[8], "0.25");
  EXPECT_NEAR(std::stod(Sprites()[0].args[2]), 640 + (30 - 640) * 0.4375, 0.01);
  for (int frame = 0; frame < 4; ++frame) Frame({{Use(), "", 0, 1}});
  EXPECT_EQ(Sprites()[0].args[2], "30");
  EXPECT_EQ(Sprites()[0].args[8], "1");
}

TEST_F(ControlTipsTest, MouseIconsWinAndGroupsAreSeparatedByDrawnRows) {
  SetControls(iv::MouseButton, 0, 3);  // Use on the middle button and its key
  int loot = static_cast<int>(Controls(iv::Loot).Int());
  SetControls(iv::KeyboardButton, loot, -1);  // Loot unbound: drawn nowhere
  Frame({{Use()}, {Controls(iv::Loot)}, {Controls(iv::Attack)}, {Controls(iv::Thrust)}});
  auto sprites = Sprites();
  ASSERT_EQ(sprites.size(), 3u);
  EXPECT_EQ(sprites[0].args[0], std::to_string(game::sMouseControls));
  EXPECT_EQ(sprites[0].args[3], "330");
  EXPECT_EQ(sprites[1].args[3], "280");  // a new group: one line and the 20-pixel gap
  EXPECT_EQ(sprites[2].args[3], "230");
  EXPECT_EQ(Shown(Controls(iv::Loot)), 0);  // its timer does not move
}

// The list climbs from 30 above the middle of the window; on a window 600 high a list of every
// control would climb past the top, under the pause menu's play time: it starts lower instead, so
// its top row is no higher than 110, its rows still 30 apart (50 between groups). A short list
// keeps its place.
TEST_F(ControlTipsTest, ALongListStartsLowerToKeepItsTopRowClearOfTheTop) {
  VariableOverride port("view_hport", 600);
  Frame({{Use()}, {Controls(iv::Attack)}});
  ASSERT_EQ(Sprites().size(), 2u);
  EXPECT_EQ(std::stod(Sprites()[0].args[3]), 270);
  for (int frame = 0; frame < 2; ++frame) {
    for (int i = 0; i < Controls(iv::ControlCount).Int(); ++i) {
      ScriptValue control;
      ScriptValue_SetReal(&control, i);
      ScriptValue result = host_.Run(game::qsl_Script_ShowControlTip, runner_, {control});
      ScriptValue_Release(&result);
    }
    host_.ClearCalls();
    Run(game::qsl_Object_oControls_Draw_64, {}, controls_);
  }
  const auto sprites = Sprites();
  ASSERT_GT(sprites.size(), 8u);
  EXPECT_EQ(std::stod(sprites.back().args[3]), 110);
  EXPECT_GT(std::stod(sprites.front().args[3]), 270);
  for (size_t k = 1; k < sprites.size(); ++k) {
    const double step = std::stod(sprites[k - 1].args[3]) - std::stod(sprites[k].args[3]);
    EXPECT_TRUE(step == 30 || step == 50) << k << ": " << step;
  }
}

struct TipsGate {
  const char* mode;
  int hud;
  int list;
  bool drawn;
};
const TipsGate kTipsGates[] = {
    {"Game", 1, 1, true},  {"Game", 0, 1, false},      {"Game", 1, 0, false},
    {"Menu", 1, 0, true},  {"Inventory", 1, 1, false},
};

TEST_F(ControlTipsTest, TheGateStopsDrawingAndTimers) {
  for (const TipsGate& g : kTipsGates) {
    game::On(menu_->id, iv::Mode) = g.mode;
    game::On(menu_->id, iv::HUD) = g.hud;
    game::Global(game::gv::ControlList) = g.list;
    SetControls(iv::ControlShownForSeconds, 0, 1);
    Frame({{Use()}});
    EXPECT_EQ(Sprites().size(), g.drawn ? 1u : 0u) << g.mode << g.hud << g.list;
    EXPECT_EQ(Shown(Use()), g.drawn ? 1.1 : 1) << g.mode << g.hud << g.list;
    EXPECT_EQ(Controls(iv::ControlApplies, 0).Real(), g.drawn ? 0 : 1) << g.mode << g.hud << g.list;
  }
}

TEST_F(ControlTipsTest, GroupsAndTheWholeListRestart) {
  SetControls(iv::ControlGroupShownTime, 2, 8);
  Run(game::qsl_Script_ShowControlGroup, {2});
  EXPECT_EQ(Controls(iv::ControlGroupShownTime, 2).Real(), 0);
  EXPECT_EQ(Controls(iv::ControlGroupX, 2).Real(), 640);
  SetControls(iv::ControlGroupShownTime, 3, 6);
  SetControls(iv::ControlGroupX, 3, 100);
  Run(game::qsl_Script_ShowControlGroup, {3});
  EXPECT_EQ(Controls(iv::ControlGroupX, 3).Real(), 100);  // shown within 7 seconds: x stays
  Run(game::qsl_Script_ShowControlGroup, {-1});
  Run(game::qsl_Script_ShowControlGroup, {8});
  Frame({});
  EXPECT_NEAR(Controls(iv::ControlGroupX, 2).Real(), 640 + (30 - 640) * 0.4375, 1e-9);
  SetControls(iv::ControlShownForSeconds, 5, 6);
  SetControls(iv::ControlSlidesIn, 5, 1);
  Run(game::qsl_Script_ShowControlList);
  EXPECT_EQ(Shown(5), 0);
  EXPECT_EQ(Controls(iv::ControlSlidesIn, 5).Real(), 0);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace

namespace {

// Every place outside the ship's controls that offers a control's tip, run as the game runs it,
// each row read back: the row applies, with its text, and persisting while its tip is not yet
// learnt (a place that says nothing of persisting leaves the flag as it was), never sliding in.
class ControlTipPlacesTest : public ControlTipsTest {
 protected:
  ControlTipPlacesTest() {
    MakeTipsController(host_);
    MakeCameraController(host_);
    time_ = MakeTimeController(host_);
    camera_ = InstanceTable_Lookup(static_cast<int32_t>(game::instance_find(game::oCamera, 0).Real()));
    game::On(menu_->id, iv::GameRunning) = 1;
    game::On(menu_->id, iv::InventoryScrollLock) = 0;
    game::On(camera_->id, iv::ZoomPriority) = 0;
  }
  struct Row {
    const char* place;
    game::InstanceSlot control;
    const char* text;
    game::InstanceSlot tip;  // the tip whose learning ends the persisting; NoTipIndex: not said
    bool gamepad;
  };
  void RunPlace(const std::string& place) {
    if (place == "zoom") Run(game::qsl_Script_ZoomControls, {}, camera_);
    if (place == "pan") Run(game::qsl_Script_CameraPanning, {}, camera_);
    if (place == "time") Run(game::qsl_Object_oTime_Step_0, {}, time_);
    if (place == "menu") Run(game::qsl_Script_EscapeTogglesMenu, {}, menu_);
    if (place == "slow motion") Run(game::qsl_Script_SlowMoControls, {});
  }
  CInstance* camera_ = nullptr;
  CInstance* time_ = nullptr;
};

TEST_F(ControlTipPlacesTest, EachPlaceOffersItsControlWithItsTextAndPersistence) {
  const Row rows[] = {
      {"zoom", iv::ZoomIn, "", iv::ZoomTipIndex, false},
      {"zoom", iv::ZoomOut, "", iv::ZoomTipIndex, false},
      {"zoom", iv::GradualZoomIn, "Zoom In", iv::ZoomTipIndex, true},
      {"zoom", iv::GradualZoomOut, "Zoom Out", iv::ZoomTipIndex, true},
      {"pan", iv::Pan, "", iv::PanTipIndex, false},
      {"time", iv::FastMo, "", iv::FastMoTipIndex, false},
      {"menu", iv::Menu, "", iv::NoTipIndex, false},
      {"slow motion", iv::SlowMo, "", iv::SlowMoTipIndex, false},
  };
  const Value tips = game::instance_find(game::oTips, 0);
  for (const Row& r : rows) {
    const int control = static_cast<int>(Controls(r.control).Int());
    for (bool learnt : {false, true}) {
      SCOPED_TRACE(std::string(r.place) + " " + std::to_string(control) + (learnt ? " learnt" : " not learnt"));
      SetControls(iv::GamepadMode, r.gamepad ? 1 : 0);
      if (r.tip != iv::NoTipIndex) game::On(tips, iv::TipProgress)[game::On(tips, r.tip)] = learnt ? 100 : 99;
      SetControls(iv::ControlApplies, control, 0);
      SetControls(iv::ControlTipText, control, "old");
      SetControls(iv::ControlPersists, control, 7);
      SetControls(iv::ControlSlidesIn, control, 7);
      RunPlace(r.place);
      EXPECT_EQ(Controls(iv::ControlApplies, control).Real(), 1);
      EXPECT_EQ(Controls(iv::ControlTipText, control).Text(), r.text);
      EXPECT_EQ(Controls(iv::ControlPersists, control).Real(), r.tip == iv::NoTipIndex ? 7 : (learnt ? 0 : 1));
      EXPECT_EQ(Controls(iv::ControlSlidesIn, control).Real(), 0);
    }
  }
  // Without a gamepad the gradual zoom is not offered.
  for (game::InstanceSlot slot : {iv::GradualZoomIn, iv::GradualZoomOut}) {
    const int control = static_cast<int>(Controls(slot).Int());
    SetControls(iv::GamepadMode, 0);
    SetControls(iv::ControlApplies, control, 0);
    RunPlace("zoom");
    EXPECT_EQ(Controls(iv::ControlApplies, control).Real(), 0) << control;
  }
}

}  // namespace
