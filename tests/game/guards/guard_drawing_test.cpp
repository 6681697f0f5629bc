// A guard on screen: the thermal trace's pulse and its cross-fade with zoom, the body only when
// close enough and on screen (or not conscious), the kit under and over it, the teleport ghosts, the
// shield bubble (a hacked one jittering without touching the game's random source), a station's
// ring and clock; the draw event's hidden interiors, laser and blood pool; the GUI pass's icons and
// the alert label with its fade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/guards/guards.h"
#include "gamedata/path_table.h"
#include "guard_draw_fixture.h"
#include "object/instance.h"
#include "value/random.h"

using namespace game;

namespace {

using guard_draw::Call;
using guard_draw::Recorder;

class GuardBodyDrawingTest : public GuardDrawingTest {
 protected:
  void DrawEnemy() {
    Recorder::Calls().clear();
    Run(qsl_Script_DrawEnemy, {guard_->id});
  }
  std::vector<Call> Traces() const { return SpriteDraws(sHumanThermalTrace); }
  int Bodies() const { return static_cast<int>(CallsOf("draw_self").size()); }
};

TEST_F(GuardBodyDrawingTest, ThePulseFallsEveryThreeSecondsAndStartsAgainBelowNothing) {
  const struct {
    double before, after;
  } cases[] = {{0.005, 1}, {0.01, 0.01 - 1.0 / 180}, {1, 1 - 1.0 / 180}};
  for (const auto& c : cases) {
    On(guard_->id, iv::IconPulseFraction) = c.before;
    DrawEnemy();
    EXPECT_NEAR(On(guard_->id, iv::IconPulseFraction).Real(), c.after, 1e-9) << c.before;
  }
}

TEST_F(GuardBodyDrawingTest, TheTraceLiesUnderTheBodyUpCloseOverItFarOutAndAloneFromThreeThousand) {
  const struct {
    double hview;
    bool under, body, over;
    double underAlpha, overAlpha;  // as multiples: under of the pulse, over of (0.5 + 0.5 pulse)
  } cases[] = {
      {1000, true, true, false, 0.5, 0},  {1500, true, true, false, 0.5, 0}, {1750, true, true, true, 0.25, 0.5},
      {2000, false, true, true, 0, 1},    {2999, false, true, true, 0, 1},   {3000, false, false, true, 0, 1},
      {3500, false, false, true, 0, 1},
  };
  for (const auto& c : cases) {
    Recorder::CentreOn(guard_->x, guard_->y, c.hview);
    On(guard_->id, iv::IconPulseFraction) = 0.6;
    DrawEnemy();
    const double pulse = On(guard_->id, iv::IconPulseFraction).Real();
    const std::vector<Call> traces = Traces();
    ASSERT_EQ(traces.size(), size_t(c.under) + size_t(c.over)) << c.hview;
    EXPECT_EQ(Bodies() > 0, c.body) << c.hview;
    const int firstBody = IndexOf("draw_self"), trace = IndexOf("draw_sprite_ext", sHumanThermalTrace);
    if (c.under) {
      EXPECT_NEAR(traces.front().args[8], c.underAlpha * pulse, 1e-9) << c.hview;
      EXPECT_LT(trace, firstBody) << c.hview;
      // The scale grows with the alpha: 1.275 at none, 3 at full.
      EXPECT_NEAR(traces.front().args[4], 1.275 + (3 - 1.275) * c.underAlpha * pulse, 1e-9);
    }
    if (c.over) {
      EXPECT_NEAR(traces.back().args[8], c.overAlpha * (0.5 + 0.5 * pulse), 1e-9) << c.hview;
      int lastTrace = -1;
      const auto& calls = Recorder::Calls();
      for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == "draw_sprite_ext" && calls[i].args[0] == sHumanThermalTrace) lastTrace = static_cast<int>(i);
      if (c.body) {
        EXPECT_GT(lastTrace, firstBody) << c.hview;
      }
    }
  }
}

