// A difficulty level turned into a ship's generation settings. Levels 0 to 7 first draw which of
// the nine factors are harder (difficulties) or easier (breaks) than normal, then set each factor
// they use from its break, normal or difficulty value and move the mission's pay to match; levels
// 8 to 10 set fixed or random values; 11 only resets three settings. Last the guard kit points are
// spent on the ordinary and the boss role. The tables of the levels are written out block by block
// below, one line per factor, in the order the factors run.
#include "game/shipgen/contents.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace difficulty_local {

// Factor indexes, as the modifiers and the log name them.
enum Factor : int {
  kGuardAKit = 0,
  kGuardBKit = 1,
  kAlarmTime = 2,
  kTimeLimit = 3,
  kSentries = 4,
  kWarzone = 5,
  kHeatSensors = 6,
  kShipSize = 7,
  kMinimumClusterSize = 8,
};

const char* const kFactorNames[9] = {"Guard A Kit", "Guard B Kit", "Alarm Time", "Time Limit", "Sentries",
                                     "Warzone", "Heat Sensors", "Ship Size", "Minimum Cluster Size"};

// The setting each factor drives.
InstanceSlot FactorSetting(int factor) {
  switch (factor) {
    case kGuardAKit: return iv::GuardAKitPoints;
    case kGuardBKit: return iv::GuardBKitPoints;
    case kAlarmTime: return iv::AlarmTime;
    case kTimeLimit: return iv::TimeLimit;
    case kSentries: return iv::SentriesPerSegment;
    case kWarzone: return iv::Warzone;
    case kHeatSensors: return iv::HasHeatSensors;
    case kShipSize: return iv::DesiredSegmentCount;
    default: return iv::MinGuardsPerCluster;
  }
}

// How a factor that is not normal changes the pay: an amount added, or a factor multiplied in.
struct PayEffect {
  bool multiplies;
  double onBreak, onDifficulty;
};
PayEffect Add(double onBreak, double onDifficulty) { return {false, onBreak, onDifficulty}; }
PayEffect Times(double onDifficulty) { return {true, 1, onDifficulty}; }

void AppendLog(const Value& line) {
  Self(iv::DifficultyLog)[Self(iv::DifficultyLogCount)] = line;
  Self(iv::DifficultyLogCount) += 1;
}

// One factor step: its header lines in the log, the setting from the modifier, then the pay.
void FactorStep(int factor, const Value& onBreak, const Value& normal, const Value& onDifficulty, PayEffect pay) {
  MissionGenerationLog(factor);
  Value modifier = Self(iv::DifficultyModifiers)[factor];
  Self(FactorSetting(factor)) = ChooseValueFromModifier(onBreak, normal, onDifficulty, modifier);
  if (pay.multiplies) {
    Self(iv::Pay) = Self(iv::Pay) * ChooseValueFromModifier(1, 1, pay.onDifficulty, modifier);
  } else {
    Self(iv::Pay) = Self(iv::Pay) + ChooseValueFromModifier(pay.onBreak, 0, pay.onDifficulty, modifier);
  }
}

// The segment count that the block's "Ship Size" step has just set.
Value ShipSize() { return Self(iv::DesiredSegmentCount); }

// Levels 0 and 1 may turn the alarm into a break whatever the draw gave it.
void ModifierDraw(int difficulties, int breaks, double extraAlarmBreak = 0) {
  AddDifficultiesAndBreaks(difficulties, breaks);
  if (extraAlarmBreak > 0 && RandomBoolean(extraAlarmBreak)) Self(iv::DifficultyModifiers)[kAlarmTime] = -1;
}

void Level0() {
  ModifierDraw(1, 1, 0.5);
  FactorStep(kAlarmTime, -1, 120, 60, Add(-3, 5));
  FactorStep(kGuardAKit, 0, 0, 2, Add(0, 2));
  FactorStep(kGuardBKit, 0, 2, 2, Add(-1, 0));
  FactorStep(kMinimumClusterSize, 1, 2, 2, Add(-2, 0));
  FactorStep(kShipSize, 1, 1, 2, Add(0, 7));
}

