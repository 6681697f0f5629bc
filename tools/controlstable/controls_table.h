// The README's table of the default controls, written from the controls of the manifest, so the
// table a player reads is the one the game ships.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/packgame/manifest.h"

namespace controls_table {

// A Windows virtual-key code as a player reads it on the keyboard ("E", "Space", "Page Up"), or
// "key <code>" for a code with no name here; "" for -1, no key.
std::string KeyName(int32_t code);
// A mouse code of the controls ("Left mouse", "Wheel up"), or "mouse <code>" for another; "" for
// -1, no button.
std::string MouseName(int32_t code);
// The Markdown table: a header row, its rule, then one row per control in table order.
std::string Markdown(const std::vector<manifest::Control>& controls);

}  // namespace controls_table