// The trace is drawn when forced or when the view is lower than the limit, and only while the HUD
// shows; the force and the HUD switch are taken as whole numbers, so a fraction below one is off.
TEST_F(GuardBodyDrawingTest, TheTraceIsForcedOrBelowTheLimitAndOnlyWithTheHud) {
  const struct {
    double force, limit, hud;
    bool drawn;
  } cases[] = {
      {0, 721, 1, true},   {0, 720, 1, false},  {0.9, 720, 1, false}, {1, 720, 1, true},
      {1, 720, 0.9, false}, {0, 1e8, 0, false}, {0, 1e8, 2, true},    {-0.5, 721, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.force << " " << c.limit << " " << c.hud);
    Recorder::CentreOn(guard_->x, guard_->y, 720);
    On(oMenu, iv::HUD) = c.hud;
    Recorder::Calls().clear();
    const Value drew =
        Run(qsl_Script_DrawHumanThermalTrace, {sHumanThermalTrace, 10000, c.limit, 30, c_white, 0.5, c.force}, guard_);
    EXPECT_EQ(drew.Real() > 0.5, c.drawn);
    const std::vector<Call> traces = Traces();
    ASSERT_EQ(traces.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      EXPECT_EQ(traces[0].args[1], 0);
      EXPECT_EQ(traces[0].args[2], guard_->x);
      EXPECT_EQ(traces[0].args[3], guard_->y);
      EXPECT_NEAR(traces[0].args[4], 1.275 + (3 - 1.275) * 0.5, 1e-9);
      EXPECT_EQ(traces[0].args[6], 30);
      EXPECT_EQ(traces[0].args[8], 0.5);
    }
  }
}

TEST_F(GuardBodyDrawingTest, AnUnconsciousGuardIsABodyWithoutTraceOrKitAtAnyZoom) {
  On(guard_->id, iv::Kit)[kKitShield] = 1;
  On(guard_->id, iv::Kit)[kKitHeatSensor] = 1;
  for (const char* state : {"Down", "Carried"})
    for (double hview : {1000.0, 1750.0, 3500.0}) {
      On(guard_->id, iv::State) = state;
      Recorder::CentreOn(guard_->x, guard_->y, hview);
      DrawEnemy();
      EXPECT_EQ(Bodies(), 2) << state << " " << hview;  // legs and torso
      EXPECT_TRUE(Traces().empty()) << state << " " << hview;
      EXPECT_TRUE(SpriteDraws(sShieldBubble).empty());
      EXPECT_TRUE(SpriteDraws(sGuardHeatSensor).empty());
    }
}

TEST_F(GuardBodyDrawingTest, WithTheHudHiddenNoTraceIsDrawnAndFarOutAConsciousGuardIsInvisible) {
  On(oMenu, iv::HUD) = 0;
  Recorder::CentreOn(guard_->x, guard_->y, 1000);
  DrawEnemy();
  EXPECT_TRUE(Traces().empty());
  EXPECT_EQ(Bodies(), 2);
  Recorder::CentreOn(guard_->x, guard_->y, 3500);
  DrawEnemy();
  EXPECT_TRUE(Recorder::Calls().empty());
}

TEST_F(GuardBodyDrawingTest, AGuardJustOffScreenWithinItsSensorRangeIsStillDrawn) {
  const struct {
    double beyond;  // pixels past the left edge of the view (zoom 1)
    bool drawn;
  } cases[] = {{-10, true}, {60, true}, {129, true}, {131, false}, {400, false}};
  On(oCamera, iv::CurrentZoom) = 1;
  for (const auto& c : cases) {
    // A view as tall as the port: a room pixel is a screen pixel.
    Recorder::CentreOn(guard_->x, guard_->y, 1080);
    Recorder::ViewOf().xview = guard_->x + c.beyond;
    DrawEnemy();
    EXPECT_EQ(Bodies() > 0, c.drawn) << c.beyond;
  }
}

