// The difficulty levels against their tables: for levels 0 to 7 every factor step takes its break,
// normal or difficulty value and moves the pay by its amount, in the order of the table; levels 8,
// 9 and 10 write their fixed or random values; level 11 only its three; every level leaves alone the
// settings it does not name. The levels draw their modifiers with the missions' own scripts; where a
// test needs one modifier, it takes the first seed whose draw gives it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "contents_fixture.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

// A value of a table cell: a number, a multiple of the segment count set by the level's "Ship Size"
// step, or the one random time limit of level 1.
struct Cell {
  double value;
  bool timesShipSize = false;
  bool randomLimit = false;
};
Cell N(double v) { return {v}; }
Cell Dsc(double times) { return {times, true}; }
Cell RandomLimit() { return {0, false, true}; }

struct Step {
  int factor;
  Cell onBreak, normal, onDifficulty;
  bool multiplies;
  double payBreak, payDifficulty;
};
Step Add(int f, Cell b, Cell n, Cell d, double pb, double pd) { return {f, b, n, d, false, pb, pd}; }
Step Times(int f, Cell b, Cell n, Cell d, double pd) { return {f, b, n, d, true, 1, pd}; }

enum { A = 0, B = 1, Alarm = 2, Limit = 3, Sentries = 4, War = 5, Heat = 6, Size = 7, Cluster = 8 };

// The level tables as the game states them.
const std::map<int, std::vector<Step>>& Tables() {
  static const std::map<int, std::vector<Step>> tables = {
      {0,
       {Add(Alarm, N(-1), N(120), N(60), -3, 5), Add(A, N(0), N(0), N(2), 0, 2), Add(B, N(0), N(2), N(2), -1, 0),
        Add(Cluster, N(1), N(2), N(2), -2, 0), Add(Size, N(1), N(1), N(2), 0, 7)}},
      {1,
       {Add(Alarm, N(-1), N(60), N(30), -5, 5), Add(A, N(0), N(2), N(3), -2, 4), Add(B, N(1), N(3), N(5), -2, 4),
        Add(Cluster, N(1), N(2), N(3), -4, 4), Add(Sentries, N(0), N(0), N(0.2), -1, 1),
        Add(Size, N(2), N(3), N(4), -10, 15), Times(Limit, N(-1), N(-1), RandomLimit(), 1.5)}},
      {2,
       {Add(A, N(2), N(4), N(5), -4, 2), Add(B, N(4), N(5), N(7), -4, 6), Add(Cluster, N(2), N(3), N(4), -6, 6),
        Add(Sentries, N(0), N(0.2), N(1), -1, 1), Add(Size, N(3), N(4), N(6), -10, 20),
        Add(Alarm, N(-1), Dsc(10), Dsc(5), -5, 5), Times(War, N(0), N(0), N(1), 1.3),
        Times(Limit, N(-1), N(-1), Dsc(20), 1.3)}},
      {3,
       {Add(A, N(3), N(3), N(5), 0, 4), Add(B, N(4), N(8), N(12), -2, 4), Add(Cluster, N(3), N(4), N(5), -4, 8),
        Add(Sentries, N(0), N(0.2), N(1), -1, 1), Add(Size, N(5), N(6), N(7), -10, 10),
        Add(Alarm, N(-1), Dsc(7), Dsc(3), -5, 5), Times(War, N(0), N(0), N(1), 1.3),
        Times(Limit, N(-1), N(-1), Dsc(15), 1.5)}},
      {4,
       {Add(A, N(4), N(6), N(10), -2, 4), Add(B, N(8), N(12), N(16), -2, 4), Add(Cluster, N(3), N(4), N(5), -4, 4),
        Add(Sentries, N(0), N(0.4), N(1), -3, 1), Add(Heat, N(0), N(0), N(1), 0, 10),
        Add(Size, N(6), N(8), N(10), -15, 20), Add(Alarm, N(-1), Dsc(7), Dsc(3), -5, 5),
        Times(War, N(0), N(0), N(1), 1.3), Times(Limit, N(-1), N(-1), Dsc(15), 1.5)}},
      {5,
       {Add(A, N(4), N(5), N(6), -2, 10), Add(B, N(5), N(10), N(14), -2, 2), Add(Cluster, N(3), N(4), N(5), -4, 4),
        Add(Sentries, N(0), N(0.4), N(1), -3, 1), Add(Size, N(8), N(9), N(10), -10, 10),
        Add(Alarm, N(-1), Dsc(10), Dsc(5), -5, 5), Times(Limit, N(-1), N(-1), Dsc(20), 1.5)}},
      {6,
       {Add(A, N(2), N(4), N(5), -4, 2), Add(B, N(4), N(5), N(7), -4, 6), Add(Cluster, N(2), N(3), N(4), -6, 6),
        Add(Sentries, N(0), N(0.2), N(0.5), -1, 1), Add(Size, N(7), N(8), N(9), -10, 10),
        Add(Alarm, N(-1), Dsc(10), Dsc(5), -5, 5)}},
      {7,
       {Add(A, N(4), N(6), N(10), -2, 4), Add(B, N(8), N(12), N(16), -2, 4), Add(Cluster, N(4), N(4), N(5), 0, 4),
        Add(Sentries, N(0), N(0.4), N(1), -3, 1), Add(Size, N(8), N(9), N(10), -10, 10),
        Add(Alarm, N(-1), Dsc(10), Dsc(5), -5, 5), Times(Limit, N(-1), N(-1), Dsc(20), 1.5)}},
  };
  return tables;
}

