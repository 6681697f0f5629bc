// A ship's guard kit bought with difficulty points, one kit at a time among those the role lacks,
// the faction allows and the points pay for, with the preferences for armour and shields and the
// refunds when a stronger kit replaces a weaker one; the free guns; the difficulty draws and the
// choice of a factor's value; and the ship's difficulty log.
#include "game/missions/missions.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {
namespace guard_kits_local {

constexpr int kGun = 0, kShotgun = 1, kConcussiveGun = 2, kConcussiveShotgun = 3, kShield = 4, kArmour = 5,
              kExplosive = 6, kEmergencyShield = 9, kSoftShield = 10, kLastKit = 13;
constexpr int kWarzoneFactor = 5, kHeatSensorsFactor = 6, kTimeLimitFactor = 3, kAlarmTimeFactor = 2;

Value Has(const Value& role, const Value& kit) { return Self(iv::GuardKit)(role, kit); }
// A ship whose faction lists no kit types allows none.
bool FactionAllows(int kit) {
  Value types = On(Self(iv::FactionObject), iv::KitTypes);
  if (!types.IsArray()) return false;
  Value allowed = types[kit];
  return allowed.IsNumber() && allowed != 0;
}

void AppendLog(const Value& line) {
  Self(iv::DifficultyLog)[Self(iv::DifficultyLogCount)] = line;
  Self(iv::DifficultyLogCount) += 1;
}

}  // namespace guard_kits_local

GAME_SCRIPT(ResetGuardKits) {
  // Row 3, the role without a name, is left as it is.
  for (int role = 0; role <= 2; role += 1)
    for (int kit = 0; kit <= guard_kits_local::kLastKit; kit += 1) Self(iv::GuardKit)(role, kit) = 0;
  return {};
}

GAME_SCRIPT(AddDifficultyPointsToGuardRole) {
  using namespace guard_kits_local;
  Value role = Arg(1);
  Self(iv::DifficultyPoints) = Arg(0);
  // Drawn before any point is spent.
  Value giveGun = RandomBoolean(Self(iv::DifficultyPoints) / 11);
  DebugLog("DifficultyPoints", Self(iv::DifficultyPoints), "NoArmour");
  Value added = true;
  int attempts = 999;
  while (added && attempts > 0) {
    added = false;
    if (AddKitToGuardRole(role)) added = true;
    attempts -= 1;
  }
  if (giveGun) {
    if (FactionAllows(kGun) && !Has(role, kShotgun)) Self(iv::GuardKit)(role, kGun) = 1;
    if (FactionAllows(kConcussiveGun) && !Has(role, kConcussiveShotgun)) Self(iv::GuardKit)(role, kConcussiveGun) = 1;
  }
  return {};
}

GAME_SCRIPT(AddKitToGuardRole) {
  using namespace guard_kits_local;
  Value role = Arg(0);
  Value added = false;
  Value count = 0;
  Value armourSeen = -1, shieldSeen = -1;
  for (int k = 0; k <= kLastKit; k += 1) {
    bool applicable = true;
    if (Has(role, k)) applicable = false;
    if (DifficultyCostOfGuardKit(k, role) > Self(iv::DifficultyPoints)) applicable = false;
    if (k == kGun && Has(role, kShotgun)) applicable = false;
    if (k == kConcussiveGun && Has(role, kConcussiveShotgun)) applicable = false;
    if (k == kSoftShield && Has(role, kShield)) applicable = false;
    if (k == kEmergencyShield && Has(role, kShield)) applicable = false;
    if (!FactionAllows(k)) applicable = false;
    if (k == kArmour) DebugLog("i == GuardKitTypes.Armour", "Applicable,", applicable, "NoArmour");
    if (applicable) {
      if (k == kArmour) armourSeen = count;
      if (k == kShield) shieldSeen = count;
      Self(iv::UnchosenKitTypes)[count] = k;
      count += 1;
      DebugLog("Added ", Global(gv::KitNames)[k], "to possible kit types", "GuardPreviews");
    }
  }
  if (count > 0) {
    Value chosen = Self(iv::UnchosenKitTypes)[irandom_range(0, count - 1)];
    if (chosen == kExplosive && role == 0) {
      if (RandomBoolean(0.5)) chosen = Self(iv::UnchosenKitTypes)[irandom_range(0, count - 1)];
    }
    bool tookArmour = false;
    if (armourSeen != -1) {
      if (RandomBoolean(0.7) && !Has(role, kShield)) {
        chosen = kArmour;
        tookArmour = true;
      }
    }
    if (!tookArmour && shieldSeen != -1) {
      if (RandomBoolean(0.5) && !Has(role, kArmour)) chosen = kShield;
    }
    Self(iv::GuardKit)(role, chosen) = 1;
    DebugLog("Chose kit", Global(gv::KitNames)[chosen], "to ship", SelfId(), "GuardPreviews");
    Self(iv::DifficultyPoints) -= DifficultyCostOfGuardKit(chosen, role);
    Self(iv::DifficultyPoints) += KitRefundDue(kShotgun, kGun, role);
    Self(iv::DifficultyPoints) += KitRefundDue(kConcussiveShotgun, kConcussiveGun, role);
    Self(iv::DifficultyPoints) += KitRefundDue(kShield, kSoftShield, role);
    Self(iv::DifficultyPoints) += KitRefundDue(kShield, kEmergencyShield, role);
    added = true;
  }
  DebugLog("DifficultyPoints left", Self(iv::DifficultyPoints), "GuardPreviews");
  DebugLog("", "GuardPreviews");
  return added;
}