TEST_F(GuardBodyDrawingTest, AfterATeleportTheGuardFadesInUnderThreeColouredGhostsThatCloseIn) {
  On(guard_->id, iv::TeleportEffectTime) = 1.5;
  On(guard_->id, iv::TeleportEffectTimeRemaining) = 0.75;
  On(guard_->id, iv::TeleportEffectDirection) = 0;
  On(guard_->id, iv::TeleportEffectDistance) = 400;
  const double x = guard_->x, y = guard_->y;
  On(guard_->id, iv::xReal) = x;
  On(guard_->id, iv::yReal) = y;
  DrawEnemy();
  // Each body is drawn twice (legs, then torso); take the torsos.
  std::vector<Call> bodies;
  for (const Call& c : CallsOf("draw_self"))
    if (c.self == guard_->id) bodies.push_back(c);
  ASSERT_EQ(bodies.size(), 4u);
  const struct {
    double alpha, blend, dx;
  } expected[] = {{0.125, 16777215, 0}, {0.875, 255, 0}, {0.875, 32768, 0}, {0.875, 16711680, 400 * 0.025}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(bodies[i].args[2], expected[i].alpha, 1e-9) << i;
    EXPECT_EQ(bodies[i].args[3], expected[i].blend) << i;
    EXPECT_NEAR(bodies[i].args[0], x + expected[i].dx, 1e-9) << i;
    EXPECT_NEAR(bodies[i].args[1], y, 1e-9) << i;
  }
  EXPECT_EQ(guard_->x, x);
  EXPECT_EQ(guard_->y, y);
  // Additive for the ghosts, normal again after.
  const std::vector<Call> blends = CallsOf("draw_set_blend_mode");
  ASSERT_FALSE(blends.empty());
  EXPECT_EQ(blends.back().args[0], 0);
}

TEST_F(GuardBodyDrawingTest, TheShieldBubbleHidesTheEmergencyMarkerAndAHackedOneJittersOnItsOwnDraws) {
  On(guard_->id, iv::Kit)[kKitShield] = 1;
  On(guard_->id, iv::Kit)[kKitEmergencyShield] = 1;
  On(oTime, iv::GameSeconds) = 2;
  DrawEnemy();
  ASSERT_EQ(SpriteDraws(sShieldBubble).size(), 1u);
  EXPECT_TRUE(SpriteDraws(sShieldOff).empty());
  Call bubble = SpriteDraws(sShieldBubble)[0];
  EXPECT_EQ(bubble.args[2], guard_->x);
  EXPECT_NEAR(bubble.args[4], On(guard_->id, bv::image_xscale).Real() / 0.25 / 2, 1e-9);
  EXPECT_NEAR(bubble.args[6], 60, 1e-9);  // 30 degrees a game second
  EXPECT_EQ(bubble.args[7], 16777215);
  // Hacked: green, jittering within 5 pixels, and the game's one random source does not move.
  On(guard_->id, iv::Hacked) = 1;
  SeedShieldJitter(7);
  Random_SetSeed(99);
  uint32_t before[16], after[16];
  int32_t i0 = 0, i1 = 0;
  Random_GetState(before, &i0);
  bool moved = false;
  for (int frame = 0; frame < 20; ++frame) {
    DrawEnemy();
    bubble = SpriteDraws(sShieldBubble).at(0);
    EXPECT_EQ(bubble.args[7], 32768);
    EXPECT_NEAR(bubble.args[8], 0.6, 1e-9);
    EXPECT_LE(std::abs(bubble.args[2] - guard_->x), 5);
    EXPECT_LE(std::abs(bubble.args[3] - guard_->y), 5);
    moved = moved || bubble.args[2] != guard_->x;
  }
  EXPECT_TRUE(moved);
  Random_GetState(after, &i1);
  EXPECT_EQ(i0, i1);
  EXPECT_EQ(std::vector<uint32_t>(before, before + 16), std::vector<uint32_t>(after, after + 16));
  // The emergency shield alone shows its marker at half the kit scale, turned with the view.
  On(guard_->id, iv::Kit)[kKitShield] = 0;
  DrawEnemy();
  ASSERT_EQ(SpriteDraws(sShieldOff).size(), 1u);
  EXPECT_NEAR(SpriteDraws(sShieldOff)[0].args[4], On(guard_->id, bv::image_xscale).Real() / 0.25 / 2, 1e-9);
}

