// The controls' binding-file readers over untrusted text, run as the game runs them: the text
// becomes the shipped "DefaultControls.txt", or the player's "Controls.txt" laid over the shipped
// defaults, the controls object is created, and a step's queries are asked of every control.
// Whatever the text, the table ends with its 37 controls, every control variable names one of
// them, and no run-time error is raised; a player's file may also be saved and read back, and
// every whole binding then comes back as it was.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "game/startup/crash.h"
#include "io/load_save.h"
#include "object/instance.h"
#include "support/game_host.h"
#include "value/random.h"
#include "value/value_compare.h"

namespace controls_file_fuzz {

struct Outcome {
  bool ran = false;
  bool gameEnded = false;   // the default file lacked a control
  std::string broken;       // the first expectation that did not hold, empty when all did
  // When the session keeps them (KeepSeen): the table's names and bindings, after the file was
  // read and again after the read-back, and every query's answer, as printed text.
  std::vector<std::string> seen;
};

// The file replaced by the bytes, with the system's calls: a file stream's set-up (its buffer and
// locale) cost more than writing a player's file.
inline void WriteWhole(const std::string& path, const uint8_t* data, size_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return;
  for (size_t at = 0; at < size;) {
    const ssize_t n = write(fd, data + at, size - at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    at += static_cast<size_t>(n);
  }
  close(fd);
}

inline ScriptValue Number(double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  return v;
}

// The game host, the menu and the controls object are kept across inputs: building a host (the
// game's slots resolved by name) and reading the shipped defaults cost far more than an input.
// A player's file is read over the table the shipped defaults made, its bindings put back first
// (also before the saved file is read back: the shipped file reads the same every time, so
// reading it again per input only repeated work the default-file target checks); a default file
// needs a controls object of its own, made and dropped with the input (the next player's file
// then reads the shipped defaults again).
class Session {
 public:
  explicit Session(std::string shippedDefaults)
      : host_(CompiledGame_FillLink, {{game::oControls, "oControls", -1},
                                      {game::oMenu, "oMenu", -1},
                                      {game::oDebug, "oDebug", -1}}),
        shippedDefaults_(std::move(shippedDefaults)) {
    menu_ = host_.Create(game::oMenu);
    game::On(menu_->id, game::iv::Mode) = "Game";
  }
  ~Session() {
    DropControls();
    host_.Destroy(menu_);
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The text as the player's file; with `readBack` the table is then saved and read back.
  Outcome RunPlayerFile(const uint8_t* data, size_t size, bool readBack);
  // The text as the default file.
  Outcome RunDefaultFile(const uint8_t* data, size_t size);
  // Whether outcomes keep what the input left to be seen (for tests; the fuzzer needs only the checks).
  void KeepSeen(bool keep) { keepSeen_ = keep; }

 private:
  static constexpr game::InstanceSlot kBindings[] = {game::iv::KeyboardButton, game::iv::MouseButton,
                                                     game::iv::GamepadButton};

  std::string DefaultFilePath() const { return std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt"; }
  const std::string& PlayerFilePath() const { return playerFilePath_; }
  // `keepPlayerFile`: the input writes the player's file whole before anything reads it, so the
  // one the last input left need not be removed first.
  void StartInput(bool keepPlayerFile = false);
  // What an input leaves that the next one would only let go of, let go of now (see below).
  void ForgetInput();
  // The shipped defaults' bindings, as reading the shipped file left them, back in the table.
  void PutBackShippedBindings();
  // The table's bindings, kind by kind: each array is read once, as a copy that is only read and
  // is let go of before the game runs again.
  std::vector<double> Bindings() const;
  // A new controls object whose create event reads the default file in place; false when it ended the game.
  bool CreateControls();
  void DropControls();
  // The table's checks, then a step and every query.
  void CheckTable(Outcome* o);
  // A query's answer for control `control`, asked by the menu as the game asks it.
  ScriptValue Ask(ScriptFunction query, int control);
  static void Check(Outcome* o, bool holds, const char* what) {
    if (!holds && o->broken.empty()) o->broken = what;
  }

  GameHost host_;
  std::string shippedDefaults_;
  const std::string playerFilePath_ = host_.SaveArea() + "/Controls.txt";  // written every input
  CInstance* menu_ = nullptr;
  CInstance* controls_ = nullptr;
  bool shipped_ = false;               // controls_ holds the shipped defaults' table
  std::vector<double> shippedBindings_;  // its bindings, kind by kind
  game::Value shippedLines_;             // the lines kept as the shipped defaults left them
  uint64_t textsMark_ = 0;               // where the texts of the input being run begin
  bool keepSeen_ = false;
  // The table's names and bindings, into o->seen when kept.
  void KeepTable(Outcome* o);
};

inline void Session::StartInput(bool keepPlayerFile) {
  textsMark_ = game::MarkRecentTexts();
  Random_SetSeed(1);
  host_.Errors().Clear();
  host_.ClearCalls();
  host_.ClearScriptLines();
  if (!keepPlayerFile) std::remove(PlayerFilePath().c_str());
  // The state the start script gives the game before anything can log or report.
  game::Crash_ForgetReportedMessages();
  g_MathEpsilon = 1e-11;
  game::Global(game::gv::LogToDisk) = false;
  game::Global(game::gv::CrashedOnce) = false;
  game::Global(game::gv::DeveloperMode) = false;
  game::Global(game::gv::Debug) = false;
  game::Global(game::gv::TimeScale) = 1;
}

// An input ends holding the memory it began with: one that ends holding more is run again by the
// fuzzer and the whole heap searched for a leak, which cost more than the input. So the records of
// the input go with it (the next input would only clear them), and so do the texts the facade keeps
// from the values the input made (a long line's text among them).
inline void Session::ForgetInput() {
  host_.Errors().Clear();
  host_.ClearCalls();
  host_.ClearScriptLines();
  game::ForgetRecentTextsSince(textsMark_);
}

inline void Session::PutBackShippedBindings() {
  size_t at = 0;
  for (game::InstanceSlot kind : kBindings)
    for (int c = 0; c < 37; ++c) game::On(controls_->id, kind)[c] = shippedBindings_[at++];
}

inline std::vector<double> Session::Bindings() const {
  std::vector<double> bindings;
  bindings.reserve(3 * 37);
  for (game::InstanceSlot kind : kBindings) {
    const game::Value array = game::On(controls_->id, kind);
    for (int c = 0; c < 37; ++c) bindings.push_back(array[c].Real());
  }
  return bindings;
}

inline bool Session::CreateControls() {
  DropControls();
  controls_ = host_.Create(game::oControls);
  ScriptValue r = host_.Run(game::qsl_Object_oControls_Create_0, controls_);
  ScriptValue_Release(&r);
  return host_.Calls("game_end").empty();
}

inline void Session::DropControls() {
  if (controls_) host_.Destroy(controls_);
  controls_ = nullptr;
  shipped_ = false;
}

inline void Session::KeepTable(Outcome* o) {
  if (!keepSeen_) return;
  // A default file may make any number of controls; a count past any file's is not walked.
  const double made = game::On(game::oControls, game::iv::ControlCount).Real();
  const int count = made > 0 && made < 4096 ? static_cast<int>(made) : 0;
  for (int c = 0; c < count; ++c) {
    o->seen.push_back(game::On(game::oControls, game::iv::ControlNames)[c].Text());
    for (game::InstanceSlot kind : kBindings) o->seen.push_back(game::On(game::oControls, kind)[c].Text());
  }
}

inline void Session::CheckTable(Outcome* o) {
  KeepTable(o);
  Check(o, game::On(game::oControls, game::iv::ControlCount).Real() == 37, "the table holds 37 controls");
  for (game::InstanceSlot slot : {game::iv::Use, game::iv::Loot, game::iv::MenuClick, game::iv::Menu,
                                  game::iv::SlowMo, game::iv::Sell}) {
    const double index = game::On(game::oControls, slot).Real();
    Check(o, index >= 0 && index < 37, "every control variable names an entry of the table");
  }
  host_.StartInputStep();
  ScriptValue r = host_.Run(game::qsl_Object_oControls_Step_1, controls_);
  ScriptValue_Release(&r);
  for (int c = 0; c < 37; ++c)
    for (ScriptFunction query : {game::qsl_Script_ControlPressed, game::qsl_Script_ControlDown, game::qsl_Script_ControlReleased}) {
      ScriptValue answer = Ask(query, c);
      Check(o, answer.Kind() == KIND_REAL, "every query answers a number");
      if (keepSeen_) o->seen.push_back(answer.Kind() == KIND_REAL ? std::to_string(answer.real) : "not a number");
      ScriptValue_Release(&answer);
    }
}

// The call GameHost::Run makes, with the one argument on the stack: its two lists per call were a
// good part of what the 111 queries of an input cost.
inline ScriptValue Session::Ask(ScriptFunction query, int control) {
  ScriptValue argument = Number(control);
  ScriptValue* arguments[] = {&argument};
  ScriptValue answer;
  ScriptValue_InitUndefined(&answer);
  query(menu_, menu_, &answer, 1, arguments);
  ScriptValue_Release(&argument);
  return answer;
}

inline Outcome Session::RunDefaultFile(const uint8_t* data, size_t size) {
  Outcome o;
  o.ran = true;
  StartInput();
  WriteWhole(DefaultFilePath(), data, size);
  o.gameEnded = !CreateControls();
  CheckTable(&o);
  Check(&o, host_.Errors().Empty(), "no run-time error");
  DropControls();
  ForgetInput();
  return o;
}

inline Outcome Session::RunPlayerFile(const uint8_t* data, size_t size, bool readBack) {
  Outcome o;
  o.ran = true;
  StartInput(shipped_);
  if (!shipped_) {
    WriteWhole(DefaultFilePath(), reinterpret_cast<const uint8_t*>(shippedDefaults_.data()), shippedDefaults_.size());
    if (!CreateControls() || !host_.Errors().Empty()) {
      o.broken = "the shipped defaults make a table";
      return o;
    }
    shippedBindings_ = Bindings();
    shippedLines_ = game::On(controls_->id, game::iv::Lines);
    shipped_ = true;
  } else {
    PutBackShippedBindings();
  }
  WriteWhole(PlayerFilePath(), data, size);
  ScriptValue r = host_.Run(game::qsl_Script_LoadUserControls, controls_);
  ScriptValue_Release(&r);
  CheckTable(&o);

  if (readBack) {
    // Saved and read back over the defaults, every whole binding comes back as it was.
    const std::vector<double> before = Bindings();
    r = host_.Run(game::qsl_Script_SaveControls, controls_);
    ScriptValue_Release(&r);
    PutBackShippedBindings();
    r = host_.Run(game::qsl_Script_LoadUserControls, controls_);
    ScriptValue_Release(&r);
    const std::vector<double> after = Bindings();
    for (size_t at = 0; at < before.size(); ++at) {
      const double was = before[at];
      if (was > -1e15 && was < 1e15 && was == std::trunc(was))
        Check(&o, after[at] == was, "a saved whole binding reads back the same");
    }
    KeepTable(&o);
  }
  Check(&o, host_.Errors().Empty(), "no run-time error");
  // Anything unexpected leaves the object to be made again for the next input.
  if (!o.broken.empty()) {
    DropControls();
  } else {
    // The lines this input kept go with it (see ForgetInput).
    game::On(controls_->id, game::iv::Lines) = shippedLines_;
  }
  ForgetInput();
  return o;
}

}  // namespace controls_file_fuzz
