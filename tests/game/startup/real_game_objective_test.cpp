// Ships generated with the real game's data: the start-up's factions and sprites, whose furniture
// masks stand in the rooms where a target may be placed, and modules made by their own creation
// events. An Assassinate ship of every faction and level keeps its target aboard, so accepting
// the mission finds it; and from every dockable airlock of a traffic ship the way in past the
// inner door's line is free in both motion grids; an accepted mission's ship carries its tracked
// target as it patrols. The game runs in a new process of its own, as in the real game's start
// test, and answers with the number of faults it found.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "support/fresh_process.h"
#include "support/soak.h"
#include "support/temp_folder.h"
#include "support/test_host.h"
#include "value/random.h"

#ifdef DW_GAME_CONTAINER

namespace game {
// A mission ship as the board's set-up and the accept leave it before generation: the faction,
// the level's settings and the mission's word; generated whole. Returns its objective.
GAME_SCRIPT(TestGenerateAssassinationShip) {
  Value ship = instance_create(0, 0, oShip);
  for (With w(ship); w.Next();) {
    Self(iv::FactionIndex) = Arg(0);
    Self(iv::FactionObject) = Global(gv::Factions)[Arg(0)];
    SetVariablesForDifficulty(Arg(1));
    Self(iv::ObjectiveType) = "Assassinate";
    GenerateShip();
  }
  return On(ship, iv::Objective);
}

// A traffic ship as the spawner makes it (faction, a low level, no mission), generated whole.
// Returns how many of its dockable airlocks have a blocked cell, in either grid, on their axis
// from the inner door's line to 96 pixels inward.
GAME_SCRIPT(TestBlockedAirlocksOfATrafficShip) {
  Value ship = instance_create(0, 0, oShip);
  for (With w(ship); w.Next();) {
    SetFactionFromIndex(Arg(0));
    SetVariablesForDifficulty(Arg(1));
    GenerateShip();
  }
  Value blocked = 0;
  for (Value i = 0; i < On(ship, iv::ContentsCount); i += 1) {
    Value airlock = On(ship, iv::Contents)[i];
    if (!(On(airlock, bv::object_index) == oAirlock) || On(airlock, iv::Breach) > 0.5 ||
        !(On(airlock, iv::Dockable) > 0.5))
      continue;
    Value inner = On(airlock, iv::InnerDoor), facing = On(airlock, iv::MyImageAngle);
    bool any = false;
    for (int inward = 0; inward <= 96; inward += 32) {
      Value fore = On(inner, iv::Fore) - lengthdir_x(inward, facing);
      Value starboard = On(inner, iv::Starboard) - lengthdir_y(inward, facing);
      // The inner door itself is open here: it closes in its first step, after generation.
      if (CollisionAtShipwisePoint(fore, starboard, ship) || CollisionAtShipwisePoint(fore, starboard, ship, true))
        any = true;
    }
    if (any) blocked += 1;
  }
  return blocked;
}
// An accepted Assassinate mission's ship as the accept leaves it: generated where the offer put it,
// patrolling round the station nearest to it, its target the tracked objective. Returns the ship.
// Stations away from the camera are parked, and a parked one is no instance_nearest answer:
// whether the nearest was awake turned on the galaxy the clock had drawn. Some are parked by the
// galaxy's list and some by the sector check's, so every station is woken. Returns how many there
// are: none while the start is still making them.
GAME_SCRIPT(TestWakeStations) {
  ActivateAllStations();
  instance_activate_object(oStation);
  return instance_number(oStation);
}

GAME_SCRIPT(TestMakePatrollingMissionShip) {
  Value ship = instance_create(Arg(0), Arg(1), oShip);
  On(ship, iv::xReal) = Arg(0);
  On(ship, iv::yReal) = Arg(1);
  for (With w(ship); w.Next();) {
    SetFactionFromIndex(Arg(2));
    SetVariablesForDifficulty(1);
    Self(iv::ObjectiveType) = "Assassinate";
    Self(iv::SourceStation) = instance_nearest(Arg(0), Arg(1), oStation);
    Self(iv::Intent) = "Patrol";
    InitializeShipAngle(ship, Mod(DirectionFromAndTo(Self(iv::SourceStation), ship) + 90, 360));
    GenerateShip();
    Self(iv::FleeStation) = Self(iv::SourceStation);
  }
  Global(gv::Objective) = On(ship, iv::Objective);
  return ship;
}

// Faults of one moment of the patrol: the tracked target outside its ship's reach, an awake module
// away from its place in the ship's frame, or a ship faster than its patrol speed.
GAME_SCRIPT(TestMissionShipFaults) {
  Value ship = Arg(0), target = Global(gv::Objective), faults = 0;
  if (!Exists(ship) || !Exists(target) || !(On(target, iv::Parent) == ship)) return 100;
  if (DistanceBetween(target, ship) > On(ship, iv::Radius)) faults += 1;
  for (Value i = 0; i < On(ship, iv::ModuleCount); i += 1) {
    Value m = On(ship, iv::ModuleList)[i];
    if (!Exists(m)) continue;
    Value x = GetX(On(m, iv::Fore), On(m, iv::Starboard), ship), y = GetY(On(m, iv::Fore), On(m, iv::Starboard), ship);
    if (point_distance(x, y, On(m, bv::x), On(m, bv::y)) > 1) faults += 1;
  }
  // A ship whose target was wrecked flees at its speed limit; patrolling, it keeps to its patrol speed.
  Value limit = On(ship, iv::Intent) == "Flee" ? On(ship, iv::SpeedLimit) : On(ship, iv::PatrolSpeed);
  if (point_distance(0, 0, On(ship, iv::xSpeed), On(ship, iv::ySpeed)) > limit + 1) faults += 1;
  return faults;
}

GAME_SCRIPT(TestShipSpeed) { return point_distance(0, 0, On(Arg(0), iv::xSpeed), On(Arg(0), iv::ySpeed)); }
}  // namespace game

