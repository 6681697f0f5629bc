// The malfunction mini-game of a damaged pod: each malfunction (oProblem) is a line of invented
// trouble with a control to hold until fixed ("HOLD") or to leave alone ("DON'T PRESS") until the
// others are fixed. Neglect, or pressing the forbidden control, fills its trouble bar; a full bar
// blows the pod up. A worn pod's malfunctions grow trouble faster.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace problems_local {

// A MaxFuel of 60 lies halfway from 100 to 20, so CreatePodProblem gets a wear of 0.5, a neglect
// rate of 0.4 and a wrong-press rate of 1.75 a second: an untouched bar fills in 2.5 s, a
// forbidden press fills it in about 0.6 s.
constexpr double kNewCapacity = 100, kWornCapacity = 20;
constexpr double kPrefixChance = 0.25;
constexpr double kLongestDelay = 3;
constexpr double kShortestStay = 2.5, kStayVariation = 1;
constexpr double kRowsAboveMiddle = 300, kRowHeight = 75;
constexpr double kMostShake = 15;
constexpr double kNeglectShake = 20, kHoldSteadying = 200, kPressShake = 15, kLeaveSteadying = 30;
constexpr double kLeftMargin = 50, kLineWidth = 900, kButtonGap = 50;
constexpr double kIconGap = 38, kIconDrop = 8, kIconHalf = 23;
constexpr double kIconScale = 0.75;

// Each other malfunction in turn: a word it shares with this one is drawn again (one new draw per
// clash), the type first, then the part, then the condition.
void Unclash() {
  // Inside the with-loop Self is the malfunction being visited, so the new one's id has to be kept
  // beforehand.
  Value me = SelfId();
  for (With w(oProblem); w.Next();) {
    // The loop also visits the new malfunction, whose words would otherwise clash with themselves.
    if (SelfId() == me) continue;
    if (Self(iv::Type) == On(me, iv::Type)) On(me, iv::Type) = GetProblemType();
    if (Self(iv::Noun) == On(me, iv::Noun)) On(me, iv::Noun) = GetProblemNoun();
    if (Self(iv::Condition) == On(me, iv::Condition)) On(me, iv::Condition) = GetProblemCondition();
  }
}

bool PositionTaken(const Value& position) {
  Value me = SelfId();
  bool taken = false;
  for (With w(oProblem); w.Next();)
    if (SelfId() != me && Self(iv::Position) == position) taken = true;
  return taken;
}

// Whether a HOLD malfunction is still unfixed.
bool HoldLeft() {
  // A HOLD malfunction still waiting out its SecondsUntilOn has no solution progress and counts as
  // left, so a forbidden control is not declared fixed before a late HOLD has appeared and been
  // dealt with.
  bool left = false;
  for (With w(oProblem); w.Next();)
    if (Self(iv::SolutionProgress) < 1 && Value(Value(Self(iv::PressingHelps)).Int()) > 0) left = true;
  return left;
}

}  // namespace problems_local

// The wear is the share of the way from a new pod's reserve of 100 down to 20.
GAME_SCRIPT(CreatePodProblem) {
  using namespace problems_local;
  Value kind = Arg(0), pod = Arg(1);
  // Creation runs the Create event at once, so the assignments below replace its defaults. MyPod
  // must be set before the first step, which removes a malfunction whose pod does not exist.
  Value problem = instance_create(0, 0, oProblem);
  Value control = -1;
  if (kind == 0) control = On(oControls, iv::MoveLeft);
  else if (kind == 1) control = On(oControls, iv::MoveRight);
  else if (kind == 2) control = choose(On(oControls, iv::MoveUp), On(oControls, iv::MoveDown));
  else if (kind == 3) control = On(oControls, iv::MenuClick);
  // Any other kind keeps the -1 from Create.
  if (kind == 0 || kind == 1 || kind == 2 || kind == 3) On(problem, iv::MyKeyControl) = control;
  On(problem, iv::CountdownTimer) = 1;
  On(problem, iv::MyPod) = pod;
  Value wear = FractionalProgress(On(pod, iv::MaxFuel), kNewCapacity, kWornCapacity, true);
  On(problem, iv::NotPressingFailureRate) = lerp(0.15, 0.65, wear);
  On(problem, iv::PressingWrongThingFailureRate) = lerp(0.5, 3.0, wear);
  // Three seconds of holding in all fix it. The Value keeps the division fractional; plain 1 / 3
  // would be integer zero.
  On(problem, iv::SolutionRate) = Value(1) / 3;
  return problem;
}