void Level1() {
  ModifierDraw(2, 2, 0.25);
  FactorStep(kAlarmTime, -1, 60, 30, Add(-5, 5));
  FactorStep(kGuardAKit, 0, 2, 3, Add(-2, 4));
  FactorStep(kGuardBKit, 1, 3, 5, Add(-2, 4));
  FactorStep(kMinimumClusterSize, 1, 2, 3, Add(-4, 4));
  FactorStep(kSentries, 0, 0, 0.2, Add(-1, 1));
  FactorStep(kShipSize, 2, 3, 4, Add(-10, 15));
  // Drawn on every call, whatever the modifier, so the random sequence does not depend on it.
  Value limit = random_range(130, 200);
  FactorStep(kTimeLimit, -1, -1, limit, Times(1.5));
}

void Level2() {
  ModifierDraw(3, 1);
  FactorStep(kGuardAKit, 2, 4, 5, Add(-4, 2));
  FactorStep(kGuardBKit, 4, 5, 7, Add(-4, 6));
  FactorStep(kMinimumClusterSize, 2, 3, 4, Add(-6, 6));
  FactorStep(kSentries, 0, 0.2, 1, Add(-1, 1));
  FactorStep(kShipSize, 3, 4, 6, Add(-10, 20));
  FactorStep(kAlarmTime, -1, ShipSize() * 10, ShipSize() * 5, Add(-5, 5));
  FactorStep(kWarzone, 0, 0, 1, Times(1.3));
  FactorStep(kTimeLimit, -1, -1, ShipSize() * 20, Times(1.3));
}

void Level3() {
  ModifierDraw(4, 1);
  FactorStep(kGuardAKit, 3, 3, 5, Add(0, 4));
  FactorStep(kGuardBKit, 4, 8, 12, Add(-2, 4));
  FactorStep(kMinimumClusterSize, 3, 4, 5, Add(-4, 8));
  FactorStep(kSentries, 0, 0.2, 1, Add(-1, 1));
  FactorStep(kShipSize, 5, 6, 7, Add(-10, 10));
  FactorStep(kAlarmTime, -1, ShipSize() * 7, ShipSize() * 3, Add(-5, 5));
  FactorStep(kWarzone, 0, 0, 1, Times(1.3));
  FactorStep(kTimeLimit, -1, -1, ShipSize() * 15, Times(1.5));
}

void Level4() {
  ModifierDraw(4, 1);
  FactorStep(kGuardAKit, 4, 6, 10, Add(-2, 4));
  FactorStep(kGuardBKit, 8, 12, 16, Add(-2, 4));
  FactorStep(kMinimumClusterSize, 3, 4, 5, Add(-4, 4));
  FactorStep(kSentries, 0, 0.4, 1, Add(-3, 1));
  FactorStep(kHeatSensors, 0, 0, 1, Add(0, 10));
  FactorStep(kShipSize, 6, 8, 10, Add(-15, 20));
  FactorStep(kAlarmTime, -1, ShipSize() * 7, ShipSize() * 3, Add(-5, 5));
  FactorStep(kWarzone, 0, 0, 1, Times(1.3));
  FactorStep(kTimeLimit, -1, -1, ShipSize() * 15, Times(1.5));
}

void Level5() {
  ModifierDraw(3, 1);
  FactorStep(kGuardAKit, 4, 5, 6, Add(-2, 10));
  FactorStep(kGuardBKit, 5, 10, 14, Add(-2, 2));
  FactorStep(kMinimumClusterSize, 3, 4, 5, Add(-4, 4));
  FactorStep(kSentries, 0, 0.4, 1, Add(-3, 1));
  FactorStep(kShipSize, 8, 9, 10, Add(-10, 10));
  FactorStep(kAlarmTime, -1, ShipSize() * 10, ShipSize() * 5, Add(-5, 5));
  FactorStep(kTimeLimit, -1, -1, ShipSize() * 20, Times(1.5));
}

void Level6() {
  ModifierDraw(3, 0);
  FactorStep(kGuardAKit, 2, 4, 5, Add(-4, 2));
  FactorStep(kGuardBKit, 4, 5, 7, Add(-4, 6));
  FactorStep(kMinimumClusterSize, 2, 3, 4, Add(-6, 6));
  FactorStep(kSentries, 0, 0.2, 0.5, Add(-1, 1));
  FactorStep(kShipSize, 7, 8, 9, Add(-10, 10));
  FactorStep(kAlarmTime, -1, ShipSize() * 10, ShipSize() * 5, Add(-5, 5));
}

