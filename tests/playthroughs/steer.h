// The steering of a playthrough from its plan, inside the running game: between steps it reads
// the game's state and answers the plan's next line with the script command a player would give
// now (a plain command as written; a goal's next key, mouse move or click from where the pod, the
// character and the target are), and writes down the milestones the plan names at the step they
// are reached. What it gave becomes script.txt and milestones.txt; the test replays those.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plan_file.h"

struct LayoutBox;  // graphics/layout_record.h

namespace playthrough {

// The pure arithmetic of a goal, apart so it can be tested without a game.
namespace steering {

struct Vector {
  double x = 0, y = 0;
};

// The thrust a pilot wants to close on a point: `offset` is the point less the pod's position,
// `velocity` the pod's velocity less the point's; `brake` the acceleration the pod can count on to
// stop, `top` the closing speed never to pass. Returns the velocity change wanted (its direction
// is where to thrust; its length how much).
Vector ArriveThrust(Vector offset, Vector velocity, double brake, double top);
// Where the pod flies next on its way to an airlock: `dock` the point out in front of the airlock
// from which the pod docks by itself, `outward` the airlock's facing (a unit vector), `ship` the
// ship's origin. In front of the airlock the point is the dock itself (`final`); off to its side or
// far away, a point out in front of it; behind the ship, a point beside the dock, level with it,
// from which the pod is no longer behind and so turns in toward the front.
struct DockAim {
  Vector target;
  bool final = false;
};
DockAim AimForDock(Vector pod, Vector ship, Vector dock, Vector outward);
// The window pixel of a GUI point, inside the window's margin.
Vector GuiToWindow(Vector gui, double guiWidth, double guiHeight, int windowWidth, int windowHeight, double margin);

// What a pilot sees of the airlock in one frame (0xAARRGGBB pixels, rows from the top): the
// entrance marker, by its hue (green well above red and blue, as the additive marker shows over
// space or hull), leaving out the green of texts on black boxes (its label, the tips); the
// direction it faces, away from the hull beside it; and the middle of the ship it stands on (the
// run of drawn pixels, unlike the space at the window's edge, that reaches the marker). The marker
// is a green ring where one shows (labelled or not), else a green with a label under it; where
// several show, the one nearest `near` is taken.
struct Sight {
  bool marker = false, hull = false;
  Vector markerAt, outward, shipAt;
  // An unlabelled green on the circle the tracking arrows stand on (the arrow that points at the
  // ship while it is off the window): the one a distance figure stands beside, else the thinnest.
  bool pointer = false;
  Vector pointerAt;
};
// The circle round the window's middle that the tracking arrows stand on while what they point at
// is more than half the view away: its radius, 40 short of half the window's height, and how far
// off it (a part of the height) an arrow with its distance beside it is still seen on it.
inline double RimRadius(int height) { return height / 2.0 - 40; }
constexpr double kRimBand = 0.1;
// The sizes across, in window pixels, that an airlock's ring marker is looked for at.
constexpr double kRingSmallest = 10, kRingLargest = 120;
// How far from the middle of an arrow its distance figure stands, at most.
constexpr double kReadoutReach = 50;
// `readouts`: where the frame's distance figures stand (texts of digits alone); the arrow is the
// one with its figure beside it, and without any the thinnest green on the circle is taken.
Sight LookForAirlock(const std::vector<uint32_t>& pixels, int width, int height, Vector near,
                     const std::vector<Vector>& readouts = {});

// A person's limits at the controls, as a flight "as a person" keeps them: a look at the frame at
// most every `lookSteps` steps, acted on `reactionSteps` later and, until the next look, only on
// what that one showed; each key held at least kPersonHoldSteps; the cursor landing
// kPersonAimError window pixels from where it was meant, in a direction drawn from the person's
// own seeded source. The quick person looks five times a second and acts a fifth of a second
// later; a slower one (a player new to the pod) is the same with other looks and reaction.
constexpr int kPersonLookSteps = 12;
constexpr int kPersonReactionSteps = 12;
constexpr int kPersonHoldSteps = 6;
constexpr double kPersonAimError = 16;
struct PersonLimits {
  int lookSteps = kPersonLookSteps;
  int reactionSteps = kPersonReactionSteps;
};
class RoughHand {
 public:
  explicit RoughHand(uint64_t seed) : state_(seed) {}
  // Where the cursor lands when `meant` is aimed at: kPersonAimError off, kept on the window (an
  // error that would leave it turns back along that axis).
  Vector Aim(Vector meant, int width, int height);

