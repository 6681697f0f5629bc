/*
 * Plays script commands into the process-wide input state while its recording is switched on, one
 * Step call for each recorded step. InputScript_WriteRecording opens a ScriptRecorder, feeds it
 * line by line and deletes the file at the first refusal. Command checks its words before it hands
 * over an event, so a refused line leaves no half-done input behind. Open must succeed before
 * Command is used.
 */
#include "tools/inputscript/script_recording.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

#include "input/input_recording.h"
#include "input/input_state.h"

namespace {

// Gives a virtual-key code, or -1 for an unknown name. The order matters: a single digit is the
// key itself, so "5" gives 53, while a longer number such as "13" is taken as a code.
int KeyCode(std::string name) {
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0])))
    return std::toupper(static_cast<unsigned char>(name[0]));
  static const struct {
    const char* name;
    int code;
  } kNames[] = {{"space", 32}, {"enter", 13}, {"escape", 27}, {"tab", 9},  {"shift", 16},
                {"ctrl", 17},  {"alt", 18},   {"left", 37},   {"up", 38},  {"right", 39},
                {"down", 40},  {"backspace", 8}};
  for (const auto& n : kNames)
    if (name == n.name) return n.code;
  // A lone "f" was already returned as the letter. "f1" gives 112 and "f12" 123; "f13" falls
  // through to -1.
  if (name.size() >= 2 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1]))) {
    const int f = std::stoi(name.substr(1));
    if (f >= 1 && f <= 12) return 111 + f;
  }
  if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) {
    const int code = std::stoi(name);
    if (code > 0 && code < 256) return code;
  }
  return -1;
}

int Button(const std::string& name) {
  if (name == "left") return 1;
  if (name == "right") return 2;
  if (name == "middle") return 3;
  return -1;
}

}  // namespace

// Called after the events of the step have been handed over. The count it keeps is what Command
// measures its own steps from.
void ScriptRecorder::Step() {
  Input_CopyToPrevious();
  Input_StartStep();
  ++steps_;
}

bool ScriptRecorder::Open(const std::string& recordingPath, std::string* error) {
  Close();
  std::remove(recordingPath.c_str());
  InputRecording_Configure(true, recordingPath.c_str(), false, nullptr);
  Input_Init();
  // Asked only after Input_Init. On failure both calls are undone here, because open_ is still
  // false and Close would do nothing.
  if (!InputRecording_Recording() || !InputRecording_FileOpen()) {
    Input_Shutdown();
    InputRecording_Configure(false, nullptr, false, nullptr);
    *error = "cannot write " + recordingPath;
    return false;
  }
  open_ = true;
  x_ = y_ = 0;
  steps_ = 0;
  return true;
}

// The open_ test lets the destructor run after an explicit Close. steps_ is kept, so Steps still
// answers afterwards.
void ScriptRecorder::Close() {
  if (!open_) return;
  Input_Shutdown();
  InputRecording_Configure(false, nullptr, false, nullptr);
  open_ = false;
}

bool ScriptRecorder::Command(const std::string& text, long* steps, std::string* error) {
  const long before = steps_;
  *steps = 0;
  // The comma expression stores the message, then returns false; the refusals below do the same.
  if (!open_) return *error = "no recording is open", false;
  std::string line = text;
  if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  std::istringstream words(line);
  std::string command, arg;
  if (!(words >> command)) return true;
  words >> arg;
  if (command == "wait") {
    long n = 0;
    try {
      size_t used = 0;
      n = std::stol(arg, &used);
      // stol stops at the first character it can't use, so "3x" is caught by comparing lengths.
      // The throw joins stol's own exceptions in one handler. "wait 0" is accepted and adds no
      // step.
      if (used != arg.size() || n < 0) throw 0;
    } catch (...) {
      return *error = "wait needs a number of steps", false;
    }
    for (long i = 0; i < n; ++i) Step();
  } else if (command == "down" || command == "up" || command == "tap") {
    const int key = KeyCode(arg);
    if (key < 0) return *error = "unknown key", false;
    // One sequence serves three commands: "tap" runs down, step, up, step, which makes two steps,
    // while "down" and "up" make one each. The middle step keeps the press and the release apart.
    if (command != "up") Input_OnKeyDown(key, false);
    if (command == "tap") Step();
    if (command != "down") Input_OnKeyUp(key);
    Step();
  } else if (command == "move") {
    std::string yWord;
    words >> yWord;
    int x = 0, y = 0;
    try {
      x = std::stoi(arg);
      y = std::stoi(yWord);
    } catch (...) {
      return *error = "move needs two numbers", false;
    }
    // Stored only once both numbers have parsed, so a refused move leaves the position that later
    // button events use.
    x_ = x;
    y_ = y;
    Input_OnMouseMove(x_, y_);
    Step();
  } else if (command == "press" || command == "release" || command == "click") {
    const int button = Button(arg);
    if (button < 0) return *error = "unknown mouse button", false;
    // Buttons act at the last moved-to position, or at 0, 0 when nothing has moved since Open.
    if (command != "release") Input_OnMouseDown(button, x_, y_);
    if (command == "click") Step();
    if (command != "press") Input_OnMouseUp(button, x_, y_);
    Step();
  } else if (command == "wheel") {
    if (arg == "up") Input_OnWheelUp();
    else if (arg == "down") Input_OnWheelDown();
    else return *error = "the wheel turns up or down", false;
    Step();
  } else {
    return *error = "unknown command", false;
  }
  *steps = steps_ - before;
  return true;
}

ScriptRecordingResult InputScript_WriteRecording(std::istream& script, const std::string& recordingPath) {
  ScriptRecordingResult result;
  ScriptRecorder recorder;
  if (!recorder.Open(recordingPath, &result.error)) return result;
  std::string line;
  int lineNumber = 0;
  while (std::getline(script, line)) {
    // Blank and comment lines count too, so the reported number matches the script as written.
    ++lineNumber;
    long steps = 0;
    if (!recorder.Command(line, &steps, &result.error)) {
      recorder.Close();
      std::remove(recordingPath.c_str());
      result.line = lineNumber;
      return result;
    }
  }
  result.steps = recorder.Steps();
  recorder.Close();
  result.ok = true;
  return result;
}
