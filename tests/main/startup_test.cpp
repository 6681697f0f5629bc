// Start-up from a data file: the stages in the main log, options.ini beside the data, the
// game program's entry with a link record, no game data at all, and game data that is broken.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>
#include <cstdint>
#include <cstring>

#include "code/builtin_table.h"
#include "core/call_stack.h"
#include "gamedata/compiled_game_link.h"
#include "graphics/display_device.h"
#include "main/command_line.h"
#include "main/runner_main.h"
#include "core/timing.h"
#include "platform/dialog/dialog.h"
#include "platform/fs/fs.h"
#include "platform/sys/sys.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "support/fresh_process.h"
#include "support/other_account.h"
#include "support/temp_folder.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"
#include "tools/container/debug_info_writer.h"
#include "vm/debug_info.h"

extern char** environ;

namespace {

int g_RoomCodeRuns = 0;
// Where the game's own code kept its call stack while it ran, and where its link said it keeps it.
CallStackFrame** g_HeadSeenByRoomCode = nullptr;
CallStackFrame** g_HeadOfTheLink = nullptr;

// The source text the debug information gave code 0 while the game ran.
std::string g_SourceSeenByRoomCode;

ScriptValue* EndAtOnce(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  ++g_RoomCodeRuns;
  g_HeadSeenByRoomCode = g_CallStackHead;
  const char* source = DebugInfo_SourceText(0);
  g_SourceSeenByRoomCode = source ? source : "";
  CallBuiltin(self, self, "game_end", {});
  return r;
}

class StartupFromFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The header pass registers the builtins only into an empty table: one that an earlier test of
    // this program left holding its own few would leave the run without the rest.
    BuiltinTable_Free();
    Video_SetDevice(&device_);
    GR_D3D_SetExitHook([](int) {});
    g_RoomCodeRuns = 0;
  }
  void TearDown() override {
    Video_SetDevice(nullptr);
    g_Runner = RunnerSettings();
    Timing_SetSleepMargin(1);
  }
  // Writes a one-room game whose creation code ends the game into `folder`/game.win and runs it through the
  // program's entry with a link record, with `-game <file>` followed by `extra`.
  static int RunGameThatEndsAtOnce(const TempFolder& folder, const std::vector<std::string>& extra) {
    return RunShapedGameThatEndsAtOnce(folder, extra, nullptr);
  }
  // The same game, given its last touches by `shape` before it is written.
  static int RunShapedGameThatEndsAtOnce(const TempFolder& folder, const std::vector<std::string>& extra,
                                         void (*shape)(TestGame&)) {
    TestGame game;
    game.AddRoom("rOnly", 60, false, game.AddCode("gml_End", EndAtOnce));
    if (shape) shape(game);
    const std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
    const std::string data = folder / "game.win";
    EXPECT_TRUE(WriteTestFile(data, std::string(bytes.begin(), bytes.end())));
    std::vector<ScriptEntry> scripts = game.scripts;
    scripts[0].name = "gml_End";
    CallStackFrame* cell = nullptr;
    CallStackFrame** savedHead = g_CallStackHead;
    CompiledGameLink link{};
    link.globalVariableCount = 1;
    link.instanceVariableCount = 1;
    link.scriptTableSize = static_cast<int32_t>(scripts.size());
    link.scriptTable = scripts.data();
    link.callStackHead = &cell;
    g_HeadOfTheLink = &cell;
    std::vector<std::string> args = {"driftwake", "-game", data};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    const int code = Runner_MainWithLink(static_cast<int>(argv.size()), argv.data(), &link);
    g_CallStackHead = savedHead;
    return code;
  }
  RecordingDevice device_;
};

TEST_F(StartupFromFile, AProgramThatCarriesItsCodeRunsADataFileAndLogsEveryStage) {
  TempFolder folder("startup");
  ASSERT_TRUE(WriteTestFile(folder / "options.ini", "[Windows]\nSleepMargin=3\n[DEFAULT]\nTrace=1\n"));
  const std::string log = folder / "main.log";
  EXPECT_EQ(0, RunGameThatEndsAtOnce(folder, {"-debugoutput", log}));
  EXPECT_EQ(1, g_RoomCodeRuns);
  // The program's code pushes its frames where its link says; the runner reads them there too.
  EXPECT_EQ(g_HeadOfTheLink, g_HeadSeenByRoomCode);
  EXPECT_EQ(3, Timing_GetSleepMargin());
  EXPECT_TRUE(g_Runner.trace);
  const std::string text = ReadTestFile(log);
  const char* stages[] = {"Lumo Games Runner v1.0(999)[r32908]",
                          "RunnerLoadGame: ",
                          "Checking if INIFile ",
                          "Reading File ",
                          "Loaded File ",
                          "IFF wad found",
                          "Get Resolution",
                          "InitQSLFunctions",
                          "Create Window",
                          "Init Graphics",
                          "GR_D3D_Init()",
                          "IO Init",
                          "Process Messages",
                          "Splash!",
                          "Start Frame",
                          "Part Create Textures",
                          "VM Init",
                          "Create Error Form",
                          "Do The Work",
                          "LoadGameData()",
                          "PrepareGame()",
                          "Script_Prepare() ",
                          "Object_Prepare() ",
                          "Finished PrepareGame() ",
                          "Run_Start",
                          "Entering main loop."};
  size_t at = 0;
  for (const char* stage : stages) {
    const size_t found = text.find(stage, at);
    ASSERT_NE(std::string::npos, found) << "missing or out of order: " << stage;
    at = found;
  }
  // The first pass over the chunks tells the header and the strings as it meets each (the file of a
  // program that carries its code has no code or variables of its own).
  for (const char* line : {"Get Header Information\n", "ID_STRG\n"}) {
    size_t times = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++times;
    EXPECT_EQ(1u, times) << line;
  }
  // The working folder stands in a banner of its own, a rule of 73 hashes above and below.
  const std::string rule(73, '#');
  EXPECT_NE(std::string::npos, text.find(rule + "\n####!!!!$$$$$$ pwd - " + folder.Path() + "/\n" + rule + "\n"))
      << text;
}

