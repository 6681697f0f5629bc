// The real game, as its program runs it: its own container and script table, a fresh save area and
// the off-screen OpenGL device, on a small display. The first start generates a galaxy into the
// save area; a second start over the same save area loads it and holds the same galaxy. Each start
// runs the room's creation code, the game's whole start sequence, without a run-time error or a
// dialog. A start whose game log is a link out of the save area plays on without it, and a terminate
// in the middle of a drag of the options page's music slider leaves in "Options.txt" the volume the
// page showed. Each start runs in a new process of its own, as the program would: a run leaves the
// runner's process-wide state (builtins, input, working folder) as the game set it, which the
// other tests of this program must not inherit, and it must inherit none of theirs.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <tuple>
#include <filesystem>
#include <cstdlib>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "graphics/layout_record.h"
#include "platform/sys/sys.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"
#include "../tutorial/home_game.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"
#include "support/test_host.h"

#ifdef DW_GAME_CONTAINER

namespace {

// A station as the map shows it: faction, place relative to the home station, and the names at
// the other ends of its routes.
struct ShownStation {
  int faction;
  double x, y;
  std::multiset<std::string> routes;
};

// The galaxy's thumbnail on the real device: the step after start at which "Galaxy.txt" and then
// "Galaxy.png" of slot 1 were first there (-1: never), the picture's size as its file gives it,
// the sprite the galaxy holds for slot 1 then, and what slot 1 holds once its picture is gone and
// the thumbnails are loaded again.
struct Picture {
  int savedStep = -1, pictureStep = -1;
  int fileWidth = 0, fileHeight = 0;
  bool spriteExists = false;
  int spriteWidth = 0, spriteHeight = 0;
  double missingSprite = 0, missingWidth = 0;
};

struct GameRun {
  bool started = false;
  std::vector<std::string> errors;
  bool fatal = false;
  size_t dialogs = 0;
  int steps = 0;
  std::map<std::string, ShownStation> stations;
  Picture picture;
};

std::vector<CInstance*> Stations() {
  std::vector<CInstance*> found;
  const HashMapBucket* buckets = g_InstanceIdMap.Buckets();
  for (int32_t b = 0; b <= g_InstanceIdMap.Mask(); ++b)
    for (const HashMapNode* n = buckets[b].head; n; n = n->next) {
      CInstance* in = static_cast<CInstance*>(n->value);
      if (in && !in->marked && in->object_index == game::oStation) found.push_back(in);
    }
  return found;
}

std::map<std::string, ShownStation> ShownStations() {
  using game::On;
  namespace iv = game::iv;
  std::map<std::string, ShownStation> shown;
  double homeX = 0, homeY = 0;
  const std::vector<CInstance*> all = Stations();
  for (CInstance* s : all)
    if (On(s->id, iv::FactionIndex).Int() == 4) homeX = On(s->id, iv::GalacticX).Real(), homeY = On(s->id, iv::GalacticY).Real();
  for (CInstance* s : all) {
    ShownStation st{static_cast<int>(On(s->id, iv::FactionIndex).Int()), On(s->id, iv::GalacticX).Real() - homeX,
                    On(s->id, iv::GalacticY).Real() - homeY, {}};
    for (int64_t i = 0; i < On(s->id, iv::ConnectionCount).Int(); ++i)
      st.routes.insert(On(On(s->id, iv::Connections)[game::Value(i)], iv::Name).Text());
    shown[On(s->id, iv::Name).Text()] = st;
  }
  return shown;
}

CInstance* TheGalaxy() {
  const HashMapBucket* buckets = g_InstanceIdMap.Buckets();
  for (int32_t b = 0; b <= g_InstanceIdMap.Mask(); ++b)
    for (const HashMapNode* n = buckets[b].head; n; n = n->next) {
      CInstance* in = static_cast<CInstance*>(n->value);
      if (in && !in->marked && in->object_index == game::oGalaxy) return in;
    }
  return nullptr;
}

// Width and height from a PNG file's header (0, 0 for no PNG).
std::pair<int, int> PngSize(const std::string& path) {
  const std::string bytes = ReadTestFile(path);
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  auto word = [&bytes](size_t at) {
    return static_cast<int>((static_cast<uint8_t>(bytes[at]) << 24) | (static_cast<uint8_t>(bytes[at + 1]) << 16) |
                            (static_cast<uint8_t>(bytes[at + 2]) << 8) | static_cast<uint8_t>(bytes[at + 3]));
  };
  return {word(16), word(20)};
}

// Steps the game one step at a time, noting when slot 1's galaxy file and picture appear; then
// checks the sprite made of the picture, and slot 1 without its picture.
void StepWatchingThePicture(TestHost& host, const std::string& userData, GameRun& run, int steps) {
  const std::string slot = userData + "/Driftwake/Galaxy 1/";
  Picture& p = run.picture;
  auto note = [&](int step) {
    if (p.savedStep < 0 && std::filesystem::exists(slot + "Galaxy.txt")) p.savedStep = step;
    if (p.pictureStep < 0 && std::filesystem::exists(slot + "Galaxy.png")) p.pictureStep = step;
  };
  note(0);
  while (run.steps < steps && host.Step(1) == 1) note(++run.steps);
  std::tie(p.fileWidth, p.fileHeight) = PngSize(slot + "Galaxy.png");
  CInstance* galaxy = TheGalaxy();
  if (!galaxy) return;
  // A start that loads its galaxy takes no picture and holds no thumbnail list yet.
  if (p.pictureStep >= 0) {
    const int sprite = static_cast<int>(game::On(galaxy->id, game::iv::GalaxySprites)[1].Int());
    p.spriteExists = SpriteTable_Exists(sprite);
    if (p.spriteExists) {
      p.spriteWidth = SpriteTable_Get(sprite)->width;
      p.spriteHeight = SpriteTable_Get(sprite)->height;
    }
  }
  std::filesystem::remove(slot + "Galaxy.png");
  ScriptValue result{};
  game::qsl_Script_LoadGalaxyThumbnails(galaxy, galaxy, &result, 0, nullptr);
  p.missingSprite = game::On(galaxy->id, game::iv::GalaxySprites)[1].Real();
  p.missingWidth = game::On(galaxy->id, game::iv::GalaxySpriteWidths)[1].Real();
}

// The game's container, read from the file the build packed into the program.
std::vector<uint8_t>& Container() {
  static std::vector<uint8_t> bytes = [] {
    const std::string text = ReadTestFile(DW_GAME_CONTAINER);
    return std::vector<uint8_t>(text.begin(), text.end());
  }();
  return bytes;
}


// A small display: the game's resolution follows its full-screen window, and every frame is filled
// by the software rasteriser, which at the off-screen driver's own 1024 by 768 took most of the
// run's time.
constexpr int kDisplayWidth = 320, kDisplayHeight = 240;

// One start of the game, in this process, and then so many steps with drawing.
GameRun StartHere(const std::string& userData, int steps) {
  setenv("XDG_DATA_HOME", userData.c_str(), 1);
  GameRun run;
  std::vector<uint8_t> image = Container();
  game::CompiledGame_SetContainer(image.data(), static_cast<uint32_t>(image.size()));
  CompiledGameLink link{};
  CompiledGame_FillLink(&link);
  {
    TestHost::Options options;
    options.realDevice = true;
    options.allowFatal = true;  // reported by the parent, with its message
    options.displayWidth = kDisplayWidth;
    options.displayHeight = kDisplayHeight;
    TestHost host(options);
    run.started = host.Start(link);
    if (run.started) run.stations = ShownStations();
    if (run.started) StepWatchingThePicture(host, userData, run, steps);
    run.errors = host.Errors().Reports();
    run.fatal = host.HadFatal();
    run.dialogs = host.DialogsAsked().size();
  }
  game::CompiledGame_SetContainer(nullptr, 0);
  return run;
}

// The run as text, one fact a line: the child's answer to its parent.
std::string Describe(const GameRun& run) {
  std::ostringstream out;
  out.precision(17);
  out << run.started << "\n" << run.fatal << "\n" << run.dialogs << "\n" << run.steps << "\n" << run.errors.size() << "\n";
  for (const std::string& e : run.errors) out << e.size() << "\n" << e;
  out << run.stations.size() << "\n";
  for (const auto& [name, st] : run.stations) {
    out << name.size() << "\n" << name << st.faction << " " << st.x << " " << st.y << " " << st.routes.size() << "\n";
    for (const std::string& r : st.routes) out << r.size() << "\n" << r;
  }
  const Picture& p = run.picture;
  out << p.savedStep << " " << p.pictureStep << " " << p.fileWidth << " " << p.fileHeight << " " << p.spriteExists << " "
      << p.spriteWidth << " " << p.spriteHeight << " " << p.missingSprite << " " << p.missingWidth << "\n";
  return out.str();
}

GameRun Read(const std::string& text) {
  std::istringstream in(text);
  auto sized = [&in] {
    size_t n = 0;
    in >> n;
    in.get();
    std::string s(n, '\0');
    in.read(s.data(), static_cast<std::streamsize>(n));
    return s;
  };
  GameRun run;
  size_t errors = 0, stations = 0;
  in >> run.started >> run.fatal >> run.dialogs >> run.steps >> errors;
  for (size_t i = 0; i < errors && in; ++i) run.errors.push_back(sized());
  in >> stations;
  for (size_t i = 0; i < stations && in; ++i) {
    const std::string name = sized();
    ShownStation st{};
    size_t routes = 0;
    in >> st.faction >> st.x >> st.y >> routes;
    for (size_t r = 0; r < routes && in; ++r) st.routes.insert(sized());
    run.stations[name] = st;
  }
  Picture& p = run.picture;
  in >> p.savedStep >> p.pictureStep >> p.fileWidth >> p.fileHeight >> p.spriteExists >> p.spriteWidth >> p.spriteHeight >>
      p.missingSprite >> p.missingWidth;
  return run;
}

// In the new process: one start of the game, its run written to the pipe the parent reads.
[[noreturn]] void AnswerFromThisProcess(const char* argument) {
  std::istringstream in(argument);
  int pipeEnd = -1, steps = 0;
  in >> pipeEnd >> steps;
  in.get();
  std::string userData;
  std::getline(in, userData);
  const std::string answer = Describe(StartHere(userData, steps));
  for (size_t at = 0; at < answer.size();) {
    const ssize_t n = write(pipeEnd, answer.data() + at, answer.size() - at);
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  _exit(0);
}

GameRun StartTheGame(const std::string& userData, int steps) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  // The new process keeps only the end it writes.
  fcntl(pipeEnds[0], F_SETFD, FD_CLOEXEC);
  const pid_t child =
      StartTestInFreshProcess(std::to_string(pipeEnds[1]) + " " + std::to_string(steps) + " " + userData);
  if (child <= 0) {
    close(pipeEnds[0]);
    close(pipeEnds[1]);
    ADD_FAILURE() << "the game's process did not start";
    return {};
  }
  close(pipeEnds[1]);
  std::string answer;
  char buffer[4096];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the game's process ended abnormally";
  return Read(answer);
}


// In the new process: a first start on the save area of `userData`, whose "Logs/Log.txt" is a link
// out of it; once the options are written, the options page, its music slider pressed and dragged,
// and a terminate while it is held. What it saw, one fact a line, goes into "seen.txt" beside the
// save area: the 40 frames asked for before the signal that ran, errors, dialogs, the percentage the slider showed last,
// frames after the signal, the lines that told of the log.
[[noreturn]] void DragAndTerminateHere(const std::string& userData) {
  setenv("XDG_DATA_HOME", userData.c_str(), 1);
  Sys_InstallStopHandlers();
  std::vector<uint8_t> image = Container();
  game::CompiledGame_SetContainer(image.data(), static_cast<uint32_t>(image.size()));
  CompiledGameLink link{};
  CompiledGame_FillLink(&link);
  std::ostringstream seen;
  {
    TestHost::Options options;
    options.realDevice = true;
    options.allowFatal = true;
    options.displayWidth = 640;
    options.displayHeight = 480;
    TestHost host(options);
    if (!host.Start(link)) _exit(3);
    const std::string optionsFile = userData + "/Driftwake/Options.txt";
    for (int wait = 0; wait < 900 && !std::filesystem::exists(optionsFile) && host.Step(1) == 1;) ++wait;
    int steps = host.Step(30);
    game::On(home_game_host::First(game::oMenu)->id, game::iv::Mode) = "Options";
    LayoutRecord_SetOn(true);
    steps += host.Step(2);
    // The slider's label, and then the percentage it shows as the drag goes on.
    auto slider = [](LayoutBox* box) {
      for (const LayoutEntry& e : LayoutRecord_Entries())
        if (e.kind == LayoutKind::kText && (e.text.rfind("Music Volume: ", 0) == 0 || e.text == "Music: off")) {
          *box = e.box;
          return e.text;
        }
      return std::string();
    };
    LayoutBox box;
    const std::string before = slider(&box);
    const float y = (box.top + box.bottom) / 2;
    host.MouseMove(static_cast<int32_t>(box.left + 2), static_cast<int32_t>(y));
    steps += host.Step(3);
    host.MouseDown(1);
    steps += host.Step(2);
    host.MouseMove(static_cast<int32_t>(box.right + 40), static_cast<int32_t>(y));
    steps += host.Step(3);
    const std::string shown = slider(&box);
    raise(SIGTERM);
    const int after = host.Step(5);
    host.End();
    int told = 0;
    for (const std::string& line : host.MainLines()) told += line.find("The game's log \"Logs/Log.txt\" is not being written") != std::string::npos;
    seen << steps << "\n" << host.Errors().Reports().size() << "\n" << host.DialogsAsked().size() << "\n" << before << "\n"
         << shown << "\n" << after << "\n" << told << "\n";
    for (const std::string& e : host.Errors().Reports()) seen << e << "\n";
  }
  game::CompiledGame_SetContainer(nullptr, 0);
  WriteTestFile(userData + "/seen.txt", seen.str());
  _exit(0);
}

TEST(RealGame, ATerminateDuringAVolumeDragKeepsTheVolumeShownAndALinkedLogStopsNothing) {
  if (const char* argument = FreshProcessArgument()) DragAndTerminateHere(argument);
  ASSERT_FALSE(Container().empty()) << DW_GAME_CONTAINER;
  TempFolder userData("real_game_drag");
  TempFolder elsewhere("real_game_log_target");
  ASSERT_TRUE(std::filesystem::create_directories(userData / "Driftwake/Logs"));
  ASSERT_TRUE(WriteTestFile(elsewhere / "theirs.txt", "theirs"));
  ASSERT_EQ(0, symlink((elsewhere / "theirs.txt").c_str(), (userData / "Driftwake/Logs/Log.txt").c_str()));
  const pid_t child = StartTestInFreshProcess(userData.Path());
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status)) << "the game's process ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_EQ(0, WEXITSTATUS(status));
  std::istringstream seen(ReadTestFile(userData / "seen.txt"));
  int steps = 0, errors = -1, dialogs = -1, after = -1, told = -1;
  std::string before, shown;
  seen >> steps >> errors >> dialogs;
  seen.get();
  std::getline(seen, before);
  std::getline(seen, shown);
  seen >> after >> told;
  std::string firstError;
  seen.get();
  std::getline(seen, firstError);
  EXPECT_EQ(0, errors) << firstError;
  EXPECT_EQ(0, dialogs);
  EXPECT_EQ(40, steps);  // every frame asked for before the signal ran
  EXPECT_EQ(1, told);
  EXPECT_EQ("theirs", ReadTestFile(elsewhere / "theirs.txt"));
  // The drag moved the slider; the frame that noticed the signal was the last one.
  EXPECT_EQ("Music Volume: 20%", before);
  ASSERT_EQ(shown.rfind("Music Volume: ", 0), 0u) << shown;
  ASSERT_NE(before, shown);
  EXPECT_LE(after, 1);
  const std::string percent = shown.substr(14, shown.size() - 15);
  const std::string written = ReadTestFile(userData / "Driftwake/Options.txt");
  EXPECT_NE(std::string::npos, written.find("MusicVolume = " + percent + "\r\n")) << shown << "\n" << written;
}

