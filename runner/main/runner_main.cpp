#include "main/runner_main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "code/frame_profiler.h"
#include "graphics/view_camera.h"
#include "graphics/debug_timing.h"
#include "code/builtin_table.h"
#include "code/code_piece.h"
#include "code/script_execute.h"
#include "gamedata/compiled_game_link.h"
#include "gamedata/dll_table.h"
#include "gamedata/game_data.h"
#include "main/game_data_load.h"
#include "gamedata/game_options.h"
#include "room/time_line.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/window.h"
#include "input/input_state.h"
#include "io/async_event.h"
#include "io/file_slots.h"
#include "io/network.h"
#include "main/command_line.h"
#include "core/console.h"
#include "main/frame_loop.h"
#include "core/memory_manager.h"
#include "object/builtins_js.h"
#include "object/global_object.h"
#include "vm/vm_collect.h"
#include "main/platform_process.h"
#include "core/run_error.h"
#include "room/run_state.h"
#include "main/startup.h"
#include "main/subsystems.h"
#include "core/timing.h"
#include "object/instance_id_map.h"
#include "object/pending_instances.h"
#include "platform/fs/fs.h"
#include "platform/sys/sys.h"
#include "platform/video/video.h"
#include "room/event_lists.h"
#include "room/event_passes.h"
#include "room/object_table.h"
#include "room/room_draw_link.h"
#include "room/room_code.h"
#include "room/room_enter.h"
#include "room/room_table.h"
#include "variable/builtin_variable_table.h"
#include "variable/constants.h"
#include "variable/variable_names.h"

namespace {

// Under -headless a crash ends the process with one line and exit code 1, never a dialog.
void InstallHeadlessHandlers() { Sys_InstallCrashHandlers("Exception detected during the unit tests!\n", 1); }

// The switches that other modules keep for themselves.
void ApplySwitches() {
  Console_SetLogFiles(g_Runner.debugOutputFile.c_str(), g_Runner.outputFile.c_str());
  // A log file that cannot be written is said at once; the main log in the save area still has every line.
  const std::pair<const char*, const std::string*> logFiles[] = {{"-output", &g_Runner.outputFile},
                                                                 {"-debugoutput", &g_Runner.debugOutputFile}};
  for (const auto& [name, path] : logFiles) {
    if (path->empty()) continue;
    if (FILE* probe = std::fopen(path->c_str(), "a")) {
      std::fclose(probe);
    } else {
      MainTell("%s: cannot write \"%s\" (%s); that log goes nowhere else\n", name, path->c_str(), std::strerror(errno));
    }
  }
  if (g_Runner.headless) Console_SetHeadless(true);
  Console_SetTerminalDetail(g_Runner.terminalDetail);
  g_ForceWindowed = g_Runner.inAWindow;
  g_UseNewExecution = g_Runner.oldExecution;
  g_DisplaySwitches.software = g_Runner.software;
  g_DisplaySwitches.intel = g_Runner.intel;
  g_DisplaySwitches.vanillaGFX = g_Runner.vanillaGFX;
  g_DisplaySwitches.manualVsync = g_Runner.manualVsync;
  DLL_SetCallsOff(g_Runner.extensionsOff);
  g_NetConfig.debug = g_Runner.networkDebug;
  Timing_SetSleepMargin(g_Runner.sleepMarginSet ? g_Runner.sleepMargin : RUNNER_DEFAULT_SLEEP_MARGIN_MS);
}

std::string DataFileBesideProgram() {
  const std::string path = Fs_ProgramFolder() + "/data.win";
  return Fs_CanRead(path.c_str()) ? path : std::string();
}

std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  std::string normal;
  return FsPath_Normalise(Fs_CurrentDirectory() + "/" + path, &normal) ? normal : path;
}

