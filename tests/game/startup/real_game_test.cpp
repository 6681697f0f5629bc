// The real game, as its program runs it: its own container and script table, a fresh save area and
// the off-screen OpenGL device. The first start generates a galaxy into the save area; a second
// start over the same save area loads it and holds the same galaxy. Each start runs the room's
// creation code, the game's whole start sequence, without a run-time error or a dialog. Each start
// runs in a child process of its own, as the program would: a run leaves the runner's process-wide
// state (builtins, input, working folder) as the game set it, which the other tests of this
// program must not inherit.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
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

struct GameRun {
  bool started = false;
  std::vector<std::string> errors;
  bool fatal = false;
  size_t dialogs = 0;
  int steps = 0;
  std::map<std::string, ShownStation> stations;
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

// The game's container, read from the file the build packed into the program.
std::vector<uint8_t>& Container() {
  static std::vector<uint8_t> bytes = [] {
    const std::string text = ReadTestFile(DW_GAME_CONTAINER);
    return std::vector<uint8_t>(text.begin(), text.end());
  }();
  return bytes;
}


// One start of the game, in this process, and then so many steps with drawing.
GameRun StartHere(const std::string& userData, int steps) {
  setenv("XDG_DATA_HOME", userData.c_str(), 1);
  // Answers other tests gave in place of scripts still to be written go: the game runs as built.
  game::ForgetAwaitedScriptCalls();
  GameRun run;
  std::vector<uint8_t> image = Container();
  game::CompiledGame_SetContainer(image.data(), static_cast<uint32_t>(image.size()));
  CompiledGameLink link{};
  CompiledGame_FillLink(&link);
  {
    TestHost::Options options;
    options.realDevice = true;
    options.allowFatal = true;  // reported by the parent, with its message
    TestHost host(options);
    run.started = host.Start(link);
    if (run.started) run.stations = ShownStations();
    if (run.started) run.steps = host.Step(steps);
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
  return run;
}

GameRun StartTheGame(const std::string& userData, int steps) {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    const std::string answer = Describe(StartHere(userData, steps));
    for (size_t at = 0; at < answer.size();) {
      const ssize_t n = write(pipeEnds[1], answer.data() + at, answer.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    _exit(0);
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
  ASSERT_FALSE(Container().empty()) << DW_GAME_CONTAINER;
  TempFolder userData("real_game");
  const GameRun first = StartTheGame(userData.Path(), kSteps);
  if (!first.started) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ExpectACleanStart(first);
  const std::string saved = ReadTestFile(userData / "Driftwake/Galaxy 1/Galaxy.txt");
  EXPECT_EQ(saved.rfind("VersionNumber = 20170822\r\n", 0), 0u) << saved.substr(0, 100);

  const GameRun second = StartTheGame(userData.Path(), kSteps);
  ExpectACleanStart(second);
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
