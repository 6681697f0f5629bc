// The frame loop: the frame wait, the speed, frames per second, pending room codes, the step's
// early end on a room change, the animation step and a stop requested by the system.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include <cstdint>
#include <utility>

#include "core/frame_clock.h"
#include "gamedata/game_data.h"
#include "graphics/debug_timing.h"
#include "graphics/display_device.h"
#include "main/command_line.h"
#include "main/frame_loop.h"
#include "room/run_state.h"
#include "core/timing.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "platform/sys/sys.h"
#include "room/event_dispatch.h"
#include "room/game_room.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"
#include "value/random.h"

namespace {

std::vector<std::string> g_Events;

ScriptValue* Record(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
  g_Events.push_back(std::to_string(g_CurrentEvent.type) + ":" + std::to_string(g_CurrentEvent.subtype));
  return result;
}

struct WaitCase {
  int32_t speed;
  int64_t elapsed;
  int64_t wait;
};

TEST(FrameWait, OneSecondOverTheSpeedLessTheTimeSpentClampedToASecond) {
  const WaitCase cases[] = {
      {30, 10000, 23333},  // 33,333.3 - 10,000, truncated
      {30, 40000, 0},      // a step longer than its slot does not wait
      {60, 0, 16666},
      {1, 0, 1000000},     // a speed corrected to 1 waits at most a second
      {0, 0, 1000000},
      {60, -5000, 21666},  // the caller keeps elapsed from going negative; the formula still holds
  };
  for (const WaitCase& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(c.wait, FrameLoop_ComputeWait(c.speed, c.elapsed));
  }
}

TestGame OneRoomGame(int32_t speed) {
  TestGame game;
  game.AddRoom("rRoom", speed);
  return game;
}

ScriptValue* MoveThenEnd(CInstance* self, CInstance*, ScriptValue* result, int, ScriptValue**) {
  SetVariable(self, "depth", 40);
  CallBuiltin(self, self, "game_end", {});
  return result;
}

// A run that ends with a depth change not yet filed leaves nothing of it to the next run in this
// process (a host that runs the game again): its instance is gone with the run that made it.
TEST(FrameLoop, ADepthChangeLeftWhenARunEndsIsNotFiledInTheNextRun) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    TestGame game;
    const int32_t mover = game.AddObject("oMover");
    game.On(mover, EV_STEP, 0, game.AddCode("gml_Object_oMover_Step_0", MoveThenEnd));
    const int32_t room = game.AddRoom("rRoom");
    game.Place(room, mover);
    game.Place(room, mover);
    TestHost host;
    ASSERT_TRUE(host.Start(game));
    host.Step(3);
    EXPECT_FALSE(host.Running());
  }
}

TEST(FrameLoop, RoomSpeedZeroIsRaisedToOneAndWrittenBack) {
  TestHost host;
  ASSERT_TRUE(host.Start(OneRoomGame(0)));
  host.Step(1);
  EXPECT_EQ(1, g_Run.gameSpeed);
  EXPECT_EQ(1, Run_CurrentRoom()->speed);
}

// A game of the newer format runs at its game clock's rate, not its room's; a clock set to no rate
// at all runs unpaced, and the frame rate it reports is then the usual sixty.
TEST(FrameLoop, TheNewerFormatTakesItsSpeedFromTheGameClock) {
  TestHost host;
  ASSERT_TRUE(host.Start(OneRoomGame(30)));
  const bool format = g_GameData.newFormat;
  const double clock = g_GameClock.fps;
  g_GameData.newFormat = true;
  const struct {
    double fps;
    int32_t speed;
  } rows[] = {{45, 45}, {0, 60}, {12.5, 12}};
  for (const auto& row : rows) {
    g_GameClock.SetFps(row.fps);
    host.Step(1);
    EXPECT_EQ(row.speed, g_Run.gameSpeed) << row.fps;
  }
  g_GameData.newFormat = format;
  g_GameClock.SetFps(clock);
  host.Step(1);
  EXPECT_EQ(30, g_Run.gameSpeed);  // the older format keeps the room's
}