TEST_F(GuardBodyDrawingTest, AboardAStationTheRingIsAThirdAndTheGlowRunsOnRealTime) {
  On(guard_->id, iv::Kit)[kKitHeatSensor] = 1;
  On(guard_->id, iv::Kit)[kKitGlitchDash] = 1;
  On(oTime, iv::GameSeconds) = 0.5;  // slowed: game time lags
  On(oTime, iv::RealSeconds) = 0.7;
  const double scale = On(guard_->id, iv::HeatSensorSpriteScale).Real();
  const double k = On(guard_->id, bv::image_xscale).Real() / 0.25;
  DrawEnemy();
  ASSERT_EQ(SpriteDraws(sGuardHeatSensor).size(), 1u);
  EXPECT_NEAR(SpriteDraws(sGuardHeatSensor)[0].args[4], scale * k, 1e-9);
  EXPECT_EQ(SpriteDraws(sGlitchDash).at(0).args[1], 15);  // 0.5 s at 30 frames a second
  On(open_->id, iv::Station) = 1;
  On(guard_->id, bv::image_xscale) = 0.6;
  DrawEnemy();
  EXPECT_NEAR(SpriteDraws(sGuardHeatSensor)[0].args[4], scale / 3, 1e-9);
  EXPECT_EQ(SpriteDraws(sGlitchDash).at(0).args[1], 21);  // 0.7 s
  // The ring turns with game time either way.
  EXPECT_NEAR(SpriteDraws(sGuardHeatSensor)[0].args[6], -2.5, 1e-9);
  // The kit comes before the body, and every switch to additive is undone.
  EXPECT_LT(IndexOf("draw_sprite_ext", sGuardHeatSensor), IndexOf("draw_self"));
  EXPECT_EQ(CallsOf("draw_set_blend_mode").back().args[0], 0);
}

class GuardDrawEventTest : public GuardDrawingTest {};

TEST_F(GuardDrawEventTest, AGuardInAHiddenInteriorDrawsNothingAndAdriftIsAlwaysDrawn) {
  On(open_->id, iv::InteriorRevealed) = 0;
  On(guard_->id, iv::Laser) = 1;
  DrawWith(qsl_Object_oEnemy_Draw_0);
  EXPECT_EQ(On(guard_->id, iv::Draw).Real(), 0);
  EXPECT_TRUE(Recorder::Calls().empty());
  On(guard_->id, iv::SecondsSinceAlarmed) = 0.5;
  DrawWith(qsl_Object_oEnemy_Draw_64);
  EXPECT_TRUE(CallsOf("draw_text").empty());
  On(open_->id, iv::InteriorRevealed) = 1;
  DrawWith(qsl_Object_oEnemy_Draw_0);
  EXPECT_EQ(On(guard_->id, iv::Draw).Real(), 1);
  // The laser is drawn once, red and half seen, then waits for the sight to set it again.
  ASSERT_EQ(CallsOf("draw_line").size(), 1u);
  EXPECT_EQ(On(guard_->id, iv::Laser).Real(), 0);
  DrawWith(qsl_Object_oEnemy_Draw_0);
  EXPECT_TRUE(CallsOf("draw_line").empty());
  // Adrift, with no ship whose interior could hide it.
  On(guard_->id, iv::Parent) = guard_->id;
  On(open_->id, iv::InteriorRevealed) = 0;
  DrawWith(qsl_Object_oEnemy_Draw_0);
  EXPECT_EQ(On(guard_->id, iv::Draw).Real(), 1);
  EXPECT_FALSE(CallsOf("draw_self").empty());
}

TEST_F(GuardDrawEventTest, ABloodPoolGrowsAsTheBodyComesToRestAndNeverShrinks) {
  On(guard_->id, iv::Dead) = 1;
  On(guard_->id, iv::State) = "Down";
  On(guard_->id, iv::BloodScale) = 0;
  const struct {
    double speed, scale;
  } cases[] = {{600, 0}, {500, 0}, {250, 0.5}, {0, 1}, {400, 1}};
  for (const auto& c : cases) {
    On(guard_->id, iv::ForeSpeed) = c.speed * 0.6;
    On(guard_->id, iv::StarboardSpeed) = c.speed * 0.8;
    DrawWith(qsl_Object_oEnemy_Draw_0);
    EXPECT_NEAR(On(guard_->id, iv::BloodScale).Real(), c.scale, 1e-9) << c.speed;
    ASSERT_EQ(SpriteDraws(sBloodSplat).size(), 1u);
    EXPECT_NEAR(SpriteDraws(sBloodSplat)[0].args[4], c.scale, 1e-9);
    // The pool lies under the body.
    EXPECT_LT(IndexOf("draw_sprite_ext", sBloodSplat), IndexOf("draw_self"));
  }
  On(guard_->id, iv::Dead) = 0;
  DrawWith(qsl_Object_oEnemy_Draw_0);
  EXPECT_TRUE(SpriteDraws(sBloodSplat).empty());
}