const InstanceSlot kSettings[9] = {iv::GuardAKitPoints,  iv::GuardBKitPoints, iv::AlarmTime,
                                   iv::TimeLimit,        iv::SentriesPerSegment, iv::Warzone,
                                   iv::HasHeatSensors,   iv::DesiredSegmentCount, iv::MinGuardsPerCluster};
const char* const kNames[9] = {"Guard A Kit", "Guard B Kit", "Alarm Time", "Time Limit", "Sentries",
                               "Warzone", "Heat Sensors", "Ship Size", "Minimum Cluster Size"};
constexpr double kUntouched = 777;

class DifficultyLevelsTest : public GameTest {
 protected:
  DifficultyLevelsTest() {
    Run(qsl_Script_InitialiseEnums);  // the kit table the guard kits are bought from
    Random_SetSeed(1234);
    ship_ = Make(oShip);
    Set(iv::Pay, 20);
    Set(iv::SpecialMissionType, 0);
    for (InstanceSlot s : kSettings) Set(s, kUntouched);
  }
  Value Apply(double level) { return Run(qsl_Script_SetVariablesForDifficulty, {level}, ship_); }
  // Applies the level from one seed after another until its draw satisfies the test; false when
  // no seed of the first thousand does.
  template <class Wanted>
  bool ApplyUntil(double level, Wanted wanted) {
    for (int seed = 1; seed <= 1000; seed += 1) {
      Random_SetSeed(seed);
      Set(iv::Pay, 20);
      Apply(level);
      if (wanted()) return true;
    }
    return false;
  }
  void Set(InstanceSlot slot, const Value& v) { On(ship_->id, slot) = v; }
  double Get(InstanceSlot slot) const { return On(ship_->id, slot).Real(); }
  double Modifier(int factor) const { return On(ship_->id, iv::DifficultyModifiers)[factor].Real(); }
  std::string Log(int line) const { return On(ship_->id, iv::DifficultyLog)[line].Text(); }
  CInstance* ship_;
};

// Walks a level's table with the modifiers the ship ended with: each setting and the pay.
TEST_F(DifficultyLevelsTest, EveryModifierDrivenLevelFollowsItsTable) {
  for (const auto& [level, steps] : Tables()) {
    for (int seed = 1; seed <= 40; seed += 1) {
      SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
      Random_SetSeed(seed);
      Set(iv::Pay, 20);
      for (InstanceSlot s : kSettings) Set(s, kUntouched);
      Value result = Apply(level);

      double pay = 20, shipSize = 0;
      int changedSteps = 0;
      for (const Step& step : steps) {
        double m = Modifier(step.factor);
        const Cell& cell = m == -1 ? step.onBreak : m == 1 ? step.onDifficulty : step.normal;
        double got = Get(kSettings[step.factor]);
        if (cell.randomLimit) {
          EXPECT_GE(got, 130) << kNames[step.factor];
          EXPECT_LT(got, 200) << kNames[step.factor];
        } else {
          double want = cell.timesShipSize ? cell.value * shipSize : cell.value;
          EXPECT_DOUBLE_EQ(got, want) << kNames[step.factor];
        }
        if (step.factor == Size) shipSize = got;
        if (step.multiplies) pay *= m == 1 ? step.payDifficulty : 1;
        else pay += m == -1 ? step.payBreak : m == 1 ? step.payDifficulty : 0;
        changedSteps += m != 0;
      }
      EXPECT_NEAR(Get(iv::Pay), pay, 1e-9);
      EXPECT_NEAR(result.Real(), pay, 1e-9);
      // Two header lines, then five for every factor that is not normal.
      EXPECT_EQ(Get(iv::DifficultyLogCount), 2 + 5 * changedSteps);
    }
  }
}

