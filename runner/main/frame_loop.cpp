#include "main/frame_loop.h"
#include "gamedata/extension.h"

#include <cmath>

#include "code/frame_profiler.h"
#include "audio/audio_engine.h"
#include "input/gamepad.h"
#include "input/virtual_buttons.h"
#include "font/text_layout.h"
#include "gamedata/game_data.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "main/command_line.h"
#include "core/frame_clock.h"
#include "core/memory_manager.h"
#include "room/run_state.h"
#include "main/startup.h"
#include "core/timing.h"
#include "core/wall_clock.h"
#include "core/timing.h"
#include "core/wall_clock.h"
#include "platform/sys/sys.h"
#include "room/game_room.h"
#include "room/game_save.h"
#include "room/room_enter.h"
#include "room/room_table.h"
#include "value/random.h"
#include "vm/debug_link.h"
#include "vm/vm_collect.h"

namespace {

// A wait of more than a second is never wanted: the speed is at least 1.
constexpr int64_t kMaxWaitUs = 1000000;

int32_t FrameSpeed() {
  if (g_GameData.newFormat) {
    g_GameClock.Tick();
    if (g_GameClock.fps > 0) return static_cast<int32_t>(g_GameClock.fps);
    return 60;
  }
  if (CGameRoom* room = Run_CurrentRoom()) {
    if (room->speed <= 0) room->speed = 1;
    return room->speed;
  }
  return 60;
}

void CountFrame(int64_t now) {
  g_Run.lastFrameTime = now;
  if (now < g_Run.fpsWindowStart) g_Run.fpsWindowStart = now;
  if (now / 1000000 > g_Run.fpsWindowStart / 1000000) {
    g_Run.fps = g_Run.fpsFrameCount;
    g_Run.fpsFrameCount = 0;
    g_Run.fpsWindowStart = now;
  }
  ++g_Run.fpsFrameCount;
}

void WindowSizeCountdown() {
  int& countdown = g_Display.displayChangeCountdown;
  if (countdown > 1) {
    Display_ApplyWindowSize();
    --countdown;
  } else if (countdown == 1) {
    GR_D3D_ResetDevice();
    countdown = 0;
  }
}

}  // namespace

int64_t FrameLoop_ComputeWait(int32_t speed, int64_t elapsed) {
  if (speed < 1) speed = 1;
  double wait = 1000000.0 / speed - static_cast<double>(elapsed);
  if (wait < 0) wait = 0;
  int64_t us = static_cast<int64_t>(wait);
  if (static_cast<float>(us) > static_cast<float>(kMaxWaitUs)) us = kMaxWaitUs;
  return us;
}

int32_t MainLoop_Tick() {
  int64_t now = Timing_GetMicroseconds();
  // A clock that went back restarts the frame timing instead of giving a negative wait.
  if (now < g_Run.lastFrameTime) g_Run.lastFrameTime = now;
  const int32_t speed = FrameSpeed();
  g_Run.gameSpeed = speed;
  Timing_SetFrameRate(speed);
  g_Run.dateNow = Timing_GetUnixSeconds();
  const bool realTime = g_GameData.newFormat && g_GameClock.fps <= 0;
  int64_t wait = realTime ? 0 : FrameLoop_ComputeWait(speed, now - g_Run.lastFrameTime);
  if (g_Run.framePacing) {
    if (g_Runner.manualVsync || g_Display.alternateSync) wait = 0;
    Timing_SleepMicroseconds(wait);
  }
  // A stop the system asked for ends the run like a closed window: no further step runs.
  if (Sys_StopRequested()) g_Run.running = false;
  if (!g_Run.running) return 60;
  const int64_t workStart = Timing_GetMicroseconds();
  CountFrame(workStart);
  SoundTick();
  if (!g_Run.debuggerPaused) {
    WindowSizeCountdown();
    Start_Frame();
    if (profiler_active) g_FrameProfiler.BeginStep();
    DoAStep();
    if (profiler_active) g_FrameProfiler.EndStep();
    VirtualButtons_Render();
    const bool profiled = profiler_active != 0;
    if (profiled) g_FrameProfiler.Push(6, 26);  // End_Frame: the present
    End_Frame(g_Run.pendingRoom == ROOM_NO_CHANGE && g_Run.autoDraw);
    if (profiled && profiler_active) g_FrameProfiler.Pop();
    g_Run.frameWork = Timing_GetMicroseconds() - workStart;
    if (!g_QueuedGameChange.gamePath.empty()) g_Run.pendingRoom = ROOM_END_RUN;
    const int32_t pending = g_Run.pendingRoom;
    if (pending == ROOM_END_GAME || pending == ROOM_END_RUN) {
      g_Run.running = false;
      return 60;
    }
    if (pending == ROOM_RESTART_GAME) {
      Game_End();
      // The new run learns of the controllers already connected.
      Gamepad_AnnounceConnected();
      StartGame();
      Random_SetSeed(2101988);
    } else if (pending >= 0 && RoomTable_Exists(pending)) {
      SwitchRoom(pending);
    } else if (pending == ROOM_LOAD_GAME) {
      Game_LoadStored();
    } else if (pending != ROOM_NO_CHANGE) {
      // A code from a damaged save that names nothing is dropped.
      g_Run.pendingRoom = ROOM_NO_CHANGE;
    }
  }
  // The debugger is served once a frame, after the room change; while it holds the game, the
  // frames above skip the step and only this runs.
  TickDebugger();
  if (g_GameData.newFormat) return g_GameClock.fps > 0 ? static_cast<int32_t>(g_GameClock.fps) : 60;
  if (CGameRoom* room = Run_CurrentRoom()) return room->speed > 0 ? room->speed : 1;
  return 60;
}

void SwitchRoom(int32_t room) {
  MemLog_Event("SwitchRoom to %s", RoomTable_GetName(room));
  Room_End(false);
  // Configured virtual buttons last until the first room ends.
  VirtualButtons_Reset();
  Room_Enter(room, false);
}

void Game_End() {
  Audio_StopAll(true);
  Room_End(true);
  Extension_CallFinalFunctions();
  VirtualButtons_Reset();
  RoomArray_SetLength(0);
  Run_SetCurrentRoom(nullptr);
  g_Run.currentRoomIndex = -1;
  Text_Reset();
  // With no room left, only what the global object reaches stays.
  VM_CollectGarbage();
}
