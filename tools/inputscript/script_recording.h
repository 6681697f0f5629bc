// An input script (the text of tools/inputscript) turned into a recording for `-playback`: shared by
// the input_script tool and the playthrough runner, so both read a script the same way.
//
// One command a line; '#' starts a comment. Steps are the game's steps (60 a second).
//   wait N              N steps with nothing new
//   down KEY / up KEY   a key held from / let go at the next step
//   tap KEY             down for one step, then up
//   move X Y            the mouse at window pixel X, Y
//   press B / release B a mouse button (left, right, middle) held from / let go at the next step
//   click B             press for one step, then release
//   wheel up / wheel down one notch of the mouse wheel, in one step
// KEY is a letter, a digit, a name (space enter escape tab shift ctrl alt left right up down
// backspace f1 … f12) or a Windows virtual-key number.
#pragma once
#include <istream>
#include <string>

struct ScriptRecordingResult {
  bool ok = false;
  long steps = 0;     // records written
  int line = 0;       // the refused line (1-based), 0 when none
  std::string error;  // why it was refused
};

// Writes the recording of `script` to `recordingPath` (replacing it). The events go through the
// runner's own input hand-over, step by step, so the file holds exactly what a live run would
// have recorded; this uses the process's input state, so no game may be running in it. A refused
// script leaves no file.
ScriptRecordingResult InputScript_WriteRecording(std::istream& script, const std::string& recordingPath);

// The same recording made a command at a time, for a script that grows while a game reads the
// file (the steering of a playthrough): each command's steps are in the file, flushed, when
// Command returns. It holds the process's input state from Open to Close, so no game may run in
// this process meanwhile; commands given one by one make the bytes the whole script would.
class ScriptRecorder {
 public:
  ScriptRecorder() = default;
  ScriptRecorder(const ScriptRecorder&) = delete;
  ScriptRecorder& operator=(const ScriptRecorder&) = delete;
  ~ScriptRecorder() { Close(); }
  // Replaces the file with an empty recording; false with why when it cannot be written.
  bool Open(const std::string& recordingPath, std::string* error);
  // One line of a script (a comment or a blank line adds nothing); false with why when it is
  // refused, nothing written for it.
  bool Command(const std::string& line, long* steps, std::string* error);
  void Close();
  long Steps() const { return steps_; }

 private:
  void Step();
  bool open_ = false;
  int x_ = 0, y_ = 0;
  long steps_ = 0;
};
