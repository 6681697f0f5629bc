// Choosing the tip on show: the enabled, unlearned tip with words and the highest priority, the
// earlier one in the table among equals; none when no tip qualifies.
#include "game/ui/ui.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/startup_scripts.h"

namespace game {

namespace tip_choice_local {

constexpr double kLearned = 100;

}  // namespace tip_choice_local

// A plain change skips the leaving phase: the new tip starts arriving at once.
GAME_SCRIPT(ChangeTipTo) {
  Value tip = Arg(0);
  if (tip == Self(iv::CurrentTipIndex)) return {};
  Self(iv::OldTip) = Self(iv::TipText)[Self(iv::CurrentTipIndex)];
  Self(iv::CurrentTipIndex) = tip;
  Self(iv::SecondsSinceTipChange) = Self(iv::SecondsToFadeOut);
  return {};
}

// The force flag the step passes does not change the choice.
GAME_SCRIPT(ChooseBestTip) {
  using namespace tip_choice_local;
  DebugLog("Chosebesttip triggered", "TipEnabled[AutopilotTipIndex]", Self(iv::TipEnabled)[Self(iv::AutopilotTipIndex)],
           "TipEnabled[DockingTipIndex]", Self(iv::TipEnabled)[Self(iv::DockingTipIndex)], "TipIndexes");
  Value bestPriority = 0, best = -1;
  // The tables read once: the choice may run twice a step, and each variable read is a lookup.
  Value enabled = Self(iv::TipEnabled), priority = Self(iv::TipPriority), progress = Self(iv::TipProgress),
        text = Self(iv::TipText), count = Self(iv::TipCount);
  for (Value i = 0; i < count; i += 1) {
    if (enabled[i] > 0.5 && priority[i] > bestPriority && progress[i] < kLearned && text[i] != "") {
      bestPriority = priority[i];
      best = i;
    }
  }
  if (bestPriority > 0) {
    if (best != Self(iv::CurrentTipIndex)) {
      DebugLog("Best tip found is not current one", "Heat Tip");
      ChangeTipTo(best);
    } else {
      DebugLog("Best tip found IS current one", "Heat Tip");
    }
  } else {
    ChangeTipTo(Self(iv::NoTipIndex));
  }
  Self(iv::SecondsSinceTipCheck) = 0;
  return {};
}

}  // namespace game
