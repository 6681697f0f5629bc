// The dock door: which requests move it from which state, its movement at the time scale, the
// moment it reports itself finished, and the answers for a station or door that is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "galaxy_fixture.h"
#include "sound_record.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/stations_scripts.h"
#include "object/instance_services.h"

using namespace game;

namespace {

// The door's skeleton sprite as 21 frames of movement; every other sprite as the host has it.
bool (*g_HostSpriteInfo)(int32_t, const CInstance*, SpriteCollisionInfo*) = nullptr;
bool DoorFrames(int32_t sprite, const CInstance* in, SpriteCollisionInfo* out) {
  if (sprite != sStationDoor) return g_HostSpriteInfo && g_HostSpriteInfo(sprite, in, out);
  *out = SpriteCollisionInfo{};
  out->frameCount = 21;
  return true;
}

class StationDoorTest : public GalaxyTest {
 protected:
  StationDoorTest() {
    host_.Errors().Clear();
    Global(gv::TimeScale) = 1;
    station_ = Spawn(oStation, 100, 100);
    saved_ = g_InstanceServices;
    g_HostSpriteInfo = saved_.spriteInfo;
    g_InstanceServices.spriteInfo = DoorFrames;
    door_ = Spawn(oStationDoor, 100, 100);
    door_->sprite_index = sStationDoor;
    On(station_->id, iv::MyDoor) = door_->id;
    sounds_.Clear();
  }
  std::string State() const { return On(door_->id, iv::CurrentAnimation).Text(); }
  double Frame() const { return On(door_->id, iv::CurrentFrame).Real(); }
  bool Done() const { return On(door_->id, iv::AnimationComplete).Real() > 0.5; }
  void Put(const char* state, double frame, bool done) {
    On(door_->id, iv::CurrentAnimation) = state;
    On(door_->id, iv::CurrentFrame) = frame;
    On(door_->id, iv::AnimationComplete) = done;
  }
  void StepDoor() { Run(qsl_Object_oStationDoor_Step_0, {}, door_); }
  int Sounds() const { return static_cast<int>(sounds_.played.size()); }
  SoundRecorder sounds_;
  ~StationDoorTest() override { g_InstanceServices = saved_; }
  InstanceServices saved_{};
  CInstance* station_;
  CInstance* door_;
};

TEST_F(StationDoorTest, ANewDoorIsClosedAndFinished) {
  EXPECT_EQ(State(), "Idle_Closed");
  EXPECT_EQ(Frame(), 0);
  EXPECT_TRUE(Done());
  EXPECT_EQ(Run(qsl_Script_StationDoorAnimationComplete, {station_->id}).Real(), 1);
}

// Every state against both requests: which move, from frame 0, unfinished, with one sound.
TEST_F(StationDoorTest, RequestsMoveTheDoorOnlyFromTheirStates) {
  const struct {
    const char* from;
    bool open;
    const char* to;
  } cases[] = {
      {"Idle_Closed", true, "Open"}, {"Close", true, "Open"},        {"Open", true, "Open"},
      {"Idle_Open", true, "Idle_Open"}, {"Idle_Open", false, "Close"}, {"Open", false, "Close"},
      {"Close", false, "Close"},     {"Idle_Closed", false, "Idle_Closed"},
  };
  for (const auto& c : cases) {
    Put(c.from, 7, true);
    sounds_.Clear();
    if (c.open) Run(qsl_Script_StationOpenDoor, {station_->id});
    else Run(qsl_Script_StationCloseDoor, {station_->id});
    const bool started = std::string(c.from) != c.to;
    EXPECT_EQ(State(), c.to) << c.from << (c.open ? " open" : " close");
    EXPECT_EQ(Frame(), started ? 0 : 7) << c.from;
    EXPECT_EQ(Done(), !started) << c.from;
    EXPECT_EQ(Sounds(), started ? 1 : 0) << c.from;
  }
}

// An instant close shuts any door at once, without the movement or a sound.
TEST_F(StationDoorTest, AnInstantCloseSkipsTheMovementAndTheSound) {
  for (const char* from : {"Open", "Idle_Open", "Close", "Idle_Closed"}) {
    Put(from, 9, false);
    sounds_.Clear();
    Run(qsl_Script_StationCloseDoor, {station_->id, 1});
    EXPECT_EQ(State(), "Idle_Closed") << from;
    EXPECT_EQ(Frame(), 0) << from;
    EXPECT_TRUE(Done()) << from;
    EXPECT_EQ(Sounds(), 0) << from;
  }
}

// Two frames a step at full speed, half a frame at a quarter: the state turns idle and the door
// reports itself finished in the step its frame reaches the last one, and it stays there.
TEST_F(StationDoorTest, TheMovementFollowsTheTimeScaleAndEndsOnItsLastFrame) {
  for (double scale : {1.0, 0.25}) {
    Global(gv::TimeScale) = scale;
    Put("Idle_Closed", 0, true);
    Run(qsl_Script_StationOpenDoor, {station_->id});
    StepDoor();
    EXPECT_DOUBLE_EQ(Frame(), 2 * scale);
    const int steps = static_cast<int>(20 / (2 * scale));
    for (int n = 1; n < steps - 1; ++n) StepDoor();
    EXPECT_EQ(State(), "Open") << scale;
    EXPECT_FALSE(Done());
    EXPECT_EQ(Run(qsl_Script_StationDoorAnimationComplete, {station_->id}).Real(), 0);
    StepDoor();
    EXPECT_EQ(Frame(), 20) << scale;
    EXPECT_EQ(State(), "Idle_Open") << scale;
    EXPECT_TRUE(Done());
    StepDoor();
    EXPECT_EQ(Frame(), 20);
    EXPECT_EQ(State(), "Idle_Open");
  }
  Global(gv::TimeScale) = 1;
  Run(qsl_Script_StationCloseDoor, {station_->id});
  for (int n = 0; n < 10; ++n) StepDoor();
  EXPECT_EQ(State(), "Idle_Closed");
  EXPECT_TRUE(Done());
}

// Nobody waits on a door that is not there; nothing is moved for it.
TEST_F(StationDoorTest, AMissingStationOrDoorMovesNothingAndCountsAsFinished) {
  CInstance* bare = Spawn(oStation, 500, 500);
  On(bare->id, iv::MyDoor) = oNoone;
  for (const Value& station : {Value(bare->id), Value(oNoone), Value(123456)}) {
    sounds_.Clear();
    Run(qsl_Script_StationOpenDoor, {station});
    Run(qsl_Script_StationCloseDoor, {station});
    EXPECT_EQ(Run(qsl_Script_StationDoorAnimationComplete, {station}).Real(), 1);
    EXPECT_EQ(Sounds(), 0);
  }
  EXPECT_EQ(State(), "Idle_Closed");
}

}  // namespace