GAME_SCRIPT(GetProblemType) {
  return choose("pintle", "turbo", "cryozene", "acid", "fuel", "hyper", "exhaust", "fire extinguisher", "oxygen",
                "coolant", "pivot", "thrust");
}

GAME_SCRIPT(GetProblemNoun) {
  return choose("vanes", "gaskets", "injector", "pump", "mainline", "crank", "flange", "socket", "vent", "nozzle",
                "chamber", "hinge", "gimbal", "seal", "casing");
}

GAME_SCRIPT(GetProblemCondition) {
  return choose("overloaded", "rattling ominously", "grossly overexpanded", "hyperdistended", "buckled", "flunted",
                "parping", "overheating", "on fire", "cracked", "warped", "leaking", "flooded", "jammed", "impacted",
                "flapping wildly", "glowing more than usual", "shouldn't be doing that", "just completely missing");
}

GAME_EVENT(oProblem, Create, 0) {
  using namespace problems_local;
  Self(iv::ProblemProgress) = 0;
  Self(iv::SolutionProgress) = 0;
  Self(iv::Shake) = 0;
  Self(iv::MyPod) = oNoone;
  // The random delay staggers malfunctions made together. Until it runs out nothing is drawn and
  // neither bar moves by holding or neglect.
  Self(iv::SecondsUntilOn) = random(kLongestDelay);
  Value stay = random(kStayVariation);
  Self(iv::SecondsUntilRemoved) = stay + kShortestStay;
  Value prefix = "";
  if (random(1) < kPrefixChance) prefix = choose("Primary ", "Backup ", "Auxiliary ");
  Self(iv::Type) = GetProblemType();
  Self(iv::Noun) = GetProblemNoun();
  Self(iv::Condition) = GetProblemCondition();
  Unclash();
  // Takes the lowest free row, so a gap is filled first: with rows 0 and 2 taken it gets row 1.
  Self(iv::Position) = 0;
  while (PositionTaken(Self(iv::Position))) Self(iv::Position) += 1;
  Self(bv::x) = Self(bv::view_wport)[0] / 2;
  // With a view 1080 high, row 0 is at 240, row 1 at 315 and row 4 at the middle, 540.
  Self(bv::y) = Self(bv::view_hport)[0] / 2 - kRowsAboveMiddle + kRowHeight * Self(iv::Position);
  Self(iv::MyKeyControl) = -1;
  Self(iv::ButtonText) = "";
  Self(iv::PressingHelps) = 1;
  Self(iv::CountdownTimer) = 1;
  // Built after Unclash, so the line shows the final words; redrawing a word later would not
  // change it.
  Self(iv::ProblemText) =
      string_upper(prefix + Self(iv::Type) + " " + Self(iv::Noun) + " " + Self(iv::Condition));
  return {};
}