GAME_SCRIPT(DifficultyCostOfGuardKit) { return Global(gv::KitCosts)[Arg(0)]; }

GAME_SCRIPT(KitRefundDue) {
  using namespace guard_kits_local;
  Value newKit = Arg(0), oldKit = Arg(1), role = Arg(2);
  if (Has(role, newKit) && Has(role, oldKit)) {
    Value refund = DifficultyCostOfGuardKit(oldKit, role);
    Self(iv::GuardKit)(role, oldKit) = 0;
    return refund;
  }
  return 0;
}

GAME_SCRIPT(MissionGenerationLog) {
  using namespace guard_kits_local;
  Value type = Arg(0);
  if (Self(iv::DifficultyModifiers)[type] != 0) {
    AppendLog("Pay: " + string(Self(iv::Pay)));
    AppendLog("");
    AppendLog(Global(gv::DifficultyTypeNames)[type]);
  }
  return {};
}

GAME_SCRIPT(HasDifficultyType) {
  Crash("HasDifficultyType is unused");
  return {};
}

GAME_SCRIPT(AddDifficultiesAndBreaks) {
  using namespace guard_kits_local;
  const int64_t difficulties = Arg(0).Int(), breaks = Arg(1).Int();
  for (int64_t n = 0; n < difficulties; n += 1) {
    Value factor = irandom_range(0, 8);
    // The random boolean is drawn first; the clause is looked at only when it is false.
    if (factor == kWarzoneFactor && (RandomBoolean(0.4) || Self(iv::SpecialMissionType) != 0)) {
      Value step = irandom_range(1, 8);
      factor = Mod(factor + step, 9);
    }
    if (factor == kHeatSensorsFactor && RandomBoolean(0.9)) {
      Value step = irandom_range(1, 8);
      factor = Mod(factor + step, 9);
    }
    Self(iv::DifficultyModifiers)[factor] = 1;
  }
  for (int64_t n = 0; n < breaks; n += 1) {
    Value factor = irandom_range(0, 8);
    Self(iv::DifficultyModifiers)[factor] = -1;
  }
  if (Self(iv::DifficultyModifiers)[kWarzoneFactor] == 1) Self(iv::DifficultyModifiers)[kTimeLimitFactor] = 0;
  if (Self(iv::DifficultyModifiers)[kTimeLimitFactor] == 1) Self(iv::DifficultyModifiers)[kAlarmTimeFactor] = 0;
  return {};
}

GAME_SCRIPT(ChooseValueFromModifier) {
  using namespace guard_kits_local;
  Value chosen = Arg(1);
  Value modifier = Arg(3);
  if (modifier == -1) {
    chosen = Arg(0);
    AppendLog("Easy: " + string(chosen));
  } else if (modifier == 1) {
    chosen = Arg(2);
    AppendLog("Hard: " + string(chosen));
  }
  return chosen;
}

}  // namespace game
