// The tutorial's director, the controller's step event: every frame the same framing work (the
// view's centre, what the player may do, an empty tip list), then the block of the one step that
// `State` names, which shows that step's prompts, watches the player and moves the tutorial on.
// This file holds the frame, what the blocks share and the first seven steps: the burst window,
// the pod that comes to catch the character, flying back, docking, walking and the first pause.
// Steps 8 to 25 are in tutorial_first_ship.cpp, 26 to 37 in tutorial_way_home.cpp, 38 to 41 in
// tutorial_practice.cpp.
#include "game/tutorial/tutorial.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// Runs the tutorial as a state machine: the step event clears the prompt state, then offers the
// number in State to four step functions until one returns true. Timers, the dialogue index and
// the tracked objects are fields reached through Self, so the step blocks and helpers must run
// with the oTutorial instance as self. A block asks for its tips again every frame, because the
// event sets TipCount back to 0 before the block appends through ShowTutorialTip. A block ends its
// step by calling ProgressTutorial.
void Tip(const Value& text, const Value& x) { ShowTutorialTip(text, x); }
void Tip(const Value& text, const Value& x, const Value& control) { ShowTutorialTip(text, x, control); }
Value ControlNumber(InstanceSlot control) { return On(oControls, control); }
bool TutorialPaused() { return On(oMenu, iv::Mode) == "Inventory"; }
// Anything that is not a string becomes empty text, so callers can join the result to a sentence
// with +.
Value TextOrEmpty(const Value& v) { return v.IsString() ? v : Value(""); }

// Moves on by at most one line per call, and ignores presses until Progress is strictly above
// wait. The index may reach DialogueCount here, so callers compare the two straight afterwards.
void AdvanceDialogueOnPress(const Value& wait, bool alsoInventory) {
  if (!(Self(iv::Progress) > wait)) return;
  bool pressed = static_cast<bool>(ControlPressed(ControlNumber(iv::MenuClick), 1));
  if (alsoInventory && !pressed) pressed = static_cast<bool>(ControlPressed(ControlNumber(iv::Inventory), 1));
  if (!pressed) return;
  Self(iv::DialogueIndex) += 1;
  NewDialogLine();
}

// Appends to four parallel arrays at index TipCount. The row comes from that index, not from the
// last change of TopTipY: with TopTipY 200 and TipHeight 45, the third tip lands at 290.
GAME_SCRIPT(ShowTutorialTip) {
  Value i = Self(iv::TipCount);
  Self(iv::TipText)[i] = Arg(0);
  Self(iv::TipX)[i] = Arg(1);
  Self(iv::TipY)[i] = Self(iv::TopTipY) + Self(iv::TipHeight) * i;
  // -1 marks a tip without a control, and the draw event leaves out its icon.
  Self(iv::TipControl)[i] = ArgCount() > 2 ? Arg(2) : Value(-1);
  Self(iv::TipCount) = i + 1;
  return {};
}

