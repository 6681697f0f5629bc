/*
 * Starts and stops the parts of the runner from one ordered table. Each row holds a name, a start
 * function and a stop function, and either function may be null when there is nothing to do.
 * Subsystems_InitAll walks the rows from top to bottom and Subsystems_ShutdownAll from bottom to
 * top, so the position of a row decides both orders. The small functions ahead of the table join
 * steps that must run together. A row with a null name ends the table for both walks.
 */
#include "main/builtin_variables.h"
#include "main/subsystems.h"
#include "vm/debug_link.h"

#include "audio/audio_engine.h"
#include "audio/legacy_sound.h"
#include "code/builtin_table.h"
#include "code/code_piece.h"
#include "code/script_execute.h"
#include "font/text_layout.h"
#include "core/timing.h"
#include "gamedata/compiled_game_link.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/window.h"
#include "graphics/model3d.h"
#include "graphics/shader_load.h"
#include "graphics/vertex_buffer.h"
#include "input/high_score.h"
#include "input/input_state.h"
#include "io/async_event.h"
#include "io/network.h"
#include "gamedata/dll_table.h"
#include "gamedata/extension.h"
#include "io/file_slots.h"
#include "main/command_line.h"
#include "main/game_data_load.h"
#include "main/platform_process.h"
#include "main/runner_hooks.h"
#include "main/startup.h"
#include "main/store_layer.h"
#include "main/achievement_cache.h"
#include "object/instance_id_map.h"
#include "object/pending_instances.h"
#include "particle/particle.h"
#include "physics/physics.h"
#include "platform/video/video.h"
#include "room/event_lists.h"
#include "room/game_save.h"
#include "room/motion_grid.h"
#include "room/object_table.h"
#include "room/room_code.h"
#include "room/room_enter.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "room/time_line.h"
#include "variable/builtin_variable_table.h"
#include "variable/constants.h"
#include "variable/variable_names.h"

namespace {

// The table is freed before it is filled, so a second start does not add to old entries. Whether
// Steam is in use is passed on, so g_Runner.steam must be settled before the subsystems start.
void StartConstants() {
  Code_Constant_Free();
  Code_Constant_Init(g_Runner.steam);
}

void StartRun() {
  Run_Init();
  // Set after Run_Init, so that initialising the run state cannot overwrite it. A headless run
  // ends once the room creation code has run.
  g_Run.exitAfterRoomCreationCode = g_Runner.headless;
}

void StartBuiltinVariables() {
  Variable_BuiltIn_Clear();
  Variable_BuiltIn_Init();
}

void StopVariables() {
  Variable_BuiltIn_Clear();
  Code_Variable_Free();
}

// Runs at start, so changes queued in an earlier run are not applied to new instances.
void ClearPendingLists() {
  PtrArray_Clear(&g_PendingObjectChanges);
  PtrArray_Clear(&g_PendingDepthChanges);
  PtrArray_Clear(&g_PendingActivations);
}

void StartHooks() {
  Runner_InstallHooks();
  Runner_InstallRunHooks();
}

// The rooms are freed while the array still has its full length; only then is it cut to 0.
void StopRooms() {
  Room_Free();
  RoomArray_SetLength(0);
}

void StopDisplay() {
  // The window may never have been created, so it is tested first; the video device goes in either
  // case.
  if (g_MainWindow.exists) Window_Destroy();
  Video_DestroyDevice();
}

}  // namespace

// Shutdown runs from the bottom of this list up, so a subsystem stops before those it uses.
const RunnerSubsystem g_RunnerSubsystems[] = {
    {"display", nullptr, StopDisplay},
    {"graphics", nullptr, GR_Shutdown},
    {"3D drawing", nullptr, [] {
       Model_FreeAll();
       VertexBuffer_FreeAll();
       VertexFormat_FreeAll();
     }},
    {"shaders", nullptr, Shader_FreeAll},
    {"text", nullptr, Text_Shutdown},
    {"particles", Particles_Init, Particles_Shutdown},
    {"compiled scripts", nullptr, [] { CompiledScripts_Set(nullptr, 0); }},
    {"game data", nullptr, GameData_Free},
    {"sound", nullptr, [] {
       Sound_QuitHardware();
       Sound_FreeTable();
     }},
    {"clock", Timing_Init, nullptr},
    {"input", Input_Clear, Input_Shutdown},
    {"high scores", HighScore_Reset, HighScore_SaveIfChanged},
    {"network", nullptr, Network_DestroyAll},
    {"saved games", nullptr, Game_ResetLoads},
    {"extensions", nullptr, [] {
       Extension_Free();
       DLL_Reset();
     }},
    {"asynchronous events", nullptr, Async_DeleteAll},
    {"achievement cache", nullptr, AchievementCache_Save},
    {"store", nullptr, Steam_Shutdown},
    {"files", nullptr, File_CloseAll},
    {"variables", StartBuiltinVariables, StopVariables},
    {"code table", nullptr, CodeTable_Free},
    {"script bindings", nullptr, Script_FreeBindings},
    {"timelines", TimeLine_InitTable, nullptr},
    {"objects", nullptr, ObjectTable_Free},
    {"resource tables", nullptr, GameData_ClearTables},
    {"pending instance changes", ClearPendingLists, nullptr},
    {"hooks", StartHooks, nullptr},
    {"room code", nullptr, RoomCode_Free},
    {"event lists", nullptr, EventList_Clear},
    {"carried instances", nullptr, Room_FreeCarriedInstances},
    {"instances", nullptr, InstanceIdMap_DeleteAll},
    {"motion grids", nullptr, MotionGrid_FreeAll},
    {"physics fixtures", nullptr, PhysicsFixture_FreeAll},
    {"run state", StartRun, [] { Run_SetCurrentRoom(nullptr); }},
    {"rooms", nullptr, StopRooms},
    {"builtins", nullptr, BuiltinTable_Free},
    {"constants", StartConstants, Code_Constant_Free},
    // The link's watch instance and thread go before anything they use.
    {"debugger link", nullptr, Debug_CloseServer},
    {"messages", Platform_PumpMessages, nullptr},
    {nullptr, nullptr, nullptr},
};

// A row without a start function is skipped: the first call made is Particles_Init and the last
// Platform_PumpMessages. No result is looked at, so a start function has to deal with its own
// failure.
void Subsystems_InitAll() {
  for (const RunnerSubsystem* s = g_RunnerSubsystems; s->name != nullptr; ++s)
    if (s->init) s->init();
}

void Subsystems_ShutdownAll() {
  const RunnerSubsystem* last = g_RunnerSubsystems;
  while (last->name != nullptr) ++last;
  // last begins on the end row and steps back before each use, so that row is never called. The
  // first stop is Debug_CloseServer, since "messages" has none, and the last is StopDisplay.
  while (last != g_RunnerSubsystems) {
    --last;
    if (last->shutdown) last->shutdown();
  }
}