namespace {

std::vector<uint8_t>& ObjectiveTestContainer() {
  static std::vector<uint8_t> bytes = [] {
    const std::string text = ReadTestFile(DW_GAME_CONTAINER);
    return std::vector<uint8_t>(text.begin(), text.end());
  }();
  return bytes;
}

constexpr int kNoStart = 200;
// Beside the child's user data: the first seed of the series its galaxy is drawn from.
constexpr const char* kSeriesFile = "galaxy_series";

// In the child: starts the game and generates the ships; the exit status is the number of faults
// found (plus 100 when the run reported errors), or kNoStart without an OpenGL context.
enum class RealCase { kAssassination, kTraffic, kPatrol };

[[noreturn]] void GenerateInTheRealGame(const std::string& userData, RealCase which) {
  setenv("XDG_DATA_HOME", userData.c_str(), 1);
  std::vector<uint8_t> image = ObjectiveTestContainer();
  game::CompiledGame_SetContainer(image.data(), static_cast<uint32_t>(image.size()));
  CompiledGameLink link{};
  CompiledGame_FillLink(&link);
  TestHost::Options options;
  options.realDevice = true;
  options.allowFatal = true;
  // A small display, as in the real game's start test: the frames drawn are not what is checked,
  // so the draws whose pixels nothing reads back are left out too.
  options.displayWidth = 320;
  options.displayHeight = 240;
  options.drawOnlyWhatIsRead = true;
  // A recorded run takes a fixed series of seeds, so a run checks the galaxy its series gives: the
  // recorded run's own, or the one a sweep chose.
  options.arguments = {"-record", userData + "/input.rec"};
  if (const std::string first = ReadTestFile(userData + "/" + kSeriesFile); first != "<missing>")
    Random_SetPinnedSeriesStart(static_cast<uint32_t>(std::stoul(first)));
  TestHost host(options);
  if (!host.Start(link)) _exit(kNoStart);
  host.Step(2);
  CInstance* self = nullptr;
  const HashMapBucket* buckets = g_InstanceIdMap.Buckets();
  for (int32_t b = 0; b <= g_InstanceIdMap.Mask() && !self; ++b)
    for (const HashMapNode* n = buckets[b].head; n && !self; n = n->next) {
      CInstance* in = static_cast<CInstance*>(n->value);
      if (in && !in->marked && in->object_index == game::oGalaxy) self = in;
    }
  if (!self) _exit(kNoStart + 1);
  int lost = 0;
  if (which == RealCase::kPatrol) {
    // Two factions' ships, far apart, each stepped for ten seconds in the running game; checked every
    // second.
    bool flew = true;
    for (int faction = 0; faction < 2; ++faction) {
      // Before each ship: while the first flies the galaxy parks the stations away from the
      // camera again, in some galaxies every one of them, and the second would find none.
      for (int wait = 0; wait < 600; ++wait) {
        ScriptValue count{};  // zeroed: the script frees what its result slot held
        game::qsl_Script_TestWakeStations(self, self, &count, 0, nullptr);
        if (game::Value::Adopt(&count).Real() > 0) break;
        host.Step(1);
      }
      Random_SetSeed(faction + 7);
      // Zeroed (real 0): a script frees what its result slot held before writing it, and setting an
      // argument frees its old value too, so stack garbage there would be freed as a string.
      ScriptValue args[3]{}, made{};
      ScriptValue_SetReal(&args[0], 30000 + 200000 * faction);
      ScriptValue_SetReal(&args[1], 20000);
      ScriptValue_SetReal(&args[2], faction);
      ScriptValue* argv[3] = {&args[0], &args[1], &args[2]};
      game::qsl_Script_TestMakePatrollingMissionShip(self, self, &made, 3, argv);
      const game::Value ship = game::Value::Adopt(&made);
      for (int second = 0; second < 10; ++second) {
        host.Step(60);
        ScriptValue one[1]{}, result{}, speed{};
        ScriptValue_SetReal(&one[0], ship.Real());
        ScriptValue* av[1] = {&one[0]};
        game::qsl_Script_TestMissionShipFaults(self, self, &result, 1, av);
        lost += static_cast<int>(game::Value::Adopt(&result).Int());
        game::qsl_Script_TestShipSpeed(self, self, &speed, 1, av);
        if (second == 9 && !(game::Value::Adopt(&speed).Real() > 1000)) flew = false;
      }
    }
    if (!flew) lost += 50;
    // What went wrong is shown in the test's output.
    for (const std::string& report : host.Errors().Reports()) fprintf(stderr, "%s\n", report.c_str());
    _exit(std::min(lost, 99) + (host.Errors().Reports().empty() ? 0 : 100));
  }
  if (which == RealCase::kTraffic) {
    for (int faction = 0; faction < 4; ++faction)
      for (int seed = 1; seed <= 2; ++seed) {
        Random_SetSeed(seed);
        ScriptValue args[2]{}, result{};
        ScriptValue_SetReal(&args[0], faction);
        ScriptValue_SetReal(&args[1], seed % 3);
        ScriptValue* argv[2] = {&args[0], &args[1]};
        game::qsl_Script_TestBlockedAirlocksOfATrafficShip(self, self, &result, 2, argv);
        lost += static_cast<int>(game::Value::Adopt(&result).Int());
      }
    _exit(std::min(lost, 99) + (host.Errors().Reports().empty() ? 0 : 100));
  }
  for (int faction = 0; faction < 4; ++faction)
    for (int level = 0; level <= 4; ++level)
      for (int seed = 1; seed <= 3; ++seed) {
        Random_SetSeed(seed);
        ScriptValue args[2]{}, result{};
        ScriptValue_SetReal(&args[0], faction);
        ScriptValue_SetReal(&args[1], level);
        ScriptValue* argv[2] = {&args[0], &args[1]};
        game::qsl_Script_TestGenerateAssassinationShip(self, self, &result, 2, argv);
        if (game::Value::Adopt(&result) == game::oNoone) ++lost;
      }
  _exit(lost + (host.Errors().Reports().empty() ? 0 : 100));
}

// The child's answer, or -1 when the test is skipped; with a series, in the galaxy it gives. The
// check is handed to the child beside its user data too: a test that runs several starts its
// child at the test's beginning, not at the check the parent is on.
int AnswerOfTheRealGame(RealCase which, std::optional<uint32_t> series = std::nullopt) {
  if (const char* userData = FreshProcessArgument())
    GenerateInTheRealGame(userData, static_cast<RealCase>(std::stoi(ReadTestFile(std::string(userData) + "/check"))));
  TempFolder userData("real_objective");
  EXPECT_TRUE(WriteTestFile(userData / "check", std::to_string(static_cast<int>(which))));
  if (series) {
    EXPECT_TRUE(WriteTestFile(userData / kSeriesFile, std::to_string(*series)));
  }
  const pid_t child = StartTestInFreshProcess(userData.Path());
  EXPECT_GT(child, 0) << "the game's process did not start";
  if (child <= 0) return kNoStart + 1;
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the game's process ended abnormally";
  if (!WIFEXITED(status)) return kNoStart + 1;
  return WEXITSTATUS(status);
}

TEST(RealGameObjective, EveryAssassinationShipKeepsItsTarget) {
  ASSERT_FALSE(ObjectiveTestContainer().empty()) << DW_GAME_CONTAINER;
  const int answer = AnswerOfTheRealGame(RealCase::kAssassination);
  if (answer == kNoStart) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_NE(answer, kNoStart + 1) << "no galaxy after the start";
  EXPECT_LT(answer, 100) << "the run reported errors";
  EXPECT_EQ(answer % 100, 0) << "ships of the 60 that lost their target";
}

TEST(RealGameObjective, TheWayInFromEveryAirlockOfATrafficShipIsFree) {
  ASSERT_FALSE(ObjectiveTestContainer().empty()) << DW_GAME_CONTAINER;
  const int answer = AnswerOfTheRealGame(RealCase::kTraffic);
  if (answer == kNoStart) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_NE(answer, kNoStart + 1) << "no galaxy after the start";
  EXPECT_LT(answer, 100) << "the run reported errors";
  EXPECT_EQ(answer % 100, 0) << "airlocks whose way in is blocked";
}

// The patrol of two mission ships, in the recorded run's galaxy or in the one a series gives.
void ExpectTheShipsCarryTheirTargetsAsTheyPatrol(std::optional<uint32_t> series = std::nullopt) {
  ASSERT_FALSE(ObjectiveTestContainer().empty()) << DW_GAME_CONTAINER;
  const int answer = AnswerOfTheRealGame(RealCase::kPatrol, series);
  if (answer == kNoStart) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
  ASSERT_NE(answer, kNoStart + 1) << "no galaxy after the start";
  EXPECT_LT(answer, 100) << "the run reported errors";
  EXPECT_EQ(answer % 100, 0) << "faults of the patrol (50 or more: a ship that did not fly)";
}

// The tracking arrow points at the accepted mission's target: it must travel aboard its ship, which
// patrols at its cruise speed (fast: a pass through the view lasts a moment), every awake module
// placed in the ship's frame, so the pod finds the ship where the arrow points.
TEST(RealGameObjective, AMissionShipCarriesItsTrackedTargetAsItPatrols) { ExpectTheShipsCarryTheirTargetsAsTheyPatrol(); }

// A galaxy in which, while the first ship flew, the galaxy parked every station away from the
// camera, all of them: the second ship's set-up found no station to patrol round, and the
// direction from none raised a run-time error.
TEST(RealGameObjective, ASecondMissionShipFindsItsStationInAGalaxyThatParkedThemAll) {
  ExpectTheShipsCarryTheirTargetsAsTheyPatrol(4000019u);
}

// Galaxies in which a ship flew out of the camera's surface range and gave back its surfaces, which
// wakes every room to be drawn again: a room kept the place it had when it fell asleep, tens of
// thousands of units off its ship, until the next end step moved it. The short run plays the first
// (each galaxy is about 20 s of a real game), the soak every one.
TEST(RealGameObjective, RoomsWokenAsTheirShipLeavesTheSurfaceRangeStandAboard) {
  const uint32_t series[] = {113000346u, 142000433u, 3023537059u};
  for (int i = 0; i < SweepCount(3, 1); ++i) {
    SCOPED_TRACE(series[i]);
    ExpectTheShipsCarryTheirTargetsAsTheyPatrol(series[i]);
  }
}

// A galaxy in which a ship's target was shot down to a wreck: the ship gives it up and flees to
// its station at its speed limit, faster than it patrols. A fault of the check's, not the game's,
// so the soak plays it.
TEST(RealGameObjective, AShipWhoseTargetIsWreckedFleesAtItsSpeedLimit) {
  if (!SoakRun()) GTEST_SKIP() << "played in the soak";
  ExpectTheShipsCarryTheirTargetsAsTheyPatrol(3880393664u);
}

// Every check again in fresh galaxies, each drawn from a series of seeds of its own: the soak goes
// through 300 of them in batches the shards share (none in the short run). The series start from
// the clock, so each soak looks at galaxies no run saw before; a failure names its series, which
// replays the galaxy here as a case of its own.
constexpr int kFreshBatches = 30, kGalaxiesPerBatch = 10;

class RealGameFreshGalaxies : public testing::TestWithParam<int> {
 protected:
  static uint32_t SeriesOf(int galaxy) {
    static const uint32_t base = static_cast<uint32_t>(std::time(nullptr)) * 2654435761u;
    // Far apart: a start draws a few seeds of its series, and two series must not share them.
    return base + static_cast<uint32_t>(galaxy) * 1000003u;
  }
};

TEST_P(RealGameFreshGalaxies, EveryCheckHolds) {
  if (GetParam() >= SweepCount(kFreshBatches, 0)) GTEST_SKIP() << "the fresh galaxies are swept in the soak";
  ASSERT_FALSE(ObjectiveTestContainer().empty()) << DW_GAME_CONTAINER;
  for (int g = 0; g < kGalaxiesPerBatch; ++g) {
    const uint32_t series = SeriesOf(GetParam() * kGalaxiesPerBatch + g);
    for (RealCase which : {RealCase::kAssassination, RealCase::kTraffic, RealCase::kPatrol}) {
      const int answer = AnswerOfTheRealGame(which, series);
      if (answer == kNoStart) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
      EXPECT_EQ(answer, 0) << "series " << series << ", check " << static_cast<int>(which)
                           << " (100 or more: the run reported errors)";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Batches, RealGameFreshGalaxies, testing::Range(0, kFreshBatches));

}  // namespace

#endif