// The debug information beside the game's file, under its name with ".lmdebug" for its own
// extension, is read at start and gone with the run; one under another name is not read.
TEST_F(StartupFromFile, TheDebugInformationBesideTheGameFileIsReadForTheRun) {
  container::DebugInfoDesc d;
  d.lines = {{{8, 0}}};
  d.sources = {std::string("room_goto(rNext);")};
  const std::vector<uint8_t> info = container::WriteDebugInfo(d);
  for (const char* name : {"game.lmdebug", "other.lmdebug", "game.win.lmdebug"}) {
    SCOPED_TRACE(name);
    TempFolder folder("startup");
    ASSERT_TRUE(WriteTestFile(folder / name, std::string(info.begin(), info.end())));
    g_SourceSeenByRoomCode.clear();
    EXPECT_EQ(0, RunGameThatEndsAtOnce(folder, {"-debugoutput", folder / "main.log"}));
    EXPECT_EQ(std::string(name) == "game.lmdebug" ? "room_goto(rNext);" : "", g_SourceSeenByRoomCode);
    EXPECT_EQ(nullptr, DebugInfo_SourceText(0));
  }
}

// Every line start-up tells, each once, whole and in its order: the stages of loading the game
// data, of making the window and the graphics, the forms, each step of preparing the game and the
// banner of the main loop. A stage whose line is left out, or told twice, fails its row.
TEST_F(StartupFromFile, EachStartUpLineIsToldOnceWholeAndInItsOrder) {
  TempFolder folder("startup_lines");
  const std::string log = folder / "main.log";
  ASSERT_EQ(0, RunGameThatEndsAtOnce(folder, {"-debugoutput", log}));
  const std::string text = ReadTestFile(log);
  const std::string lines[] = {
      "\n***************************************\n*     Lumo Games Runner v1.0(999)[r32908]    *\n"
      "***************************************\t \n",
      "RunnerLoadGame: ",
      "Checking if INIFile " + (folder / "options.ini") + " Exists\n",
      "Reading File ",
      "Loaded File ",
      "IFF wad found\n",
      "Get Resolution\n",
      "Create Window\n",
      "Init Graphics\n",
      "GR_D3D_Init()\n",
      "Background_InitTextures()\n",
      "Sprite_InitTextures()\n",
      "Font_InitTextures()\n",
      "IO Init\n",
      "Process Messages\n",
      "Splash!\n",
      "Start Frame\n",
      "Part Create Textures\n",
      "Debug Init Remote Interface\n",
      "VM Init\n",
      "Create Score Form\n",
      "Create Load Form\n",
      "Create Error Form\n",
      "Do The Work\n",
      "PrepareGame()\n",
      "Extension_Prepare() \n",
      "Code_Constant_Prepare() \n",
      "Script_Prepare() \n",
      "TimeLine_Prepare() \n",
      "Object_Prepare() \n",
      "Room_Prepare() \n",
      "Sound_Prepare() \n",
      "InitGraphics() \n",
      "Finished PrepareGame() \n",
      "Run_Start\n",
      "**********************************.\nEntering main loop.\n**********************************.\n",
  };
  size_t at = 0;
  for (const std::string& line : lines) {
    // A line starts the log or follows the end of another.
    size_t times = 0, first = std::string::npos;
    for (size_t found = text.find(line); found != std::string::npos; found = text.find(line, found + 1)) {
      if (found != 0 && text[found - 1] != '\n' && line.front() != '\n') continue;
      if (first == std::string::npos) first = found;
      ++times;
    }
    EXPECT_EQ(1u, times) << "told " << times << " times: " << line << "\n" << text;
    if (first == std::string::npos) continue;
    EXPECT_GE(first, at) << "out of order: " << line;
    at = first;
  }
  // The load tells each chunk of the file the game was written to, in the file's order, with its
  // size: the rows come from the container itself.
  const std::string bytes = ReadTestFile(folder / "game.win");
  ASSERT_GE(bytes.size(), 8u);
  const size_t loadStart = text.find("initialise everything!\n");
  ASSERT_NE(std::string::npos, loadStart);
  EXPECT_EQ(std::string::npos, text.find("initialise everything!\n", loadStart + 1)) << "told twice";
  size_t chunkAt = loadStart, chunks = 0;
  for (size_t pos = 8; pos + 8 <= bytes.size(); ++chunks) {
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + pos + 4, 4);
    const std::string line = "Process Chunk: " + bytes.substr(pos, 4) + "   " + std::to_string(size) + "\n";
    const size_t found = text.find(line, chunkAt);
    ASSERT_NE(std::string::npos, found) << "missing or out of order: " << line;
    EXPECT_EQ(std::string::npos, text.find(line, found + 1)) << "told twice: " << line;
    chunkAt = found;
    pos += 8 + size;
  }
  EXPECT_GT(chunks, 3u);
  EXPECT_EQ(std::string::npos, text.find("unknown Chunk"));
}