namespace tutorial_director_local {

// The tutorial character's opening monologue: one last job before retiring.
const char* const kOpening[] = {
    "That's the last of them. Three guards, one wrench, and not a scratch on me.",
    "One last job, I told them. Get aboard, take the ship, fly it home, retire.",
    "Twenty years of this. My knees sound like a door that needs oiling.",
    "Still. A ship full of guards between me and a quiet seat at the bar. Let's go.",
};

// The event zeroes DialogueCount every frame, so a step must call this each frame for its dialogue
// box to stay up.
void Dialogue(const char* const* lines, int count) {
  for (int i = 0; i < count; ++i) Self(iv::Dialogue)[i] = lines[i];
  Self(iv::DialogueCount) = count;
}

Value Pod() { return Global(gv::PlayerShip); }

void Step1() {
  Self(iv::Progress) += GameSecondsPassed();
  // Shows the wide view of 2100 for 1.5 seconds, then asks for 500 until the step ends after 3.5.
  if (Self(iv::Progress) < 1.5) ZoomToViewSize(2100, On(oCamera, iv::InstantZoomPriority));
  else ZoomToViewSize(500, On(oCamera, iv::TutorialZoomPriority));
  Value window = Self(iv::BurstWindowModule);
  // The module is tested first, because MyWindow can only be read from a module that exists.
  if (Exists(window) && Exists(On(window, iv::MyWindow))) On(On(window, iv::MyWindow), iv::BurstOverride) = 1;
  if (Self(iv::Progress) > 3.5) ProgressTutorial();
}

void Step2() {
  Self(iv::DialogueTop) = Value(Self(bv::view_hport)[0]) - 300;
  Self(iv::TopTipY) = Self(iv::DialogueTop) + 100;
  ZoomToViewSize(500, On(oCamera, iv::TutorialZoomPriority));
  Self(iv::Progress) += GameSecondsPassed();
  Dialogue(kOpening, 4);
  // The text is empty, so only the control's icon is drawn.
  if (Self(iv::Progress) > 0.5 || Self(iv::DialogueIndex) > 0) Tip("", Self(iv::xScale), ControlNumber(iv::MenuClick));
  AdvanceDialogueOnPress(0.5, true);
  // Four lines use indices 0 to 3, so the fourth press makes the index 4 and ends the step.
  if (Self(iv::DialogueIndex) >= Self(iv::DialogueCount)) ProgressTutorial();
}

void Step3() {
  ZoomToViewSize(500, On(oCamera, iv::TutorialZoomPriority));
  Self(iv::Progress) += GameSecondsPassed();
  // The existence test keeps this to one pod; without it, every frame after the first second would
  // create another.
  if (Self(iv::Progress) > 1 && !Exists(Pod())) {
    Value player = Global(gv::Player);
    Global(gv::PlayerShip) = instance_create(On(player, bv::x), On(player, bv::y) - 2000, oPlayerShip);
    // The pod starts 2000 above the player, as y grows downwards, and takes the player's own speed
    // plus 4000, so it gains on them however fast they drift. The equal xSpeed keeps it in line.
    On(Pod(), iv::ySpeed) = On(player, iv::ySpeed) + 4000;
    On(Pod(), iv::xSpeed) = On(player, iv::xSpeed);
    On(Pod(), iv::MyImageAngle) = 270;
  }
  if (PlayerIsInPod()) {
    On(oCamera, iv::Object) = oPlayerShip;
    // Step 4 ends within 350000 of the tutorial ship, so a jump of 400000 made near the ship
    // leaves a stretch to fly back. x is copied from xReal at once so that both agree.
    On(Pod(), iv::xReal) += 400000;
    On(Pod(), bv::x) = On(Pod(), iv::xReal);
    ProgressTutorial();
  }
}

void Step4() {
  Self(iv::TopTipY) = Self(iv::yScale) + 200;
  Tip("(Hold) Thrust", Self(iv::xScale), ControlNumber(iv::Thrust));
  Self(iv::Progress) += GameSecondsPassed();
  if (Self(iv::Progress) < 1) On(Pod(), iv::DontStraightenSignal) = 1;
  else ZoomToShow(Self(iv::TutorialShip), On(oCamera, iv::TutorialPodZoomPriority));
  // The time test keeps a pod that is already close from ending the step before the camera has
  // turned to the ship.
  if (DistanceBetween(Pod(), Self(iv::TutorialShip)) < 350000 && Self(iv::Progress) > 1) ProgressTutorial();
}

void Step5() {
  Self(iv::TopTipY) = Self(iv::yScale) + 200;
  // Once this tip appears it takes the first row, and the brake tip moves down one.
  if (Self(iv::Progress) > 3) Tip("(Hold) Thrust", Self(iv::xScale), ControlNumber(iv::Thrust));
  Tip("(Hold) Brake", Self(iv::xScale), ControlNumber(iv::Brake));
  DebugLog(DistanceBetween(Global(gv::Player), Self(iv::TutorialShip)), "TutorialDistance");
  Self(iv::Progress) += GameSecondsPassed();
  if (PlayerParent() == Self(iv::TutorialShip)) {
    ProgressTutorial();
    EndManualZoom();
    ZoomToViewSize(980, On(oCamera, iv::TutorialZoomPriority));
  }
}

void Step6() {
  // Starting two rows above the centre spreads the four tips at -90, -45, 0 and +45 around it.
  Self(iv::TopTipY) = Self(iv::yScale) - 2 * Self(iv::TipHeight);
  Self(iv::ThisTipX) = Self(iv::xScale) - 400;
  Tip("Move up", Self(iv::ThisTipX), ControlNumber(iv::MoveUp));
  Tip("Move left", Self(iv::ThisTipX), ControlNumber(iv::MoveLeft));
  Tip("Move down", Self(iv::ThisTipX), ControlNumber(iv::MoveDown));
  Tip("Move right", Self(iv::ThisTipX), ControlNumber(iv::MoveRight));
  if (On(Global(gv::Player), iv::Fore) > 704) ProgressTutorial();
}

void Step7() {
  if (Self(iv::Progress) > 2) Tip("Pause now", Self(iv::xScale), ControlNumber(iv::Inventory));
  Self(iv::Progress) += GameSecondsPassed();
  if (TutorialPaused()) ProgressTutorial();
  if (SecurityLevel(Global(gv::Player), Self(iv::TutorialShip)) > 0) {
    ProgressTutorial();
    // Step 8 goes back a step when the inventory is closed, so it is opened here for a player who
    // never paused.
    ShowInventoryMenu();
  }
}

}  // namespace tutorial_director_local

