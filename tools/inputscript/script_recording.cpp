#include "tools/inputscript/script_recording.h"

#include <cctype>
#include <cstdio>
#include <sstream>
#include <string>

#include "input/input_recording.h"
#include "input/input_state.h"

namespace {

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

struct Writer {
  int x = 0, y = 0;
  long steps = 0;
  void Step() {
    Input_CopyToPrevious();
    Input_StartStep();
    ++steps;
  }
};

}  // namespace

ScriptRecordingResult InputScript_WriteRecording(std::istream& script, const std::string& recordingPath) {
  ScriptRecordingResult result;
  std::remove(recordingPath.c_str());
  InputRecording_Configure(true, recordingPath.c_str(), false, nullptr);
  Input_Init();
  if (!InputRecording_Recording() || !InputRecording_FileOpen()) {
    Input_Shutdown();
    InputRecording_Configure(false, nullptr, false, nullptr);
    result.error = "cannot write " + recordingPath;
    return result;
  }
  Writer w;
  std::string line;
  int lineNumber = 0;
  auto fail = [&](const char* why) {
    Input_Shutdown();
    InputRecording_Configure(false, nullptr, false, nullptr);
    std::remove(recordingPath.c_str());
    result.line = lineNumber;
    result.error = why;
    return result;
  };
  while (std::getline(script, line)) {
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string command, arg;
    if (!(words >> command)) continue;
    words >> arg;
    if (command == "wait") {
      long n = 0;
      try {
        size_t used = 0;
        n = std::stol(arg, &used);
        if (used != arg.size() || n < 0) throw 0;
      } catch (...) {
        return fail("wait needs a number of steps");
      }
      for (long i = 0; i < n; ++i) w.Step();
    } else if (command == "down" || command == "up" || command == "tap") {
      const int key = KeyCode(arg);
      if (key < 0) return fail("unknown key");
      if (command != "up") Input_OnKeyDown(key, false);
      if (command == "tap") w.Step();
      if (command != "down") Input_OnKeyUp(key);
      w.Step();
    } else if (command == "move") {
      std::string yWord;
      words >> yWord;
      try {
        w.x = std::stoi(arg);
        w.y = std::stoi(yWord);
      } catch (...) {
        return fail("move needs two numbers");
      }
      Input_OnMouseMove(w.x, w.y);
      w.Step();
    } else if (command == "press" || command == "release" || command == "click") {
      const int button = Button(arg);
      if (button < 0) return fail("unknown mouse button");
      if (command != "release") Input_OnMouseDown(button, w.x, w.y);
      if (command == "click") w.Step();
      if (command != "press") Input_OnMouseUp(button, w.x, w.y);
      w.Step();
    } else if (command == "wheel") {
      if (arg == "up") Input_OnWheelUp();
      else if (arg == "down") Input_OnWheelDown();
      else return fail("the wheel turns up or down");
      w.Step();
    } else {
      return fail("unknown command");
    }
  }
  Input_Shutdown();
  InputRecording_Configure(false, nullptr, false, nullptr);
  result.ok = true;
  result.steps = w.steps;
  return result;
}
