// The controls' binding-file readers over untrusted text, run as the game runs them: the first
// byte picks the file the rest becomes (even: the player's "Controls.txt" laid over the shipped
// defaults; odd: "DefaultControls.txt" itself), then the controls object is created on a fresh
// game host, a step's queries are asked of every control, and the player's file is saved and
// read back. Whatever the text, the table ends with its 37 controls, every control variable
// names one of them, and no run-time error is raised.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/script/script.h"
#include "game/startup/compiled_game_link.h"
#include "game/startup/crash.h"
#include "io/load_save.h"
#include "support/game_host.h"
#include "value/value_compare.h"

namespace controls_file_fuzz {

struct Outcome {
  bool ran = false;
  bool gameEnded = false;   // the default file lacked a control
  std::string broken;       // the first expectation that did not hold, empty when all did
};

inline void WriteWhole(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline ScriptValue Number(double d) {
  ScriptValue v;
  ScriptValue_InitReal(&v, d);
  return v;
}

inline Outcome FuzzOne(const uint8_t* data, size_t size, const std::string& shippedDefaults) {
  Outcome o;
  if (size == 0) return o;
  o.ran = true;
  const bool asDefaults = (data[0] & 1) != 0;
  GameHost host(CompiledGame_FillLink, {{game::oControls, "oControls", -1},
                                        {game::oMenu, "oMenu", -1},
                                        {game::oDebug, "oDebug", -1}});
  // The state the start script gives the game before anything can log or report.
  game::Crash_ForgetReportedMessages();
  game::ForgetAwaitedScriptCalls();
  g_MathEpsilon = 1e-11;
  game::Global(game::gv::LogToDisk) = false;
  game::Global(game::gv::CrashedOnce) = false;
  game::Global(game::gv::DeveloperMode) = false;
  game::Global(game::gv::Debug) = false;
  game::Global(game::gv::TimeScale) = 1;
  const std::string defaults = std::string(LoadSave_GetWorkingDirectory()) + "DefaultControls.txt";
  if (asDefaults) {
    WriteWhole(defaults, data + 1, size - 1);
  } else {
    WriteWhole(defaults, reinterpret_cast<const uint8_t*>(shippedDefaults.data()), shippedDefaults.size());
    WriteWhole(host.SaveArea() + "/Controls.txt", data + 1, size - 1);
  }
  CInstance* menu = host.Create(game::oMenu);
  game::On(menu->id, game::iv::Mode) = "Game";
  CInstance* controls = host.Create(game::oControls);
  auto check = [&](bool holds, const char* what) {
    if (!holds && o.broken.empty()) o.broken = what;
  };

  ScriptValue r = host.Run(game::qsl_Object_oControls_Create_0, controls);
  ScriptValue_Release(&r);
  o.gameEnded = !host.Calls("game_end").empty();
  check(game::On(game::oControls, game::iv::ControlCount).Real() == 37, "the table holds 37 controls");
  for (game::InstanceSlot slot : {game::iv::Use, game::iv::Loot, game::iv::MenuClick, game::iv::Menu,
                                  game::iv::SlowMo, game::iv::Sell}) {
    const double index = game::On(game::oControls, slot).Real();
    check(index >= 0 && index < 37, "every control variable names an entry of the table");
  }

  host.StartInputStep();
  r = host.Run(game::qsl_Object_oControls_Step_1, controls);
  ScriptValue_Release(&r);
  for (int c = 0; c < 37; ++c)
    for (ScriptFunction query : {game::qsl_Script_ControlPressed, game::qsl_Script_ControlDown, game::qsl_Script_ControlReleased}) {
      ScriptValue answer = host.Run(query, menu, {Number(c)});
      check(answer.Kind() == KIND_REAL, "every query answers a number");
      ScriptValue_Release(&answer);
    }

  if (!asDefaults && !o.gameEnded) {
    // Saved and read back over the defaults, every whole binding comes back as it was.
    std::vector<double> before;
    for (game::InstanceSlot kind : {game::iv::KeyboardButton, game::iv::MouseButton, game::iv::GamepadButton})
      for (int c = 0; c < 37; ++c) before.push_back(game::On(game::oControls, kind)[c].Real());
    for (ScriptFunction f : {game::qsl_Script_SaveControls, game::qsl_Script_LoadDefaultControls, game::qsl_Script_LoadUserControls}) {
      r = host.Run(f, controls);
      ScriptValue_Release(&r);
    }
    size_t at = 0;
    for (game::InstanceSlot kind : {game::iv::KeyboardButton, game::iv::MouseButton, game::iv::GamepadButton})
      for (int c = 0; c < 37; ++c, ++at) {
        const double was = before[at];
        if (was > -1e15 && was < 1e15 && was == std::trunc(was))
          check(game::On(game::oControls, kind)[c].Real() == was, "a saved whole binding reads back the same");
      }
  }
  check(host.Errors().Empty(), "no run-time error");
  return o;
}

}  // namespace controls_file_fuzz