 private:
  double Uniform();  // in [0, 1)
  uint64_t state_;
};
// A steered script's commands, one a line, its looks marked by comment lines starting "# look",
// checked against a person's limits (looks far enough apart, nothing done within a reaction of a
// look, every key held long enough, no tap or click): "" when it keeps them, else the first break
// (with its line).
std::string PersonLimitsBroken(const std::string& script, PersonLimits limits = {});

}  // namespace steering

class Steerer {
 public:
  Steerer(const Plan& plan, int windowWidth, int windowHeight);
  // With the game having played `step` steps and the recording holding exactly those: the next
  // script command to record into *command, or "" when the plan is done. False with why (naming
  // the plan's line) when a goal is not met in its steps or a milestone does not hold.
  bool Next(long step, std::string* command, std::string* error);
  // Called in Next as the plan's line `at` (an index of Plan::lines) is about to begin, nothing of
  // the lines before it still to give: the point where runs sharing their first lines part.
  std::function<void(size_t at)> beforeLine;
  struct Reached {
    long step = 0;
    std::string check, value;  // what it read; for a layout not met, its faults
    bool met = true;
  };
  // The milestones written so far, each with the step it was reached at and what it read.
  const std::vector<Reached>& Milestones() const { return reached_; }
  // script.txt and milestones.txt as steered so far.
  std::string ScriptText() const;
  std::string MilestonesText() const;

 private:
  struct Written {
    bool comment = false;
    std::string text;
  };
  // A goal's next commands into queue_; true when the goal is met (nothing queued), false with
  // why in *failure ("" while it goes on).
  bool Pursue(const PlanLine& l, long step, std::string* failure);
  bool Dock(const Goal& g, long step, std::string* failure);
  bool DockByEye(const Goal& g, long step, std::string* failure);
  bool WalkTo(const Goal& g, long step, std::string* failure);
  bool ClickOffer(const Goal& g, std::string* failure);
  bool ClickAccept(std::string* failure);
  bool ClickText(const Goal& g);
  bool PointAtEachRow(const Goal& g, long step, std::string* failure);
  bool PanText(const Goal& g);
  bool ClickEveryText(const Goal& g);
  bool EscapeToMenu(long step, std::string* failure);
  // Whether a laid-out box lies wholly on the window: a text there is one a player sees.
  bool OnWindow(const LayoutBox& b) const;
  // The keys held down by the goals, let go or pressed as the goal wants them.
  void Hold(const std::string& key, bool down);
  void FlushComments(std::vector<Written>* to);
  const Plan& plan_;
  int windowWidth_, windowHeight_;
  size_t at_ = 0;             // the plan line being played
  int passes_ = 1;            // the pass of the repeat being played
  long goalStart_ = -1;       // the step its goal began, -1 before it has
  int goalPhase_ = 0;         // where the goal's own sequence is
  long phaseStart_ = 0;       // the step that phase began
  double lastDistance_ = 0;   // a goal's distance when last looked at
  std::vector<steering::Vector> rows_;  // the middles of the rows a list's goal points at
  double selectedListingTop_ = -1;  // the window y of the mission listing the last offer click chose
  // The flight by eye: where the marker was last seen on the window, the direction it was in,
  // the length of the next far burst and how many looks in a row found no marker.
  steering::Vector eyeMarker_{-1, -1}, eyeDirection_;
  int eyeBurst_ = 0, eyeUnseen_ = 0;
  bool eyePaused_ = false;  // the flight as a person pausing to look: paused by its Tab
  std::optional<steering::RoughHand> hand_;  // the flight as a person: the cursor's error
  std::string escapedFrom_;           // the way to the pause menu: the mode its last press was made in
  std::string lastPress_;             // ... and that press's key
  std::vector<std::string> held_;     // keys a goal holds down
  std::deque<std::string> queue_;     // a goal's commands still to give
  size_t announced_ = static_cast<size_t>(-1);  // the line beforeLine was last called for
  std::vector<std::string> pending_;  // comment lines waiting for the next line's file
  std::vector<Written> script_, milestones_;
  std::vector<Reached> reached_;
};

}  // namespace playthrough