// Each drawn level draws its own number of difficulties and breaks before its first step: the
// modifiers it ends with are those the draw of that many gives from the same seed (levels 0 and 1
// may then turn the alarm into a break besides).
TEST_F(DifficultyLevelsTest, EachDrawnLevelDrawsItsNumberOfDifficultiesAndBreaks) {
  const struct {
    int level, difficulties, breaks;
  } levels[] = {{0, 1, 1}, {1, 2, 2}, {2, 3, 1}, {3, 4, 1}, {4, 4, 1}, {5, 3, 1}, {6, 3, 0}, {7, 4, 0}};
  for (const auto& l : levels) {
    for (int seed = 1; seed <= 20; seed += 1) {
      SCOPED_TRACE("level " + std::to_string(l.level) + " seed " + std::to_string(seed));
      Random_SetSeed(seed);
      for (int f = 0; f < 9; f += 1) On(ship_->id, iv::DifficultyModifiers)[f] = 0;
      Run(qsl_Script_AddDifficultiesAndBreaks, {l.difficulties, l.breaks}, ship_);
      double drawn[9];
      for (int f = 0; f < 9; f += 1) drawn[f] = Modifier(f);
      Random_SetSeed(seed);
      Set(iv::Pay, 20);
      Apply(l.level);
      for (int f = 0; f < 9; f += 1) {
        if (f == Alarm && l.level <= 1 && Modifier(f) == -1) continue;
        EXPECT_EQ(Modifier(f), drawn[f]) << kNames[f];
      }
    }
  }
}

// A break that carries no pay change still logs its zero; the header shows the pay before the step.
TEST_F(DifficultyLevelsTest, ASentriesBreakOnMediumWritesItsFiveLines) {
  // Only the alarm may change before the sentries' step, so the pay before it is known.
  ASSERT_TRUE(ApplyUntil(1, [&] {
    return Modifier(Sentries) == -1 && Modifier(A) == 0 && Modifier(B) == 0 && Modifier(Cluster) == 0;
  }));
  double payBefore = Modifier(Alarm) == -1 ? 15 : Modifier(Alarm) == 1 ? 25 : 20;
  int first = Modifier(Alarm) == 0 ? 2 : 7;
  EXPECT_EQ(Log(0), "Ship id: " + std::to_string(ship_->id) + " difficulty level: 1");
  EXPECT_EQ(Log(1), "");
  EXPECT_EQ(Log(first), "Pay: " + std::to_string(static_cast<int>(payBefore)));
  EXPECT_EQ(Log(first + 1), "");
  EXPECT_EQ(Log(first + 2), "Sentries");
  EXPECT_EQ(Log(first + 3), "Easy: 0");
  EXPECT_EQ(Log(first + 4), "Easy: -1");
  for (int i = 0; i < 9; i += 1) EXPECT_EQ(Global(gv::DifficultyTypeNames)[i].Text(), kNames[i]);
}

// Easy and Medium turn the alarm into a break by chance, whatever the draw gave it: the alarm ends
// as a break with that chance plus the rest of the chance that the draw alone gives.
TEST_F(DifficultyLevelsTest, TheExtraAlarmBreakStrikesAtItsChance) {
  for (auto [level, chance, difficulties, breaks] :
       {std::tuple<int, double, int, int>{0, 0.5, 1, 1}, {1, 0.25, 2, 2}}) {
    const int runs = 3000;
    int drawn = 0, ended = 0;
    for (int i = 0; i < runs; i += 1) {
      for (int f = 0; f < 9; f += 1) On(ship_->id, iv::DifficultyModifiers)[f] = 0;
      Run(qsl_Script_AddDifficultiesAndBreaks, {difficulties, breaks}, ship_);
      drawn += Modifier(Alarm) == -1;
      Apply(level);
      ended += Modifier(Alarm) == -1;
    }
    const double byDraw = static_cast<double>(drawn) / runs;
    EXPECT_NEAR(static_cast<double>(ended) / runs, chance + (1 - chance) * byDraw, 0.04) << "level " << level;
  }
}

