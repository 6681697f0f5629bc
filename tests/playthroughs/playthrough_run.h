// Plays a playthrough on the real game: its container and script table, a fresh save area (or a
// copy of the one it names), the off-screen OpenGL device on a display of the playthrough's size,
// and its script as the `-playback` recording, one game step at a time. Its milestones are checked
// at their steps; a run-time or fatal error, a file that does not read back, a script that ends
// before the last milestone or a name the game does not have fails it. After the last step the
// window is closed as the platform closes it: the run must end with exit code 0 and leave no
// temporary file of the atomic writer in the save area.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/layout_record.h"
#include "plan_file.h"
#include "playthrough_file.h"
#include "playthrough_trace.h"

namespace playthrough {

struct RunOptions {
  long stopAt = -1;                  // the step to stop at instead of the playthrough's end (or the plan's)
  std::vector<Expression> prints;    // read at the last step played
  std::string pictureFolder;         // where the frames' PNGs go ("": none written)
  bool closeWindow = true;           // end with the window's close and the checks after it
  std::string keepSaveArea;          // where the save area is copied at the end ("": not kept)
  std::string keepStore;             // where the store's root is copied at the end ("": not kept)
  // Steers the game from this plan instead of playing the playthrough's script: the script and
  // milestones it gives come back in the report (the playthrough's own are not read).
  const Plan* plan = nullptr;
  // Called in the run after each step played, with that step's number (the scene recorder arms
  // its device here for the next step's frame).
  std::function<void(long step)> afterStep;
  // Every frame drawn whole, as a window shows it; otherwise draws whose pixels the run never reads
  // back (its pictures, hashes and the game's own reads) are left out, which changes none of them.
  bool drawEverything = false;
  // Every frame drawn through the window's stack of devices (platform/video/device_stack.h), as a
  // player's window draws it: the picture a window shows, which must be the one drawn whole.
  bool asWindow = false;
  // From this step on, every step's frame comes back among the frames ("every"), as a milestone's
  // does; -1: none.
  long everyFrameFrom = -1;
  // The layout record (graphics/layout_record.h) of the last frame played comes back in the report.
  bool keepLayout = false;
  // The run's trace (playthrough_trace.h) comes back in the report. Compared, line by line as it
  // is taken, with `recordedTrace` when that is given: the first line that differs fails the run
  // and stops it there (the milestones after it are not judged), naming its step and the digests
  // that moved, and writes this run's full text of that step
  // into the picture folder (trace-step-NNNNNN.txt). `traceDetail`: every line's full text is
  // written there (step-NNNNNN.txt), where a later run's failure points at the recorded one.
  bool trace = false;
  const std::vector<TraceLine>* recordedTrace = nullptr;
  std::string traceDetail;
  std::string recordedTraceDetail;  // where the recorded run's texts are, if it kept them
};

struct MilestoneOutcome {
  long step = 0;
  std::string check;  // as written
  bool met = false;
  std::string value;  // what the check read
};

struct Frame {
  long step = 0;
  std::string why;   // "first", "milestone", "every", "last"
  uint64_t hash = 0;  // of the frame's pixels
  std::string path;  // its PNG, "" when none was written
};

// An entry of the runner's layout record as the report gives it: the drawing object by name.
struct LaidOut {
  LayoutKind kind = LayoutKind::kText;
  LayoutBox box;
  std::string object;  // "" when drawn outside any object's event
  int32_t subtype = -1;
  std::string text;
  float alpha = 1;  // kPanel, kPicture: how much it hides of what lies under it
};

struct Report {
  bool started = false;  // the game's window and device came up
  int64_t drawsLeftOut = 0;  // draws the run never read back, left out (none with drawEverything)
  std::vector<std::string> failures;  // each naming the playthrough (and the step and check where one applies)
  std::vector<MilestoneOutcome> milestones;  // those reached, in order
  std::vector<Frame> frames;
  std::vector<std::string> printed;  // "<expression> = <value>", in the order asked
  long steps = 0;                    // steps played
  long recordingSteps = 0;           // steps the script's recording holds
  std::string steeredScript, steeredMilestones;  // script.txt and milestones.txt, when steered from a plan
  std::vector<LaidOut> layout;  // keepLayout: the last frame's record, in drawing order
  // The message boxes the game opened (its reports of a broken expectation), each once: a window
  // stops on each until OK, so a run that must keep its frames going opens none.
  std::vector<std::string> boxes;
  std::vector<TraceLine> trace;  // options.trace: the lines taken
};

// The game's container as the build packed it, read once; empty when it is missing.
const std::vector<uint8_t>& GameContainer();
// Plays the playthrough in a child process of its own (the run leaves process-wide state as the
// game set it) and reports what the child saw; a child that dies or overruns the time limit is a
// failure of the report.
Report Play(const Playthrough& p, const RunOptions& options);

// Runs whose plans begin with the same lines (the screens of one group of the screen table, each
// steered there from the group's start and then played its own way, the checks of one kind or of
// several at each), in the order a trunk plays them: each run's plan shares its first lines with
// the last one's.
struct SharedRun {
  const Plan* plan = nullptr;   // kept by the caller while the runs go on
  std::string pictureFolder;    // its frames' folder
};
// Plays runs[which] as Play would play its plan alone, with the same report, but from one game
// that plays the lines the runs share once: the game steers the last run's plan and, where each
// earlier run's own lines begin, forks (a process with a copy of its work folder and recording)
// to play that run on from there, then waits for the run after it to be asked for; several runs
// parting at one line are forked there one after another. A run of another plan's name tells its
// failures under its own name, those of the lines it shared among them. A trunk that `start`
// names, under way in this process with the same runs, goes on from where the run before left it,
// keeping the reports of the runs it reaches before they are asked (another kind's, whose tests
// come later) until they are; anything else starts one anew from `which`, leaving out the runs
// answered already. A run whose lines do not part from the trunk's cleanly or whose set-up is not
// the trunk's, a game that cannot be forked soundly (more than one thread), a trunk that died, and
// options beyond a plan's frames play alone as Play plays them.
Report PlayShared(const std::string& start, const std::vector<SharedRun>& runs, size_t which, const RunOptions& options);

// For the tests of a shared start's failures: the branch of the run whose frames go to
// `pictureFolder`, in the trunks started after this, once forked aborts, overruns its time limit
// (its alarm brought to a second) or ends without a report instead of playing its own lines;
// kNone has it play them again.
enum class BranchFault { kNone, kAbort, kOverrun, kNoReport };
void SetBranchFault(const std::string& pictureFolder, BranchFault fault);

}  // namespace playthrough
