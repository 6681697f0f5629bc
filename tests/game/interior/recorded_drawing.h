// A recorder for the drawing builtins the test host lets through unrecorded.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "value/script_value.h"

// draw_self, draw_set_blend_mode, draw_sprite and draw_line, which the host lets through
// unrecorded, recorded here in order for the life of one of these: "self", "blend <mode>",
// "sprite <index>", "line <x1> <y1> <x2> <y2>" (whole pixels).
class RecordedDrawing {
 public:
  RecordedDrawing() {
    Replace("draw_self", [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue*) {
      calls.push_back("self");
      ScriptValue_SetReal(r, 0);
    });
    Replace("draw_set_blend_mode", [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
      calls.push_back("blend " + std::to_string(Arg_GetInt32(args, 0)));
      ScriptValue_SetReal(r, 0);
    });
    Replace("draw_sprite", [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
      calls.push_back("sprite " + std::to_string(Arg_GetInt32(args, 0)));
      ScriptValue_SetReal(r, 0);
    });
    Replace("draw_line", [](ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
      std::string line = "line";
      for (int i = 0; i < 4; ++i) line += " " + std::to_string(Arg_GetInt32(args, i));
      calls.push_back(line);
      ScriptValue_SetReal(r, 0);
    });
  }
  ~RecordedDrawing() {
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name.c_str(), body);
    calls.clear();
  }
  static inline std::vector<std::string> calls;

 private:
  void Replace(const char* name, BuiltinFunction body) {
    saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
    BuiltinTable_ReplaceBody(name, body);
  }
  std::vector<std::pair<std::string, BuiltinFunction>> saved_;
};