TEST(FrameLoop, FramesPerSecondCountsTheLastWholeSecond) {
  TestHost host;
  ASSERT_TRUE(host.Start(OneRoomGame(60)));
  host.Step(59);
  EXPECT_EQ(0, g_Run.fps);
  host.Step(1);  // the first frame past one second closes the first window (59 frames)
  EXPECT_EQ(59, g_Run.fps);
  host.Step(60);
  EXPECT_EQ(60, g_Run.fps);
}

TEST(FrameLoop, PacedFramesWaitForTheirSlotAndAClockGoingBackWaitsNoLonger) {
  static std::vector<int64_t> waits;
  waits.clear();
  TestHost host;
  ASSERT_TRUE(host.Start(OneRoomGame(50)));
  g_Run.framePacing = true;
  Timing_SetSleepMargin(0);
  Timing_SetTimerWait([](int64_t us) {
    waits.push_back(us);
    TestHost::Advance(us);
  });
  TestHost::Advance(5000);  // the previous frame took 5 ms
  MainLoop_Tick();
  TestHost::Advance(-1000000);  // the clock jumps back a second
  MainLoop_Tick();
  Timing_SetTimerWait(nullptr);
  Timing_SetSleepMargin(1);
  ASSERT_EQ(2u, waits.size());
  EXPECT_EQ(15000, waits[0]);
  EXPECT_EQ(20000, waits[1]);  // a whole slot, never a negative or a second-long wait
}

// With the vertical sync done by hand or the other sync switched on, the present paces the frames:
// a paced frame does not wait for its slot as well. Without either it does.
TEST(FrameLoop, APacedFrameWaitsForItsSlotOnlyWithoutEitherSync) {
  static std::vector<int64_t> waits;
  const struct {
    bool manual, alternate;
    size_t waited;
  } rows[] = {{false, false, 1}, {true, false, 0}, {false, true, 0}};
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << "manual " << r.manual << ", alternate " << r.alternate);
    waits.clear();
    TestHost host;
    ASSERT_TRUE(host.Start(OneRoomGame(50)));
    g_Run.framePacing = true;
    g_Runner.manualVsync = r.manual;
    g_Display.alternateSync = r.alternate;
    Timing_SetSleepMargin(0);
    Timing_SetTimerWait([](int64_t us) {
      waits.push_back(us);
      TestHost::Advance(us);
    });
    TestHost::Advance(5000);
    MainLoop_Tick();
    Timing_SetTimerWait(nullptr);
    Timing_SetSleepMargin(1);
    g_Runner.manualVsync = false;
    g_Display.alternateSync = false;
    EXPECT_EQ(r.waited, waits.size());
  }
}

// The spin at the end of a frame wait never outlasts one frame at the room's own speed: at 30
// frames a second a 25 ms margin is kept whole (a frame lasts 33 ms), and the timer sleeps the rest.
TEST(FrameLoop, TheSleepMarginIsBoundByOneFrameAtTheRoomsSpeed) {
  static std::vector<int64_t> waits;
  waits.clear();
  TestHost host;
  ASSERT_TRUE(host.Start(OneRoomGame(30)));
  g_Run.framePacing = true;
  Timing_SetSleepMargin(25);
  Timing_SetTimerWait([](int64_t us) {
    waits.push_back(us);
    TestHost::Advance(1000000);  // past the deadline: no spin follows
  });
  TestHost::Advance(5000);  // the previous frame took 5 ms
  MainLoop_Tick();
  Timing_SetTimerWait(nullptr);
  Timing_SetSleepMargin(1);
  ASSERT_EQ(1u, waits.size());
  EXPECT_EQ(28333 - 25000, waits[0]);
}

TEST(FrameLoop, GameEndStopsTheRunAfterTheFrame) {
  TestGame game = OneRoomGame(60);
  const int32_t end = game.AddCode("gml_End", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_Run.stepCounter == 1) CallBuiltin(self, self, "game_end", {});
    return r;
  });
  const int32_t object = game.AddObject("oEnder");
  game.On(object, EV_STEP, EV_STEP_NORMAL, end);
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  EXPECT_EQ(2, host.Step(10));
  EXPECT_FALSE(host.Running());
}