GAME_EVENT(oProblem, Step, 0) {
  using namespace problems_local;
  Value dt = GameSecondsPassed();
  if (Self(iv::SecondsUntilOn) > 0) {
    Self(iv::SecondsUntilOn) -= dt;
  } else if (Self(iv::SolutionProgress) >= 1) {
    // Clearing the trouble each step keeps a fixed malfunction from ever reaching the full bar
    // tested below.
    Self(iv::Shake) = 0;
    Self(iv::ProblemProgress) = 0;
  } else if (Self(iv::PressingHelps)) {
    Self(iv::ButtonText) = "HOLD";
    if (ControlDown(Self(iv::MyKeyControl))) {
      // Progress is kept when the control is released, so the hold can be done in pieces. Holding
      // stops the trouble from growing but does not lower it.
      Self(iv::SolutionProgress) += dt * Self(iv::SolutionRate);
      Self(iv::Shake) -= kHoldSteadying * dt;
    } else if (Self(iv::CountdownTimer)) {
      Self(iv::ProblemProgress) += dt * Self(iv::NotPressingFailureRate);
      // Set outright from the trouble rather than added up: half a bar shakes by 5, and the limit
      // of 15 is reached at about 0.87.
      Self(iv::Shake) = kNeglectShake * sqr(Self(iv::ProblemProgress));
    }
  } else {
    Self(iv::ButtonText) = "DON'T PRESS";
    if (ControlDown(Self(iv::MyKeyControl))) {
      // Letting go stops this growth but takes nothing back; only the shake dies down.
      Self(iv::ProblemProgress) += dt * Self(iv::PressingWrongThingFailureRate);
      Self(iv::Shake) += kPressShake * dt;
    } else {
      Self(iv::Shake) -= kLeaveSteadying * dt;
    }
  }
  Self(iv::Shake) = clamp(Self(iv::Shake), 0, kMostShake);
  // The clamp makes a full bar exactly 1, which the equality test below depends on.
  Self(iv::ProblemProgress) = clamp(Self(iv::ProblemProgress), 0, 1);
  Self(iv::SolutionProgress) = clamp(Self(iv::SolutionProgress), 0, 1);
  if (Self(iv::ProblemProgress) == 1) {
    // The pod is only signalled here; destroying it is left to whatever reads DestroySignal.
    if (Exists(Global(gv::PlayerShip))) On(Global(gv::PlayerShip), iv::DestroySignal) = 1;
    instance_destroy();
  }
  // Holding never advances a DON'T PRESS malfunction. It is fixed in one go when no HOLD is left,
  // which is also the case when there was none to begin with.
  if (!Self(iv::PressingHelps) && !HoldLeft()) Self(iv::SolutionProgress) = 1;
  bool fixed = Self(iv::SolutionProgress) >= 1;
  if (fixed) Self(iv::SecondsUntilRemoved) -= dt;
  // Removal frees its row for a later malfunction. The stay runs down only once fixed, while a
  // vanished pod ends it at once.
  if (!Exists(Self(iv::MyPod)) || (fixed && Self(iv::SecondsUntilRemoved) <= 0)) DestroyInstance();
  return {};
}

// Event 64 draws on the GUI layer, so positions are in screen terms and do not follow the camera.
GAME_EVENT(oProblem, Draw, 64) {
  using namespace problems_local;
  if (Self(iv::SecondsUntilOn) > 0) return {};
  // A new direction each draw turns the shake's length into a jitter around the resting place.
  Value shakeDirection = random(360);
  Value shakeX = lengthdir_x(Self(iv::Shake), shakeDirection);
  Value shakeY = lengthdir_y(Self(iv::Shake), shakeDirection);
  // The value passed rises above zero only in the last second of the stay: with 0.25 s left it is
  // 0.75. The line thus rests as FIXED! before it slides off to the left.
  Value slide = FractionalProgress(1 - Self(iv::SecondsUntilRemoved), 0, 1, true);
  Value left = kLeftMargin - SpeedRampsDownLinearly(slide) * Self(bv::view_wport)[0];
  Value width = DrawProblemProgress(left + shakeX, Self(bv::y) + shakeY, Self(iv::ProblemText), c_white, kLineWidth,
                                    Self(iv::ProblemProgress), Self(iv::SolutionProgress));
  // Measured from the unshaken left edge, so the button and its control icon hold still while the
  // text shakes.
  Value buttonX = left + width + kButtonGap;
  Value colour = make_colour_rgb(255, 104, 45);
  bool fixed = Self(iv::SolutionProgress) >= 1;
  if (Self(iv::PressingHelps)) colour = make_colour_rgb(154, 243, 14);
  if (fixed) {
    // A fixed DON'T PRESS turns from orange to the green of HOLD.
    colour = make_colour_rgb(154, 243, 14);
    Self(iv::ButtonText) = "FIXED!";
  }
  Value buttonWidth = DrawProblemProgress(buttonX, Self(bv::y), Self(iv::ButtonText), colour, width, 0, 0);
  if (fixed) return {};
  Value cx = buttonX + buttonWidth + kIconGap, cy = Self(bv::y) + kIconDrop;
  draw_set_colour(0);
  draw_set_alpha(1);
  // A black square behind the control's icon, drawn at full opacity whatever alpha was set before.
  draw_rectangle(cx - kIconHalf, cy - kIconHalf, cx + kIconHalf, cy + kIconHalf + 1, false);
  DrawControlSpriteFor(Self(iv::MyKeyControl), cx, cy, kIconScale, 1, c_white);
  return {};
}

}  // namespace game