std::vector<std::string>* g_Shown = nullptr;

// A game constant whose name is not valid stops the preparation at the constants: the name and the
// step's failure are each shown once, and neither the scripts' step nor the main loop follows.
TEST_F(StartupFromFile, AnInvalidConstantNameStopsThePreparationBeforeTheScripts) {
  TempFolder folder("startup_constant");
  const std::string log = folder / "main.log";
  std::vector<std::string> shown;
  g_Shown = &shown;
  // Each box is captioned with the game's name.
  Dialog_SetPresenters(nullptr, [](const char* caption, const char* text) {
    g_Shown->push_back(std::string(caption) + ": " + text);
  });
  const int code = RunShapedGameThatEndsAtOnce(folder, {"-debugoutput", log}, [](TestGame& game) {
    game.desc.header.displayName = std::string("Orchard Run");
    game.desc.options.constants = {{std::string("  9lives "), std::string("3")}};
  });
  Dialog_SetPresenters(nullptr, nullptr);
  g_Shown = nullptr;
  EXPECT_NE(0, code);
  EXPECT_EQ(0, g_RoomCodeRuns);
  const std::vector<std::string> expected = {"Orchard Run: Constant name 9lives  is not valid.",
                                             "Orchard Run: Failed to define the constants."};
  EXPECT_EQ(expected, shown);
  const std::string text = ReadTestFile(log);
  EXPECT_NE(std::string::npos, text.find("Code_Constant_Prepare() \n")) << text;
  for (const char* after : {"Script_Prepare() ", "Object_Prepare() ", "Run_Start", "Entering main loop."})
    EXPECT_EQ(std::string::npos, text.find(after)) << after;
}

// Saves killed mid-write leave hidden temporary files in the save area; start-up removes the
// old ones and nothing else.
TEST_F(StartupFromFile, StartUpRemovesUnfinishedSavesFromTheSaveArea) {
  TempFolder folder("startup_sweep");
  std::string savedXdg;
  const bool hadXdg = Sys_GetEnv("XDG_DATA_HOME", &savedXdg);
  ASSERT_EQ(0, setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1));
  const std::string area = folder / "data/Game";  // the container's game name
  ASSERT_TRUE(Fs_CreateDirectories((area + "/slots").c_str()));
  const std::string stale = area + "/slots/.slot1.sav.dwtmp-q1W2e3", fresh = area + "/.slot2.sav.dwtmp-r4T5y6";
  for (const std::string& name : {stale, fresh, area + "/slots/slot1.sav"}) ASSERT_TRUE(WriteTestFile(name, "x"));
  const time_t old = time(nullptr) - 3600;
  const timespec times[2] = {{old, 0}, {old, 0}};
  ASSERT_EQ(0, utimensat(AT_FDCWD, stale.c_str(), times, 0));

  const int code = RunGameThatEndsAtOnce(folder, {});
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(0, code);
  EXPECT_EQ(1, g_RoomCodeRuns);
  EXPECT_FALSE(Fs_Exists(stale.c_str()));
  EXPECT_TRUE(Fs_Exists(fresh.c_str()));
  EXPECT_EQ("x", ReadTestFile(area + "/slots/slot1.sav"));
}