bool TutorialFirstSteps(int step) {
  using namespace tutorial_director_local;
  switch (step) {
    case 1: Step1(); return true;
    case 2: Step2(); return true;
    case 3: Step3(); return true;
    case 4: Step4(); return true;
    case 5: Step5(); return true;
    case 6: Step6(); return true;
    case 7: Step7(); return true;
    default: return false;
  }
}

GAME_EVENT(oTutorial, Step, 0) {
  if (Exists(Global(gv::Player)) && Exists(Self(iv::TutorialShip)))
    DebugLog(DistanceBetween(Global(gv::Player), Self(iv::TutorialShip)), Self(iv::State), "TutorialDistance");
  // xScale and yScale hold half the view port, which is its centre: 640 for a width of 1280.
  Self(iv::xScale) = Value(Self(bv::view_wport)[0]) / 2;
  Self(iv::yScale) = Value(Self(bv::view_hport)[0]) / 2;
  Self(iv::CanPause) = 1;
  Self(iv::CanFastMo) = 1;
  if (InTutorial() && Self(iv::State) < 26) Self(iv::CanFastMo) = 0;
  if (Self(iv::State) >= 28 && Self(iv::State) <= 33) On(oMusic, iv::PeaceSignal) = 1;
  // These resets must come before the step's block, which appends tips and may override TopTipY.
  Self(iv::TipCount) = 0;
  Self(iv::TipHeight) = 45;
  Self(iv::TopTipY) = Self(iv::yScale) + 100;
  Self(iv::DialogueCount) = 0;
  // A missing player in steps 1 to 36 restarts everything. The return keeps the old step's block
  // from running on the rebuilt ship.
  if (Self(iv::State) > 0 && Self(iv::State) <= 36 && !PlayerExists()) {
    StartTutorial();
    return {};
  }
  // The block is chosen once, before it runs: a step it moves to starts in the next frame. A
  // step between the whole numbers names no block.
  Value state = Self(iv::State);
  const double nearest = round(state).Real();
  if (state == nearest && nearest >= 1 && nearest <= 41) {
    const int step = static_cast<int>(nearest);
    // The || chain stops at the first function that owns the step; the result itself is not used.
    TutorialFirstSteps(step) || TutorialAboardFirstShip(step) || TutorialWayHome(step) ||
        TutorialPracticeAndEnd(step);
  }
  Self(iv::RemoteControlY) = -1;
  DebugLog(Self(iv::State), "TutorialState");
  return {};
}

}  // namespace game
