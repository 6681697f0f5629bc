// A playthrough's plan (plan.txt beside its script): what a person steering it would do, written
// once, from which the steering tool (playthrough_steer) writes script.txt and milestones.txt by
// playing the real game and answering each goal from what the game shows at each step. After a
// change that moves what the random source draws (ships, offers, names), the plan still holds and
// the files are written again; the test then replays the written script as before.
//
// One line a line, '#' starts a comment outside quotes:
//   save / display / limit ...      the milestone file's set-up lines, copied to it
//   wait N, down KEY, up KEY, tap KEY, move X Y, press B, release B, click B, wheel up|down
//                                   a command of the input script, copied to it
//   until <check> [and <check>]... [within N]
//                                   wait until the checks hold (at most N steps, default 600)
//   dock <target> [within N]        fly the pod to the ship's airlock and dock there (default
//                                   within 3000 steps)
//   dock by eye [within N]          the same flight steered from the frames alone, as a player
//                                   sees them: the airlock's marker and the hull on the window,
//                                   the pod at its middle; done once the marker, seen near the
//                                   pod, has gone (default within 10800 steps)
//   dock by eye as a person seed N [looking every N] [reacting after N] [<advice>]... [until <check> [and <check>]...] [within N]
//                                   the same flight within a person's limits: a look at the frame
//                                   at most every 12 steps (or the steps named), acted on 12 steps
//                                   later (or the steps named), each key held at least 6, the cursor
//                                   16 pixels off where it was meant, in a direction the seed draws;
//                                   with until, done once the checks hold (what the game reads is
//                                   the referee's, never the pilot's); the advice a player can take
//                                   from the README: "pausing to look" (Tab, which pauses the flight,
//                                   before each look, Tab again to act) and "passing Home by" (the
//                                   home station's label is no airlock)
//   approach <target> [until <check> [and <check>]...] [within N]
//                                   the same flight, done once the pod docks by itself (within
//                                   its docking range, before it has docked), or once the checks hold
//   aim <target>                    the cursor over the target (one step)
//   walk to <target> [until <check> [and <check>]...] [within N]
//                                   the character walks (a middle click, again as it goes) until
//                                   it stands within reach of the target, or until the checks hold
//                                   (default within 600)
//   click offer <condition>         at a mission computer, the listed offer that holds the
//                                   condition clicked: "text" (its description holds the text) or
//                                   <Variable> <op> <literal> [and ...] of the offer
//   click accept                    the selected offer's ACCEPT button, scrolled to and clicked
//   click text "<text>" [within N]  the middle of the line of text last drawn that reads so,
//                                   clicked once it is on the window (default within 300); the
//                                   same plan so finds a button at any window size
//   point at text "<text>" [within N]
//                                   the same line pointed at, not clicked (a hovered row's tip)
//   point at each row under "<heading>" [within N]
//                                   each row of the list under that line pointed at in turn, its
//                                   frame's layout judged as "now: layout" would judge it (default
//                                   within 900): the rows are the lines the heading's drawer
//                                   draws below it in one column, up to its next line level with
//                                   the heading; a list with no row fails the goal
//   pan until text "<text>" near <left|right|top|bottom> edge [within N]
//                                   the view panned (the pan key held, the mouse off the middle)
//                                   until the line of that text lies on the window with its near
//                                   side 8 to 60 pixels in from that edge, midway along it (a
//                                   label of the world brought to the window's edge; default
//                                   within 600)
//   click every text [except "<text>" ["<text>"]...]
//                                   each line of text drawn wholly on the window when the goal
//                                   begins clicked in turn, at the middle of where it was drawn
//                                   then, whatever the clicks before it led to; those quoted left out
//   escape to the pause menu [within N]
//                                   the pause menu reached as the screen in front says: Escape
//                                   pressed (in an inventory the window shows, Tab, its own way
//                                   out; in one it shows nothing of, Escape, answered once the
//                                   inventory shows), again while each press is answered by
//                                   another screen (a page's back strip), until the menu shows; a
//                                   press that nothing answers within a second (60 steps) fails
//                                   the goal, naming the mode it left unanswered (default within 300)
//   now: <check>                    a milestone at the step the plan has reached here, written as
//                                   "step N: <check>" (the check must hold as it is steered)
//   repeat [at most K]              the lines up to the next "again unless" are played again
//                                   while it does not hold, K passes in all at most (default 8)
//   again unless <check> [and <check>]... [within N]
//                                   wait until the checks hold (at most N steps, default 600);
//                                   if they do not, back to the line after "repeat"; after its
//                                   K-th pass the steering fails here. For what the steering
//                                   cannot choose (a draw of the random source): the plan goes
//                                   round until the game gives what it needs
// and a target is one of
//   global.<Name>                   the instance a global holds (global.Objective)
//   global.<Name>.<Variable>        the instance held by a variable of that one (global.Mission.Ship)
//   <object> [where <Variable> <op> <literal>]
//                                   the instance of the object nearest the character (the pod
//                                   while it flies) that holds the condition
// Comment lines go to the file of the next line that is not a comment: before a set-up line or a
// milestone to milestones.txt, else to script.txt; a comment after a milestone stays on its line.
#pragma once
#include <string>
#include <vector>

