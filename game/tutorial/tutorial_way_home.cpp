// The tutorial's way home: the camera leaves the character adrift and crosses the galaxy to the
// home station while the opening credits run; the logo; the station's story; a liberation ship;
// the camera's return; the pod on remote control catching the character; the trip home with
// fast-forward; the bar; the tutorial character's seat; the first real character chosen.
#include "game/tutorial/tutorial.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/dialog_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace tutorial_way_home_local {

// Runs tutorial steps 26 to 37, one block per step, with TutorialWayHome picking the block by
// number. A block is polled until its own condition holds and it calls ProgressTutorial. The
// blocks share the running instance's variables: Progress is the timer, and several blocks do
// their one-off setup while it is still 0, so they rely on entering with it at 0. MovingFocus also
// spans steps: it is created in step 26, halted in 27 and destroyed in 30.
constexpr double kShortestZoomTrip = 7500000;
constexpr double kFocusTopSpeed = 500000;
constexpr double kFocusTopAcceleration = 80000;
constexpr double kFocusArrivedWithin = 50000;

Value Player() { return Global(gv::Player); }
Value ViewHeight() { return Value(Self(bv::view_hview)[0]); }

// The view grows to keep the drifting character in sight, never shrinks.
void KeepCharacterInView() {
  // The view reaches half its height from the centre, so 2.3 times the distance leaves a 15%
  // margin: a character 1000 away asks for a height of 2300, which reaches 1150.
  Value d = 2.3 * DistanceBetween(oCamera, Player());
  if (d > ViewHeight()) ZoomToViewSize(d, On(oCamera, iv::InstantZoomPriority));
}

void Step26() {
  Value focus = Self(iv::MovingFocus);
  // One-off setup, done before Progress first grows. The camera is handed an invisible traveller
  // that starts at the character's position and speed, so the departure has no jump. Later passes
  // reuse the one stored in MovingFocus.
  if (Self(iv::Progress) == 0) {
    focus = instance_create(On(Player(), bv::x), On(Player(), bv::y), oMovingCameraFocus);
    Self(iv::MovingFocus) = focus;
    On(focus, iv::Distance) = DistanceBetween(Player(), Global(gv::HomeStation));
    // A home station nearer than the floor still gets the full-length trip: 3000000 is raised to
    // 7500000.
    On(focus, iv::Distance) = max(On(focus, iv::Distance), kShortestZoomTrip);
    On(focus, iv::Direction) = DirectionFromAndTo(Player(), Global(gv::HomeStation));
    On(focus, iv::xSpeed) = On(Player(), iv::xSpeed);
    On(focus, iv::ySpeed) = On(Player(), iv::ySpeed);
    On(focus, iv::MaxSpeed) = kFocusTopSpeed;
    On(oCamera, iv::Object) = focus;
    Self(iv::MinViewSize) = ViewHeight();
  }
  Self(iv::CanPause) = 0;
  EndManualZoom();
  if (Self(iv::Progress) < Self(iv::TimeToStartCredits)) {
    Self(iv::Progress) += RealSecondsPassed();
    // Progress crosses the threshold in a single pass, after which the other branch runs, so the
    // credits are created once. With a threshold of 4, going from 3.99 to 4.01 creates them.
    if (Self(iv::Progress) >= Self(iv::TimeToStartCredits)) instance_create(0, 0, oCreditsIntro);
  } else {
    Self(iv::Progress) += RealSecondsPassed();
  }
  Self(iv::MovingFocusProgress) = Self(iv::Progress) / Self(iv::GalaxyZoomTime);
  RotateViewTo(0);
  Value p = Self(iv::MovingFocusProgress);
  On(focus, iv::Acceleration) = LerpClamped(0, kFocusTopAcceleration, p);
  Value playerSpeed = point_distance(0, 0, On(Player(), iv::xSpeed), On(Player(), iv::ySpeed));
  // The speed limit climbs from the character's own speed to the top speed as p goes from 0 to 1.
  // With a character speed of 100, p = 0.5 gives 250050, while the acceleration above is 40000.
  On(focus, iv::MaxSpeed) = LerpClamped(playerSpeed, kFocusTopSpeed, p);
  Value d = 2.3 * DistanceBetween(oCamera, Player());
  if (d > ViewHeight()) ZoomToViewSize(d, On(oCamera, iv::InstantZoomPriority));
  // Feeds the log and nothing else; the motion above uses p itself.
  Value logged = p < 0.1 ? 0.1 * p * p : p;
  DebugLog("ZoomProgress", logged, "DesiredViewSize", d, "view_hview", ViewHeight(), "MinViewSize",
           Self(iv::MinViewSize), "oCamera.MaxViewSize", On(oCamera, iv::MaxViewSize), "GalaxyZoomSudden");
  DebugLog("Progress", Self(iv::Progress), "MovingFocus.Distance", On(focus, iv::Distance), "MovingFocusProgress", p,
           "MovingFocusDistance");
  // The time test is needed because the credits don't exist before they start either, and their
  // absence alone would look like their end. The trip must also be within 50000 of its end, so
  // whichever finishes last decides.
  if (Self(iv::Progress) >= Self(iv::TimeToStartCredits) && !instance_exists(oCreditsIntro) &&
      On(focus, iv::Distance) <= kFocusArrivedWithin) {
    ProgressTutorial();
    DestroyShip(Self(iv::TutorialShip));
  }
}

