// A playthrough's trace: what the game was and what it drew, written down at fixed steps, so a run
// that plays differently from the one recorded is seen at the first step where it moved, whatever
// the milestones ask. The lines and their digests are written in playthrough_trace.cpp's opening
// comment; the folder's `trace.txt` holds the recorded lines (README.md there).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace playthrough {

// Every this many steps (and at every milestone's step) one line is written.
constexpr long kTraceEvery = 30;

struct TraceLine {
  long step = 0;
  uint64_t state = 0;   // the instances, their variables, the globals and the room
  uint64_t draw = 0;    // the device calls the runner made that step, at the top of the device stack
  uint64_t drawn = 0;   // the same over every step since the line before (each step's digest in turn)
  uint64_t layout = 0;  // the layout record of that step's frame
  uint64_t audio = 0;   // the audio engine's voices (0 where the run mixes no sound)
};

// One line as trace.txt holds it, and back; false on a line that is not one.
std::string FormatTraceLine(const TraceLine& line);
bool ParseTraceLine(const std::string& text, TraceLine* line);
// A trace file's lines ('#' comment lines and blank ones left out); false with the line's number on a
// bad one.
bool ParseTrace(const std::string& text, std::vector<TraceLine>* lines, std::string* error);
// The trace file's text: its heading comment, then the lines.
std::string TraceText(const std::vector<TraceLine>& lines);

// The first difference between the recorded lines and this run's: "" when the run's lines are the
// recorded ones, else which line, which step and which digests moved (the names of TraceLine's
// fields). `*at` is the index of this run's line that differs (the recorded line count when this run
// wrote more lines; this run's count when it wrote fewer).
std::string TraceDifference(const std::vector<TraceLine>& recorded, const std::vector<TraceLine>& run, size_t* at);

// The trace taken in a run of the game: the device in front of the run's stack and the reads of
// the runner's state. Made in the child that plays, before the host starts the game; Install puts
// its device in front of the one the platform's back end makes (the back end installed then).
class Tracer {
 public:
  // `workFolder`: the run's temporary folder, whose path is left out of every text (it differs
  // from run to run). `sound`: the run mixes its sound, and its voices are traced.
  Tracer(std::string workFolder, bool sound);
  ~Tracer();
  void Install();
  void Uninstall();
  // Before a step is played: whether its line is written (the calls of that step are then written
  // as text too).
  void WillStep(bool traced);
  // After a traced step: its line. Then, before the next step, Detail gives the full text each of
  // its digests was made of (made only when asked: a run that matches needs none of it), and Taken
  // ends the line.
  TraceLine Take(long step);
  std::string Detail() const;
  void Taken();
  // After a step that is not traced: its draw digest joins the next line's `drawn`.
  void Stepped(long step);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace playthrough
