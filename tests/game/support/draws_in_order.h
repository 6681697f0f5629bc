// Drawing builtins the game test host lets through unrecorded (the blend mode, draw_sprite,
// draw_self, lines, circles...), recorded into the host's own list of calls while one of these
// lives, so that a test reads them in one order with the calls the host records itself (the
// colour, the alpha, draw_sprite_ext): which state a sprite was drawn under. Each builtin still
// does what it did; its arguments are kept as the host keeps its own (reals as the runtime prints
// them, strings as they are).
// One lives at a time.
#pragma once
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "support/game_host.h"
#include "tools/packgame/manifest.h"
#include "value/script_value.h"

void GameHost_AddCall(GameHost* host, HostCall&& call);

namespace draws_in_order_local {

constexpr size_t kSlots = 16;
inline const char* g_Names[kSlots] = {};
inline BuiltinFunction g_Saved[kSlots] = {};
inline bool g_Perform = true;

template <size_t N>
void Recorded(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (GameHost* host = GameHost::Current()) {
    HostCall call{g_Names[N], {}};
    for (int i = 0; i < argc; ++i)
      call.args.push_back(args[i].Kind() == KIND_STRING ? (ScriptValue_GetText(&args[i]) ? ScriptValue_GetText(&args[i]) : "")
                                                         : ScriptValue_ToStdString(&args[i]));
    GameHost_AddCall(host, std::move(call));
  }
  if (g_Perform) g_Saved[N](result, self, other, argc, args);
  else ScriptValue_SetReal(result, 0);
}

template <size_t... N>
constexpr BuiltinFunction BodyAt(size_t i, std::index_sequence<N...>) {
  constexpr BuiltinFunction bodies[] = {&Recorded<N>...};
  return bodies[i];
}

}  // namespace draws_in_order_local

class DrawsInOrder {
 public:
  // `perform` false: the builtins are only recorded (draw_self of an instance without a sprite would
  // raise an error on a host that has no sprites).
  explicit DrawsInOrder(std::initializer_list<const char*> names, bool perform = true) {
    using namespace draws_in_order_local;
    g_Perform = perform;
    for (const char* name : names) {
      EXPECT_LT(count_, kSlots) << "too many builtins to record";
      const int index = BuiltinTable_Find(name);
      EXPECT_GE(index, 0) << name;
      if (count_ >= kSlots || index < 0) continue;
      g_Names[count_] = name;
      g_Saved[count_] = BuiltinTable_Entry(index)->body;
      BuiltinTable_ReplaceBody(name, BodyAt(count_, std::make_index_sequence<kSlots>{}));
      ++count_;
    }
  }
  ~DrawsInOrder() {
    using namespace draws_in_order_local;
    for (size_t i = 0; i < count_; ++i) BuiltinTable_ReplaceBody(g_Names[i], g_Saved[i]);
    g_Perform = true;
  }
  DrawsInOrder(const DrawsInOrder&) = delete;
  DrawsInOrder& operator=(const DrawsInOrder&) = delete;

 private:
  size_t count_ = 0;
};

// The host's calls of the given names, in order, each as "name arg arg ...": a number as %g prints
// it to ten figures (a negative zero as 0), a string as it is.
inline std::vector<std::string> DrawRows(const GameHost& host, std::initializer_list<const char*> names) {
  std::vector<std::string> rows;
  for (const HostCall& c : host.AllCalls()) {
    bool wanted = false;
    for (const char* n : names) wanted = wanted || c.name == n;
    if (!wanted) continue;
    std::string row = c.name;
    for (const std::string& a : c.args) {
      char* end = nullptr;
      const double v = std::strtod(a.c_str(), &end);
      if (a.empty() || *end != '\0') {
        row += " " + a;
        continue;
      }
      char text[64];
      std::snprintf(text, sizeof text, "%.10g", v == 0 ? 0.0 : v);
      row += std::string(" ") + text;
    }
    rows.push_back(row);
  }
  return rows;
}

// sprite_get_width, sprite_get_height and sprite_get_number answered from the art manifest while
// one of these lives (the test host has no sprites, so they would answer -1), for drawing that
// scales or picks a frame by a sprite's size.
class ManifestSpriteSizes {
 public:
  ManifestSpriteSizes() {
    Replace("sprite_get_width", &Width);
    Replace("sprite_get_height", &Height);
    Replace("sprite_get_number", &Frames);
  }
  ~ManifestSpriteSizes() {
    for (const auto& [name, body] : saved_) BuiltinTable_ReplaceBody(name, body);
  }
  ManifestSpriteSizes(const ManifestSpriteSizes&) = delete;
  ManifestSpriteSizes& operator=(const ManifestSpriteSizes&) = delete;

 private:
  static const manifest::Sprite* Of(ScriptValue* arg) {
    static const std::vector<manifest::Sprite> sprites = [] {
      const std::string here = __FILE__;
      manifest::Manifest m;
      std::string error;
      manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &m, &error);
      return m.sprites;
    }();
    const double index = ScriptValue_ToReal(arg);
    for (const manifest::Sprite& s : sprites)
      if (s.index == index) return &s;
    return nullptr;
  }
  static void Width(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_SetReal(r, Of(&args[0]) ? Of(&args[0])->width : -1);
  }
  static void Height(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_SetReal(r, Of(&args[0]) ? Of(&args[0])->height : -1);
  }
  static void Frames(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
    ScriptValue_SetReal(r, Of(&args[0]) ? Of(&args[0])->frames : -1);
  }
  void Replace(const char* name, BuiltinFunction body) {
    saved_.push_back({name, BuiltinTable_Entry(BuiltinTable_Find(name))->body});
    BuiltinTable_ReplaceBody(name, body);
  }
  std::vector<std::pair<const char*, BuiltinFunction>> saved_;
};