class GuardLabelTest : public GuardDrawingTest {
 protected:
  GuardLabelTest() {
    On(guard_->id, iv::SecondsSinceAlarmed) = -1;
    On(guard_->id, iv::SecondsToSoundAlarm) = 1;
    On(guard_->id, iv::ReactionTime) = 0.5;
    On(guard_->id, iv::SecondsUntilReaction) = 0.5;
    On(guard_->id, iv::HasLoot) = 0;
    On(guard_->id, iv::Security) = 0;
    On(guard_->id, iv::SectorSecurity) = 0;
    On(guard_->id, iv::Draw) = 1;
  }
  void Gui() { DrawWith(qsl_Object_oEnemy_Draw_64); }
  std::vector<Call> Signs() const {
    std::vector<Call> out;
    for (const Call& c : CallsOf("draw_sprite_ext"))
      if (c.args[0] == sAlertExclam || c.args[0] == sAlertQuestion) out.push_back(c);
    return out;
  }
};

TEST_F(GuardLabelTest, TheFirstCaseThatAppliesChoosesTheLabel) {
  const double frames = sprite_get_number(sAlertExclam).Real();
  const struct {
    const char* what;
    const char* state;
    double alarmed, untilReaction;
    const char* text;
    double textColour;
    int32_t sprite;
    double colour, frame;
  } cases[] = {
      {"a third of the alarm", "Patrolling", 1.0 / 3, 0.5, "INT", 16777215, -1, 0, 0},
      {"the alarm sounding", "Patrolling", 1, 0.5, "INTRUDER!", 255, -1, 0, 0},
      {"still sounding", "Patrolling", 1.9, 0.5, "INTRUDER!", 255, -1, 0, 0},
      // 4.5 characters round to the even 4.
      {"alarmed and recognising", "Patrolling", 0.5, 0.25, "INTR", 16777215, -1, 0, 0},
      {"recognising while chasing", "Chasing", -1, 0.25, "", 0, sAlertExclam, 255,
       std::min(std::max(frames * 0.5, 0.0), frames - 1)},
      {"recognising on patrol", "Patrolling", -1, 0.1, "", 0, sAlertExclam, 255,
       std::min(std::max(frames * 0.8, 0.0), frames - 1)},
      {"alarm over, chasing", "Chasing", 2, 0.5, "", 0, sAlertExclam, 255, frames - 1},
      {"confronting", "Confronting", -1, 0.5, "", 0, sAlertExclam, 255, frames - 1},
      {"panicking", "Panicking", -1, 0.5, "", 0, sAlertQuestion, 16711680, 0},
      {"searching", "Searching", -1, 0.5, "", 0, sAlertQuestion, 16711935, 0},
      {"investigating", "Investigating", -1, 0.5, "", 0, sAlertQuestion, 4235519, 0},
      {"distracted", "Distracted", -1, 0.5, "", 0, sAlertQuestion, 32768, 0},
      {"responding", "Responding", -1, 0.5, "", 0, sAlertQuestion, 255, 0},
      {"sentry", "Sentry", -1, 0.5, "", 0, -1, 0, 0},
      {"patrolling", "Patrolling", -1, 0.5, "", 0, -1, 0, 0},
  };
  for (const auto& c : cases) {
    On(guard_->id, iv::State) = c.state;
    On(guard_->id, iv::SecondsSinceAlarmed) = c.alarmed;
    On(guard_->id, iv::SecondsUntilReaction) = c.untilReaction;
    Gui();
    const std::vector<Call> texts = CallsOf("draw_text"), signs = Signs();
    if (*c.text) {
      ASSERT_EQ(texts.size(), 1u) << c.what;
      EXPECT_EQ(texts[0].text, c.text) << c.what;
      EXPECT_EQ(CallsOf("draw_set_colour").back().args[0], c.textColour) << c.what;
      EXPECT_EQ(CallsOf("draw_rectangle").size(), 1u) << c.what;  // the black box
      EXPECT_TRUE(signs.empty()) << c.what;
      // The text is drawn in the inventory's font, centred across and hung from its top, added.
      std::map<std::string, double> inForce;
      for (const Call& call : Recorder::Calls()) {
        if (call.name == "draw_text") break;
        if (!call.args.empty()) inForce[call.name] = call.args[0];
      }
      const std::map<std::string, double> wanted = {{"draw_set_font", fInventory},
                                                    {"draw_set_halign", 1},
                                                    {"draw_set_valign", 0},
                                                    {"draw_set_blend_mode", 1}};
      for (const auto& [setter, value] : wanted) {
        ASSERT_TRUE(inForce.count(setter)) << c.what << ": no " << setter << " before the text";
        EXPECT_EQ(inForce[setter], value) << c.what << ": " << setter;
      }
    } else if (c.sprite >= 0) {
      ASSERT_EQ(signs.size(), 1u) << c.what;
      EXPECT_EQ(signs[0].args[0], c.sprite) << c.what;
      EXPECT_EQ(signs[0].args[7], c.colour) << c.what;
      EXPECT_NEAR(signs[0].args[1], c.frame, 1e-9) << c.what;
      EXPECT_TRUE(texts.empty()) << c.what;
    } else {
      EXPECT_TRUE(texts.empty()) << c.what;
      EXPECT_TRUE(signs.empty()) << c.what;
    }
  }
}

