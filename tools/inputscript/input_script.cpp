// Writes an input recording for `-playback` from a small text script, so a run of the game can be
// replayed without a person at the keyboard (the screenshots of a run under a virtual display).
// The script's commands are those of script_recording.h.
//
//   input_script <script> <recording>
#include <cstdio>
#include <fstream>

#include "tools/inputscript/script_recording.h"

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
  const ScriptRecordingResult made = InputScript_WriteRecording(script, argv[2]);
  if (!made.ok) {
    if (made.line > 0) std::fprintf(stderr, "input_script: line %d: %s\n", made.line, made.error.c_str());
    else std::fprintf(stderr, "input_script: %s\n", made.error.c_str());
    return 2;
  }
  std::printf("%ld steps\n", made.steps);
  return 0;
}
