#include "main/startup.h"
#include "code/frame_profiler.h"
#include "graphics/debug_timing.h"
#include "vm/breakpoints.h"
#include "vm/debug_info.h"
#include "vm/debug_link.h"
#include "gamedata/extension.h"

#include <algorithm>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <string>

#include "audio/audio_engine.h"
#include "input/dialogs.h"
#include "input/gamepad.h"
#include "input/input_recording.h"
#include "input/virtual_buttons.h"
#include "audio/legacy_sound.h"
#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "code/code_piece.h"
#include "code/script_execute.h"
#include "gamedata/compiled_game_link.h"
#include "gamedata/game_data.h"
#include "main/game_data_load.h"
#include "gamedata/game_options.h"
#include "gamedata/script_table.h"
#include "room/time_line.h"
#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/render_core.h"
#include "graphics/frame.h"
#include "graphics/room_draw.h"
#include "graphics/window.h"
#include "input/input_state.h"
#include "io/ini_file.h"
#include "io/load_save.h"
#include "main/command_line.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "main/os_services.h"
#include "main/platform_process.h"
#include "core/run_error.h"
#include "room/run_state.h"
#include "core/timing.h"
#include "core/wall_clock.h"
#include "object/global_object.h"
#include "platform/dialog/dialog.h"
#include "platform/fs/fs.h"
#include "platform/sys/sys.h"
#include "object/lm_object_base.h"
#include "room/event_lists.h"
#include "room/game_object.h"
#include "room/object_table.h"
#include "room/room_enter.h"
#include "room/room_table.h"
#include "value/random.h"
#include "variable/constants.h"
#include "variable/variable_access.h"