// Ten seconds of play at the game's speed, every step drawn.
constexpr int kSteps = 600;

void ExpectACleanStart(const GameRun& run) {
  EXPECT_TRUE(run.errors.empty()) << run.errors.front();
  EXPECT_FALSE(run.fatal);
  EXPECT_EQ(run.dialogs, 0u);
  EXPECT_EQ(run.steps, kSteps);
  // A galaxy of the generator's usual size: every blob has its sprite and radius, so stations
  // are placed only inside the nebulae.
  EXPECT_GT(run.stations.size(), 30u);
  EXPECT_LE(run.stations.size(), 115u);
}

TEST(RealGame, TwoStartsOverOneSaveAreaHoldTheSameGalaxy) {
  if (const char* argument = FreshProcessArgument()) AnswerFromThisProcess(argument);
  ASSERT_FALSE(Container().empty()) << DW_GAME_CONTAINER;
  TempFolder userData("real_game");
  const GameRun first = StartTheGame(userData.Path(), kSteps);
  if (!first.started) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ExpectACleanStart(first);
  const std::string saved = ReadTestFile(userData / "Driftwake/Galaxy 1/Galaxy.txt");
  EXPECT_EQ(saved.rfind("VersionNumber = 20170822\r\n", 0), 0u) << saved.substr(0, 100);

  // The picture of the new galaxy is taken two steps after the galaxy was made and saved (the
  // camera zooms out in the first, the picture is taken in the second): a square as large as the
  // view's smaller side, which loads as a sprite of its size. Without its file slot 1 shows sNull.
  const Picture& p = first.picture;
  EXPECT_GE(p.savedStep, 0);
  EXPECT_EQ(p.pictureStep, p.savedStep + 2);
  EXPECT_EQ(p.fileWidth, kDisplayHeight);
  EXPECT_EQ(p.fileWidth, p.fileHeight);
  EXPECT_TRUE(p.spriteExists);
  EXPECT_EQ(p.spriteWidth, p.fileWidth);
  EXPECT_EQ(p.spriteHeight, p.fileHeight);
  EXPECT_EQ(p.missingSprite, game::sNull);
  EXPECT_EQ(p.missingWidth, 1);

  const GameRun second = StartTheGame(userData.Path(), kSteps);
  ExpectACleanStart(second);
  // The first run took the picture away at its end, as a start stopped before the picture leaves
  // the slot: the loading start takes it again, two steps in as after a generation, the same
  // square; the galaxy-select page's thumbnails still load.
  EXPECT_EQ(second.picture.savedStep, 0);
  EXPECT_EQ(second.picture.pictureStep, 2);
  EXPECT_EQ(second.picture.fileWidth, kDisplayHeight);
  EXPECT_EQ(second.picture.fileWidth, second.picture.fileHeight);
  EXPECT_TRUE(second.picture.spriteExists);
  EXPECT_EQ(second.picture.missingSprite, game::sNull);
  EXPECT_EQ(ReadTestFile(userData / "Driftwake/Galaxy 1/Galaxy.txt"), saved);  // loading rewrites nothing
  ASSERT_EQ(second.stations.size(), first.stations.size());
  for (const auto& [name, st] : first.stations) {
    auto it = second.stations.find(name);
    ASSERT_NE(it, second.stations.end()) << name;
    EXPECT_EQ(it->second.faction, st.faction) << name;
    EXPECT_NEAR(it->second.x, st.x, 0.02) << name;
    EXPECT_NEAR(it->second.y, st.y, 0.02) << name;
    EXPECT_EQ(it->second.routes, st.routes) << name;
  }
}

}  // namespace

#endif  // DW_GAME_CONTAINER
