// Terminals, bypass panels and cameras aboard generated ships: the levels ship generation gives
// terminals, the keycard and the intel, the panel switching its camera, and the camera raising the
// alarm once per sighting. The test host loads no sprite masks, so a 45-degree cone stands in for
// the camera's own mask; it reaches farther than the art so that the camera's own range shows.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/script/script.h"
#include "interior_fixture.h"
#include "recorded_drawing.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "code/arg_getters.h"
#include "code/builtin_table.h"

using namespace game;

namespace {

class ConsolesTest : public InteriorTest {};


TEST_F(ConsolesTest, NoGeneratedTerminalHasLevelZeroOverManySeeds) {
  int levelled = 0;
  for (int32_t seed = 1; seed <= 24; ++seed) {
    CInstance* ship = Ship(seed, seed % 4);
    for (const Value& t : ContentsOf(ship, oTerminal)) {
      const double level = On(t, iv::Security).Real();
      EXPECT_TRUE(level == -1 || level >= 1) << "seed " << seed << " level " << level;
      levelled += level >= 1;
    }
    DiscardShip(ship);
  }
  EXPECT_GT(levelled, 0);
}

TEST_F(ConsolesTest, ASecurityTerminalHandsOverItsKeycardUntilThePlayerHasItsLevel) {
  CInstance* ship = Ship(31);
  PutPlayer(ship, 0, 0);
  Value terminal = PutAboard(ship, oTerminal, 100, 100);
  On(terminal, iv::Security) = 2;
  RunOn(qsl_Object_oTerminal_Step_0, terminal);
  const Value handle = On(terminal, iv::UseHandle);
  ASSERT_TRUE(Stands(handle));
  EXPECT_EQ(On(handle, iv::InteriorTip), Value("Use this terminal to unlock all level 2 doors"));
  EXPECT_EQ(On(handle, iv::UseTip), Value("Unlock all level 2 doors"));
  EXPECT_EQ(On(handle, iv::Interactive).Real(), 1);
  const size_t before = Holders().size();
  On(terminal, iv::Activate) = 1;
  RunOn(qsl_Object_oTerminal_Step_0, terminal);
  ASSERT_EQ(Holders().size(), before + 1);
  EXPECT_EQ(Holders().back().level, 2);
  EXPECT_EQ(On(terminal, iv::Activate).Real(), 0);
  GivePlayerKeycard(ship->id, 2);
  RunOn(qsl_Object_oTerminal_Step_0, terminal);
  EXPECT_EQ(On(handle, iv::Interactive).Real(), 0);
}

TEST_F(ConsolesTest, IntelLowersTheMissionCostOnceAndNeverBelowNothing) {
  struct Case {
    double cost, after;
  };
  for (const Case c : {Case{100, 60}, Case{25, 0}}) {
    CInstance* ship = Ship(32);
    Global(gv::PersonalMissionIntelCostReduction) = 40;
    const Value player = PutPlayer(ship, 0, 0);
    On(player, iv::PersonalMissionCost) = c.cost;
    Value terminal = PutAboard(ship, oTerminal, 100, 100);
    On(terminal, iv::HasIntel) = 1;
    RunOn(qsl_Object_oTerminal_Step_0, terminal);
    EXPECT_EQ(On(On(terminal, iv::UseHandle), iv::UseTip), Value("Search for intel"));
    for (int use = 0; use < 2; ++use) {
      On(terminal, iv::Activate) = 1;
      RunOn(qsl_Object_oTerminal_Step_0, terminal);
      EXPECT_EQ(On(player, iv::PersonalMissionCost).Real(), c.after);
    }
    EXPECT_EQ(On(terminal, iv::HasIntel).Real(), 0);
    EXPECT_EQ(On(On(terminal, iv::UseHandle), iv::Interactive).Real(), 0);
    DiscardShip(ship);
  }
}

TEST_F(ConsolesTest, ABypassPanelSwitchesItsCameraAndAPanelWithoutOneDoesNothing) {
  CInstance* ship = Ship(33);
  const Value camera = PutAboard(ship, oSecurityCamera, 200, 200);
  const Value panel = PutAboard(ship, oBypassPanel, 100, 100);
  On(panel, iv::Activate) = 1;
  RunOn(qsl_Object_oBypassPanel_Step_0, panel);  // no camera yet: taken silently
  EXPECT_EQ(On(panel, iv::Activate).Real(), 0);
  EXPECT_EQ(On(camera, iv::On).Real(), 1);
  On(panel, iv::MyCamera) = camera;
  for (double expected : {0.0, 1.0, 0.0}) {
    On(panel, iv::Activate) = 1;
    RunOn(qsl_Object_oBypassPanel_Step_0, panel);
    EXPECT_EQ(On(camera, iv::On).Real(), expected);
  }
}

// The stand-in for the camera's mask: a 45-degree cone along the camera's image angle.
void ConeInstancePosition(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  const double px = ScriptValue_ToReal(&args[0]), py = ScriptValue_ToReal(&args[1]);
  const double id = ScriptValue_ToReal(&args[2]);
  CInstance* camera = InstanceTable_Lookup(static_cast<int32_t>(id));
  ScriptValue_SetReal(r, -4);
  if (!camera) return;
  const double angle = On(camera->id, bv::image_angle).Real();
  const double dx = px - camera->x, dy = py - camera->y;
  const double towards = std::atan2(-dy, dx) * 180 / M_PI;
  const double off = std::fabs(std::remainder(towards - angle, 360));
  if (std::hypot(dx, dy) < 1000 && off <= 22.5) ScriptValue_SetReal(r, id);
}

class SecurityCameraTest : public InteriorTest {
 protected:
  SecurityCameraTest() {
    const int32_t index = BuiltinTable_Find("instance_position");
    saved_ = BuiltinTable_Entry(index)->body;
    BuiltinTable_ReplaceBody("instance_position", ConeInstancePosition);
  }
  ~SecurityCameraTest() override { BuiltinTable_ReplaceBody("instance_position", saved_); }
  BuiltinFunction saved_ = nullptr;
};

// Each step the alarm is put back down, so every raise counts once more on the mission of that ship.
TEST_F(SecurityCameraTest, TheAlarmIsRaisedOnTheFirstStepOfASightingOnly) {
  CInstance* ship = Ship(34);
  Run(qsl_Script_ActivateMyModules, {}, ship);
  const Value bridge = On(ship->id, iv::Bridge);
  ASSERT_TRUE(Stands(bridge));
  On(bridge, iv::Manned) = 1;
  On(ship->id, iv::AlarmTime) = 30;
  On(ship->id, iv::Dead) = 0;
  const Value camera = PutAboard(ship, oSecurityCamera, 0, 0);
  CInstance* cam = InstanceTable_Lookup(static_cast<int32_t>(camera.Int()));
  cam->x = 1000;
  cam->y = 1000;
  On(camera, bv::image_angle) = 0;
  EXPECT_EQ(On(camera, iv::Sounded).Real(), 0);
  CInstance* mission = Make(oMission);
  On(mission->id, iv::Practice) = 0;
  On(mission->id, iv::Ship) = ship->id;
  On(mission->id, iv::Alarms) = 0;
  Global(gv::Mission) = mission->id;
  const Value player = PutPlayer(ship, 0, 0);
  CInstance* me = InstanceTable_Lookup(static_cast<int32_t>(player.Int()));
  // The character's creation starts its career tallies at 0 (its naming reads the galaxy's save
  // folder, which this host has no galaxy for).
  On(player, iv::Alarms) = 0;
  struct Case {
    const char* where;
    double x, y;
    int raises;
  };
  // In view (100 ahead), again, out of the cone, back in, 256 away, 255 away.
  const Case cases[] = {{"first sight", 1100, 1000, 1}, {"still seen", 1100, 1000, 0}, {"beside", 1000, 1100, 0},
                        {"seen again", 1100, 1000, 1},  {"out of reach", 1256, 1000, 0}, {"close enough", 1255, 1000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    me->x = static_cast<float>(c.x);
    me->y = static_cast<float>(c.y);
    const double before = Value(On(mission->id, iv::Alarms)).Real();
    const double career = Value(On(player, iv::Alarms)).Real();
    On(ship->id, iv::Alarm) = 0;
    RunOn(qsl_Object_oSecurityCamera_Step_0, camera);
    EXPECT_EQ(Value(On(mission->id, iv::Alarms)).Real() - before, c.raises);
    EXPECT_EQ(Value(On(player, iv::Alarms)).Real() - career, c.raises);
  }
  // Aboard another ship, the same place is not seen.
  On(camera, iv::Sounded) = 0;
  CInstance* other = NewShip(1);
  On(player, iv::Parent) = other->id;
  const double before = Value(On(mission->id, iv::Alarms)).Real();
  RunOn(qsl_Object_oSecurityCamera_Step_0, camera);
  EXPECT_EQ(Value(On(mission->id, iv::Alarms)).Real(), before);
  EXPECT_EQ(On(camera, iv::Sounded).Real(), 0);
}

// The nav computer and the bypass panel read back from their creation: depth, scale, flags and
// use prompt, and the panel without a camera yet.
TEST_F(ConsolesTest, TheNavComputerAndTheBypassPanelAreMadeWithTheirFiguresAndPrompts) {
  Global(gv::TerminalDepth) = -21;
  Global(gv::SecurityCameraDepth) = -23;
  CInstance* ship = Ship(75);
  const struct {
    int32_t object;
    double depth;
    const char* name;
    const char* use;
    double radius;
  } rows[] = {{oNavComputer, -21, "Nav Computer", "Set course for a station", 32},
              {oBypassPanel, -23, "Bypass Panel", "Disable camera", 50}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const Value console = PutAboard(ship, r.object, 100, 100);
    EXPECT_EQ(On(console, bv::depth).Real(), r.depth);
    EXPECT_EQ(On(console, bv::image_xscale).Real(), 0.5);
    EXPECT_EQ(On(console, bv::image_yscale).Real(), 0.5);
    EXPECT_EQ(On(console, iv::Suckable).Real(), 0);
    EXPECT_EQ(On(console, iv::Activate).Real(), 0);
    if (r.object == oBypassPanel) {
      EXPECT_EQ(On(console, iv::MyCamera).Real(), oNoone);
    }
    const Value handle = On(console, iv::UseHandle);
    EXPECT_TRUE(On(handle, iv::MyObject) == console);
    EXPECT_EQ(Value(On(handle, iv::InteriorTip)).Text(), r.name);
    EXPECT_EQ(Value(On(handle, iv::ExteriorTip)).Text(), "");
    EXPECT_EQ(Value(On(handle, iv::UseTip)).Text(), Run(qsl_Script_UseText, {r.use}).Text());
    EXPECT_EQ(On(handle, iv::Interactive).Real(), 1);
    EXPECT_EQ(On(handle, iv::Radius).Real(), r.radius);
    EXPECT_EQ(On(handle, iv::CursorSprite).Real(), sCursorUse);
  }
}

// A terminal's drawing: itself, then, where the ship's interior shows and the player lacks its level,
// its keycard twice (full and at 0.3, added) 32 pixels behind it and turned a quarter; a red dust
// mark over a terminal with intel; its level in debug text; and the intel's label on the GUI layer.
TEST_F(ConsolesTest, ATerminalDrawsItsKeycardBehindItWhereThePlayerLacksTheLevelAndMarksItsIntel) {
  const struct {
    const char* what;
    double security, intel, exteriorAlpha, playerLevel, debug;
    bool keycard;
  } cases[] = {
      {"level 2", 2, 0, 0, 0, 0, true},        {"level 2, hull showing", 2, 0, 0.5, 0, 0, false},
      {"level 2, player has 2", 2, 0, 0, 2, 0, false}, {"level 2, player has 1", 2, 0, 0, 1, 0, true},
      {"intel only", -1, 1, 0, 0, 0, false},   {"intel, hull showing", -1, 1, 1, 0, 0, false},
      {"level 3, debug", 3, 0, 0, 0, 1, true}, {"level 3, debug at a half", 3, 0, 0, 0, 0.5, true},
  };
  if (LiveOf(oTime).empty()) Make(oTime);
  On(LiveOf(oTime).front()->id, iv::SecurityLevelToPulse) = -1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* ship = Ship(31);
    PutPlayer(ship, 0, 0);
    if (c.playerLevel > 0) GivePlayerKeycard(ship->id, c.playerLevel);
    On(ship->id, iv::ExteriorAlpha) = c.exteriorAlpha;
    Global(gv::Debug) = c.debug;
    const Value terminal = PutAboard(ship, oTerminal, 100, 100);
    On(terminal, iv::Security) = c.security;
    On(terminal, iv::HasIntel) = c.intel;
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(terminal.Int()));
    in->x = 400;
    in->y = 300;
    in->image_angle = 30;
    host_.ClearCalls();
    std::vector<std::string> drawing;
    {
      RecordedDrawing recorded;
      RunOn(qsl_Object_oTerminal_Draw_0, terminal);
      drawing = RecordedDrawing::calls;
    }
    const auto cards = SpriteDraws(sKeycard);
    if (c.keycard) {
      ASSERT_EQ(cards.size(), 2u);
      const double alphas[2] = {1, 0.3};
      for (int k = 0; k < 2; ++k) {
        const std::vector<double> want = {double(sKeycard), c.security - 1, 400 - 27.71, 316, 0.55, 0.55, 120,
                                          16777215, alphas[k]};
        ASSERT_EQ(cards[k].size(), want.size());
        for (size_t a = 0; a < want.size(); ++a) EXPECT_NEAR(cards[k][a], want[a], 0.006) << k << " arg " << a;
      }
      EXPECT_EQ(drawing, (std::vector<std::string>{"self", "blend 1", "blend 0"}));
    } else {
      EXPECT_TRUE(cards.empty());
      EXPECT_EQ(drawing, std::vector<std::string>{"self"});
    }
    const auto dust = SpriteDraws(sDust2);
    if (c.intel > 0) {
      ASSERT_EQ(dust.size(), 1u);
      const std::vector<double> want = {double(sDust2), 0, 400, 300, 1, 1, 0, 255, 0.5};
      for (size_t a = 0; a < want.size(); ++a) EXPECT_NEAR(dust[0][a], want[a], 0.006) << "arg " << a;
    } else {
      EXPECT_TRUE(dust.empty());
    }
    const auto texts = host_.Calls("draw_text");
    if (c.debug > 0.5) {
      ASSERT_EQ(texts.size(), 1u);
      EXPECT_EQ(texts[0].args.at(2), "3");
      EXPECT_EQ(std::stod(texts[0].args.at(0)), 400);
      EXPECT_EQ(std::stod(texts[0].args.at(1)), 300);
    } else {
      EXPECT_TRUE(texts.empty());
    }
    // The intel's label on the GUI layer, only where the interior shows.
    host_.ClearCalls();
    {
      RecordedDrawing recorded;
      RunOn(qsl_Object_oTerminal_Draw_64, terminal);
      drawing = RecordedDrawing::calls;
    }
    int labels = 0;
    for (const HostCall& t : host_.Calls("draw_text"))
      if (t.args.at(2) == "Personal Mission Intel") labels += 1;
    const bool labelled = c.intel > 0 && c.exteriorAlpha == 0;
    EXPECT_EQ(labels, labelled ? 1 : 0);
    EXPECT_EQ(drawing, labelled ? std::vector<std::string>{"sprite " + std::to_string(sUpArrow15)}
                                : std::vector<std::string>{});
    DiscardShip(ship);
  }
  Global(gv::Debug) = 0;
}