namespace {

CompiledGameLink* g_ProgramLink = nullptr;
uint8_t* g_Container = nullptr;
uint32_t g_ContainerSize = 0;
bool g_ContainerOwned = false;
CIniFile* g_OptionsIni = nullptr;
std::string g_FirstGamePath;
std::string g_WorkingDirectory;
bool g_Orientation[4] = {true, true, true, true};
std::vector<uint8_t> g_DebugInfo;

std::string FolderOf(const std::string& path) {
  size_t cut = path.rfind('/');
  if (cut == std::string::npos) cut = path.rfind('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Once per run: the folder of the game data becomes working_directory.
void SetWorkingDirectory(const std::string& path) {
  if (!g_WorkingDirectory.empty()) return;
  g_WorkingDirectory = FolderOf(path);
  if (g_WorkingDirectory.empty()) return;
  MainLog("#########################################################################\n");
  MainLog("####!!!!$$$$$$ pwd - %s\n", g_WorkingDirectory.c_str());
  MainLog("#########################################################################\n");
}

void ReadOptionsFile(const std::string& gamePath) {
  size_t cut = gamePath.rfind('/');
  if (cut == std::string::npos) cut = gamePath.rfind('\\');
  if (cut == std::string::npos) return;
  const std::string path = gamePath.substr(0, cut) + "/options.ini";
  MainLog("Checking if INIFile %s Exists\n", path.c_str());
  if (!LoadSave_FileExistsAt(path.c_str())) {
    MainLog("!!!!No INI File %s\n", path.c_str());
    return;
  }
  int size = 0;
  unsigned char* text = LoadSave_ReadWholeFile(path.c_str(), &size);
  delete g_OptionsIni;
  g_OptionsIni = new CIniFile();
  if (text) {
    std::string copy(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
    g_OptionsIni->ParseText(copy.c_str());
    MemoryManager_Free(text);
  }
  Options_ReadDefaultSection(g_OptionsIni);
}

void ReadDebugInfo(const std::string& gamePath) {
  const size_t dot = gamePath.rfind('.');
  const size_t slash = gamePath.rfind('/');
  const std::string stem =
      (dot == std::string::npos || (slash != std::string::npos && dot < slash)) ? gamePath : gamePath.substr(0, dot);
  const std::string path = stem + ".lmdebug";
  if (!LoadSave_FileExistsAt(path.c_str())) return;
  int size = 0;
  unsigned char* bytes = LoadSave_ReadWholeFile(path.c_str(), &size);
  if (!bytes) return;
  g_DebugInfo.assign(bytes, bytes + size);
  MemoryManager_Free(bytes);
  DebugInfo_Load(g_DebugInfo.data(), static_cast<uint32_t>(g_DebugInfo.size()));
}

// A start-up that cannot go on ends the process with exit code 1 (or returns to the game that
// launched this one), so that a caller never reads a failure as success.
void StartupFailed() {
  if (g_LaunchedWithReturnGame) g_Run.pendingRoom = ROOM_END_GAME;
  else Run_RequestExit(1);
}

void NoGame(const std::string& path) {
  // Without a path the place the runner looked in is named.
  const std::string shown = path.empty() ? Fs_ProgramFolder() + "/data.win" : path;
  char text[4200];
  std::snprintf(text, sizeof text, "Unable to find game!!: %s", shown.c_str());
  Platform_ShowMessageBox(text);
  StartupFailed();
}

// Game data that cannot be loaded: the reason goes to standard error whatever else is shown,
// since a headless run may have no log file and never shows a dialog.
void GameDataFailed() {
  const char* reason = GameData_LastError();
  const std::string text = std::string("Failed to load the game: ") +
                           (reason && *reason ? reason : "the game data cannot be read");
  MainTell("%s\n", text.c_str());
  if (!g_Runner.headless) Dialog_ShowMessageBox(g_GameData.displayName.c_str(), text.c_str());
  StartupFailed();
}

// A save whose process was killed mid-write leaves its temporary file, as large as the save,
// hidden beside it. Those of the save area go at start-up; a file written to within the last
// minute may belong to a copy of the game still saving, and stays.
void RemoveUnfinishedSaves() {
  constexpr int64_t kUnfinishedAfterSeconds = 60;
  const int64_t before = Timing_GetUnixSeconds() - kUnfinishedAfterSeconds;
  const int removed = FsAtomic_RemoveStale(Platform_GetSaveFolder(), before);
  if (removed > 0) MainLog("Removed %d unfinished save file(s) from %s\n", removed, Platform_GetSaveFolder());
}

// Two copies of the game on one save folder would each write over the other's saves, the last
// writer winning. The first takes an advisory lock on a file in the save folder, held while it
// runs (the kernel lets it go when the process ends, a crash included); a second one finds it held,
// tells the player and ends before it writes anything, the main log among it. A save folder in
// which no lock file can be made (read-only, missing) takes no saves either, so it is not refused.
// The folder and the lock are the player's alone: an account that could open the lock could hold
// it and keep the player's game from starting. One that opened it before is named as such. A
// folder the player had opened to others is narrowed, and the main log says so once, as it is.
// A folder with entries under the lock's name is the player's and is kept: the game says so and
// ends, as it does for another copy.
constexpr const char* kRunningLockName = ".running.lock";
constexpr int kSaveFolderRefusedExitCode = 3;

bool AnotherCopyRuns() {
  const std::string folder = FsPath_TrimSlash(Platform_GetSaveFolder());
  // A folder made now takes its parent's mode and is narrowed at once, which is nothing to tell.
  const bool existed = Fs_IsDirectory(folder.c_str());
  Fs_CreateDirectories(folder.c_str());
  unsigned modeBefore = 0;
  if (Fs_MakeOwnersOnly(folder.c_str(), &modeBefore) && existed && (modeBefore & 077) != 0)
    MainLog("The save folder %s was open to other accounts (mode %04o); it is now yours alone (mode %04o), since "
            "whoever may open it may read your saves and hold the game's lock\n",
            folder.c_str(), modeBefore, modeBefore & 07700);
  const std::string lock = folder + "/" + kRunningLockName;
  FsLockHolder holder;
  std::string text;
  switch (Fs_LockForProcess(lock.c_str(), &holder)) {
    case FsLock::kTaken: return false;
    case FsLock::kUnavailable:
      MainLog("No lock could be taken on %s: another copy of the game on this save folder would not be noticed\n", lock.c_str());
      return false;
    case FsLock::kHeldByAnother:
      text = "Another copy of " + g_GameData.displayName + " is already running on the save folder " + folder +
             ": this one ends without writing anything. Close the other copy first.";
      break;
    case FsLock::kHeldByAnotherAccount:
      text = "The save folder " + folder + " is held by " +
             (holder.pid > 0 ? "process " + std::to_string(holder.pid) + " of another account (" + holder.account + ")"
                             : std::string("a process of another account")) +
             ", which has its lock file " + lock + " open: " + g_GameData.displayName +
             " ends without writing anything. End that process, then start the game again.";
      break;
    case FsLock::kNotAFile:
      text = "The save folder " + folder + " holds a folder " + lock + " with files in it, where " +
             g_GameData.displayName + " keeps the lock that tells it of another copy: it ends without writing "
             "anything. Move that folder out of the save folder, then start the game again.";
      break;
  }
  MainTell("%s\n", text.c_str());
  if (!g_Runner.headless) Dialog_ShowMessageBox(g_GameData.displayName.c_str(), text.c_str());
  if (g_LaunchedWithReturnGame) g_Run.pendingRoom = ROOM_END_GAME;
  else Run_RequestExit(kSaveFolderRefusedExitCode);
  return true;
}

// The driver's cache on a disk with room to spare can still fault when that disk fills while the
// game runs: the game goes on with the cache in memory, and the player learns of it; a bus fault
// of any other kind still ends the game, and says what may have caused it.
void GuardTheShaderCache() {
  const std::string folder = Sys_ShaderCacheInUse();
  if (folder.empty() || g_Runner.headless) return;
  Sys_GuardMappedFolder(folder,
                        "The disk of the GL driver's shader cache in " + folder +
                            " filled up: the game goes on, with that cache kept in memory for this run. Free some "
                            "room there, or start the game with MESA_SHADER_CACHE_DISABLE=true to run without it.\n",
                        g_GameData.displayName + " ended on a bus error. If the disk of the GL driver's shader cache in " +
                            folder + " filled up, free some room there, or start the game with "
                            "MESA_SHADER_CACHE_DISABLE=true to run without that cache.\n",
                        Console_MainLogDescriptor());
}

// Script records as the code layer reads them: an empty slot has no name.
const ScriptRecordSource kScriptRecords = {
    [] { return static_cast<int32_t>(ScriptTable_Count()); },
    [](int32_t i) -> const char* {
      CScript* s = ScriptTable_Get(i);
      return s ? s->name : nullptr;
    },
    [](int32_t i) {
      CScript* s = ScriptTable_Get(i);
      return s ? s->codeIndex : -1;
    },
};

// A preparation step's failure shows its message and stops the preparation.
bool Step(bool ok, const char* failure) {
  if (ok) return true;
  Platform_ShowMessageBox(failure);
  return false;
}

bool PrepareObjects() {
  bool ok = true;
  ObjectTable_ForEach([&](CGameObject* o) {
    if (ok && o) {
      g_CurrentEvent.objectIndex = o->GetIndex();
      ok = o->PrepareEvents();
    }
  });
  return ok;
}

bool PrepareTimelines() {
  for (int i = 0; i < TimeLine_Count(); ++i) {
    CTimeLine* line = TimeLine_Get(i);
    if (line && !line->Compile()) return false;
  }
  return true;
}

bool PrepareConstants() {
  std::vector<const char*> names;
  for (const std::string& name : g_Options.constantNames) names.push_back(name.c_str());
  return Code_Constant_Prepare(names.data(), static_cast<int32_t>(names.size()));
}

}  // namespace

void Runner_SetProgramLink(CompiledGameLink* link) { g_ProgramLink = link; }
CompiledGameLink* Runner_ProgramLink() { return g_ProgramLink; }
uint8_t* Runner_Container() { return g_Container; }
uint32_t Runner_ContainerSize() { return g_ContainerSize; }

void Options_ReadWindowsSection(const CIniFile* ini) {
  if (!ini) return;
  if (ini->FindKey("Windows", "CreateTexturesOnDemand"))
    g_CreateTexturesOnDemand = ini->ReadInt("Windows", "CreateTexturesOnDemand", 0) != 0;
  if (!g_Runner.vertexBufferMethodSet && ini->FindKey("Windows", "VertexBufferMethod")) {
    switch (ini->ReadInt("Windows", "VertexBufferMethod", -1)) {
      case 0: g_Runner.singleVertexBuffer = true, g_Runner.noVertexBuffer = false; break;
      case 1: g_Runner.singleVertexBuffer = false, g_Runner.noVertexBuffer = false; break;
      case 2: g_Runner.singleVertexBuffer = false, g_Runner.noVertexBuffer = true; break;
      default: break;
    }
  }
  g_VertexBufferMethod = g_Runner.noVertexBuffer ? 2 : g_Runner.singleVertexBuffer ? 0 : 1;
  if (!g_Runner.manualVsync && ini->FindKey("Windows", "AlternateSyncMethod"))
    g_DisplaySwitches.alternateSyncOption = ini->ReadInt("Windows", "AlternateSyncMethod", 0) != 0;
  if (!g_Runner.sleepMarginSet && ini->FindKey("Windows", "SleepMargin"))
    Timing_SetSleepMargin(std::max(0, ini->ReadInt("Windows", "SleepMargin", Timing_GetSleepMargin())));
}

std::string RunnerLoadGame_AskForGameFile() {
  return Dialog_GetOpenFileName("All Files (*.*)|*.*", "", "", "");
}

void Options_ReadDefaultSection(const CIniFile* ini) {
  if (!ini) return;
  Options_ReadWindowsSection(ini);
  static const char* const kOrientations[4] = {"OrientLandscape", "OrientLandscapeFlipped", "OrientPortrait",
                                               "OrientPortraitFlipped"};
  for (int i = 0; i < 4; ++i)
    g_Orientation[i] = !ini->FindKey("DEFAULT", kOrientations[i]) || ini->ReadInt("DEFAULT", kOrientations[i], 1) != 0;
  if (ini->FindKey("DEFAULT", "Debug") && ini->ReadInt("DEFAULT", "Debug", 0) != 0) g_Runner.debugOverlay = 2;
  if (ini->FindKey("DEFAULT", "Trace")) g_Runner.trace = ini->ReadInt("DEFAULT", "Trace", 0) != 0;
}

bool RunnerLoadGame() {
  MainLog("RunnerLoadGame: %s\n", g_Runner.gamePath.c_str());
  CompiledGameLink* link = g_ProgramLink;
  GameData_SetLink(link);
  if (link) {
    CompiledScripts_Set(link->scriptTable, link->scriptTableSize);
    if (link->callStackHead) g_CallStackHead = link->callStackHead;
    g_InstanceVariableCount = link->instanceVariableCount;
    GlobalObject_Create(link->globalVariableCount);
  } else {
    CompiledScripts_Set(nullptr, 0);
    g_InstanceVariableCount = 0;
    GlobalObject_Create(0);
  }
  std::string path;
  if (link && link->container) {
    path = Platform_GetExePath();
  } else if (!g_Runner.gamePath.empty()) {
    path = g_Runner.gamePath;
    MainLog("RunnerLoadGame() - %s\n", path.c_str());
  }
  if (path.empty() && !g_Runner.headless) path = RunnerLoadGame_AskForGameFile();
  if (path.empty()) {
    NoGame(path);
    return false;
  }
  g_Runner.gamePath = path;
  SetWorkingDirectory(path);
  ReadOptionsFile(path);
  ReadDebugInfo(path);
  MainLog("Reading File %s\n", path.c_str());
  if (link && link->container) {
    g_Container = link->container;
    g_ContainerSize = link->containerSize;
    g_ContainerOwned = false;
  } else {
    CallContext_Push("WAD file");
    int size = 0;
    unsigned char* bytes = LoadSave_FileExistsAt(path.c_str()) ? LoadSave_ReadWholeFile(path.c_str(), &size) : nullptr;
    CallContext_Pop();
    if (bytes) {
      MainLog("Loaded File %s(%d)\n", path.c_str(), size);
      g_Container = bytes;
      g_ContainerSize = static_cast<uint32_t>(size);
      g_ContainerOwned = true;
    } else {
      MainLog("FAILED to load File %s\n", path.c_str());
    }
  }
  if (!g_Container) {
    NoGame(path);
    return false;
  }
  if (GameData_LooksLikeContainer(g_Container, g_ContainerSize)) MainLog("IFF wad found\n");
  if (g_FirstGamePath.empty()) g_FirstGamePath = path;
  return false;
}

bool InitGraphics_Start() {
  MainLog("GR_D3D_Init()\n");
  if (!GR_D3D_Init(nullptr, g_GameData.windowWidth, g_GameData.windowHeight, g_GameData.infoFlags)) return false;
  DebugTiming_Init();
  MainLog("Background_InitTextures()\n");
  MainLog("Sprite_InitTextures()\n");
  MainLog("Font_InitTextures()\n");
  return true;
}

namespace {

// The runner's version, as the banner and the version line give it.
constexpr int kRunnerMajor = 1, kRunnerMinor = 0, kRunnerRelease = 999, kRunnerRevision = 32908;

// The save area's main log, once the game's header has named the save area: "Logs/Main.txt",
// headed by the game, the runner's version and the time it started. Its folder holds what the
// player's runs did, so it is the player's alone as the save folder is: one an older build or the
// player left open to other accounts is narrowed, and the main log says so once, as it is.
void OpenMainLog() {
  char path[4096];
  LoadSave_MapToSave(path, sizeof path, "Logs\\Main.txt");
  const std::string logs = *path ? FsPath_TrimSlash(FolderOf(path)) : std::string();
  File_CreateDirectoryFor(path);
  // One made just now takes the save folder's mode, which is the player's alone already.
  unsigned modeBefore = 0;
  if (!logs.empty() && Fs_MakeOwnersOnly(logs.c_str(), &modeBefore) && (modeBefore & 077) != 0)
    MainLog("The log folder %s was open to other accounts (mode %04o); it is now yours alone (mode %04o)\n",
            logs.c_str(), modeBefore, modeBefore & 07700);
  SysCalendarTime now;
  Sys_SplitTime(Timing_GetUnixSeconds(), true, &now);
  char header[512];
  std::snprintf(header, sizeof header,
                "=== %s, Lumo Games Runner v%d.%d(%d)[r%d]. Log started at %04d-%02d-%02d %02d:%02d:%02d UTC ===",
                g_GameData.displayName.c_str(), kRunnerMajor, kRunnerMinor, kRunnerRelease, kRunnerRevision, now.year,
                now.month, now.day, now.hour, now.minute, now.second);
  errno = 0;
  Console_OpenMainLog(path, header);
  const int error = errno;
  // The run goes on without it; the player learns why there is none, once.
  if (Console_MainLogDescriptor() < 0) {
    const std::string named = path[0] ? path : std::string(Platform_GetSaveFolder()) + "Logs/Main.txt";
    MainTell("The main log %s cannot be written (%s): this run keeps no main log.\n", named.c_str(),
             path[0] ? std::strerror(error) : "its name leads out of the save folder");
  }
}

}  // namespace

void Runner_Startup() {
  MainLog("\n***************************************\n*     Lumo Games Runner v%d.%d(%d)[r%d]    *\n"
          "***************************************\t \n",
          kRunnerMajor, kRunnerMinor, kRunnerRelease, kRunnerRevision);
  CallContext_SetLabelsOn(true);
  RunnerLoadGame();
  if (g_Run.exitRequested || !g_Container) return;
  g_Run.gameStartTime = Timing_GetUnixSeconds();
  MainLog("Get Resolution\n");
  if (!GameData_ReadHeaderPass(g_Container, g_ContainerSize)) {
    GameDataFailed();
    return;
  }
  // The save area is named after the game; the game's own files lie beside its data.
  LoadSave_InitForGame(g_GameData.gameName.c_str());
  LoadSave_SetFolders(g_Runner.saveFolder.empty() ? Platform_GetSaveFolder() : g_Runner.saveFolder.c_str(),
                      FolderOf(g_Runner.gamePath).c_str());
  Console_TellVersion("%s, Lumo Games Runner v%d.%d(%d)[r%d]\n", g_GameData.displayName.c_str(), kRunnerMajor,
                     kRunnerMinor, kRunnerRelease, kRunnerRevision);
  if (AnotherCopyRuns()) return;
  OpenMainLog();
  RemoveUnfinishedSaves();
  LoadSave_CheckSaveArea();
  // Before any GL library starts: a driver cache on a full disk would end the first shader compile.
  if (std::string note; Sys_TurnOffUnusableShaderCache(&note)) MainLog("%s\n", note.c_str());
  else GuardTheShaderCache();
  MainLog("Create Window\n");
  Window_Create(g_GameData.windowWidth, g_GameData.windowHeight, g_GameData.infoFlags, g_GameData.displayName.c_str(),
                g_Runner.headless);
  Gamepad_StartDirectInput(g_Runner.noDirectInput);
  MainLog("Init Graphics\n");
  if (!InitGraphics_Start()) return;
  MainLog("IO Init\n");
  InputRecording_Configure(g_Runner.record, g_Runner.recordFile.c_str(), g_Runner.playback,
                           g_Runner.playbackFile.c_str());
  Input_Init();
  // A recorded run must draw as its replay will: the clock would seed them apart.
  Random_PinRandomize(InputRecording_FileOpen());
  if (InputRecording_FileOpen()) MainLog("Input %s: randomize seeds from a fixed series, so the run can be replayed\n",
                                         InputRecording_PlayingBack() ? "playback" : "record");
  VirtualButtons_ReadConfig(g_OptionsIni);
  MainLog("Process Messages\n");
  Platform_PumpMessages();
  MainLog("Splash!\n");
  MainLog("Start Frame\n");
  Start_Frame();
  MainLog("Part Create Textures\n");
  MainLog("Debug Init Remote Interface\n");
  Debug_InitRemoteInterface();
  Debug_SetPlatformType(static_cast<uint32_t>(OS_GetType()));
  if (g_Runner.debuggerPort > 0) Debug_OpenServer(g_Runner.debuggerPort);
  MainLog("VM Init\n");
  VM_Init();
  MainLog("Create Score Form\n");
  MainLog("Create Load Form\n");
  MainLog("Create Error Form\n");
  MainLog("Do The Work\n");
  if (!g_Runner.profileDumpFile.empty()) {
    g_FrameProfiler.gamePath = g_Runner.gamePath;
    g_FrameProfiler.mapPath = [](const std::string& name) {
      char mapped[4096];
      LoadSave_MapToSave(mapped, sizeof mapped, name.c_str());
      return std::string(mapped);
    };
    g_FrameProfiler.Start(g_Runner.profileDumpFile.c_str(), g_Runner.profileDumpSeconds);
    // The switch named the file: one that cannot be written is said now, not at the first dump.
    if (!Fs_AppendWhole(g_FrameProfiler.DumpPath().c_str(), "", 0))
      MainTell("-profiledump: cannot write \"%s\"; no profile is dumped\n", g_FrameProfiler.DumpPath().c_str());
  }
  PrepareGame();
}

// A stop asked for while the game data is prepared ends the run before the game starts, as a
// closed window would: none of the game has run, so nothing is lost, and the program does not
// first sit through the rest of start-up.
static bool StopRequestedBeforeStart() {
  if (!Sys_StopRequested()) return false;
  MainLog("Stop requested during start-up: the game is not started\n");
  g_Run.running = false;
  return true;
}

bool PrepareGame() {
  Random_SetSeed(2101988);
  if (!LoadGameData(g_Container, g_ContainerSize)) {
    GameDataFailed();
    return false;
  }
  if (StopRequestedBeforeStart()) return false;
  g_NewFormatData = g_GameData.newFormat;
  if (g_Runner.inAWindow) g_Options.startFullScreen = false;
  Variable_InitFlags();
  MainLog("PrepareGame()\n");
  if (!PrepareGame_Steps()) {
    StartupFailed();
    return false;
  }
  if (StopRequestedBeforeStart()) return false;
  MainLog("Run_Start\n");
  Run_Start();
  return true;
}

bool PrepareGame_Steps() {
  MainLog("Extension_Prepare() \n");
  if (!Step(Extension_Prepare(), "Failed to prepare extension packages.")) return false;
  MainLog("Code_Constant_Prepare() \n");
  if (!Step(PrepareConstants(), "Failed to define the constants.")) return false;
  MainLog("Script_Prepare() \n");
  Script_SetRecordSource(&kScriptRecords);
  ScriptTable_SetGlobalInit(g_GameData.globalInitCode.data(), static_cast<int32_t>(g_GameData.globalInitCode.size()));
  if (!Step(Script_Prepare(), "Failed to compile the scripts.")) return false;
  MainLog("TimeLine_Prepare() \n");
  if (!Step(PrepareTimelines(), "Failed to compile the actions in the time lines.")) return false;
  MainLog("Object_Prepare() \n");
  if (!Step(PrepareObjects(), "Failed to compile the actions in the objects.")) return false;
  MainLog("Room_Prepare() \n");
  Room_Prepare();
  MainLog("Sound_Prepare() \n");
  // Headless runs play nowhere: a loopback output keeps the engine whole without a sound card.
  if (g_Runner.headless) Sound_SetOutputChoice(AudioOutputChoice::kLoopback);
  Sound_InitHardware(g_Runner.noAudio, g_Options.newAudio);
  Sound_Prepare();
  Audio_Prepare();
  MainLog("InitGraphics() \n");
  MainLog("Finished PrepareGame() \n");
  return true;
}

void Run_Start() {
  if (!g_Run.running) {
    g_Run.running = true;
    StartGame();
  }
  // A headless run that ran its first creation code, or a start-up that ended the run, stays stopped.
  g_Run.running = !g_Run.exitRequested;
  g_Run.debuggerPaused = false;
  if (g_Run.exitRequested) return;
  Run_EnterMainLoop();
}

void StartGame() {
  Object_RebuildEventLists();
  if (!Extension_CallInitFunctions()) return;
  g_Run.score = 0;
  g_Run.lives = -1;
  g_Run.cursorSprite = -1;
  g_Run.stepCounter = 0;
  g_Run.transitionKind = 0;
  RoomArray_SetLength(0);
  RoomArray_SetLength(RoomTable_Count());
  Room_FreeCarriedInstances();
  const int32_t first = RoomOrder_First();
  g_Run.pendingRoom = first;
  Room_Enter(first, true);
  if (!g_Run.exitRequested && g_Run.pendingRoom >= 0) {
    MemLog_Event("SwitchRoom to %s", RoomTable_GetName(g_Run.pendingRoom));
    const int32_t next = g_Run.pendingRoom;
    Room_End(false);
    Room_Enter(next, false);
  }
  MemoryManager_DumpStats(0);
}

void Run_EnterMainLoop() {
  const int64_t now = Timing_GetMicroseconds();
  g_Run.lastFrameTime = g_Run.fpsWindowStart = now;
  g_Run.fpsFrameCount = 0;
  g_Run.fps = 0;
  Platform_PumpMessages();
  MainLog("**********************************.\n");
  MainLog("Entering main loop.\n");
  MainLog("**********************************.\n");
  g_Run.lastStepTime = Timing_GetMicroseconds();
}

void GameData_Free() {
  if (g_ContainerOwned && g_Container) MemoryManager_Free(g_Container);
  g_Container = nullptr;
  g_ContainerSize = 0;
  g_ContainerOwned = false;
  delete g_OptionsIni;
  g_OptionsIni = nullptr;
  DebugInfo_Clear();
  g_DebugInfo.clear();
  g_WorkingDirectory.clear();
  GameData_SetLink(nullptr);
}