// A copy of the game whose save folder another copy holds: it says so and ends with its own code
// before it writes anything, the main log among it; once the holder is killed outright, the next
// copy starts at once. The other copy is a child process holding the lock as a running game does.
TEST_F(StartupFromFile, ASecondCopyOnOneSaveFolderEndsWithoutWritingAnything) {
  if (const char* given = FreshProcessArgument()) {
    // The next copy, in a process of its own as a player's would be: its exit code and whether
    // its game ran, as the exit status.
    TempFolder own("startup_next_copy");
    setenv("XDG_DATA_HOME", given, 1);
    const int code = RunGameThatEndsAtOnce(own, {});
    std::_Exit(code == 0 && g_RoomCodeRuns == 1 ? 0 : 10 + code);
  }
  TempFolder folder("startup_second_copy");
  std::string savedXdg;
  const bool hadXdg = Sys_GetEnv("XDG_DATA_HOME", &savedXdg);
  ASSERT_EQ(0, setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1));
  const std::string area = folder / "data/Game";  // the container's game name
  ASSERT_TRUE(Fs_CreateDirectories(area.c_str()));
  ASSERT_TRUE(WriteTestFile(area + "/Options.txt", "mine"));
  const std::string lock = area + "/.running.lock";
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    const char taken = Fs_LockForProcess(lock.c_str()) == FsLock::kTaken ? 1 : 0;
    (void)!write(ready[1], &taken, 1);
    while (true) pause();
  }
  close(ready[1]);
  char taken = 0;
  ASSERT_EQ(1, read(ready[0], &taken, 1));
  close(ready[0]);
  ASSERT_EQ(1, taken);
  auto listing = [&] {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder / "data"))
      names.push_back(e.path().lexically_relative(folder / "data").string() + (e.is_regular_file() ? " " + ReadTestFile(e.path()) : ""));
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = listing();

  testing::internal::CaptureStderr();
  const int second = RunGameThatEndsAtOnce(folder, {"-headless"});
  const std::string said = testing::internal::GetCapturedStderr();
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(3, second);
  EXPECT_EQ(0, g_RoomCodeRuns);
  EXPECT_NE(std::string::npos, said.find(" is already running on the save folder " + area +
                                         ": this one ends without writing anything. Close the other copy first."))
      << said;
  EXPECT_EQ(listing(), before);

  // The first copy killed outright: its lock goes with it, and the next copy starts at once.
  kill(first, SIGKILL);
  int status = 0;
  ASSERT_EQ(first, waitpid(first, &status, 0));
  const pid_t next = StartTestInFreshProcess(folder / "data");
  ASSERT_GT(next, 0);
  ASSERT_EQ(next, waitpid(next, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(Fs_Exists((area + "/Logs/Main.txt").c_str()));
  EXPECT_EQ("mine", ReadTestFile(area + "/Options.txt"));
}

// An account that opened the lock while the save folder was open to all (as an older build left
// it) holds it by a descriptor for reading: the player is told that account's process holds the
// folder, not that a copy of their own runs, and from then on the folder and the lock are the
// player's alone, so that account can open neither again.
TEST_F(StartupFromFile, ALockHeldByAnotherAccountIsToldAndTheFolderBecomesThePlayers) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder folder("startup_other_account");
  std::string savedXdg;
  const bool hadXdg = Sys_GetEnv("XDG_DATA_HOME", &savedXdg);
  const std::string area = folder / "data/Game";
  ASSERT_TRUE(Fs_CreateDirectories(area.c_str()));
  ASSERT_EQ(0, chmod(area.c_str(), 0755));
  const std::string lock = area + "/.running.lock";
  ASSERT_TRUE(WriteTestFile(lock, ""));
  ASSERT_EQ(0, chmod(lock.c_str(), 0644));
  OtherAccountProcess other(area, OtherAccount_HoldRunningLock);
  ASSERT_TRUE(other.WaitReady());
  ASSERT_EQ(0, setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1));
  testing::internal::CaptureStderr();
  const int code = RunGameThatEndsAtOnce(folder, {"-headless"});
  const std::string said = testing::internal::GetCapturedStderr();
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(3, code);
  EXPECT_EQ(0, g_RoomCodeRuns);
  EXPECT_NE(std::string::npos, said.find("The save folder " + area + " is held by process " + std::to_string(other.Pid()) +
                                         " of another account (nobody), which has its lock file " + lock + " open: "))
      << said;
  EXPECT_EQ(std::string::npos, said.find("Another copy")) << said;
  struct stat entry {};
  ASSERT_EQ(0, stat(area.c_str(), &entry));
  EXPECT_EQ(0700u, entry.st_mode & 07777);
  ASSERT_EQ(0, stat(lock.c_str(), &entry));
  EXPECT_EQ(0600u, entry.st_mode & 07777);
  other.Stop();
  OtherAccountProcess later(area, [](const std::function<void()>&) {
    return open(".running.lock", O_RDONLY | O_CLOEXEC) < 0 && errno == EACCES ? 0 : 1;
  });
  EXPECT_EQ(0, later.Wait()) << "another account can still open the lock";
}

// Runs the game that ends at once with its save area in `folder`/data/Game; its exit code, with what
// it said on standard error in `said`.
int RunOnSaveArea(const TempFolder& folder, std::string* said, int (*run)(const TempFolder&, const std::vector<std::string>&)) {
  std::string savedXdg;
  const bool hadXdg = Sys_GetEnv("XDG_DATA_HOME", &savedXdg);
  setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1);
  testing::internal::CaptureStderr();
  const int code = run(folder, {"-headless"});
  *said = testing::internal::GetCapturedStderr();
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  return code;
}

unsigned ModeOf(const std::string& path) {
  struct stat entry {};
  return stat(path.c_str(), &entry) == 0 ? entry.st_mode & 07777 : 07777;
}