// Runs `body` in a child process (a stop from the system cannot be taken back) and expects it to
// end with 0; any other figure names the step of the body that went wrong.
void ExpectChildEndsWithZero(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) _exit(body());
  ASSERT_GT(child, 0);
  int status = -1;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(0, WEXITSTATUS(status));
}

// A stop from the system, here raised inside a step, ends the run at the next frame, which runs
// no step; the usual end of the game follows. In a child process: the stop cannot be taken back.
TEST(FrameLoop, AStopRequestEndsTheRunThroughTheNormalEnd) {
  ExpectChildEndsWithZero([] {
    g_Events.clear();
    TestGame game = OneRoomGame(60);
    const int32_t record = game.AddCode("gml_Record", Record);
    const int32_t stop = game.AddCode("gml_Stop", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
      g_Events.push_back("step " + std::to_string(g_Run.stepCounter));
      if (g_Run.stepCounter == 1) raise(SIGTERM);
      return r;
    });
    const int32_t object = game.AddObject("oStopper");
    game.On(object, EV_STEP, EV_STEP_NORMAL, stop);
    game.On(object, EV_OTHER, EV_OTHER_ROOM_END, record);
    game.On(object, EV_OTHER, EV_OTHER_GAME_END, record);
    game.Place(0, object);
    Sys_InstallStopHandlers();
    TestHost host;
    if (!host.Start(game)) return 10;
    const int ran = host.Step(10);
    if (host.Running()) return 11;
    host.End();
    const std::vector<std::string> expected = {"step 0", "step 1", "7:5", "7:3"};
    return ran == 3 && g_Events == expected ? 0 : 12;
  });
}

// A stop asked for while the game data is still being prepared ends the run before the game
// starts: no creation code runs and no frame follows.
TEST(FrameLoop, AStopDuringStartUpEndsTheRunBeforeTheGameStarts) {
  ExpectChildEndsWithZero([] {
    g_Events.clear();
    TestGame game = OneRoomGame(60);
    const int32_t record = game.AddCode("gml_Record", Record);
    const int32_t object = game.AddObject("oRecorder");
    game.On(object, EV_CREATE, 0, record);
    game.Place(0, object);
    Sys_InstallStopHandlers();
    raise(SIGTERM);
    TestHost host;
    if (host.Start(game)) return 10;
    if (host.Step(3) != 0 || host.Running()) return 11;
    const bool logged = host.MainLogHas("Stop requested during start-up");
    host.End();
    return g_Events.empty() && logged ? 0 : 12;
  });
}

TEST(FrameLoop, RestartEntersTheFirstRoomAgainAndReseeds) {
  g_Events.clear();
  TestGame game = OneRoomGame(60);
  const int32_t record = game.AddCode("gml_Record", Record);
  const int32_t restart =
      game.AddCode("gml_Restart", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
        if (g_Run.stepCounter == 0 && g_Events.size() < 4) {
          Random_SetSeed(7);
          CallBuiltin(self, self, "game_restart", {});
        }
        return r;
      });
  const int32_t object = game.AddObject("oRestarter");
  game.On(object, EV_CREATE, 0, record);
  game.On(object, EV_OTHER, EV_OTHER_GAME_END, record);
  game.On(object, EV_STEP, EV_STEP_NORMAL, restart);
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"0:0", "7:3", "0:0"}), g_Events);
  EXPECT_EQ(2101988, Random_GetSeed());
  EXPECT_EQ(0, g_Run.stepCounter);
  EXPECT_TRUE(host.Running());
}

