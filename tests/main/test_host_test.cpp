// What the test host gives other tests: pixels of the frame, a fatal error recorded instead of
// ending the process, and the logs of a run.
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/room_draw.h"
#include "core/run_error.h"
#include "input/input_state.h"
#include "room/run_state.h"
#include "support/test_host.h"

namespace {

TEST(TestHost, ReadsBackTheRoomColourOfTheFrame) {
  TestGame game;
  game.AddRoom("rRoom");
  game.desc.rooms[0]->colour = 0x204080;  // script colour order: red 0x80, green 0x40, blue 0x20
  game.desc.rooms[0]->showColour = true;
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  // Drawn straight into the back buffer: the recording device keeps clears, not textured quads.
  Room_SetApplicationSurfaceEnabled(false);
  host.Step(1);
  EXPECT_EQ(0xFF204080u, host.Pixel(5, 5));
  Room_SetApplicationSurfaceEnabled(true);
}

TEST(TestHost, AFatalErrorIsRecordedAndTheRunGoesOnToItsEnd) {
  TestGame game;
  const int32_t fail = game.AddCode("gml_Fail", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    RunError_Fatal("broken %d", 7);
    return r;
  });
  const int32_t object = game.AddObject("oBroken");
  game.On(object, 3, 0, fail);
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost::Options options;
  options.allowFatal = true;
  TestHost host(options);
  ASSERT_TRUE(host.Start(game));
  host.Step(3);
  EXPECT_TRUE(host.HadFatal());
  EXPECT_EQ("broken 7", host.Errors().Messages().front());
  EXPECT_EQ(1, host.Errors().ExitCodes().front());
  EXPECT_FALSE(host.Running());  // the fatal error ended the game after its step
  EXPECT_EQ(ROOM_END_RUN, g_Run.pendingRoom);
}

TEST(TestHost, CapturesTheMainLogOfStartUp) {
  TestGame game;
  game.AddRoom("rRoom");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  EXPECT_TRUE(host.MainLogHas("Entering main loop."));
  EXPECT_TRUE(host.MainLogHas("Finished PrepareGame()"));
  EXPECT_EQ(0, TestHost::Now());
  host.Step(2);
  EXPECT_EQ(2 * 16667, TestHost::Now());
}

// A run's way of ending the game and clearing the input on a run-time error belongs to that run.
// Left behind, a headless test run later in the same process (which records its errors) lost the
// keys and buttons it held at its first error, and had its error end a game that had finished.
TEST(TestHost, AnErrorAfterARunHasEndedNeitherClearsTheInputNorEndsTheFinishedRun) {
  {
    TestGame game;
    game.AddRoom("rRoom");
    TestHost host;
    ASSERT_TRUE(host.Start(game));
    host.Step(1);
  }
  RunErrorCapture errors;
  Input_OnKeyDown(65, false);
  Input_OnMouseDown(1, 0, 0);
  g_Run.pendingRoom = ROOM_NO_CHANGE;
  RunError_Fatal("broken after the run");
  ASSERT_EQ(1u, errors.Messages().size());
  EXPECT_EQ(1, g_Input.pendingKeyboard.down[65]);
  EXPECT_EQ(1, g_Input.pendingMouse.down[0]);
  EXPECT_EQ(ROOM_NO_CHANGE, g_Run.pendingRoom);
  Input_Clear();
}

}  // namespace