int RunProcess(int argc, char** argv, CompiledGameLink* link) {
  // A terminate or interrupt from the system ends the run through the normal end of the game, and
  // output into a pipe whose reader has gone is lost without ending it (the help's too).
  Sys_InstallStopHandlers();
  if (Runner_HelpAsked(argc, argv)) {
    std::printf("Usage: %s [switch ...]\n\n%s", argc > 0 && argv[0] ? argv[0] : "driftwake", Runner_SwitchTable());
    return 0;
  }
  MemoryManager_Init(argc, argv);
  Runner_SetProgramLink(link);
  g_Runner.commandLine = Runner_JoinArguments(argc, argv);
  Platform_MoveAtFiles(Fs_CurrentDirectory());
  int exitCode = 0;
  do {
    if (Runner_BeginRun()) {
      // The window shows as its first frame is presented and is raised after it: shown before,
      // it would stand black while the first step runs.
      bool first = true;
      while (Runner_RunFrame()) {
        if (first) Window_BringToFront();
        first = false;
      }
    }
    if (g_Run.exitRequested) exitCode = g_Run.exitCode;
    const bool stop = g_Run.exitRequested;
    Runner_EndRun();
    if (stop) break;
  } while (g_Runner.relaunch && !Sys_StopRequested());
  MemoryManager_Fini();
  return exitCode;
}

}  // namespace

bool Runner_InitModules() {
  Subsystems_InitAll();
  return true;
}

bool Runner_BeginRun() {
  g_Runner.relaunch = false;
  Console_WaitForMainLog();
  g_Runner.gamePath =
      Runner_ProgramLink() && Runner_ProgramLink()->container ? std::string() : DataFileBesideProgram();
  Runner_ParseCommandLine(g_Runner.commandLine.c_str());
  ApplySwitches();
  if (g_Runner.headless) InstallHeadlessHandlers();
  g_Runner.gamePath = Absolute(g_Runner.gamePath);
  if (!Runner_InitModules()) return false;
  Runner_Startup();
  return g_Run.running;
}

bool Runner_RunFrame() {
  if (!g_Run.running) return false;
  Input_CopyToPrevious();
  Input_CopyPointerRecords();
  g_FrameProfiler.BeginFrame();
  MainLoop_Tick();
  g_FrameProfiler.EndFrame();
  Platform_PumpMessages();
  return g_Run.running;
}

void Runner_EndRunHooks() {}

void Runner_EndRun() {
  // The dump of a -profiledump run, once the frame loop has ended.
  g_FrameProfiler.DumpIfEnabled();
  Game_End();
  Runner_EndRunHooks();
  Runner_Shutdown();
  Runner_QueueRelaunch();
  // The global object goes with the run, and with it whatever only it reached (the object
  // runtime's prototypes, a script's structs): collected now, while the runtime is still on, so a
  // run that ends keeps nothing but what the data structures, which outlive it, still hold.
  GlobalObject_Free();
  VM_CollectGarbage();
  JS_ReleaseStringCaches();
  Run_Fini();
  g_Runner.firstRun = false;
}

void Runner_Shutdown() {
  DebugTiming_PrintFpsReport();
  Subsystems_ShutdownAll();
  g_FrameProfiler.Shutdown();
  // Cameras live until a script or their room destroys them; what is left goes with the run.
  g_Cameras.Clear();
  g_DefaultCamera = -1;
  Console_CloseMainLog();
  // The save folder is this run's no longer (a run in a process that goes on: a test, a relaunch).
  Fs_ReleaseProcessLocks();
}

int Runner_Main(int argc, char** argv) { return RunProcess(argc, argv, nullptr); }

int Runner_MainWithLink(int argc, char** argv, CompiledGameLink* link) { return RunProcess(argc, argv, link); }

int Runner_MainCompiled(int argc, char** argv, CompiledGameLink* (*fill)(CompiledGameLink*)) {
  // The record lives for the whole process.
  static CompiledGameLink link{};
  CompiledGameLink* filled = fill ? fill(&link) : nullptr;
  return RunProcess(argc, argv, filled ? filled : &link);
}