// Each console's prompt lives as long as it does: its step keeps the prompt up to date (a
// disabling signal is taken in the step), and its destruction takes the prompt with it.
TEST_F(ConsolesTest, EachConsolesStepTendsItsPromptAndItsDestructionTakesIt) {
  const struct {
    const char* what;
    int32_t object;
    ScriptFunction step, destroy;
  } cases[] = {{"terminal", oTerminal, qsl_Object_oTerminal_Step_0, qsl_Object_oTerminal_Destroy_0},
               {"nav computer", oNavComputer, qsl_Object_oNavComputer_Step_0, qsl_Object_oNavComputer_Destroy_0},
               {"bypass panel", oBypassPanel, qsl_Object_oBypassPanel_Step_0, qsl_Object_oBypassPanel_Destroy_0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CInstance* ship = Ship(31);
    PutPlayer(ship, 0, 0);
    const Value console = PutAboard(ship, c.object, 100, 100);
    if (c.object == oTerminal) {
      On(console, iv::Security) = 2;
      RunOn(c.step, console);
    }
    const Value handle = On(console, iv::UseHandle);
    ASSERT_TRUE(Stands(handle));
    On(handle, iv::DisabledSignal) = 1;
    RunOn(c.step, console);
    EXPECT_EQ(On(handle, iv::DisabledSignal).Real(), 0);
    RunOn(c.destroy, console);
    EXPECT_FALSE(Stands(handle));
    DiscardShip(ship);
  }
}

}  // namespace