int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// With standard input closed, the first file a start opens takes descriptor 0. When no lock can be
// made (the player's save folder is not writable, its Logs folder is), the main log is that file:
// it is written like any other, and the player hears only of the lock, never that the log is
// missing. The player is another account than the test's, since root writes into any folder.
TEST_F(StartupFromFile, AMainLogOnDescriptorZeroIsWrittenAndNotToldMissing) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder folder("startup_no_input");
  const std::string data = folder / "data", area = data + "/Game";
  ASSERT_TRUE(Fs_CreateDirectories((area + "/Logs").c_str()));
  for (const std::string& p : {folder.Path(), data, area, area + "/Logs"})
    ASSERT_EQ(0, chown(p.c_str(), kOtherAccountId, kOtherAccountId)) << p;
  ASSERT_EQ(0, chmod(area.c_str(), 0500));
  // The player passes through the test program's folder to their own, and no further.
  struct OpenToPass {
    std::string path;
    unsigned before;
    explicit OpenToPass(const std::string& p) : path(p), before(ModeOfFolder(p)) { chmod(path.c_str(), before | 0111); }
    ~OpenToPass() { chmod(path.c_str(), before); }
    static unsigned ModeOfFolder(const std::string& p) {
      struct stat entry {};
      return stat(p.c_str(), &entry) == 0 ? entry.st_mode & 07777 : 0700;
    }
  };
  const OpenToPass root(ProcessTempRoot());
  OtherAccountProcess player(folder.Path(), [&](const std::function<void()>&) {
    // What the player is told goes to a file, made before standard input is closed.
    const int said = open("said.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (said < 0 || dup2(said, 2) != 2) return 20;
    close(said);
    close(0);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const int code = RunGameThatEndsAtOnce(folder, {"-headless"});
    return code == 0 && g_RoomCodeRuns == 1 ? 0 : 10 + code;
  });
  EXPECT_EQ(0, player.Wait());
  chmod(area.c_str(), 0700);
  const std::string said = ReadTestFile(folder / "said.txt"), log = ReadTestFile(area + "/Logs/Main.txt");
  EXPECT_EQ(std::string::npos, said.find("main log")) << said;
  EXPECT_EQ(0u, log.find("=== ")) << log;
  EXPECT_NE(std::string::npos, log.find(", Lumo Games Runner v1.0(999)[r32908]. Log started at ")) << log;
  EXPECT_EQ(1, CountOf(log, "No lock could be taken on " + area + "/.running.lock")) << log;
  EXPECT_EQ(std::string::npos, log.find("The main log")) << log;
  EXPECT_FALSE(Fs_Exists((area + "/.running.lock").c_str()));
}