#include "playthrough_file.h"

namespace playthrough {

struct Target {
  enum class Kind { kGlobal, kNearest };
  Kind kind = Kind::kNearest;
  std::string global;    // kGlobal: the global's name
  std::string field;     // kGlobal: the variable of that instance that holds the target ("": none)
  std::string object;    // kNearest: the object's name
  bool filtered = false;  // kNearest: whether `where` applies
  Check where;           // kNearest: value.variable, op and literal (value.object is the object)
  std::string text;      // as written
};

enum class GoalKind { kUntil, kDock, kDockByEye, kApproach, kAim, kWalkTo, kClickOffer, kClickAccept, kClickText, kPointAtText, kPointAtEachRow,
                      kPanText, kAgainUnless, kClickEveryText, kEscapeToMenu };

struct Goal {
  GoalKind kind = GoalKind::kUntil;
  std::vector<Check> until;  // kUntil, kAgainUnless; kApproach, kWalkTo: where it ends ("": at the target)
  Target target;             // kDock, kApproach, kAim, kWalkTo
  std::string offerText;     // kClickOffer with a text ("": a comparison in offerWhere); kClickText, kPointAtText: the
                             // text; kPointAtEachRow: the heading; kPanText: the text
  std::vector<Check> offerWhere;  // kClickOffer with comparisons (value.variable, op, literal)
  int edge = 0;              // kPanText: 0 left, 1 right, 2 top, 3 bottom
  std::vector<std::string> except;  // kClickEveryText: the texts not clicked
  long within = 0;           // steps allowed
  long personSeed = -1;      // kDockByEye flown as a person: the seed of the cursor's error (-1: not)
  int personLookSteps = 12;  // ... the fewest steps between two looks
  int personReactionSteps = 12;  // ... the steps from a look to the first thing done on it
  bool personPausesToLook = false;  // ... Tab before each look, the flight paused while it looks and reacts
  bool personPassesHome = false;    // ... the home station's green "Home" taken for no airlock
};

enum class PlanKind { kSetUp, kCommand, kGoal, kMilestone, kComment, kBlank, kRepeat };

struct PlanLine {
  PlanKind kind = PlanKind::kBlank;
  int line = 0;          // in plan.txt
  std::string text;      // the line as written, without its end
  std::string command;   // kCommand: without the comment; kSetUp: the set-up line
  std::string comment;   // the comment after it, with its '#' ("": none)
  Goal goal;             // kGoal
  Check check;           // kMilestone
  int passes = 0;        // kRepeat: the passes allowed
  size_t loopStart = 0;  // an again goal: the index in Plan::lines of its repeat line (set by ParsePlan)
};

struct Plan {
  std::string name, folder;
  Playthrough setUp;  // the set-up lines read (save, display, limit); no milestones, no script
  std::vector<PlanLine> lines;
};

// A target as written after dock, aim or walk to; false with why.
bool ParseTarget(const std::string& text, Target* out, std::string* why);
// One line of a plan (without its end); false with why when it is refused.
bool ParsePlanLine(const std::string& text, int number, const std::string& folder, Playthrough* setUp, PlanLine* out,
                   std::string* why);
// The plan's text; false with "<name>/plan.txt line <n>: <reason>" on the first line it refuses.
bool ParsePlan(const std::string& text, const std::string& name, const std::string& folder, Plan* out, std::string* error);
// Reads <folder>/plan.txt; false with the reason.
bool LoadPlan(const std::string& folder, Plan* out, std::string* error);

}  // namespace playthrough
