// The tutorial aboard its first ship: fetching items from the inventory screen, the hammer on the
// first guard, his gun on the second while pausing, the alarm rules, the captain, the bridge and
// the course home, and the jump into space. A player who takes the guards out in another order is
// carried past the lessons that no longer apply; one who undoes what a step needs goes back one.
#include "game/tutorial/tutorial.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace tutorial_first_ship_local {

// Runs steps 8 to 25 from a table of functions, one per frame, with the tutorial controller as
// self. A step reads the player, the guards and the tracked items afresh, puts up its tips and
// calls ProgressTutorial once its goal is met, or RegressTutorial when something it depends on has
// been undone. Many exits are separate ifs, so later tests still run after an earlier one has
// moved the tutorial on. Progress is the clock of the timed steps.
Value Player() { return Global(gv::Player); }
Value PlayerVar(InstanceSlot s) { return On(Global(gv::Player), s); }

void PauseNow() { Tip("Pause now", Self(iv::xScale), ControlNumber(iv::Inventory)); }

// The tests most steps end with: a guard already down carries the tutorial past the lesson.
void IfFirstGuardDown() {
  if (!IsConscious(Self(iv::FirstGuard))) ProgressTutorial();
}
void IfSecondGuardDown() {
  if (!On(Self(iv::SecondGuard), iv::Conscious)) ProgressTutorial();
}

// A tip beside the inventory list, hidden while the mouse is over one of its buttons.
void ListTip(const Value& text, const Value& x) {
  // TopTipY is set even while the tip is hidden, so a later Tip call in the same frame would start
  // from this height.
  Self(iv::TopTipY) = PlayerVar(iv::ItemTopY) - 8;
  if (!PlayerVar(iv::CursorIsOverAnyInventoryButtonsState)) Tip(text, x, ControlNumber(iv::MenuClick));
}

// The alarm rules, four lines.
Value AlarmText() {
  // The first literal is wrapped in Value because C++ cannot join two plain string literals with
  // +.
  return Value("                            ALARMS\r\n") +
         "        #Guards sound the alarm if they:# - Hear a shot # - Find a body# - See you\r\n" +
         "        #If the countdown hits 0, you'll be captured.\r\n" +
         "        #Taking out the captain cancels the countdown.";
}

void Step8() {
  // Closing the inventory returns the player to step 7, whose prompt asks for the pause again.
  if (InInventoryMenu()) ListTip("< You can click items in this list to teleport them to you", 200);
  else RegressTutorial();
  if (SecurityLevel(Player(), Self(iv::TutorialShip)) > 0) {
    ProgressTutorial();
    CloseInventoryMenu();
  }
}

void Step9() {
  // The pause prompt waits until the player's Starboard is below the door's, which means they are
  // past it. The two exits below work on either side of the door.
  if (PlayerVar(iv::Starboard) < On(Self(iv::Security1Door), iv::Starboard)) {
    PauseNow();
    if (TutorialPaused()) ProgressTutorial();
  }
  IfFirstGuardDown();
  if (On(Self(iv::Hammer), iv::Owner) == Player()) ProgressTutorial();
}

void Step10() {
  // Unlike step 8, a closed inventory only changes the prompt here and does not go back a step.
  if (InInventoryMenu()) ListTip("< Teleport your Facebreaker to you", 120);
  else PauseNow();
  if (On(Self(iv::Hammer), iv::Owner) == Player()) ProgressTutorial();
  IfFirstGuardDown();
  IfSecondGuardDown();
}

void Step11() {
  if (InInventoryMenu()) {
    Self(iv::TopTipY) = PlayerVar(iv::SecondItemSlotY);
    Tip("Left Click the Facebreaker to make it your main attack", 410, ControlNumber(iv::Attack));
  } else {
    PauseNow();
  }
  if (PlayerVar(iv::PrimaryItem) == Self(iv::Hammer)) ProgressTutorial();
  IfFirstGuardDown();
  IfSecondGuardDown();
}

void Step12() {
  On(Self(iv::HitFirstGuardMarker), iv::On) = 1;
  // 48 is also the distance at which step 17 counts the player as standing on its marker.
  if (DistanceBetween(Player(), Self(iv::HitFirstGuardMarker)) < 48) ProgressTutorial();
  IfFirstGuardDown();
  IfSecondGuardDown();
}

void Step13() {
  Tip("Hold to aim strike", Self(iv::xScale), ControlNumber(iv::Attack));
  // Holding the button is enough; the strike itself belongs to the next step.
  if (ControlDown(ControlNumber(iv::Attack))) ProgressTutorial();
  IfFirstGuardDown();
  IfSecondGuardDown();
}

