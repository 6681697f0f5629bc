// What a teleporter leaves aboard a generated ship: the return point's countdown in game seconds,
// its pull on the screen in the second half and its arm, the return (onto its own ship, an owner
// being carried earning its achievement), an owner gone leaving the point inert and undrawn; the
// snake path drawn segment by segment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "draws_in_order.h"
#include "game/items/teleport_fixture.h"
#include "game/script/script.h"
#include "gamedata/path_table.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

using namespace game;

namespace {

class TeleporterMarksTest : public TeleportTest {
 protected:
  TeleporterMarksTest() {
    Global(gv::TimeScale) = 1;
    Global(gv::Mission) = oNoone;
    Board(51);
    floor_ = Cells([this](double f, double s) { return FreeFloor(f, s); });
    // The screen's teleport split, as its create event leaves it: the beacon's pull plays it.
    split_ = Make(oTeleportationEffect)->id;
    On(split_, iv::EffectTime) = 0.5;
  }
  // Marks the split untouched; whether a step since played it.
  void UnmarkSplit() {
    On(split_, iv::DirectionX) = 99;
    On(split_, iv::EffectTimeRemaining) = -99;
  }
  bool SplitPlayed() { return On(split_, iv::DirectionX).Real() != 99; }
  Value split_;
  // A return point at a spot of free floor, for the owner, counting down its default 3 seconds.
  Value ReturnPoint(const Value& owner) {
    const auto spot = floor_[floor_.size() / 3];
    Value point = PutAboard(ship_, oTeleporterReturn, spot.first, spot.second);
    Place(point, spot.first, spot.second);
    On(point, iv::Owner) = owner;
    // The sprite the runner gives a new instance of the object.
    On(point, bv::sprite_index) = sVisitorArm;
    return point;
  }
  void Step(const Value& point) { RunOn(qsl_Object_oTeleporterReturn_Step_0, point); }
  std::vector<HostCall> Sprites(double sprite) {
    std::vector<HostCall> out;
    for (const HostCall& c : host_.Calls("draw_sprite_ext"))
      if (std::stod(c.args[0]) == sprite) out.push_back(c);
    return out;
  }
  std::vector<std::pair<double, double>> floor_;
};

std::vector<double> g_MarkSounds;
void MarkSoundPlayed(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  g_MarkSounds.push_back(ScriptValue_ToReal(&args[0]));
  ScriptValue_SetReal(r, 0);
}
// The sounds played while it lives, the builtin put back however the test ends.
struct MarkSoundWatch {
  MarkSoundWatch() : saved(BuiltinTable_Entry(BuiltinTable_Find("audio_play_sound"))->body) {
    g_MarkSounds.clear();
    BuiltinTable_ReplaceBody("audio_play_sound", MarkSoundPlayed);
  }
  ~MarkSoundWatch() { BuiltinTable_ReplaceBody("audio_play_sound", saved); }
  BuiltinFunction saved;
};

TEST_F(TeleporterMarksTest, AThreeSecondReturnPullsInItsSecondHalfAndBringsTheOwnerBack) {
  const MarkSoundWatch sounds;
  const Value point = ReturnPoint(player_);
  EXPECT_EQ(On(point, iv::SecondsUntilReturn).Real(), 3);
  EXPECT_EQ(On(point, iv::ColourOffset).Real(), 16);
  const double blueTurn = On(point, iv::BlueAngle).Real() - On(point, iv::RedAngle).Real();
  const double greenTurn = On(point, iv::RedAngle).Real() - On(point, iv::GreenAngle).Real();
  EXPECT_TRUE(blueTurn >= 60 && blueTurn < 150 && greenTurn >= 60 && greenTurn < 150);
  const double homeFore = On(point, iv::Fore).Real(), homeStarboard = On(point, iv::Starboard).Real();
  ASSERT_FALSE(std::hypot(On(player_, iv::Fore).Real() - homeFore, On(player_, iv::Starboard).Real() - homeStarboard) < 1);
  int steps = 0;
  while (Stands(point) && steps < 400) {
    const double left = On(point, iv::SecondsUntilReturn).Real();
    ForgetCalls();
    UnmarkSplit();
    Step(point);
    steps += 1;
    ASSERT_EQ(SplitPlayed(), left < 1.5 - 1e-9) << left;
    if (!SplitPlayed()) continue;
    // The pull's strength, as a fraction of the split's full length.
    const double expected = left >= 0.5 ? 0 : 0.5 * (1 - left / 0.5);
    // The step that brings the owner back plays the whole split of the teleport.
    if (Stands(point)) {
      EXPECT_NEAR(On(split_, iv::EffectTimeRemaining).Real(), 0.5 * expected, 1e-9) << left;
    } else {
      EXPECT_NEAR(On(split_, iv::EffectTimeRemaining).Real(), On(split_, iv::EffectTime).Real(), 1e-9) << left;
    }
    EXPECT_EQ(On(ship_->id, iv::ContentsMustStayActive).Real(), 1);
  }
  EXPECT_EQ(steps, 180);
  EXPECT_FALSE(Stands(point));
  EXPECT_NEAR(On(player_, iv::Fore).Real(), homeFore, 1e-9);
  EXPECT_NEAR(On(player_, iv::Starboard).Real(), homeStarboard, 1e-9);
  EXPECT_EQ(On(player_, iv::Teleported).Real(), 1);
  EXPECT_EQ(teleports_.Made().size(), 1u);
  EXPECT_TRUE(CallsTo("UnlockAchievement").empty());
  // The step of the return sounds the teleport.
  EXPECT_NE(std::find(g_MarkSounds.begin(), g_MarkSounds.end(), aTeleport), g_MarkSounds.end());
}

TEST_F(TeleporterMarksTest, TheArmReachesOutFullyOpaqueFromTwoThirdsAndItsColoursMeetAtNinetyFivePercent) {
  const Value point = ReturnPoint(player_);
  const struct {
    double left, alpha;
    bool split;
  } cases[] = {{3, 0, true}, {1.5, 0.75, true}, {1, 1, true}, {0.15, 1, false}};
  DrawsInOrder recorded({"draw_set_blend_mode"});
  for (const auto& c : cases) {
    On(point, iv::SecondsUntilReturn) = c.left;
    host_.ClearCalls();
    RunOn(qsl_Object_oTeleporterReturn_Draw_0, point);
    const auto arms = Sprites(sVisitorArm);
    ASSERT_EQ(arms.size(), 3u) << c.left;
    // The three copies are added to what lies under them, each unscaled, pointing at the owner, at
    // the arm's alpha; the blend goes back after them.
    std::vector<std::string> order;
    for (const HostCall& call : host_.AllCalls())
      if (call.name == "draw_set_blend_mode" || (call.name == "draw_sprite_ext" && std::stod(call.args[0]) == sVisitorArm))
        order.push_back(call.name == "draw_set_blend_mode" ? "blend " + call.args[0] : "arm");
    EXPECT_EQ(order, (std::vector<std::string>{"blend 1", "arm", "arm", "arm", "blend 0"})) << c.left;
    const double toOwner = Run(qsl_Script_DirectionFromAndTo, {point, player_}).Real();
    for (const HostCall& arm : arms) {
      EXPECT_EQ(std::stod(arm.args[4]), 1);
      EXPECT_EQ(std::stod(arm.args[5]), 1);
      EXPECT_NEAR(std::stod(arm.args[6]), toOwner, 0.006);
      EXPECT_NEAR(std::stod(arm.args[8]), On(point, bv::image_alpha).Real(), 0.006);
    }
    EXPECT_EQ(std::stod(arms[0].args[7]), 255);
    EXPECT_EQ(std::stod(arms[1].args[7]), 32768);
    EXPECT_EQ(std::stod(arms[2].args[7]), 16711680);
    EXPECT_NEAR(std::min(1.0, On(point, bv::image_alpha).Real()), c.alpha, 1e-6) << c.left;
    const bool together = std::fabs(std::stod(arms[0].args[2]) - std::stod(arms[1].args[2])) < 1e-3 &&
                          std::fabs(std::stod(arms[0].args[3]) - std::stod(arms[1].args[3])) < 1e-3;
    EXPECT_EQ(together, !c.split) << c.left;
  }
}

// The owner gone, the point reads nothing of it: no pull, no return, no effect, nothing drawn; it
// stays until its ship takes it away.
TEST_F(TeleporterMarksTest, AReturnPointWhoseOwnerIsGoneStaysInertAndUndrawn) {
  const std::vector<Value> guards = Guards();
  ASSERT_FALSE(guards.empty());
  const Value point = ReturnPoint(guards.front());
  Doom(InstanceTable_Lookup(static_cast<int32_t>(guards.front().Int())));
  UnmarkSplit();
  for (int i = 0; i < 300; ++i) Step(point);
  EXPECT_TRUE(Stands(point));
  EXPECT_LE(On(point, iv::SecondsUntilReturn).Real(), 1e-10);
  EXPECT_FALSE(SplitPlayed());
  EXPECT_TRUE(teleports_.Made().empty());
  EXPECT_TRUE(CallsTo("UnlockAchievement").empty());
  host_.ClearCalls();
  RunOn(qsl_Object_oTeleporterReturn_Draw_0, point);
  EXPECT_TRUE(host_.Calls("draw_sprite_ext").empty());
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(TeleporterMarksTest, AnOwnerCarriedAtTheReturnEarnsItsAchievement) {
  const Value point = ReturnPoint(player_);
  On(point, iv::SecondsUntilReturn) = 1.0 / 60;
  On(player_, iv::State) = "Carried";
  Step(point);
  EXPECT_FALSE(Stands(point));
  ASSERT_EQ(CallsTo("UnlockAchievement").size(), 1u);
  EXPECT_EQ(CallsTo("UnlockAchievement")[0].args[0].Text(), "ACH_WEIGHT_LIFTED");
}

// An owner adrift in space when its point aboard comes due is brought onto the point's ship and
// listed once among the ship's contents, so the ship carries it from then on.
TEST_F(TeleporterMarksTest, AnOwnerAdriftIsBroughtAboardAndListedInTheShipsContents) {
  const Value point = ReturnPoint(player_);
  RunOn(qsl_Script_RemoveFromParentsContents, player_, {player_});
  On(player_, iv::Parent) = player_;
  On(point, iv::SecondsUntilReturn) = 1.0 / 60;
  Step(point);
  EXPECT_FALSE(Stands(point));
  EXPECT_EQ(On(player_, iv::Parent).Real(), ship_->id);
  int listed = 0;
  for (int i = 0; i < On(ship_->id, iv::ContentsCount).Real(); ++i)
    if (On(ship_->id, iv::Contents)[i] == player_) ++listed;
  EXPECT_EQ(listed, 1);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(TeleporterMarksTest, ASnakePathOfNPointsDrawsNMinusOneSegmentsEachFromTheEarlierPoint) {
  for (int points : {1, 2, 4}) {
    Value snake = PutAboard(ship_, oTeleporterSnakePath, floor_[0].first, floor_[0].second);
    EXPECT_EQ(On(snake, iv::MyPath).Real(), -4);
    Value path = path_add();
    for (int i = 0; i < points; ++i)
      PathTable_Get(static_cast<int>(path.Int()))->AddPoint(static_cast<float>(floor_[0].first + 32 * i),
                                                           static_cast<float>(floor_[0].second), 100);
    On(snake, iv::MyPath) = path;
    On(snake, bv::image_alpha) = 0.5;
    Global(gv::FriendlyBlue) = 16744448;
    DrawsInOrder recorded({"draw_set_blend_mode"});
    host_.ClearCalls();
    RunOn(qsl_Object_oTeleporterSnakePath_Draw_0, snake);
    const auto segments = Sprites(sTeleporterPath);
    ASSERT_EQ(segments.size(), static_cast<size_t>(points - 1)) << points;
    for (int i = 0; i + 1 < points; ++i) {
      const double x = X(floor_[0].first + 32 * i, floor_[0].second).Real();
      const double y = Y(floor_[0].first + 32 * i, floor_[0].second).Real();
      EXPECT_NEAR(std::stod(segments[i].args[2]), x, 0.01);
      EXPECT_NEAR(std::stod(segments[i].args[3]), y, 0.01);
      // 0.85 of the art's size, along the way to the next point, in the friendly blue at 0.65 of the
      // snake's alpha.
      EXPECT_EQ(std::stod(segments[i].args[4]), 0.85);
      EXPECT_EQ(std::stod(segments[i].args[5]), 0.85);
      const double toNext = point_direction(x, y, X(floor_[0].first + 32 * (i + 1), floor_[0].second),
                                            Y(floor_[0].first + 32 * (i + 1), floor_[0].second))
                                .Real();
      EXPECT_NEAR(std::stod(segments[i].args[6]), toNext, 0.006);
      EXPECT_EQ(std::stod(segments[i].args[7]), Global(gv::FriendlyBlue).Real());
      EXPECT_NEAR(std::stod(segments[i].args[8]), 0.65 * 0.5, 0.006);
    }
    std::vector<std::string> blends;
    for (const HostCall& call : host_.Calls("draw_set_blend_mode")) blends.push_back(call.args[0]);
    EXPECT_EQ(blends, (std::vector<std::string>{"1", "0"}));
    // Gone, it releases its route.
    On(snake, bv::image_alpha) = 0;
    RunOn(qsl_Object_oTeleporterSnakePath_Step_0, snake);
    EXPECT_FALSE(Stands(snake));
    EXPECT_FALSE(path_exists(path).Real() > 0.5);
  }
}

}  // namespace