// A lock the system lists without a process (a lock of an open file description, as another
// program may take on the lock file) on a lock file of another account closed to the player is told
// as held by a process of another account, without a number that names nothing.
TEST_F(StartupFromFile, AHolderTheSystemListsWithoutAProcessIsToldWithoutANumber) {
  if (!OtherAccount_Possible()) GTEST_SKIP() << "acting for another account needs root";
  TempFolder folder("startup_unnamed_holder");
  const std::string data = folder / "data", area = data + "/Game", lock = area + "/.running.lock";
  ASSERT_TRUE(Fs_CreateDirectories(area.c_str()));
  for (const std::string& p : {folder.Path(), data, area})
    ASSERT_EQ(0, chown(p.c_str(), kOtherAccountId, kOtherAccountId)) << p;
  ASSERT_EQ(0, chmod(area.c_str(), 0700));
  ASSERT_TRUE(WriteTestFile(lock, ""));
  ASSERT_EQ(0, chmod(lock.c_str(), 0600));  // root's, closed to the player
  struct stat rootEntry {};
  ASSERT_EQ(0, stat(ProcessTempRoot().c_str(), &rootEntry));
  ASSERT_EQ(0, chmod(ProcessTempRoot().c_str(), (rootEntry.st_mode & 07777) | 0111));
  OtherAccountProcess holder(
      area,
      [](const std::function<void()>& ready) {
        const int fd = open(".running.lock", O_RDONLY | O_CLOEXEC);
        struct flock range {};
        range.l_type = F_RDLCK;
        range.l_whence = SEEK_SET;
        if (fd < 0 || fcntl(fd, F_OFD_SETLK, &range) != 0) return 1;
        ready();
        while (true) pause();
      },
      static_cast<uid_t>(-1));
  ASSERT_TRUE(holder.WaitReady());
  OtherAccountProcess player(folder.Path(), [&](const std::function<void()>&) {
    const int said = open("said.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (said < 0 || dup2(said, 2) != 2) return 20;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const int code = RunGameThatEndsAtOnce(folder, {"-headless"});
    return code == 3 && g_RoomCodeRuns == 0 ? 0 : 10 + code;
  });
  const int code = player.Wait();
  chmod(ProcessTempRoot().c_str(), rootEntry.st_mode & 07777);
  const std::string said = ReadTestFile(folder / "said.txt");
  EXPECT_EQ(0, code) << said;
  EXPECT_EQ(1, CountOf(said, "The save folder " + area + " is held by a process of another account, which has its lock "
                             "file " + lock + " open: ")) << said;
  EXPECT_EQ(0u, [&] {
    struct stat entry {};
    return stat(lock.c_str(), &entry) == 0 ? entry.st_uid : 1u;
  }());
}

// A save folder the player opened to others is made theirs alone again, and the main log says so
// once, with the modes before and after; a start that finds it narrow already, or a first start
// that makes it, says nothing. The main log is made as the player's alone in that folder, as the
// game's own log is.
TEST_F(StartupFromFile, AWidenedSaveFolderIsNarrowedAndTheMainLogSaysSoOnce) {
  TempFolder folder("startup_narrowed");
  const std::string area = folder / "data/Game";
  const std::string note = "The save folder " + area + " was open to other accounts (mode 0755); it is now yours alone (mode 0700)";
  // The first start makes the folder, in one open to all as a home's data folder is.
  ASSERT_TRUE(Fs_CreateDirectories((folder / "data").c_str()));
  ASSERT_EQ(0, chmod((folder / "data").c_str(), 0755));
  std::string said;
  ASSERT_EQ(0, RunOnSaveArea(folder, &said, RunGameThatEndsAtOnce));
  EXPECT_EQ(0, CountOf(ReadTestFile(area + "/Logs/Main.txt"), "was open to other accounts"));
  EXPECT_EQ(0700u, ModeOf(area));
  EXPECT_EQ(0600u, ModeOf(area + "/Logs/Main.txt"));
  ASSERT_EQ(0, chmod(area.c_str(), 0755));
  ASSERT_EQ(0, unlink((area + "/Logs/Main.txt").c_str()));
  ASSERT_EQ(0, RunOnSaveArea(folder, &said, RunGameThatEndsAtOnce));
  EXPECT_EQ(1, CountOf(ReadTestFile(area + "/Logs/Main.txt"), note)) << ReadTestFile(area + "/Logs/Main.txt");
  EXPECT_EQ(0700u, ModeOf(area));
  EXPECT_EQ(0600u, ModeOf(area + "/Logs/Main.txt"));
  ASSERT_EQ(0, RunOnSaveArea(folder, &said, RunGameThatEndsAtOnce));
  EXPECT_EQ(0, CountOf(ReadTestFile(area + "/Logs/Main.txt"), "was open to other accounts"));
}

// A main log whose name is a link is not followed: what it names keeps its bytes, the player is
// told once why there is no main log, and the game runs. A link out of the save folder, and one to a
// save of the player's beside it; a run of its own for each (one start a test, as a process has).
void ExpectALinkedMainLogLeftAlone(bool inside, int (*run)(const TempFolder&, const std::vector<std::string>&)) {
  TempFolder folder("startup_linked_log");
  const std::string area = folder / "data/Game";
  ASSERT_TRUE(Fs_CreateDirectories((area + "/Logs").c_str()));
  const std::string target = inside ? area + "/Options.txt" : folder / "theirs.txt";
  ASSERT_TRUE(WriteTestFile(target, "theirs"));
  ASSERT_EQ(0, symlink(target.c_str(), (area + "/Logs/Main.txt").c_str()));
  std::string said;
  EXPECT_EQ(0, RunOnSaveArea(folder, &said, run));
  EXPECT_EQ(1, g_RoomCodeRuns) << said;
  EXPECT_EQ("theirs", ReadTestFile(target));
  EXPECT_EQ(1, CountOf(said, "The main log " + area + "/Logs/Main.txt cannot be written")) << said;
}

TEST_F(StartupFromFile, AMainLogLinkedOutOfTheSaveFolderIsNotFollowedAndIsTold) {
  ExpectALinkedMainLogLeftAlone(false, RunGameThatEndsAtOnce);
}

TEST_F(StartupFromFile, AMainLogLinkedToASaveBesideItLeavesTheSaveAlone) {
  ExpectALinkedMainLogLeftAlone(true, RunGameThatEndsAtOnce);
}

// A Logs folder that is a link out of the save folder gives the main log no name inside it: the
// player is told so, once, in those words, and whatever the link leads to is left alone.
TEST_F(StartupFromFile, ALogsFolderLinkedOutOfTheSaveFolderIsToldAsLeadingOut) {
  TempFolder folder("startup_linked_logs");
  const std::string area = folder / "data/Game";
  ASSERT_TRUE(Fs_CreateDirectories(area.c_str()));
  ASSERT_TRUE(Fs_CreateDirectories((folder / "elsewhere").c_str()));
  ASSERT_EQ(0, symlink((folder / "elsewhere").c_str(), (area + "/Logs").c_str()));
  std::string said;
  EXPECT_EQ(0, RunOnSaveArea(folder, &said, RunGameThatEndsAtOnce));
  EXPECT_EQ(1, g_RoomCodeRuns) << said;
  EXPECT_EQ(1, CountOf(said, "The main log " + area + "/Logs/Main.txt cannot be written (its name leads out of the "
                             "save folder): this run keeps no main log.")) << said;
  EXPECT_FALSE(Fs_Exists((folder / "elsewhere/Main.txt").c_str()));
}

// A folder with files in it under the lock's name is the player's: the game keeps it, says what
// stands there and ends before it writes anything, as for another copy.
TEST_F(StartupFromFile, AFolderWithFilesUnderTheLocksNameIsToldAndTheGameEnds) {
  TempFolder folder("startup_lock_folder");
  const std::string area = folder / "data/Game";
  ASSERT_TRUE(Fs_CreateDirectories((area + "/.running.lock").c_str()));
  ASSERT_TRUE(WriteTestFile(area + "/.running.lock/notes.txt", "mine"));
  std::string said;
  EXPECT_EQ(3, RunOnSaveArea(folder, &said, RunGameThatEndsAtOnce));
  EXPECT_EQ(0, g_RoomCodeRuns);
  EXPECT_NE(std::string::npos, said.find("The save folder " + area + " holds a folder " + area +
                                         "/.running.lock with files in it")) << said;
  EXPECT_EQ("mine", ReadTestFile(area + "/.running.lock/notes.txt"));
  EXPECT_FALSE(Fs_Exists((area + "/Logs/Main.txt").c_str()));
}

// The save folder is a run's while it runs: once a game run in this process has ended, a copy in
// another process takes the folder (as a host that runs the game and then starts the program does).
TEST_F(StartupFromFile, AnEndedRunLetsGoOfItsSaveFolder) {
  TempFolder folder("startup_ended_run");
  std::string savedXdg;
  const bool hadXdg = Sys_GetEnv("XDG_DATA_HOME", &savedXdg);
  ASSERT_EQ(0, setenv("XDG_DATA_HOME", (folder / "data").c_str(), 1));
  const int code = RunGameThatEndsAtOnce(folder, {"-headless"});
  if (hadXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  ASSERT_EQ(0, code);
  const std::string lock = folder / "data/Game/.running.lock";
  ASSERT_TRUE(Fs_Exists(lock.c_str()));
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    // A description of its own: the one this process may still hold came along with the fork.
    const int fd = open(lock.c_str(), O_RDWR);
    std::_Exit(fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(other, waitpid(other, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the ended run still holds its save folder";
}

// A window shown before its first frame is drawn stands black while the start's first step runs
// (on the first start the better part of a second): the window shows with its first frame.
int g_StepsBeforeTheEnd = 0;
int g_ScenesEndedWhenShown = -1;
RecordingDevice* g_ShownDevice = nullptr;
bool g_FakeWindow = false;

ScriptValue* EndOnTheThirdStep(CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
  if (++g_StepsBeforeTheEnd == 3) CallBuiltin(self, self, "game_end", {});
  return r;
}

const VideoBackend kShowingBackend = {
    "showing",
    [](bool) { return true; },
    [] {},
    [](const VideoWindowDesc&) { return g_FakeWindow = true; },
    [] { g_FakeWindow = false; },
    [] { return g_FakeWindow; },
    [](const char*) {},
    [](int* w, int* h) { *w = 640, *h = 480; },
    [](int* x, int* y) { *x = *y = 0; },
    [](int, int) {},
    [](int, int) {},
    [](int* l, int* t, int* r, int* b) { *l = *t = *r = *b = 0; },
    [](bool, int, int) {},
    [](bool, bool) {},
    [] {
      if (g_ScenesEndedWhenShown < 0) g_ScenesEndedWhenShown = g_ShownDevice->Count("EndScene");
    },
    [] {},
    [](int) {},
    [](int, int) {},
    [](int, int, int, int) {},
    [] { return 1; },
    [](int, VideoDisplayInfo* out) {
      *out = VideoDisplayInfo{0, 0, 1280, 720, 32, 60, false, "test", {}};
      return true;
    },
    [](VideoEventHandler, void*) {},
    [](const char*, const char*) {},
    [](const char*, const char*, bool) { return -1; },
    [](const VideoPresentParams&, VideoDeviceCaps*) -> VideoDevice* { return nullptr; },
    [](VideoDevice*) {},
    [] { return false; },
};

TEST_F(StartupFromFile, TheWindowShowsWithItsFirstFrameNotBeforeIt) {
  TempFolder folder("startup_window");
  TestGame game;
  const int32_t step = game.AddCode("gml_Step", EndOnTheThirdStep);
  const int32_t object = game.AddObject("oStepper");
  game.On(object, 3, 0, step);
  const int32_t room = game.AddRoom("rOnly");
  game.Place(room, object);
  const std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
  const std::string data = folder / "game.win";
  ASSERT_TRUE(WriteTestFile(data, std::string(bytes.begin(), bytes.end())));
  std::vector<ScriptEntry> scripts = game.scripts;
  CallStackFrame* cell = nullptr;
  CallStackFrame** savedHead = g_CallStackHead;
  CompiledGameLink link{};
  link.globalVariableCount = 1;
  link.instanceVariableCount = 1;
  link.scriptTableSize = static_cast<int32_t>(scripts.size());
  link.scriptTable = scripts.data();
  link.callStackHead = &cell;
  g_StepsBeforeTheEnd = 0;
  g_ScenesEndedWhenShown = -1;
  g_ShownDevice = &device_;
  const VideoBackend* saved = Video_Backend();
  Video_InstallBackend(&kShowingBackend);
  std::string arg0 = "driftwake", arg1 = "-game";
  std::string arg2 = data;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data()};
  const int code = Runner_MainWithLink(3, argv, &link);
  Video_InstallBackend(saved);
  g_CallStackHead = savedHead;
  g_ShownDevice = nullptr;
  EXPECT_EQ(0, code);
  EXPECT_EQ(3, g_StepsBeforeTheEnd);
  // Shown once the first frame's drawing had ended, as it was presented.
  EXPECT_EQ(1, g_ScenesEndedWhenShown);
}

TEST_F(StartupFromFile, WithoutGameDataTheRunnerEndsWithExitCodeOne) {
  TempFolder folder("startup_missing");
  const std::string log = folder / "main.log";
  std::string arg0 = "runner", arg1 = "-game", arg2 = folder / "absent.win", arg3 = "-debugoutput", arg4 = log;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), arg4.data()};
  EXPECT_EQ(1, Runner_Main(5, argv));
  const std::string text = ReadTestFile(log);
  EXPECT_NE(std::string::npos, text.find("FAILED to load File"));
  EXPECT_EQ(std::string::npos, text.find("Entering main loop."));
}

// Game data that cannot be loaded ends the run with exit code 1 and the reason on standard
// error; the main log (here none) is not the only place it goes.
TEST_F(StartupFromFile, BrokenGameDataEndsWithExitCodeOneAndItsReasonOnStandardError) {
  TempFolder folder("startup_broken");
  TestGame game;
  game.AddRoom("rOnly", 60, false, -1);
  std::vector<uint8_t> bytes = container::WriteContainer(game.desc).bytes;
  // A well-framed chunk no reader knows: the first pass passes it by, the full load refuses it.
  const uint8_t extra[12] = {'Z', 'Z', 'Z', 'Z', 4, 0, 0, 0, 1, 2, 3, 4};
  bytes.insert(bytes.end(), extra, extra + sizeof extra);
  const uint32_t form = static_cast<uint32_t>(bytes.size() - 8);
  std::memcpy(bytes.data() + 4, &form, 4);
  const std::string data = folder / "game.win";
  ASSERT_TRUE(WriteTestFile(data, std::string(bytes.begin(), bytes.end())));
  const std::string log = folder / "main.log";
  std::string arg0 = "runner", arg1 = "-game", arg2 = data, arg3 = "-debugoutput", arg4 = log;
  char* argv[] = {arg0.data(), arg1.data(), arg2.data(), arg3.data(), arg4.data()};
  testing::internal::CaptureStderr();
  const int code = Runner_Main(5, argv);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(1, code);
  EXPECT_NE(std::string::npos, err.find("Failed to load the game: the container holds an unknown chunk")) << err;
  // The main log tells the chunk it did not know and the failed load, each once.
  const std::string text = ReadTestFile(log);
  for (const std::string& line : {std::string("unknown Chunk ZZZZ:") + std::to_string(0x5A5A5A5A) + "\n",
                                 std::string("Failed to load the game\n")}) {
    const size_t found = text.find(line);
    EXPECT_NE(std::string::npos, found) << line << text;
    if (found != std::string::npos) {
      EXPECT_EQ(std::string::npos, text.find(line, found + 1)) << line;
    }
  }
  EXPECT_EQ(std::string::npos, text.find("Entering main loop."));
}

#ifdef DW_RUNNER_PROGRAM
struct ProgramRun {
  int exitCode = -1;  // -1: did not start or did not end normally
  std::string out, err;
};

// Runs a program to its end with its standard output and error in files of `folder`.
ProgramRun RunProgram(const std::vector<std::string>& args, const TempFolder& folder) {
  const std::string outPath = folder / "stdout.txt", errPath = folder / "stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  ProgramRun run;
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return run;
  int status = 0;
  if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.out = ReadTestFile(outPath);
  run.err = ReadTestFile(errPath);
  return run;
}

// The runner program on containers broken in their framing or header: headless, nothing is
// logged anywhere else, yet the reason reaches standard error and the exit code is 1.
TEST(RunnerProgram, BrokenGameDataFailsWithExitCodeOneAndItsReasonEvenWhenHeadless) {
  struct Case {
    const char* label;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "the container is shorter than its framing"},
      {"not a container", "this is not game data", "the container does not begin with FORM"},
      {"size word", std::string("FORM\x64\0\0\0GEN8", 12), "size word 100 does not match the container"},
      {"chunk past the end", std::string("FORM\x0c\0\0\0GEN8\xe8\x03\0\0abcd", 20),
       "chunk GEN8 at 8 runs past the container"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TempFolder folder("runner_broken");
    const std::string data = folder / "data.win";
    ASSERT_TRUE(WriteTestFile(data, c.bytes));
    const ProgramRun run = RunProgram({DW_RUNNER_PROGRAM, "-game", data, "-headless"}, folder);
    EXPECT_EQ(1, run.exitCode);
    EXPECT_NE(std::string::npos, run.err.find(std::string("Failed to load the game: ") + c.reason)) << run.err;
  }
}
#endif

}  // namespace