// Puts up no tip of its own: the draw event labels the first guard in state 14, and this only
// waits for a guard to go down.
void Step14() {
  IfFirstGuardDown();
  IfSecondGuardDown();
}

void Step15() {
  if (On(Self(iv::FirstGuardsGun), iv::Owner) == Player()) ProgressTutorial();
  IfSecondGuardDown();
}

void Step16() {
  if (TutorialPaused()) {
    // The step ends only with the gun as SecondaryItem or the second guard down, so a player who
    // made it the primary attack is still asked for the right click.
    if (PlayerVar(iv::PrimaryItem) == Self(iv::FirstGuardsGun)) {
      Self(iv::TopTipY) = 140;
      Tip("Humour me and Right Click on the gun, just so I know you know you can", 410,
          ControlNumber(iv::SecondaryAttack));
    } else {
      Self(iv::TopTipY) = 215;
      Tip("Right Click the gun to make it your Right Click attack", 410, ControlNumber(iv::SecondaryAttack));
    }
  } else {
    PauseNow();
  }
  if (PlayerVar(iv::SecondaryItem) == Self(iv::FirstGuardsGun)) ProgressTutorial();
  IfSecondGuardDown();
}

void Step17() {
  Value gun = Self(iv::FirstGuardsGun);
  // Three cases: gun still secondary, the lesson runs; gun put away but the guard already down, go
  // forward; gun put away and the guard awake, back to step 16 to equip it again.
  if (PlayerVar(iv::SecondaryItem) == gun) {
    if (DistanceBetween(Player(), Self(iv::AmbushMarker)) > 48) {
      On(Self(iv::AmbushMarker), iv::On) = 1;
    } else {
      // With the gun in both slots the prompt names the primary control.
      Value control = PlayerVar(iv::PrimaryItem) == gun ? ControlNumber(iv::Attack) : ControlNumber(iv::SecondaryAttack);
      if (ControlDown(control)) Tip("Release to fire (anywhere)", Self(iv::xScale), control);
      else Tip("Hold to aim shot (anywhere)", Self(iv::xScale), control);
    }
    if (On(Self(iv::SecondGuard), iv::State) == "Responding") ProgressTutorial();
  } else if (!On(Self(iv::SecondGuard), iv::Conscious)) {
    ProgressTutorial();
  } else {
    RegressTutorial();
  }
}

void Step18() {
  Value guard = Self(iv::SecondGuard);
  if (On(guard, iv::PreviousState) == "Confronting") {
    if (InInventoryMenu()) ProgressTutorial();
    else if (On(guard, iv::SecondsUntilReaction) < 2 * GameSecondsPassed()) ShowInventoryMenu();
    else Tip("Pause now!", Self(iv::xScale), ControlNumber(iv::Inventory));
  } else if (!InInventoryMenu()) {
    Tip("Pause when he reaches you", Self(iv::xScale), ControlNumber(iv::Inventory));
  }
  IfSecondGuardDown();
}

void Step19() {
  if (InInventoryMenu()) {
    Self(iv::TopTipY) = Self(iv::yScale) + 120;
    Tip("Pause a lot! You have as long as you like to:", Self(iv::xScale) - 160);
    // The heading is at yScale + 120. The extra 20 adds to the row offset, so the next tips stand
    // at yScale + 185, 230 and 275.
    Self(iv::TopTipY) += 20;
    Tip("Zoom", Self(iv::xScale), ControlNumber(iv::ZoomOut));
    Tip("(Hold) Move the camera around", Self(iv::xScale), ControlNumber(iv::Pan));
    Tip("Aim attacks", Self(iv::xScale), ControlNumber(iv::Attack));
  }
  // The clock starts only when the second guard is down, so the alarm text comes at least a second
  // later, and not before the player is level with the locked door.
  if (!On(Self(iv::SecondGuard), iv::Conscious)) Self(iv::Progress) += GameSecondsPassed();
  if (PlayerVar(iv::Starboard) <= On(Self(iv::LockedDoor), iv::Starboard) && Self(iv::Progress) >= 1) {
    if (!InInventoryMenu()) ShowInventoryMenu();
    ProgressTutorial();
  }
}

