// The capture countdown on screen: the whole seconds and the words while the player rides a ship
// to a station of another faction; with the alarm up the border, and the glow pulsing as the end
// nears; a practice ship with its alarm up shows the border alone; nothing outside the game's HUD.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/ships/flight_fixture.h"

using namespace game;

namespace ships_countdown_local {

constexpr double kOrange = 255 + 104 * 256 + 45 * 65536;

class ShipsCountdownTest : public FlightTest {
 protected:
  ShipsCountdownTest() {
    ship_ = FlyingShip({"BEE"}, 1000, 1000);
    PlayerAboard(ship_);
    On(oMenu, iv::HUD) = 1;
    On(oMenu, iv::Mode) = "Game";
    Global(gv::WarningOrange) = kOrange;
    width_ = Value(On(ship_->id, bv::view_wport)[0]).Real();
    height_ = Value(On(ship_->id, bv::view_hport)[0]).Real();
  }
  void Draw() {
    host_.ClearCalls();
    DeviceCalls().clear();
    RunEvent(ship_, 8, 64);
  }
  void Set(InstanceSlot slot, double v) { On(ship_->id, slot) = v; }
  std::vector<HostCall> Calls(const char* name) const { return host_.Calls(name); }
  static double Arg(const HostCall& c, size_t i) { return std::stod(c.args.at(i)); }
  static double Arg(const CameraCall& c, size_t i) { return std::stod(c.args.at(i)); }
  // The alpha of each border piece drawn, or -1 when none is.
  double BorderAlpha() const {
    double alpha = -1;
    int pieces = 0;
    for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
      if (Arg(c, 0) == sAlarmBorderHorizontal || Arg(c, 0) == sAlarmBorderVertical) {
        alpha = Arg(c, 8);
        ++pieces;
      }
    return pieces == 4 ? alpha : pieces == 0 ? -1 : -2;
  }
  bool Glow() const {
    for (const CameraCall& c : DeviceCalls("draw_sprite_ext"))
      if (Arg(c, 0) == sAlarmScreenGlow) return true;
    return false;
  }

  CInstance* ship_;
  double width_ = 0, height_ = 0;
};

TEST_F(ShipsCountdownTest, TheCountdownAloneShowsTheSecondsInOrange) {
  Set(iv::TimeRemaining, 7);
  Set(iv::AlarmSecondsLeft, -1);
  Draw();
  const auto texts = Calls("draw_text");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].args[2], "7");
  EXPECT_EQ(Arg(texts[0], 0), width_ / 2);
  EXPECT_EQ(Arg(texts[0], 1), 120);
  EXPECT_EQ(texts[1].args[2], "SECONDS UNTIL CAPTURE");
  EXPECT_EQ(Arg(texts[1], 1), 175);
  ASSERT_FALSE(Calls("draw_set_colour").empty());
  EXPECT_EQ(Arg(Calls("draw_set_colour")[0], 0), kOrange);
  EXPECT_TRUE(DeviceCalls("draw_sprite_ext").empty());
}

// The pulse peaks a quarter of a real second in and is at its trough at three quarters.
TEST_F(ShipsCountdownTest, TheAlarmCountdownPulses) {
  struct Case {
    double left, seconds, border;
    bool glow;
  } cases[] = {
      {25, 0.25, 0.5 + 1.0 / 6, true},    // urgency a third at the peak
      {20, 0.25, 0.5 + 1.0 / 6, true},
      {9, 0.25, 0.5 + 2.0 / 3, true},     // four thirds at the peak
      {3, 0.25, 0.5 + 2.0 / 3, true},
      {9, 0.75, 0.5, false},              // the trough: no glow
  };
  for (const Case& c : cases) {
    Set(iv::TimeRemaining, c.left);
    Set(iv::AlarmSecondsLeft, c.left);
    On(oTime, iv::RealSeconds) = c.seconds;
    Draw();
    EXPECT_NEAR(BorderAlpha(), c.border, 0.01) << c.left << " " << c.seconds;
    EXPECT_EQ(Glow(), c.glow) << c.left << " " << c.seconds;
    EXPECT_EQ(Calls("draw_text").at(0).args[2], std::to_string(static_cast<int>(c.left)));
  }
}

TEST_F(ShipsCountdownTest, APracticeShipWithItsAlarmUpShowsTheBorderAlone) {
  Set(iv::TimeRemaining, -1);
  Set(iv::AlarmSecondsLeft, -1);
  Set(iv::Practice, 1);
  Set(iv::Alarm, 1);
  Draw();
  EXPECT_NEAR(BorderAlpha(), 0.5, 1e-9);
  EXPECT_TRUE(Calls("draw_text").empty());
  Set(iv::Alarm, 0);
  Draw();
  EXPECT_EQ(BorderAlpha(), -1);
}

TEST_F(ShipsCountdownTest, NothingOutsideTheGamesHUD) {
  Set(iv::TimeRemaining, 7);
  Set(iv::AlarmSecondsLeft, 7);
  struct Case {
    const char* what;
    void (*set)(CInstance* ship);
    void (*reset)(CInstance* ship);
  } cases[] = {
      {"HUD off", [](CInstance*) { On(oMenu, iv::HUD) = 0; }, [](CInstance*) { On(oMenu, iv::HUD) = 1; }},
      {"in a menu", [](CInstance*) { On(oMenu, iv::Mode) = "Pause"; }, [](CInstance*) { On(oMenu, iv::Mode) = "Game"; }},
      {"trailer mode", [](CInstance*) { Global(gv::TrailerMode) = 1; }, [](CInstance*) { Global(gv::TrailerMode) = 0; }},
      {"aboard another ship", [](CInstance*) { On(Global(gv::Player), iv::Parent) = oNoone; },
       [](CInstance* s) { On(Global(gv::Player), iv::Parent) = s->id; }},
  };
  for (const Case& c : cases) {
    c.set(ship_);
    Draw();
    EXPECT_TRUE(Calls("draw_text").empty()) << c.what;
    EXPECT_TRUE(DeviceCalls("draw_sprite_ext").empty()) << c.what;
    c.reset(ship_);
    Draw();
    EXPECT_FALSE(Calls("draw_text").empty()) << c.what;
  }
}

}  // namespace ships_countdown_local