void Step27() {
  Self(iv::CanPause) = 0;
  KeepCharacterInView();
  if (Self(iv::Progress) == 0) PlaySound(aIntroEndSound);
  Self(iv::Progress) += GameSecondsPassed();
  // Fades in over a quarter of a second: 0.1 gives 0.4 and 0.25 gives 1. The clamp below holds it
  // at 1 until 3 seconds, when the other formula takes over.
  Self(iv::LogoAlpha) = Self(iv::Progress) * 4;
  if (Self(iv::Progress) > 3) Self(iv::LogoAlpha) = FractionalProgress(Self(iv::Progress), 6, 3, 0);
  Self(iv::LogoAlpha) = clamp(Self(iv::LogoAlpha), 0, 1);
  Value focus = Self(iv::MovingFocus);
  // Stops the traveller dead so the view stays put. Acceleration is zeroed along with the speeds,
  // as it would otherwise remain set from step 26.
  for (InstanceSlot s : {iv::Acceleration, iv::MaxSpeed, iv::xSpeed, iv::ySpeed}) On(focus, s) = 0;
  if (Self(iv::Progress) > 7) {
    ProgressTutorial();
    EndManualZoom();
  }
}

void Step28() {
  // Asking for the height the view already has holds the zoom where it is.
  ZoomToViewSize(ViewHeight(), On(oCamera, iv::InstantZoomPriority));
  Self(iv::Progress) += RealSecondsPassed();
  if (!(Self(iv::Progress) > 1)) return;
  Self(iv::DialogueTop) = Value(Self(bv::view_hport)[0]) - 300;
  Self(iv::Dialogue)[0] = TextOrEmpty(Global(gv::HomeStationName)) +
                          ". The Foundry has lost it twice already, and taken it back twice.";
  Self(iv::Dialogue)[1] = "Every time, the factions came back with more ships than we could ever count.";
  Self(iv::Dialogue)[2] = "But every ship we take is a ship they don't have, and they've lost a lot of ships.";
  Self(iv::Dialogue)[3] = "Every station we free sends its own ships out to free the next one.";
  Self(iv::Dialogue)[4] = "This time the galaxy is running out of people willing to stand in our way.";
  Self(iv::Dialogue)[5] = "So I'm going to sit down, have a drink, and let someone younger finish it.";
  // Must match the number of lines filled in above, since the step ends when DialogueIndex reaches
  // it. A line added without raising it would not be waited for.
  Self(iv::DialogueCount) = 6;
  Self(iv::TopTipY) = Self(iv::DialogueTop) + 100;
  Tip("", Self(iv::xScale), ControlNumber(iv::MenuClick));
  AdvanceDialogueOnPress(1.5, false);
  if (Self(iv::DialogueIndex) >= Self(iv::DialogueCount)) ProgressTutorial();
}

void Step29() {
  ZoomToViewSize(ViewHeight(), On(oCamera, iv::InstantZoomPriority));
  Self(iv::Progress) += GameSecondsPassed();
  // The oNoone test makes this a single spawn, as the slot is filled just below. The step then
  // lasts until 3 seconds, leaving about two for the ship to be seen.
  if (Self(iv::Progress) > 1 && Self(iv::LiberationShip) == oNoone) {
    Value home = Global(gv::HomeStation);
    Value x = On(home, bv::x), y = On(home, bv::y) - 10000;
    Value marker = instance_create(x, y, oTutorialMarker);
    Value ship = instance_create(x, y, oLiberationShip);
    Self(iv::LiberationShip) = ship;
    // The ship's own route clock: at its end it bursts where it stands.
    On(ship, iv::RouteProgress) = 1;
    On(ship, iv::SourceStation) = marker;
    On(ship, iv::DestinationStation) = home;
  }
  if (Self(iv::Progress) > 3) ProgressTutorial();
}

void Step30() {
  if (Self(iv::Progress) == 0) CameraLerpBetweenObjects(Self(iv::MovingFocus), Player(), 5);
  Self(iv::Progress) += GameSecondsPassed();
  // Both the camera's target and the zoom must have settled before the cleanup, because the
  // camera's move was started from MovingFocus.
  if (On(oCamera, iv::Object) == Player() && ViewHeight() < 10000) {
    for (With w(Self(iv::MovingFocus)); w.Next();) instance_destroy();
    for (With w(oCameraLerp); w.Next();) instance_destroy();
    ProgressTutorial();
  }
  ZoomToShow(Player(), On(oCamera, iv::TutorialZoomPriority));
}

