// The agent drop: its prompt is usable only while the running mission's objective is in the
// player's inventory (not the stash); a delivery takes and destroys the item and completes the
// mission with "Item delivered.", for any mission type; otherwise it asks for the item; its
// animation runs once and stops on the last frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "every_channel_log.h"
#include "game/stations/fittings_fixture.h"
#include "object/instance_id_map.h"
#include "object/instance_services.h"

using namespace game;

namespace {

// The drop's sprite as six frames; every other sprite as the host has it.
bool (*g_DropHostSpriteInfo)(int32_t, const CInstance*, SpriteCollisionInfo*) = nullptr;
bool SixDropFrames(int32_t sprite, const CInstance* in, SpriteCollisionInfo* out) {
  if (sprite != sAgentDrop) return g_DropHostSpriteInfo && g_DropHostSpriteInfo(sprite, in, out);
  *out = SpriteCollisionInfo{};
  out->frameCount = 6;
  return true;
}

class AgentDropTest : public FittingsTest {
 protected:
  AgentDropTest() {
    Global(gv::TransitTubeDepth) = -23;
    On(player_->id, iv::InventoryCount) = 0;
    On(player_->id, iv::PassiveInventoryCount) = 0;
    On(player_->id, iv::StashCount) = 0;
    drop_ = Fitting(oAgentDrop);
    mission_ = Make(oMission);
    On(mission_->id, iv::Type) = "Steal";
    On(mission_->id, iv::Completed) = 0;
    Global(gv::Mission) = mission_->id;
  }
  // The objective item, carried in the inventory or kept in the stash.
  CInstance* Objective(bool inStash) {
    CInstance* item = Make(oMarker);
    On(item->id, iv::Name) = "The Orrery";
    On(item->id, iv::Passive) = 0;
    Value list;
    list.Set(0, item->id);
    if (inStash) {
      On(player_->id, iv::Stash) = list;
      On(player_->id, iv::StashCount) = 1;
      On(item->id, iv::Owner) = oNoone;
    } else {
      On(player_->id, iv::Inventory) = list;
      On(player_->id, iv::InventoryCount) = 1;
      On(item->id, iv::Owner) = player_->id;
    }
    Global(gv::Objective) = item->id;
    return item;
  }
  double Interactive() const { return On(On(drop_->id, iv::UseHandle), iv::Interactive).Real(); }
  bool Alive(CInstance* in) const { return in->IsLive() && !in->marked; }
  // The result screens open, with their messages.
  std::vector<std::string> Results() const {
    std::vector<std::string> out;
    for (CInstance* in : InstancesOf(oMissionEndScreen))
      if (Alive(in)) out.push_back(On(in->id, iv::Message).Text());
    return out;
  }