TEST_F(GuardLabelTest, TheLabelFadesFrom2500To4000AndStandsFiftyPixelsAboveTheGuard) {
  On(guard_->id, iv::State) = "Searching";
  const struct {
    double hview, alpha;
    bool drawn;
  } cases[] = {{1000, 1, true}, {2500, 1, true}, {3250, 0.5, true}, {3999, 1.0 / 1500, true}, {4000, 0, false}};
  for (const auto& c : cases) {
    Recorder::CentreOn(guard_->x, guard_->y, c.hview);
    Gui();
    const std::vector<Call> signs = Signs();
    ASSERT_EQ(signs.size(), c.drawn ? 1u : 0u) << c.hview;
    if (!c.drawn) continue;
    EXPECT_NEAR(signs[0].args[8], c.alpha, 1e-9) << c.hview;
    Run(qsl_Script_SetGUIxGUIy, {}, guard_);
    const double gy = On(guard_->id, iv::GUIy).Real();
    EXPECT_EQ(signs[0].args[3], gy - 50) << c.hview;
    // The guard keeps its GUI point's y plus 10.
    Gui();
    EXPECT_EQ(On(guard_->id, iv::GUIy).Real(), gy + 10) << c.hview;
  }
}

TEST_F(GuardLabelTest, WithTheHudOffTheIconsStillShowButNoLabel) {
  On(guard_->id, iv::State) = "Searching";
  On(guard_->id, iv::HasLoot) = 1;
  On(open_->id, iv::ExteriorAlpha) = 0;
  On(oMenu, iv::HUD) = 0;
  Gui();
  EXPECT_TRUE(Signs().empty());
  ASSERT_EQ(SpriteDraws(sLootIcon).size(), 1u);
  EXPECT_EQ(SpriteDraws(sLootIcon)[0].args[4], 0.5);
  // A keycard holder shows its card, not the loot.
  On(guard_->id, iv::Security) = 2;
  Gui();
  EXPECT_TRUE(SpriteDraws(sLootIcon).empty());
  // Adrift, neither.
  On(guard_->id, iv::Security) = 0;
  On(guard_->id, iv::Parent) = guard_->id;
  Gui();
  EXPECT_TRUE(SpriteDraws(sLootIcon).empty());
}

// The loot icon is added onto the scene, and whatever draws after it is blended as usual again.
TEST_F(GuardLabelTest, TheLootIconIsAddedAndTheBlendPutBack) {
  On(guard_->id, iv::HasLoot) = 1;
  On(open_->id, iv::ExteriorAlpha) = 0;
  Gui();
  const int icon = IndexOf("draw_sprite_ext", sLootIcon);
  ASSERT_GE(icon, 0);
  const auto& calls = recorder_.Calls();
  int before = -1, after = -1;
  for (int i = icon - 1; i >= 0 && before < 0; --i)
    if (calls[i].name == "draw_set_blend_mode") before = i;
  for (size_t i = icon + 1; i < calls.size() && after < 0; ++i)
    if (calls[i].name == "draw_set_blend_mode") after = static_cast<int>(i);
  ASSERT_GE(before, 0);
  ASSERT_GE(after, 0);
  EXPECT_EQ(calls[before].args.at(0), 1);
  EXPECT_EQ(calls[after].args.at(0), 0);
}

