// The tutorial's last steps: the optional practice lessons at the home station's practice
// terminal, each scenario's prompts over the practice ship, then the first real mission, the pod
// and the end. The lessons' phases slide their prompts in afresh as each one begins.
#include "game/tutorial/tutorial.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace tutorial_practice_local {

// Turns the state of a practice scenario into prompts, then waits for the first mission and the
// pod before ending the tutorial. The lessons work out their phase anew each frame from the guard
// count, the menu mode and the player's items, so a phase can go back as well as forward. During
// the lessons Progress holds the phase number, not seconds, while SlideProgress is the slide clock
// that the draw event advances.
Value PlayerVar(InstanceSlot s) { return On(Global(gv::Player), s); }
Value PortWidth() { return Value(Self(bv::view_wport)[0]); }

// A new phase slides its prompts in again; the second phase keeps the slide of the first.
void Phase(double k) {
  // Without this early return the slide clock would be zeroed every frame and the prompts would
  // never arrive.
  if (Self(iv::Progress) == k) return;
  if (k != 2) Self(iv::SlideProgress) = 0;
  Self(iv::Progress) = k;
}

// True at the first gun found among the carried items; an empty inventory gives false.
bool CarriesGun() {
  Value player = Global(gv::Player);
  Value count = On(player, iv::InventoryCount);
  for (Value i = 0; i < count; i += 1)
    if (IsInstanceOf(Value(On(player, iv::Inventory)[i]), oGun)) return true;
  return false;
}

bool SecondaryIsGun() {
  Value item = PlayerVar(iv::SecondaryItem);
  // The slot may hold no instance, so existence is tested before the type.
  return static_cast<bool>(Exists(item)) && static_cast<bool>(IsInstanceOf(item, oGun));
}

// Both lessons start the same: prompts near the top right, all one width, and the guards counted.
Value LessonFrame() {
  Self(iv::TopTipY) = 40;
  // Makes the draw event give every box the width of the widest text.
  Self(iv::UseMaxWidth) = 1;
  return On(PlayerVar(iv::Parent), iv::GuardCount);
}

void PauseLesson() {
  Value x = PortWidth() - 400;
  Value g = LessonFrame();
  bool paused = static_cast<bool>(MenuModeIs("Inventory"));
  // Two guards up means the first blow is still to come, one means the lesson on the other. At any
  // other count no prompt is added and the phase stays as it was.
  if (g == 2) {
    Phase(1);
    Tip("(Hold) Hit a guard with your wrench", x, ControlNumber(iv::Attack));
    Tip("Then pause immediately!", x, ControlNumber(iv::Inventory));
  } else if (g == 1) {
    if (!paused) {
      Phase(2);
      Tip("Pause now!", x, ControlNumber(iv::Inventory));
    } else if (!CarriesGun()) {
      // The phase is set even while the tip is hidden by the cursor, so the tip does not slide in
      // again when it returns.
      Phase(3);
      if (!PlayerVar(iv::CursorIsOverAnyInventoryButtonsState)) {
        Self(iv::TopTipY) = PlayerVar(iv::ItemTopY) - 8;
        Tip("< Take his gun", 180, ControlNumber(iv::MenuClick));
      }
    } else if (!SecondaryIsGun()) {
      Phase(4);
      Self(iv::TopTipY) = PlayerVar(iv::SecondItemSlotY);
      Tip("Equip it", 410, ControlNumber(iv::SecondaryAttack));
    } else {
      Phase(5);
      Self(iv::TopTipY) = 50;
      Tip("(Hold) Aim at the other guard", PortWidth() / 2, ControlNumber(iv::SecondaryAttack));
      Tip("(Release) Shoot them", PortWidth() / 2, ControlNumber(iv::SecondaryAttack));
    }
  }
}

void ThrowLesson() {
  Value x = PortWidth() - 400;
  Value g = LessonFrame();
  bool paused = static_cast<bool>(MenuModeIs("Inventory"));
  bool throwing = static_cast<bool>(PlayerVar(iv::ThrowMode));
  if (g == 2) {
    Phase(1);
    Tip("(Hold) Hit a guard with your wrench again", x, ControlNumber(iv::Attack));
    Tip("Then pause immediately!", x, ControlNumber(iv::Inventory));
  } else if (g == 1) {
    // Throw mode is tested before the pause, so phase 4 shows whether or not the game is paused.
    if (!throwing && !paused) {
      Phase(2);
      Tip("Pause now!", x, ControlNumber(iv::Inventory));
    } else if (!throwing) {
      Phase(3);
      Tip("Enter throw mode", x, ControlNumber(iv::Throw));
    } else {
      Phase(4);
      // No control is passed, so this tip has no icon.
      Tip("You see where we're going with this", 410);
    }
  }
}

void Step38() {
  if (PlayerInPracticeMode()) {
    Value name = PlayerVar(iv::PracticeScenarioName);
    // The name is compared only once it is known to be a string; otherwise no prompts are shown.
    if (name.IsString()) {
      if (name == "PauseTutorial") {
        PauseLesson();
      } else if (name == "ThrowTutorial") {
        ThrowLesson();
      } else if (name == "FreeformTutorial") {
        Self(iv::TopTipY) = 40;
        Self(iv::UseMaxWidth) = 1;
        Value x = PortWidth() - 600;
        Tip("Handle this one however you like", x);
        Tip("Remember: everything cool requires pausing", x);
      }
    }
  }
  if (Self(iv::PracticeCompleteSignal)) ProgressTutorial();
  // A player may skip the practice: having a mission outside practice mode also ends the step, and
  // step 39 then passes on the same test.
  if (!PlayerInPracticeMode() && Exists(Global(gv::Mission))) ProgressTutorial();
}

void Step39() {
  if (!PlayerInPracticeMode() && Exists(Global(gv::Mission))) ProgressTutorial();
}

void Step40() {
  if (PlayerIsInPod()) ProgressTutorial();
}

void Step41() { EndTutorial(); }

}  // namespace tutorial_practice_local

bool TutorialPracticeAndEnd(int step) {
  using namespace tutorial_practice_local;
  switch (step) {
    case 38: Step38(); return true;
    case 39: Step39(); return true;
    case 40: Step40(); return true;
    case 41: Step41(); return true;
    default: return false;
  }
}

}  // namespace game
