// The screens a player reaches, as plan lines that steer the real game from one to the next
// (plan_file.h): each group starts from its own save and walks its screens in turn. The layout
// test judges every one of them.
#pragma once
#include <vector>

namespace playthrough {

struct Screen {
  const char* name;
  const char* reach;  // plan lines from the screen before (the group's start for the first)
};

// Screens reached one after another from one start, in one run.
struct ScreenGroup {
  const char* name;
  const char* setUp;  // the plan's set-up lines but the display
  std::vector<Screen> screens;
};

// A seated character chosen at the home station: the life begins there.
#define CHOOSE_A_CHARACTER                                                             \
  "wait 300\nnow: menu == \"Character Select\"\naim oPlayer where State == \"CharacterSelect\"\n" \
  "wait 10\nclick left\nuntil menu == \"Game\" and player.State == \"Free\" within 300\n"

extern const std::vector<ScreenGroup> kScreenGroups;

}  // namespace playthrough