TEST_F(DifficultyLevelsTest, EachLevelLeavesTheSettingsItDoesNotName) {
  const std::map<double, std::set<int>> untouched = {
      {0, {Limit, Sentries, War, Heat}}, {1, {War, Heat}}, {2, {Heat}}, {3, {Heat}}, {4, {}}, {5, {War, Heat}},
      {6, {Limit, War, Heat}},          {7, {War, Heat}},  {8, {Alarm, Limit, War, Heat}},
      {9, {Alarm, Limit, Heat}},        {11, {A, B, Limit, Sentries, War, Heat}},
      {12, {A, B, Alarm, Limit, Sentries, War, Heat, Size, Cluster}},
      {2.5, {A, B, Alarm, Limit, Sentries, War, Heat, Size, Cluster}}};
  for (const auto& [level, kept] : untouched) {
    for (InstanceSlot s : kSettings) Set(s, kUntouched);
    Apply(level);
    for (int f = 0; f < 9; f += 1)
      EXPECT_EQ(Get(kSettings[f]) == kUntouched, kept.count(f) == 1) << "level " << level << " " << kNames[f];
  }
}

TEST_F(DifficultyLevelsTest, FixedEasyAndHardLevelsWriteTheirValuesWithoutLogOrPay) {
  Apply(8);
  EXPECT_EQ(Get(iv::DesiredSegmentCount), 1);
  EXPECT_EQ(Get(iv::GuardAKitPoints), 0);
  EXPECT_EQ(Get(iv::GuardBKitPoints), 0);
  EXPECT_EQ(Get(iv::MinGuardsPerCluster), 2);
  EXPECT_EQ(Get(iv::SentriesPerSegment), 0);
  EXPECT_EQ(Get(iv::Pay), 20);
  EXPECT_EQ(Get(iv::DifficultyLogCount), 2);

  std::set<double> kitA, cluster;
  for (int i = 0; i < 200; i += 1) {
    Apply(9);
    EXPECT_EQ(Get(iv::DesiredSegmentCount), 1);
    EXPECT_EQ(Get(iv::GuardBKitPoints), 8);
    EXPECT_DOUBLE_EQ(Get(iv::SentriesPerSegment), 0.3);
    EXPECT_EQ(Get(iv::Warzone), 0);
    EXPECT_EQ(Get(iv::Pay), 20);
    EXPECT_EQ(Get(iv::DifficultyLogCount), 2);
    kitA.insert(Get(iv::GuardAKitPoints));
    cluster.insert(Get(iv::MinGuardsPerCluster));
  }
  EXPECT_EQ(kitA, (std::set<double>{4, 6}));
  EXPECT_EQ(cluster, (std::set<double>{3, 4}));
}

TEST_F(DifficultyLevelsTest, RandomLevelStaysWithinItsRanges) {
  int limits = 0, silentAlarms = 0, warzones = 0, noSentries = 0, runs = 3000;
  for (int i = 0; i < runs; i += 1) {
    Set(iv::TimeLimit, kUntouched);
    Set(iv::Warzone, kUntouched);
    Set(iv::HasHeatSensors, kUntouched);
    Apply(10);
    double segments = Get(iv::DesiredSegmentCount), alarm = Get(iv::AlarmTime), limit = Get(iv::TimeLimit);
    EXPECT_GE(Get(iv::GuardAKitPoints), 0);
    EXPECT_LE(Get(iv::GuardAKitPoints), 10);
    EXPECT_LE(Get(iv::GuardBKitPoints), 16);
    EXPECT_GE(Get(iv::MinGuardsPerCluster), 3);
    EXPECT_LE(Get(iv::MinGuardsPerCluster), 5);
    EXPECT_GE(Get(iv::SentriesPerSegment), 0);
    EXPECT_LT(Get(iv::SentriesPerSegment), 1);
    EXPECT_GE(segments, 3);
    EXPECT_LE(segments, 10);
    EXPECT_EQ(segments, std::floor(segments));
    EXPECT_EQ(Get(iv::HasHeatSensors), kUntouched);
    EXPECT_EQ(Get(iv::Pay), 20);
    if (limit != kUntouched) {
      limits += 1;
      EXPECT_GE(limit, segments * 15);
      EXPECT_LT(limit, segments * 25);
      EXPECT_NE(alarm, -1) << "a time limit never silences the alarm in the same call";
    }
    if (alarm == -1) {
      silentAlarms += 1;
    } else {
      double perSegment = alarm / segments;
      EXPECT_EQ(perSegment, std::floor(perSegment));
      EXPECT_GE(perSegment, 3);
      EXPECT_LE(perSegment, 10);
    }
    if (Get(iv::Warzone) == 1) warzones += 1;
    else EXPECT_EQ(Get(iv::Warzone), kUntouched);
    noSentries += Get(iv::SentriesPerSegment) == 0;
  }
  EXPECT_NEAR(limits / static_cast<double>(runs), 0.2, 0.03);
  EXPECT_NEAR(silentAlarms / static_cast<double>(runs), 0.16, 0.03);
  EXPECT_NEAR(warzones / static_cast<double>(runs), 0.2, 0.03);
  EXPECT_NEAR(noSentries / static_cast<double>(runs), 0.5, 0.04);
}

