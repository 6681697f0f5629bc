// Writes an input recording for `-playback` from a small text script, so a run of the game can be
// replayed without a person at the keyboard (the screenshots of a run under a virtual display).
// The events go through the runner's own input hand-over, step by step, so the file holds exactly
// what a live run would have recorded.
//
//   input_script <script> <recording>
//
// One command a line; '#' starts a comment. Steps are the game's steps (60 a second).
//   wait N              N steps with nothing new
//   down KEY / up KEY   a key held from / let go at the next step
//   tap KEY             down for one step, then up
//   move X Y            the mouse at window pixel X, Y
//   press B / release B a mouse button (left, right, middle) held from / let go at the next step
//   click B             press for one step, then release
// KEY is a letter, a digit, a name (space enter escape tab shift ctrl alt left right up down
// f1 … f12) or a Windows virtual-key number.
#include <cctype>
#include <cstdio>
#include <fstream>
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

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: input_script <script> <recording>\n");
    return 2;
  }
  std::ifstream script(argv[1]);
  if (!script) {
    std::fprintf(stderr, "input_script: cannot read %s\n", argv[1]);
    return 2;
  }
  std::remove(argv[2]);
  InputRecording_Configure(true, argv[2], false, nullptr);
  Input_Init();
  if (!InputRecording_Recording()) return 2;
  Writer w;
  std::string line;
  int lineNumber = 0;
  while (std::getline(script, line)) {
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string command, arg;
    if (!(words >> command)) continue;
    words >> arg;
    auto fail = [&](const char* why) {
      std::fprintf(stderr, "input_script: line %d: %s\n", lineNumber, why);
      Input_Shutdown();
      std::remove(argv[2]);
      return 2;
    };
    if (command == "wait") {
      long n = 0;
      try {
        n = std::stol(arg);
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
    } else {
      return fail("unknown command");
    }
  }
  Input_Shutdown();
  std::printf("%ld steps\n", w.steps);
  return 0;
}
