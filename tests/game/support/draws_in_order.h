// Drawing builtins the game test host lets through unrecorded (the blend mode, draw_sprite,
// draw_self, lines, circles...), recorded into the host's own list of calls while one of these
// lives, so that a test reads them in one order with the calls the host records itself (the
// colour, the alpha, draw_sprite_ext): which state a sprite was drawn under. Each builtin still
// does what it did; its arguments are kept as the host keeps its own (reals as the runtime prints
// them, strings as they are).
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "code/builtin_call.h"
#include "code/builtin_table.h"
#include "support/game_host.h"
#include "value/script_value.h"

void GameHost_AddCall(GameHost* host, HostCall&& call);

namespace draws_in_order_local {

constexpr size_t kSlots = 16;
inline const char* g_Names[kSlots] = {};
inline BuiltinFunction g_Saved[kSlots] = {};

template <size_t N>
void Recorded(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  if (GameHost* host = GameHost::Current()) {
    HostCall call{g_Names[N], {}};
    for (int i = 0; i < argc; ++i)
      call.args.push_back(args[i].Kind() == KIND_STRING ? (ScriptValue_GetText(&args[i]) ? ScriptValue_GetText(&args[i]) : "")
                                                         : ScriptValue_ToStdString(&args[i]));
    GameHost_AddCall(host, std::move(call));
  }
  g_Saved[N](result, self, other, argc, args);
}

template <size_t... N>
constexpr BuiltinFunction BodyAt(size_t i, std::index_sequence<N...>) {
  constexpr BuiltinFunction bodies[] = {&Recorded<N>...};
  return bodies[i];
}

}  // namespace draws_in_order_local

class DrawsInOrder {
 public:
  explicit DrawsInOrder(std::initializer_list<const char*> names) {
    using namespace draws_in_order_local;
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
  }
  DrawsInOrder(const DrawsInOrder&) = delete;
  DrawsInOrder& operator=(const DrawsInOrder&) = delete;

 private:
  size_t count_ = 0;
};