TEST_F(DifficultyLevelsTest, DefaultsLevelSetsThreeValuesAndSpendsNoKit) {
  Set(iv::GuardAKitPoints, 4);
  Set(iv::GuardBKitPoints, 9);
  Apply(11);
  EXPECT_EQ(Get(iv::AlarmTime), -1);
  EXPECT_EQ(Get(iv::MinGuardsPerCluster), 1);
  EXPECT_EQ(Get(iv::DesiredSegmentCount), 1);
  EXPECT_EQ(Get(iv::DifficultyLogCount), 2);
  for (int role = 0; role <= 2; role += 1)
    for (int kit = 0; kit <= 13; kit += 1) EXPECT_EQ(On(ship_->id, iv::GuardKit)(role, kit).Real(), 0);
}

// The smaller kit points go to the ordinary role, the larger to the boss; a level without a block
// spends the points the previous call left.
TEST_F(DifficultyLevelsTest, KitPointsGoToTheOrdinaryAndTheBossRole) {
  // A faction whose guards may carry armour alone: 6 points buy it, fewer buy nothing.
  CInstance* faction = Make(oFactionFoundry);
  for (int kit = 0; kit <= 13; kit += 1) On(faction->id, iv::KitTypes)[kit] = kit == 5 ? 1 : 0;
  Set(iv::FactionObject, faction->id);
  Set(iv::GuardAKitPoints, 6);
  Set(iv::GuardBKitPoints, 3);
  Apply(12);
  EXPECT_EQ(Get(iv::GuardKitPoints), 3);
  EXPECT_EQ(Get(iv::BossKitPoints), 6);
  EXPECT_EQ(On(ship_->id, iv::GuardKit)(0, 5).Real(), 0);
  EXPECT_EQ(On(ship_->id, iv::GuardKit)(2, 5).Real(), 1);
  EXPECT_EQ(Get(iv::DifficultyPoints), 0);  // the boss role was equipped last

  ASSERT_TRUE(ApplyUntil(0, [&] { return Modifier(A) == 0 && Modifier(B) == 0; }));  // normal easy: 0 and 2
  EXPECT_EQ(Get(iv::GuardKitPoints), 0);
  EXPECT_EQ(Get(iv::BossKitPoints), 2);
}

// A second level keeps what it does not write, and the log counts only its own lines.
TEST_F(DifficultyLevelsTest, ALaterLevelKeepsWhatItDoesNotWrite) {
  ASSERT_TRUE(ApplyUntil(2, [&] { return Modifier(War) == 1; }));
  EXPECT_EQ(Get(iv::Warzone), 1);
  Apply(8);
  EXPECT_EQ(Get(iv::Warzone), 1);
  EXPECT_EQ(Get(iv::DifficultyLogCount), 2);
  EXPECT_EQ(Get(iv::Difficulty), 8);
}

// With the missions' own draw: a warzone difficulty never stands beside a time-limit difficulty.
TEST_F(DifficultyLevelsTest, DrawnLevelsNeverCombineWarzoneWithATimeLimit) {
  for (int level = 2; level <= 4; level += 1) {
    for (int i = 0; i < 300; i += 1) {
      Apply(level);
      if (Modifier(War) == 1) { EXPECT_EQ(Get(iv::TimeLimit), -1) << "level " << level; }
    }
  }
}

}  // namespace
