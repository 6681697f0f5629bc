#include "contents_fixture.h"

#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/utilities_scripts.h"
#include "game/script/script.h"

using namespace game;

namespace contents_test {
namespace {

std::vector<double> g_Forced;
std::vector<KitPoints> g_KitPoints;

void AppendDifficultyLog(const Value& line) {
  Self(iv::DifficultyLog)[Self(iv::DifficultyLogCount)] = line;
  Self(iv::DifficultyLogCount) += 1;
}

// Difficulties first (a warzone draw may move away, a heat-sensor draw usually does), then breaks
// over them, then the two clean-up rules.
Value DrawDifficultiesAndBreaks(const std::vector<Value>& a) {
  if (!g_Forced.empty()) {
    // A forced list must hold at least nine entries, one per modifier index; the requested counts
    // are then ignored and nothing is drawn.
    for (int i = 0; i < 9; i += 1) Self(iv::DifficultyModifiers)[i] = g_Forced[i];
    return Value();
  }
  for (int64_t n = 0; n < a[0].Int(); n += 1) {
    Value k = irandom_range(0, 8);
    if (k == 5 && (RandomBoolean(0.4) || !(Self(iv::SpecialMissionType) == 0))) {
      Value step = irandom_range(1, 8);
      // A step of 1 to 8 modulo 9 cannot land on 5 again: 5 + 8 = 13 gives 4. It can land on 6,
      // which the next test then sees.
      k = Mod(k + step, 9);
    }
    if (k == 6 && RandomBoolean(0.9)) {
      Value step = irandom_range(1, 8);
      k = Mod(k + step, 9);
    }
    Self(iv::DifficultyModifiers)[k] = 1;
  }
  for (int64_t n = 0; n < a[1].Int(); n += 1) {
    Value k = irandom_range(0, 8);
    // A break overwrites a difficulty already set at the same index.
    Self(iv::DifficultyModifiers)[k] = -1;
  }
  // The order matters: with 5, 3 and 2 all at 1, clearing 3 first lets 2 survive.
  if (Self(iv::DifficultyModifiers)[5] == 1) Self(iv::DifficultyModifiers)[3] = 0;
  if (Self(iv::DifficultyModifiers)[3] == 1) Self(iv::DifficultyModifiers)[2] = 0;
  return Value();
}

// a[3] is the modifier: -1 returns a[0], 1 returns a[2], and anything else returns a[1] without a
// log line.
Value ChooseByModifier(const std::vector<Value>& a) {
  if (a[3] == -1) {
    AppendDifficultyLog("Easy: " + string(a[0]));
    return a[0];
  }
  if (a[3] == 1) {
    AppendDifficultyLog("Hard: " + string(a[2]));
    return a[2];
  }
  return a[1];
}

Value LogFactorHeader(const std::vector<Value>& a) {
  if (Self(iv::DifficultyModifiers)[a[0]] == 0) return Value();
  AppendDifficultyLog("Pay: " + string(Self(iv::Pay)));
  AppendDifficultyLog("");
  AppendDifficultyLog(Global(gv::DifficultyTypeNames)[a[0]]);
  return Value();
}

Value ClearKits(const std::vector<Value>&) {
  for (int role = 0; role <= 2; role += 1)
    for (int kit = 0; kit <= 13; kit += 1) Self(iv::GuardKit)(role, kit) = 0;
  return Value();
}

Value GivePoints(const std::vector<Value>& a) {
  g_KitPoints.push_back({a[0].Real(), a[1].Real()});
  return Value();
}

}  // namespace

void AnswerMissionScripts() {
  g_Forced.clear();
  g_KitPoints.clear();
  AnswerAwaitedScript("AddDifficultiesAndBreaks", DrawDifficultiesAndBreaks);
  AnswerAwaitedScript("ChooseValueFromModifier", ChooseByModifier);
  AnswerAwaitedScript("MissionGenerationLog", LogFactorHeader);
  AnswerAwaitedScript("ResetGuardKits", ClearKits);
  AnswerAwaitedScript("AddDifficultyPointsToGuardRole", GivePoints);
}

void ForceModifiers(const std::vector<double>& modifiers) { g_Forced = modifiers; }

const std::vector<KitPoints>& KitPointsGiven() { return g_KitPoints; }

}  // namespace contents_test