class GuardDebugDrawingTest : public GuardDrawingTest {
 protected:
  double X(double fore, double starboard) { return Run(qsl_Script_GetX, {fore, starboard, open_->id}).Real(); }
  double Y(double fore, double starboard) { return Run(qsl_Script_GetY, {fore, starboard, open_->id}).Real(); }
};

// In debug a guard aboard draws, over itself, an arrow at where it last knew the player to be when it
// goes after him from a chase or a confrontation, a cross at its walk's end and orange lines from
// itself along the walk's points still ahead; and on its label layer its oxygen's whole seconds,
// fully opaque in the inventory's font.
TEST_F(GuardDebugDrawingTest, InDebugTheWalkAheadAndTheHuntAreDrawnOverTheGuard) {
  Global(gv::Debug) = 1;
  open_->image_angle = 20;
  On(guard_->id, iv::State) = "Responding";
  On(guard_->id, iv::RespondingText) = "Going after player from confronting";
  On(guard_->id, iv::LastKnownPlayerFore) = 500;
  On(guard_->id, iv::LastKnownPlayerStarboard) = 64;
  On(guard_->id, iv::DirectionToHunt) = 30;
  guard_->image_xscale = guard_->image_yscale = 0.5;
  const Value path = path_add();
  const double points[4][2] = {{300, 128}, {340, 128}, {380, 160}, {420, 200}};
  for (const auto& p : points)
    PathTable_Get(static_cast<int>(path.Int()))->AddPoint(static_cast<float>(p[0]), static_cast<float>(p[1]), 100);
  On(guard_->id, iv::MyPath) = path;
  On(guard_->id, iv::PathProgress) = 2;
  On(guard_->id, iv::SecondsOfOxygenLeft) = 12.6;
  DrawWith(qsl_Object_oEnemy_Draw_0);
  const auto arrows = SpriteDraws(sThinArrow);
  ASSERT_EQ(arrows.size(), 1u);
  const std::vector<double> arrow = {double(sThinArrow), 0, X(500, 64), Y(500, 64), 1, 1, 50, c_white, 1};
  for (size_t a = 0; a < arrow.size(); ++a) EXPECT_NEAR(arrows[0].args[a], arrow[a], 1e-6) << "arrow arg " << a;
  const auto crosses = SpriteDraws(sWhiteCross);
  ASSERT_EQ(crosses.size(), 1u);
  const std::vector<double> cross = {double(sWhiteCross), 0, X(420, 200), Y(420, 200), 1, 1, 0, c_white, 1};
  for (size_t a = 0; a < cross.size(); ++a) EXPECT_NEAR(crosses[0].args[a], cross[a], 1e-6) << "cross arg " << a;
  const auto lines = CallsOf("draw_line");
  ASSERT_EQ(lines.size(), 2u);
  const std::vector<std::vector<double>> wantLines = {
      {guard_->x, guard_->y, X(380, 160), Y(380, 160)}, {X(380, 160), Y(380, 160), X(420, 200), Y(420, 200)}};
  for (size_t k = 0; k < 2; ++k)
    for (size_t a = 0; a < 4; ++a) EXPECT_NEAR(lines[k].args[a], wantLines[k][a], 1e-6) << "line " << k << " arg " << a;
  const int orange = IndexOf("draw_set_colour");
  ASSERT_GE(orange, 0);
  bool orangeBeforeLines = false;
  for (size_t i = 0; i < recorder_.Calls().size(); ++i) {
    const auto& c = recorder_.Calls()[i];
    if (c.name == "draw_set_colour" && c.args.at(0) == 4235519)  // orange orangeBeforeLines = true;
    if (c.name == "draw_line") {
      EXPECT_TRUE(orangeBeforeLines);
      break;
    }
  }
  // The oxygen's seconds at the guard's place on the screen, fully opaque.
  On(guard_->id, iv::GUIx) = -999;
  On(guard_->id, iv::GUIy) = -999;
  DrawWith(qsl_Object_oEnemy_Draw_64);
  std::vector<std::string> texts;
  for (const auto& c : CallsOf("draw_text")) texts.push_back(c.text);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "13"), texts.end());
  {
    bool opaque = false, font = false, found = false;
    double tx = 0, ty = 0;
    for (const auto& c : recorder_.Calls()) {
      if (c.name == "draw_set_alpha") opaque = c.args.at(0) == 1;
      if (c.name == "draw_set_font") font = c.args.at(0) == fInventory;
      if (c.name == "draw_text" && c.text == "13") {
        found = true;
        EXPECT_TRUE(opaque);
        EXPECT_TRUE(font);
        tx = c.args.at(0);
        ty = c.args.at(1);
      }
    }
    EXPECT_TRUE(found);
    // At the guard's own place on the label layer (the label drawn after it moves its figures).
    Run(qsl_Script_SetGUIxGUIy, {}, guard_);
    EXPECT_EQ(tx, On(guard_->id, iv::GUIx).Real());
    EXPECT_EQ(ty, On(guard_->id, iv::GUIy).Real());
  }
  // From anything else than a chase or a confrontation, no arrow; without a walk, no cross or line.
  On(guard_->id, iv::RespondingText) = "Going after a noise";
  path_delete(path);
  DrawWith(qsl_Object_oEnemy_Draw_0);
  EXPECT_TRUE(SpriteDraws(sThinArrow).empty());
  EXPECT_TRUE(SpriteDraws(sWhiteCross).empty());
  EXPECT_TRUE(CallsOf("draw_line").empty());
  On(guard_->id, iv::RespondingText) = "Going after player from chasing";
  DrawWith(qsl_Object_oEnemy_Draw_0);
  EXPECT_EQ(SpriteDraws(sThinArrow).size(), 1u);
  // Out of debug, none of it.
  Global(gv::Debug) = 0;
  DrawWith(qsl_Object_oEnemy_Draw_0);
  EXPECT_TRUE(SpriteDraws(sThinArrow).empty());
  DrawWith(qsl_Object_oEnemy_Draw_64);
  texts.clear();
  for (const auto& c : CallsOf("draw_text")) texts.push_back(c.text);
  EXPECT_EQ(std::find(texts.begin(), texts.end(), "13"), texts.end());
}

