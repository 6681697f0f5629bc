// The binding files: "DefaultControls.txt" beside the program decides which controls exist, in
// which order and with which default bindings; the player's "Controls.txt" in the save area lays
// its bindings over them by control name and is rewritten whole after every change.
//
// Each file is blocks of a "<Control>" section line, "Name = ", "KeyboardButton = ",
// "MouseButton = " and "GamepadButton = " lines and an empty line.
#include <vector>

#include "game/controls/controls.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/save_scripts.h"
#include "game/generated/startup_scripts.h"

namespace game {
namespace {

// Only the first lines of the player's file take part in matching.
constexpr int kUserLinesExamined = 1000;

enum LineKind { kOtherLine, kSectionLine, kNameLine, kBindingLine };
constexpr int kBindingKinds = 3;
constexpr const char* kBindingKeys[kBindingKinds] = {"KeyboardButton", "MouseButton", "GamepadButton"};
constexpr InstanceSlot kBindingSlots[kBindingKinds] = {iv::KeyboardButton, iv::MouseButton, iv::GamepadButton};

// Lays the first `n` of `Lines` over the table: each control takes, from the first "Name" line
// naming it up to the next section line, the last value given for each binding.
//
// Each line is parsed once, and for every line the section line and last bindings after it are
// worked out in one backward pass; comparing every control with every line through the parsers
// made a file of a thousand lines cost tens of thousands of parses.
void ApplyUserLines(int n) {
  Value lines = Self(iv::Lines);
  std::vector<int> kind(n, kOtherLine), binding(n, -1);
  std::vector<Value> names(n);
  for (int i = 0; i < n; ++i) {
    Value line = lines[i];
    if (string_char_at(line, 1) == "<") {  // the section test LineSetsReadMode makes
      kind[i] = kSectionLine;
      continue;
    }
    Value key = Field(line);
    if (key == "Name") {
      kind[i] = kNameLine;
      names[i] = StringData(line);
    }
    for (int b = 0; b < kBindingKinds; ++b)
      if (key == kBindingKeys[b]) {
        kind[i] = kBindingLine;
        binding[i] = b;
      }
  }
  struct After {
    int section = -1;
    int last[kBindingKinds] = {-1, -1, -1};
  };
  std::vector<After> after(n);
  After running;
  for (int i = n - 1; i >= 0; --i) {
    after[i] = running;
    if (kind[i] == kSectionLine) running = After{.section = i};
    else if (kind[i] == kBindingLine && running.last[binding[i]] == -1) running.last[binding[i]] = i;
  }
  for (Value c = 0; c < Self(iv::ControlCount); c += 1) {
    Value name = Self(iv::ControlNames)[c];
    int match = -1;
    for (int i = 0; i < n && match == -1; ++i)
      if (kind[i] == kNameLine && names[i] == name) match = i;
    if (match == -1) continue;
    const After& segment = after[match];
    for (int b = 0; b < kBindingKinds; ++b)
      if (segment.last[b] != -1) Self(kBindingSlots[b])[c] = NumberData(lines[segment.last[b]]);
    if (segment.section != -1) LineSetsReadMode(lines[segment.section]);  // leaves ReadMode as reading it did
  }
}

}  // namespace

// A default file that cannot be opened is reported like a missing one; organising then runs
// over the entries the table already has (none at start-up, which ends the game there).
GAME_SCRIPT(LoadDefaultControls) {
  for (With w(oControls); w.Next();) {
    Self(iv::ReadMode) = "";
    Value name = Self(iv::DefaultControlsFilename);
    Value file = file_exists(name) ? file_text_open_read(name) : Value(-1);
    if (file == -1) {
      Crash("Default controls file doesn't exist:", name);
    } else {
      Self(iv::ControlCount) = 0;
      while (!file_text_eof(file)) {
        Value line = file_text_read_string(file);
        file_text_readln(file);
        if (LineSetsReadMode(line)) {
          if (Self(iv::ReadMode) == "Control") {
            CreateControl();
            Self(iv::ControlCount) += 1;
          }
        } else if (Self(iv::ReadMode) == "Control") {
          Value at = Self(iv::ControlCount) - 1;
          Value key = Field(line);
          if (key == "Name") Self(iv::ControlNames)[at] = StringData(line);
          else if (key == "KeyboardButton") Self(iv::KeyboardButton)[at] = NumberData(line);
          else if (key == "MouseButton") Self(iv::MouseButton)[at] = NumberData(line);
          else if (key == "GamepadButton") Self(iv::GamepadButton)[at] = NumberData(line);
        }
      }
      file_text_close(file);
    }
    OrganiseControls();
  }
  return {};
}

GAME_SCRIPT(LoadUserControls) {
  for (With w(oControls); w.Next();) {
    Value name = Self(iv::ControlsFilename);
    if (!file_exists(name)) continue;
    Value file = file_text_open_read(name);
    if (file == -1) continue;  // unreadable: the defaults stand, as for a missing file
    // Lines past those examined are never kept: a huge file costs no more than its first part.
    int n = 0;
    while (n < kUserLinesExamined && !file_text_eof(file)) {
      Self(iv::Lines)[n] = file_text_read_string(file);
      file_text_readln(file);
      ++n;
    }
    file_text_close(file);
    ApplyUserLines(n);
  }
  return {};
}

// The file is replaced whole: the text-file layer writes it through the atomic writer when it
// is closed, so the player's old bindings stay on disk until the new file is complete (no delete
// comes first). A file that cannot be opened for writing is reported and the old one kept.
GAME_SCRIPT(SaveControls) {
  for (With w(oControls); w.Next();) {
    Self(iv::ControlBeingConfigured) = -1;
    Value file = file_text_open_write(Self(iv::ControlsFilename));
    if (file == -1) {
      Crash("Cannot write the controls file", Self(iv::ControlsFilename));
      continue;
    }
    for (Value i = 0; i < Self(iv::ControlCount); i += 1) {
      file_text_write_string(file, "<Control>");
      file_text_writeln(file);
      file_text_write_string(file, "Name = " + string(Self(iv::ControlNames)[i]));
      file_text_writeln(file);
      file_text_write_string(file, "KeyboardButton = " + string(Self(iv::KeyboardButton)[i]));
      file_text_writeln(file);
      file_text_write_string(file, "MouseButton = " + string(Self(iv::MouseButton)[i]));
      file_text_writeln(file);
      file_text_write_string(file, "GamepadButton = " + string(Self(iv::GamepadButton)[i]));
      file_text_writeln(file);
      file_text_writeln(file);
    }
    file_text_close(file);
  }
  return {};
}

}  // namespace game