void Level7() {
  ModifierDraw(4, 0);
  FactorStep(kGuardAKit, 4, 6, 10, Add(-2, 4));
  FactorStep(kGuardBKit, 8, 12, 16, Add(-2, 4));
  FactorStep(kMinimumClusterSize, 4, 4, 5, Add(0, 4));
  FactorStep(kSentries, 0, 0.4, 1, Add(-3, 1));
  FactorStep(kShipSize, 8, 9, 10, Add(-10, 10));
  FactorStep(kAlarmTime, -1, ShipSize() * 10, ShipSize() * 5, Add(-5, 5));
  FactorStep(kTimeLimit, -1, -1, ShipSize() * 20, Times(1.5));
}

// "Easy" without draws, logs or pay.
void Level8() {
  Self(iv::DesiredSegmentCount) = 1;
  Self(iv::GuardAKitPoints) = 0;
  Self(iv::GuardBKitPoints) = 0;
  Self(iv::MinGuardsPerCluster) = 2;
  Self(iv::SentriesPerSegment) = 0;
}

// "Hard" without draws, logs or pay.
void Level9() {
  Self(iv::DesiredSegmentCount) = 1;
  Self(iv::GuardAKitPoints) = choose(4, 6);
  Self(iv::GuardBKitPoints) = 8;
  Self(iv::MinGuardsPerCluster) = choose(3, 4);
  Self(iv::SentriesPerSegment) = 0.3;
  Self(iv::Warzone) = 0;
}

// "Random": every value drawn, one statement per draw.
void Level10() {
  Self(iv::GuardAKitPoints) = irandom_range(0, 10);
  Self(iv::GuardBKitPoints) = irandom_range(0, 16);
  Self(iv::MinGuardsPerCluster) = irandom_range(3, 5);
  Value chance = random_range(0, 1);
  Self(iv::SentriesPerSegment) = choose(0, chance);
  Self(iv::DesiredSegmentCount) = irandom_range(3, 10);
  Value perSegment = irandom_range(3, 10);
  Self(iv::AlarmTime) = ShipSize() * perSegment;
  if (RandomBoolean(0.2)) {
    Value seconds = random_range(15, 25);
    Self(iv::TimeLimit) = ShipSize() * seconds;
  } else if (RandomBoolean(0.2)) {
    Self(iv::AlarmTime) = -1;
  }
  if (RandomBoolean(0.2)) Self(iv::Warzone) = 1;
}

}  // namespace difficulty_local

GAME_SCRIPT(SetVariablesForDifficulty) {
  using namespace difficulty_local;
  Self(iv::Difficulty) = Arg(0);
  Self(iv::DifficultyLogCount) = 0;
  for (int i = 0; i < 9; i += 1) Global(gv::DifficultyTypeNames)[i] = kFactorNames[i];
  for (int i = 0; i < 9; i += 1) Self(iv::DifficultyModifiers)[i] = 0;
  ResetGuardKits();
  AppendLog("Ship id: " + string(SelfId()) + " difficulty level: " + string(Self(iv::Difficulty)));
  AppendLog("");
  DebugLog("DifficultyLogCount", Self(iv::DifficultyLogCount), "DifficultyLogCount");

  Value level = Self(iv::Difficulty);
  if (level == 11) {
    Self(iv::AlarmTime) = -1;
    Self(iv::MinGuardsPerCluster) = 1;
    Self(iv::DesiredSegmentCount) = 1;
  }
  // Tested one after the other, not as alternatives; the level does not change, so one runs at most.
  if (level == 0) Level0();
  if (level == 1) Level1();
  if (level == 2) Level2();
  if (level == 3) Level3();
  if (level == 4) Level4();
  if (level == 5) Level5();
  if (level == 7) Level7();
  if (level == 6) Level6();
  if (level == 10) Level10();
  if (level == 8) Level8();
  if (level == 9) Level9();

  Self(iv::GuardKitPoints) = min(Self(iv::GuardAKitPoints), Self(iv::GuardBKitPoints));
  Self(iv::BossKitPoints) = max(Self(iv::GuardAKitPoints), Self(iv::GuardBKitPoints));
  if (level != 11) {
    AddDifficultyPointsToGuardRole(Self(iv::GuardKitPoints), 0);
    AddDifficultyPointsToGuardRole(Self(iv::BossKitPoints), 2);
  }
  return Self(iv::Pay);
}

}  // namespace game