void Step20() {
  // Counted in real seconds, because this step holds the time scale at 0.
  Self(iv::Progress) += RealSecondsPassed();
  Self(iv::TopTipY) = 220;
  Tip(AlarmText(), Self(iv::xScale) - 210);
  SetTimeScale(0, 1, 0);
  // An Inventory press in the first half second does not dismiss the rules.
  if (Self(iv::Progress) >= 0.5) {
    Self(iv::TopTipY) = Self(iv::yScale) + 100;
    Tip("Unpause when you're ready", Self(iv::xScale) - 191, ControlNumber(iv::Inventory));
    if (ControlPressed(ControlNumber(iv::Inventory), 1)) {
      if (InInventoryMenu()) On(oMenu, iv::Mode) = "Game";
      CatchControl(ControlNumber(iv::Inventory));
      ProgressTutorial();
    }
  }
}

void Step21() {
  Value pilot = On(Self(iv::TutorialShip), iv::MyPilot);
  // Starting from 0 makes a missing pilot count as knocked out, so the step cannot wait for
  // someone who is gone.
  Value conscious = 0;
  if (Exists(pilot)) conscious = On(pilot, iv::Conscious);
  if (!conscious) ProgressTutorial();
}

void Step22() {
  if (PlayerVar(iv::Controlling) == Self(iv::BridgeModule)) ProgressTutorial();
}

void Step23() {
  Self(iv::TopTipY) = Value(Self(bv::view_hport)[0]) - 320;
  Tip("Set course for " + TextOrEmpty(Global(gv::HomeStationName)), Self(iv::xScale), ControlNumber(iv::SetCourse));
  // Leaving the helm goes back to step 22, which waits for the player to take it again.
  if (PlayerVar(iv::Controlling) != Self(iv::BridgeModule)) {
    RegressTutorial();
  } else if (ControlPressed(ControlNumber(iv::SetCourse), 0)) {
    Value home = Global(gv::HomeStation);
    // Inside the loop self is the ship; ProgressTutorial stays after it so that it runs on the
    // controller.
    for (With w(Self(iv::TutorialShip)); w.Next();) SetCourseForStation(home);
    ProgressTutorial();
  }
}

void Step24() {
  Self(iv::Progress) += RealSecondsPassed();
  Self(iv::DialogueTop) = Value(Self(bv::view_hport)[0]) - 300;
  Self(iv::Dialogue)[0] = "Ship's secure. Captain's asleep on the floor and the crew won't be waking up soon.";
  Self(iv::Dialogue)[1] = "Course is set for " + TextOrEmpty(Global(gv::HomeStationName)) + ".";
  Self(iv::Dialogue)[2] = "The Foundry will strip this ship for parts and pay for every bolt. That's the job.";
  Self(iv::Dialogue)[3] = "Me, I'm not waiting around for the autopilot. I know a faster way home.";
  Self(iv::DialogueCount) = 4;
  Self(iv::TopTipY) = Self(iv::DialogueTop) + 100;
  Tip("", Self(iv::xScale), ControlNumber(iv::MenuClick));
  // With false, only the menu click advances the lines; step 2 also accepts Inventory.
  AdvanceDialogueOnPress(0.5, false);
  if (Self(iv::DialogueIndex) >= Self(iv::DialogueCount)) {
    // The character is made to leave the seat only when the dialogue has run out. A player who
    // leaves the helm earlier skips the remaining lines through the branch below.
    On(Player(), iv::LeavingSeat) = 1;
    ProgressTutorial();
  } else if (PlayerVar(iv::Controlling) != Self(iv::BridgeModule)) {
    ProgressTutorial();
  }
}

void Step25() {
  // Nothing below runs while the player has a parent, so the one-second clock counts only time
  // spent off the ship.
  if (HasParent(Player())) return;
  RotateViewTo(0);
  // Must stay above the addition to Progress: the value is exactly 0 only before the first time is
  // added, which is what keeps the music signal from repeating.
  if (Self(iv::Progress) == 0) {
    On(oMusic, iv::IntroSignal) = 1;
    Self(iv::MusicTimer) = 0;
  }
  Self(iv::Progress) += GameSecondsPassed();
  if (Self(iv::Progress) > 1) ProgressTutorial();
}

}  // namespace tutorial_first_ship_local

bool TutorialAboardFirstShip(int step) {
  using namespace tutorial_first_ship_local;
  static void (*const kBlocks[])() = {Step8,  Step9,  Step10, Step11, Step12, Step13, Step14, Step15, Step16,
                                      Step17, Step18, Step19, Step20, Step21, Step22, Step23, Step24, Step25};
  // The range check guards the table index: step 8 maps to entry 0 and step 25 to entry 17. A new
  // step needs a table entry in the right place and a new upper bound.
  if (step < 8 || step > 25) return false;
  kBlocks[step - 8]();
  return true;
}

}  // namespace game