// In trailer mode an annotated guard names itself and pulls the camera's offset toward itself from
// what the camera follows, by at most a million pixels a real second.
TEST_F(GuardDebugDrawingTest, InTrailerModeAnAnnotatedGuardPullsTheCameraTowardItself) {
  Global(gv::TrailerMode) = 1;
  On(guard_->id, iv::AnnotationText) = "Mark";
  CInstance* followed = Make(oMarker, static_cast<float>(guard_->x - 300), static_cast<float>(guard_->y + 200));
  On(oCamera, iv::Object) = followed->id;
  On(oCamera, iv::xOffset) = 0;
  On(oCamera, iv::yOffset) = 0;
  DrawWith(qsl_Object_oEnemy_Draw_64);
  EXPECT_NEAR(On(oCamera, iv::xOffset).Real(), 300, 1e-6);
  EXPECT_NEAR(On(oCamera, iv::yOffset).Real(), -200, 1e-6);
  // Far off, one draw moves it the step's limit only.
  const double limit = 1000000 * Run(qsl_Script_RealSecondsPassed).Real();
  ASSERT_GT(limit, 0);
  On(oCamera, iv::xOffset) = 300 + 3 * limit;
  On(oCamera, iv::yOffset) = -200 - 5 * limit;
  DrawWith(qsl_Object_oEnemy_Draw_64);
  EXPECT_NEAR(On(oCamera, iv::xOffset).Real(), 300 + 2 * limit, 1e-3);
  EXPECT_NEAR(On(oCamera, iv::yOffset).Real(), -200 - 4 * limit, 1e-3);
  // Not annotated, the camera is left alone.
  On(guard_->id, iv::AnnotationText) = "";
  DrawWith(qsl_Object_oEnemy_Draw_64);
  EXPECT_NEAR(On(oCamera, iv::xOffset).Real(), 300 + 2 * limit, 1e-3);
  Global(gv::TrailerMode) = 0;
}

}  // namespace