  CInstance* drop_;
  CInstance* mission_;
};

TEST_F(AgentDropTest, ItIsMadeWithAPromptThatStartsUnusable) {
  EXPECT_EQ(On(drop_->id, iv::Name).Text(), "Drop off point");
  EXPECT_EQ(drop_->depth, -23);
  EXPECT_FLOAT_EQ(drop_->image_xscale, 0.5f);
  EXPECT_EQ(On(drop_->id, bv::image_speed).Real(), 0);
  const Value handle = On(drop_->id, iv::UseHandle);
  ASSERT_TRUE(Run(qsl_Script_Exists, {handle}).Real() > 0.5);
  EXPECT_EQ(On(handle, iv::InteriorTip).Text(), "Drop off point");
  EXPECT_EQ(On(handle, iv::UseTip).Text(), "Deliver objective");
  EXPECT_EQ(On(handle, iv::Interactive).Real(), 0);
  EXPECT_EQ(On(handle, iv::Radius).Real(), 40);
  EXPECT_EQ(On(handle, iv::CursorSprite).Real(), sCursorUse);
  Destroy(drop_);
  EXPECT_FALSE(Run(qsl_Script_Exists, {handle}).Real() > 0.5);
}

// The prompt follows the inventory every step; an objective in the stash does not count.
TEST_F(AgentDropTest, ThePromptIsUsableOnlyWhileTheObjectiveIsCarried) {
  Step(drop_);
  EXPECT_EQ(Interactive(), 0);
  CInstance* stashed = Objective(true);
  Step(drop_);
  EXPECT_EQ(Interactive(), 0);
  Use(drop_);
  EXPECT_EQ(Update(), "Bring the objective item here");
  EXPECT_EQ(UpdateSeconds(), 5);
  EXPECT_TRUE(Alive(stashed));
  EXPECT_TRUE(Results().empty());
  Objective(false);
  Step(drop_);
  EXPECT_EQ(Interactive(), 1);
  On(player_->id, iv::InventoryCount) = 0;
  Step(drop_);
  EXPECT_EQ(Interactive(), 0);
}

// Any mission type, the personal one too: the item is taken out of the inventory and destroyed,
// not stashed, and the mission completes.
TEST_F(AgentDropTest, ADeliveryTakesTheItemAndCompletesTheMissionOfAnyType) {
  for (const char* type : {"Steal", "Rescue", "Destroy"}) {
    for (double personal : {0.0, 1.0}) {
      On(mission_->id, iv::Type) = type;
      On(mission_->id, iv::IsPersonalMission) = personal;
      On(mission_->id, iv::Completed) = 0;
      for (CInstance* in : InstancesOf(oMissionEndScreen)) Destroy(in);
      CInstance* item = Objective(false);
      On(drop_->id, bv::image_speed) = 0;
      Use(drop_);
      EXPECT_FALSE(Alive(item)) << type << personal;
      EXPECT_EQ(On(player_->id, iv::InventoryCount).Real(), 0) << type << personal;
      EXPECT_EQ(On(player_->id, iv::StashCount).Real(), 0) << type << personal;
      EXPECT_EQ(Results(), std::vector<std::string>{"Item delivered."}) << type << personal;
      EXPECT_EQ(On(mission_->id, iv::Completed).Real(), 1) << type << personal;
      EXPECT_EQ(On(drop_->id, iv::Activate).Real(), 0);
      EXPECT_EQ(Update(), "") << type << personal;
    }
  }
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// The item left the inventory after the prompt was last set: the use is refused and nothing else
// changes.
TEST_F(AgentDropTest, AnObjectiveThatLeftSinceTheLastStepIsAskedFor) {
  CInstance* item = Objective(false);
  Step(drop_);
  ASSERT_EQ(Interactive(), 1);
  On(player_->id, iv::InventoryCount) = 0;
  Use(drop_);
  EXPECT_EQ(Update(), "Bring the objective item here");
  EXPECT_TRUE(Alive(item));
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ(On(mission_->id, iv::Completed).Real(), 0);
  EXPECT_EQ(On(drop_->id, bv::image_speed).Real(), 0);
}

// With a sprite of several frames the animation advances half a frame a step and holds the last.
TEST_F(AgentDropTest, TheAnimationRunsOnceAndHoldsItsLastFrame) {
  const InstanceServices saved = g_InstanceServices;
  g_DropHostSpriteInfo = saved.spriteInfo;
  g_InstanceServices.spriteInfo = SixDropFrames;
  drop_->sprite_index = sAgentDrop;
  const double frames = On(drop_->id, bv::image_number).Real();
  ASSERT_EQ(frames, 6);
  Objective(false);
  Use(drop_);
  ASSERT_EQ(On(drop_->id, bv::image_speed).Real(), 0.5);
  // The runner moves the frame on between steps, as it does in the game. The step that would
  // reach the last frame stops there: from frame 4.5 on, after nine moves.
  int steps = 0;
  for (; steps < 200 && On(drop_->id, bv::image_speed).Real() > 0; ++steps) {
    On(drop_->id, bv::image_index) = On(drop_->id, bv::image_index).Real() + On(drop_->id, bv::image_speed).Real();
    Step(drop_);
    EXPECT_LE(On(drop_->id, bv::image_index).Real(), frames - 1);
  }
  EXPECT_EQ(steps, 9);
  EXPECT_EQ(On(drop_->id, bv::image_speed).Real(), 0);
  EXPECT_EQ(On(drop_->id, bv::image_index).Real(), frames - 1);
  // It stays there.
  Step(drop_);
  EXPECT_EQ(On(drop_->id, bv::image_index).Real(), frames - 1);
  g_InstanceServices = saved;
}

}  // namespace

namespace {

// Far off screen the prompt sleeps; the drop's step still runs without error and sets it again
// once it is back near the screen.
TEST_F(AgentDropTest, APromptAsleepOffScreenIsSetAgainWhenItWakes) {
  Objective(false);
  const Value handle = On(drop_->id, iv::UseHandle);
  const float x = drop_->x, y = drop_->y;
  drop_->x = 9.0e6f;
  drop_->y = 9.0e6f;
  Step(drop_);
  Step(drop_);
  CInstance* asleep = InstanceTable_Lookup(static_cast<int32_t>(handle.Int()));
  ASSERT_NE(asleep, nullptr);
  EXPECT_EQ(asleep->deactivated, 1);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
  drop_->x = x;
  drop_->y = y;
  Step(drop_);
  EXPECT_EQ(On(handle, iv::Interactive).Real(), 1);
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

// Its step tells, on its own channel, how far the checks for a usable prompt got: the building's
// interior showing, a mission running, a theft, the player aboard the building; and a use.
TEST_F(AgentDropTest, ItsStepTellsHowFarThePromptsChecksGot) {
  const std::string revealed = "Parent.InteriorRevealed", running = "Exists(global.Mission)",
                    theft = "global.Mission.Type == Steal",
                    aboard = "PlayerParent() == Parent, setting to interactive", used = "Activate signal received";
  const struct {
    const char* what;
    double shown;
    bool mission;
    const char* type;
    bool playerAboard, activate;
    std::vector<std::string> told;
  } cases[] = {
      {"hidden", 0, true, "Steal", true, false, {}},
      {"no mission", 1, false, "Steal", true, false, {revealed}},
      {"another kind", 1, true, "Assassinate", true, false, {revealed, running}},
      {"a theft, player elsewhere", 1, true, "Steal", false, false, {revealed, running, theft}},
      {"a theft, player aboard", 1, true, "Steal", true, false, {revealed, running, theft, aboard}},
      {"hidden, used", 0, true, "Steal", true, true, {used}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    On(building_->id, iv::InteriorRevealed) = c.shown;
    Global(gv::Mission) = c.mission ? Value(mission_->id) : Value(oNoone);
    On(mission_->id, iv::Type) = c.type;
    On(player_->id, iv::Parent) = c.playerAboard ? Value(building_->id) : Value(oNoone);
    On(drop_->id, iv::Activate) = c.activate ? 1 : 0;
    every_channel_log::Start(host_.SaveArea());
    Step(drop_);
    std::vector<std::string> told;
    for (const std::string& l : every_channel_log::Lines(drop_->id, host_.SaveArea())) {
      const size_t at = l.find("AgentDropInteractive");
      if (at == std::string::npos) continue;
      for (const std::string& words : {revealed, running, theft, aboard, used})
        if (l.find(words + " ") != std::string::npos) told.push_back(words);
    }
    EXPECT_EQ(told, c.told);
  }
}

}  // namespace