TEST(FrameLoop, ARoomChangeInTheBeginStepEndsTheStepAtOnce) {
  g_Events.clear();
  TestGame game;
  const int32_t record = game.AddCode("gml_Record", Record);
  const int32_t leave =
      game.AddCode("gml_Leave", [](CInstance* self, CInstance* other, ScriptValue* r, int argc, ScriptValue** args) {
        Record(self, other, r, argc, args);
        CallBuiltin(self, self, "room_goto", {1});
        return r;
      });
  const int32_t object = game.AddObject("oLeaver");
  game.On(object, EV_STEP, EV_STEP_BEGIN, leave);
  for (auto [type, subtype] : std::vector<std::pair<int, int>>{{EV_ALARM, 0},
                                                               {EV_STEP, EV_STEP_NORMAL},
                                                               {EV_STEP, EV_STEP_END},
                                                               {EV_DRAW, 0},
                                                               {EV_OTHER, EV_OTHER_ROOM_END}})
    game.On(object, type, subtype, record);
  game.AddRoom("rFirst");
  game.AddRoom("rSecond");
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  InstanceTable_Lookup(100001)->SetAlarm(0, 1);
  host.Step(1);
  EXPECT_EQ((std::vector<std::string>{"3:1", "7:5"}), g_Events);
  EXPECT_EQ(1, g_Run.currentRoomIndex);
}

// A game with one sprite of four frames.
TestGame SpriteGame() {
  TestGame game = OneRoomGame(60);
  game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
  game.desc.pageEntries = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
  container::SpriteDesc sprite;
  sprite.name = "sFour";
  sprite.width = sprite.height = 4;
  sprite.bboxRight = sprite.bboxBottom = 3;
  sprite.frames = {0, 0, 0, 0};
  game.desc.sprites = {sprite};
  return game;
}

struct AnimationCase {
  float index, speed, after;
  int endEvents;
};

TEST(FrameLoop, AnimationWrapsOncePerStepAndRaisesAnimationEnd) {
  TestGame game = SpriteGame();
  const int32_t record = game.AddCode("gml_Record", Record);
  const int32_t object = game.AddObject("oAnimated");
  game.desc.objects[0]->sprite = 0;
  game.On(object, EV_OTHER, EV_OTHER_ANIMATION_END, record);
  const int32_t bare = game.AddObject("oBare");
  game.On(bare, EV_OTHER, EV_OTHER_ANIMATION_END, record);
  game.Place(0, object);
  game.Place(0, bare);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  CInstance* in = InstanceTable_Lookup(100001);
  const AnimationCase cases[] = {{3.5f, 1, 0.5f, 1}, {-0.5f, 0, 3.5f, 1}, {1, 1, 2, 0}, {2.5f, -3, 3.5f, 1}};
  for (const AnimationCase& c : cases) {
    SCOPED_TRACE(c.index);
    g_Events.clear();
    in->image_index = c.index;
    in->image_speed = c.speed;
    Instance_AdvanceAnimation(in);
    EXPECT_FLOAT_EQ(c.after, in->image_index);
    EXPECT_EQ(static_cast<size_t>(c.endEvents), g_Events.size());
  }
  // An instance without a sprite has no animation to end.
  g_Events.clear();
  CInstance* plain = InstanceTable_Lookup(100002);
  plain->image_index = 5;
  Instance_AdvanceAnimation(plain);
  EXPECT_TRUE(g_Events.empty());
}

// The step's first stage, the script-object collector, is timed as its own closed marker, seen
// from a step event of the same step.
struct SeenMarker {
  bool found = false, open = false;
  uint32_t colour = 0;
};
SeenMarker g_CollectorMarker;

TEST(FrameLoop, TheCollectorIsTimedAsTheStepsFirstMarker) {
  TestGame game = OneRoomGame(60);
  const int32_t look = game.AddCode("gml_Look", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    const DebugTimingState& s = g_DebugTiming;
    for (int i = 0; i < s.markerCount; ++i) {
      if (std::string(s.markers[i].name) != "Garbage Collector") continue;
      g_CollectorMarker.found = true;
      g_CollectorMarker.colour = s.markers[i].colour;
      for (int d = 0; d < s.openDepth; ++d) g_CollectorMarker.open = g_CollectorMarker.open || s.open[d] == i;
    }
    return r;
  });
  const int32_t object = game.AddObject("oLooker");
  game.On(object, EV_STEP, EV_STEP_NORMAL, look);
  game.Place(0, object);
  g_CollectorMarker = SeenMarker();
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(2);
  EXPECT_TRUE(g_CollectorMarker.found);
  EXPECT_EQ(g_CollectorMarker.colour, 0xFF808080u);
  EXPECT_FALSE(g_CollectorMarker.open) << "the marker closes when the collector is done";
}

}  // namespace