void Step31() {
  ZoomToViewSize(500, On(oCamera, iv::TutorialZoomPriority));
  // A RemoteControlY of -1 stands for no button position, so the player is first told to pause.
  // Otherwise the tip sits 8 pixels above that position. The step itself waits for the camera to
  // follow the ship, not for a click.
  if (Self(iv::RemoteControlY) == -1) {
    Tip("Pause", Self(iv::xScale), ControlNumber(iv::Inventory));
  } else {
    Self(iv::TopTipY) = Self(iv::RemoteControlY) - 8;
    Tip("Click to remote control your pod >", Value(Self(bv::view_wport)[0]) - 685, ControlNumber(iv::MenuClick));
  }
  if (On(oCamera, iv::Object) == oPlayerShip) ProgressTutorial();
}

void Step32() {
  Value pod = Global(gv::PlayerShip);
  Self(iv::TopTipY) = Value(Self(bv::view_hport)[0]) - 100;
  if (DistanceBetween(pod, Player()) < On(pod, iv::CurrentMaxMatchDistance))
    Tip("Brake will try to match your speed to the thing you're approaching", Self(iv::xScale) - 288,
        ControlNumber(iv::Brake));
  if (PlayerIsInPod()) ProgressTutorial();
}

void Step33() {
  Value home = Global(gv::HomeStation);
  if (Self(iv::Progress) == 0) Self(iv::InitialDistanceToHome) = DistanceBetween(Player(), home);
  // The hint waits for 5 game seconds and a tenth of the trip: from 100000 away, it needs less
  // than 90000 left. It goes away for good once fast-forward has been held for a second in total,
  // over one press or several.
  if (Self(iv::Progress) > 5 && Self(iv::SecondsFastForwarding) < 1 &&
      DistanceBetween(Player(), home) < Self(iv::InitialDistanceToHome) * 0.9)
    Tip("(Hold) Fast-forward", Self(iv::xScale), ControlNumber(iv::FastMo));
  if (ControlDown(ControlNumber(iv::FastMo))) Self(iv::SecondsFastForwarding) += GameSecondsPassed();
  Self(iv::Progress) += GameSecondsPassed();
  ActivateAndRemoveFromList(home);
  ZoomToShow(home, On(oCamera, iv::TravelZoomPriority));
  if (PlayerIsAboardStation(home)) ProgressTutorial();
}

void Step34() {
  // Waits for the dialog to open, and step 35 waits for it to close. Without this step, 35 would
  // pass at once, before the dialog had appeared.
  if (On(oMenu, iv::Mode) == "Dialog") ProgressTutorial();
}

void Step35() {
  Value mode = On(oMenu, iv::Mode);
  if (!(mode.IsString() && mode == "Dialog")) ProgressTutorial();
}

void Step36() {
  Value seat = Self(iv::VevereSeatMarker);
  if (Exists(seat)) {
    if (DistanceBetween(Player(), seat) < 16) {
      // Looked up through the character before DestroyContents and StartANewLife run, and kept in
      // a local because it is still needed after the first of them.
      Value station = On(On(Player(), iv::Parent), iv::MyStation);
      UnlockAchievement("ACH_TUTORIAL");
      DestroyContents(Player());
      ProgressTutorial();
      CreateVevereOnStation(station);
      StartANewLife();
    }
  } else {
    Value station = On(On(Player(), iv::Parent), iv::MyStation);
    // While there is no seat marker this is retried on each pass, but not before the station has
    // its building.
    if (Exists(On(station, iv::MyBuilding))) CreateVevereOnStation(station);
  }
}

void Step37() {
  if (MenuModeIs("Character Select")) {
    bool walking = false;
    // Read before the loop, because inside it Self is the character being visited. The loop then
    // finds the highest standing character: GUIy values of 600 and 540 give 540, and the tip goes
    // at 470.
    Value top = Value(Self(bv::view_hport)[0]);
    for (With w(oPlayer); w.Next();) {
      if (Self(iv::Walking)) walking = true;
      if (Self(iv::State) == "CharacterSelect" && !Self(iv::Walking) && !Self(iv::CharExtra))
        top = min(Self(iv::GUIy), top);
    }
    if (walking) {
      // Held at 0 while anyone is still walking, and the tip stays hidden until they have all
      // stopped.
      Self(iv::SlideProgress) = 0;
    } else {
      Self(iv::TopTipY) = top - 70;
      Tip("Choose a character for this life:", Self(iv::xScale) - 50);
    }
  }
  if (Exists(Player())) ProgressTutorial();
}

}  // namespace tutorial_way_home_local

// Returns false for a step outside this range, without running anything, so the caller can tell
// whether it was handled here.
bool TutorialWayHome(int step) {
  using namespace tutorial_way_home_local;
  static void (*const kBlocks[])() = {Step26, Step27, Step28, Step29, Step30, Step31,
                                      Step32, Step33, Step34, Step35, Step36, Step37};
  // Guards the index below: step 30 becomes entry 4, which is Step30. The table's order and both
  // bounds must change together.
  if (step < 26 || step > 37) return false;
  kBlocks[step - 26]();
  return true;
}

}  // namespace game
