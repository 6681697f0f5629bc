// The tracking arrow drawn by the camera: its distance from the GUI centre, its fade, its rotation
// with the view, and the distance readout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "ui_fixture.h"

using namespace game;

namespace {

class TrackingArrowTest : public UiTest {
 protected:
  TrackingArrowTest() {
    On(camera_->id, bv::x) = 0;
    On(camera_->id, bv::y) = 0;
    On(camera_->id, iv::ScreenCenterX) = 720;
    On(camera_->id, iv::ScreenCenterY) = 450;
    SetMenu(iv::HUD, 1);
    Global(gv::Objective) = oNoone;
    Global(gv::TimeScale) = 1;
    On(tips_->id, iv::CurrentTipIndex) = 0;
    On(tips_->id, iv::ObjectiveArrowTipIndex) = 12;
  }
  CInstance* TargetAt(double x, double y) { return Make(oEverything, static_cast<float>(x), static_cast<float>(y)); }
  // Draws the arrow for the target and answers the arrow's sprite call, or none.
  std::vector<double> Arrow(double target, double colour = 16777215) {
    ForgetDrawing();
    Run(qsl_Script_TrackingArrow, {target, colour, 0, 1}, camera_);
    std::vector<HostCall> calls = Drawn("draw_sprite_ext");
    if (calls.empty()) return {};
    std::vector<double> out;
    for (const std::string& a : calls.back().args) out.push_back(std::stod(a));
    return out;
  }
  std::string Readout() {
    std::vector<HostCall> calls = Drawn("draw_text_ext_transformed");
    return calls.empty() ? "(none)" : calls.back().args.at(2);
  }
};

TEST_F(TrackingArrowTest, TheArrowSlidesInwardAndFadesAsTheTargetNears) {
  // The recorded calls print two decimals. The view is 900 high: half of it is a nearness of 1; the circle's radius is 450 - 40.
  const struct {
    double distance, radius, alpha;
  } cases[] = {
      {2000, 410, 1}, {450, 410, 1}, {360, 328, 1}, {90, 82, 1}, {45, 41, 1.0 / 3}, {33.75, 30.75, 0}, {10, 410 * 10 / 450.0, 0},
  };
  for (const auto& c : cases) {
    std::vector<double> a = Arrow(TargetAt(c.distance, 0)->id);
    ASSERT_EQ(a.size(), 9u) << c.distance;
    EXPECT_EQ(a[0], sThinArrow);
    EXPECT_NEAR(a[2], 720 + c.radius, 0.01) << c.distance;
    EXPECT_NEAR(a[3], 450, 0.01) << c.distance;
    EXPECT_EQ(a[4], 0.5);
    EXPECT_EQ(a[5], 0.5);
    EXPECT_NEAR(a[8], c.alpha, 0.005) << c.distance;
  }
}

TEST_F(TrackingArrowTest, TheReadoutCountsTenThousandsRoundingHalvesToEven) {
  const struct {
    double distance;
    const char* text;
  } cases[] = {{25000, "2"}, {35000, "4"}, {4999, "0"}, {15000, "2"}, {104999, "10"}};
  for (const auto& c : cases) {
    Arrow(TargetAt(0, c.distance)->id);
    EXPECT_EQ(Readout(), c.text) << c.distance;
  }
}

// The readout is drawn in the arrow's colour (a black one never shows over the black of space) at
// the arrow's own alpha, centred, in the distance font, 28 pixels back along the arrow and 2 to its
// right, turned with it. The colour is set by the arrow itself, so no colour left from an earlier
// drawing reaches the text; black and a draw alpha of 1 are in force afterwards.
TEST_F(TrackingArrowTest, TheReadoutIsInTheArrowsColourAndAlphaBehindItsPoint) {
  std::vector<double> a = Arrow(TargetAt(0, -45)->id, 65280);  // straight up, nearness 0.1
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(a[7], 65280);
  EXPECT_NEAR(a[8], 1.0 / 3, 0.005);
  const std::vector<HostCall> colours = Drawn("draw_set_colour"), alphas = Drawn("draw_set_alpha");
  ASSERT_EQ(colours.size(), 2u);
  EXPECT_EQ(std::stod(colours[0].args.at(0)), 65280);
  EXPECT_EQ(std::stod(colours[1].args.at(0)), 0);
  ASSERT_EQ(alphas.size(), 2u);
  EXPECT_NEAR(std::stod(alphas[0].args.at(0)), 1.0 / 3, 0.005);
  EXPECT_EQ(std::stod(alphas[1].args.at(0)), 1);
  ASSERT_EQ(Drawn("draw_set_halign").size(), 1u);
  EXPECT_EQ(std::stod(Drawn("draw_set_halign")[0].args.at(0)), 1);
  ASSERT_EQ(Drawn("draw_set_valign").size(), 1u);
  EXPECT_EQ(std::stod(Drawn("draw_set_valign")[0].args.at(0)), 1);
  ASSERT_EQ(Drawn("draw_set_font").size(), 1u);
  EXPECT_EQ(std::stod(Drawn("draw_set_font")[0].args.at(0)), fDistanceReadout);
  const std::vector<HostCall> texts = Drawn("draw_text_ext_transformed");
  ASSERT_EQ(texts.size(), 1u);
  const std::vector<std::string>& t = texts[0].args;
  ASSERT_EQ(t.size(), 8u);
  // The point is 41 above the centre (a tenth of 410); the text sits 28 below it and 2 to the right.
  EXPECT_NEAR(std::stod(t[0]), 722, 0.01);
  EXPECT_NEAR(std::stod(t[1]), 450 - 41 + 28, 0.01);
  EXPECT_EQ(t[2], "0");
  EXPECT_EQ(std::stod(t[3]), 20);
  EXPECT_EQ(std::stod(t[4]), 1000);
  EXPECT_EQ(std::stod(t[5]), 1);
  EXPECT_EQ(std::stod(t[6]), 1);
  EXPECT_NEAR(std::stod(t[7]), 90, 1e-3);
}

TEST_F(TrackingArrowTest, TheArrowTurnsWithTheViewWithoutWrappingNegativeAngles) {
  CInstance* above = TargetAt(0, -1000);  // straight up: 90 degrees
  EXPECT_NEAR(Arrow(above->id)[6], 90, 1e-3);
  TheUiWorld().viewAngle = 30;
  EXPECT_NEAR(Arrow(above->id)[6], 120, 1e-3);
  TheUiWorld().viewAngle = -120;
  EXPECT_NEAR(Arrow(above->id)[6], -30, 1e-3);
  TheUiWorld().viewAngle = 300;
  EXPECT_NEAR(Arrow(above->id)[6], 30, 1e-3);
}

TEST_F(TrackingArrowTest, NothingIsDrawnWithoutTheHudOrForAGoneTarget) {
  CInstance* target = TargetAt(500, 0);
  Global(gv::Objective) = target->id;
  On(tips_->id, iv::CurrentTipIndex) = 12;
  SetMenu(iv::HUD, 0);
  EXPECT_TRUE(Arrow(target->id).empty());
  EXPECT_EQ(Readout(), "(none)");
  SetMenu(iv::HUD, 1);
  const double id = target->id;
  host_.Destroy(target);
  EXPECT_TRUE(Arrow(id).empty());
  EXPECT_TRUE(Drawn("draw_set_font").empty());
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(TrackingArrowTest, TheObjectivesArrowTeachesItsTipWhileThatTipShows) {
  CInstance* target = TargetAt(500, 0);
  Global(gv::Objective) = target->id;
  for (int i = 0; i < 37; ++i) On(tips_->id, iv::TipProgress)[i] = 0;
  Arrow(target->id);
  EXPECT_EQ(On(tips_->id, iv::TipProgress)[12].Real(), 0);  // another tip shows
  On(tips_->id, iv::CurrentTipIndex) = 12;
  Arrow(TargetAt(500, 0)->id);  // not the objective
  EXPECT_EQ(On(tips_->id, iv::TipProgress)[12].Real(), 0);
  Arrow(target->id);
  EXPECT_NEAR(On(tips_->id, iv::TipProgress)[12].Real(), 20.0 / 60, 1e-9);  // 20 a second
  for (int i = 0; i < 37; ++i)
    if (i != 12) {
      EXPECT_EQ(On(tips_->id, iv::TipProgress)[i].Real(), 0) << i;
    }
}

// The camera's GUI pass points the way: at the objective while it lies elsewhere than in the pod or
// the player's keeping (the ship carrying it marked as tracked), else at home while the player
// flies the pod; with the camera on the pod and the player out of it, at the player alone, in white.
TEST_F(TrackingArrowTest, TheCameraPointsAtTheObjectiveHomeOrThePlayerByWhereEachIs) {
  SetMenu(iv::Mode, "Game");
  Global(gv::ScreenWidth) = 1440;
  Global(gv::ScreenHeight) = 900;
  Global(gv::AppealingGreen) = 65280;
  const double green = 65280, white = 16777215;
  CInstance* player = Make(oPlayer, 5000, 0);  // east: 0 degrees
  Global(gv::Player) = player->id;
  CInstance* pod = Make(oPlayerShip, 20, 20);
  Global(gv::PlayerShip) = pod->id;
  CInstance* home = Make(oStation, -5000, 0);  // west: 180
  Global(gv::HomeStation) = home->id;
  CInstance* ship = Make(oShip, 0, -5000);
  CInstance* objective = TargetAt(0, -5000);  // north: 90
  enum Where { kAboardAShip, kLoose, kInThePod, kCarried, kStashed, kNone };
  const struct {
    const char* what;
    bool cameraOnPod, inPod, playerThere;
    Where where;
    std::vector<std::pair<double, double>> arrows;  // direction, colour
    bool tracked;
  } cases[] = {
      {"objective aboard a ship", false, false, true, kAboardAShip, {{90, green}}, true},
      {"objective loose in space", false, false, true, kLoose, {{90, green}}, false},
      {"objective in the pod", false, false, true, kInThePod, {}, false},
      {"objective in the pod, flying it", false, true, true, kInThePod, {{180, green}}, false},
      {"objective carried, flying the pod", false, true, true, kCarried, {{180, green}}, false},
      {"objective stashed, flying the pod", false, true, true, kStashed, {{180, green}}, false},
      {"objective carried", false, false, true, kCarried, {}, false},
      {"no objective, flying the pod", false, true, true, kNone, {{180, green}}, false},
      {"no objective", false, false, true, kNone, {}, false},
      {"camera on the pod, player out", true, false, true, kAboardAShip, {{0, white}}, false},
      {"camera on the pod, flying it", true, true, true, kAboardAShip, {{90, green}}, true},
      {"no player", false, false, false, kAboardAShip, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    On(camera_->id, iv::Object) = c.cameraOnPod ? Value(oPlayerShip) : Value(player->id);
    On(player->id, iv::Controlling) = c.inPod ? Value(pod->id) : Value(oNoone);
    Global(gv::Player) = c.playerThere ? Value(player->id) : Value(oNoone);
    On(player->id, iv::InventoryCount) = c.where == kCarried ? 1 : 0;
    On(player->id, iv::Inventory)[0.0] = c.where == kCarried ? Value(objective->id) : Value(oNoone);
    On(player->id, iv::StashCount) = c.where == kStashed ? 1 : 0;
    On(player->id, iv::Stash)[0.0] = c.where == kStashed ? Value(objective->id) : Value(oNoone);
    Global(gv::Objective) = c.where == kNone ? Value(oNoone) : Value(objective->id);
    On(objective->id, iv::Parent) = c.where == kAboardAShip ? Value(ship->id)
                                    : c.where == kInThePod  ? Value(pod->id)
                                                            : Value(objective->id);
    On(ship->id, iv::Tracked) = 0;
    On(camera_->id, iv::TrackingSomething) = 0;
    ForgetDrawing();
    Run(qsl_Object_oCamera_Draw_64, {}, camera_);
    std::vector<std::pair<double, double>> arrows;
    for (const HostCall& call : Drawn("draw_sprite_ext"))
      if (std::stod(call.args.at(0)) == sThinArrow) arrows.emplace_back(std::stod(call.args.at(6)), std::stod(call.args.at(7)));
    ASSERT_EQ(arrows.size(), c.arrows.size());
    for (size_t i = 0; i < arrows.size(); ++i) {
      EXPECT_NEAR(arrows[i].first, c.arrows[i].first, 1e-3) << i;
      EXPECT_EQ(arrows[i].second, c.arrows[i].second) << i;
    }
    const bool toObjective = !c.arrows.empty() && c.arrows[0].first == 90;
    EXPECT_EQ(On(camera_->id, iv::TrackingSomething).Real(), toObjective ? 1 : 0);
    EXPECT_EQ(On(ship->id, iv::Tracked).Real(), c.tracked ? 1 : 0);
  }
}

// With the camera on the pod the player flies, a home station the galaxy has put to sleep is woken
// to be pointed at, but only when home is where the arrow goes: not while an objective lies
// elsewhere than in the pod.
TEST_F(TrackingArrowTest, TheCameraOnThePodWakesASleepingHomeOnlyWhenHomeIsTheWay) {
  SetMenu(iv::Mode, "Game");
  Global(gv::ScreenWidth) = 1440;
  Global(gv::ScreenHeight) = 900;
  CInstance* player = Make(oPlayer, 5000, 0);
  Global(gv::Player) = player->id;
  for (InstanceSlot s : {iv::InventoryCount, iv::StashCount}) On(player->id, s) = 0;
  CInstance* pod = Make(oPlayerShip, 20, 20);
  Global(gv::PlayerShip) = pod->id;
  On(player->id, iv::Controlling) = pod->id;
  CInstance* home = Make(oStation, -5000, 0);
  Global(gv::HomeStation) = home->id;
  for (InstanceSlot s : {iv::MyExterior, iv::MyRadius, iv::MyTurret, iv::MyDoor}) On(home->id, s) = oNoone;
  RemakeStartSet(gv::DeactivatedInstances);
  CInstance* ship = Make(oShip, 0, -5000);
  CInstance* objective = TargetAt(0, -5000);
  On(camera_->id, iv::Object) = oPlayerShip;
  CInstance* asleep = Make(oStation, 9000, 9000);  // another sleeper, listed after home
  const struct {
    const char* what;
    bool objectiveThere;
    bool inThePod;
    bool woken;
  } cases[] = {{"objective elsewhere", true, false, false}, {"objective in the pod", true, true, true},
               {"no objective", false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Global(gv::Objective) = c.objectiveThere ? Value(objective->id) : Value(oNoone);
    On(objective->id, iv::Parent) = c.inThePod ? Value(pod->id) : Value(ship->id);
    home->deactivated = 1;
    On(home->id, iv::Deactivated) = true;
    On(home->id, iv::DeactivatedIndex) = 0;
    On(asleep->id, iv::Deactivated) = true;
    On(asleep->id, iv::DeactivatedIndex) = 1;
    On(galaxy_->id, iv::DeactivatedObjects)[0.0] = home->id;
    On(galaxy_->id, iv::DeactivatedObjects)[1] = asleep->id;
    On(galaxy_->id, iv::DeactivatedObjectCount) = 2;
    ForgetDrawing();
    Run(qsl_Object_oCamera_Draw_64, {}, camera_);
    EXPECT_EQ(On(home->id, iv::Deactivated).Real(), c.woken ? 0 : 1);
    EXPECT_EQ(On(galaxy_->id, iv::DeactivatedObjectCount).Real(), c.woken ? 1 : 2);
    if (c.woken) {
      EXPECT_EQ(On(galaxy_->id, iv::DeactivatedObjects)[0.0].Real(), asleep->id);
      EXPECT_EQ(On(asleep->id, iv::DeactivatedIndex).Real(), 0);
    }
  }
  home->deactivated = 0;
}

}  // namespace
