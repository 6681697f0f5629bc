// options.ini over untrusted text, parsed and then read by its sections as start-up reads them:
// "[Windows]" and "[DEFAULT]" into the runner's switches, "[IO_VIRTUAL_BUTTONS]" with its
// "[IO_BUTTON_<n>]" sections into the virtual buttons. Whatever the text, the vertex buffer
// method is one of the three, the sleep margin is not negative, at most the table's buttons are
// in use, and each button's right and bottom edges are its position plus its size, saturated at
// the int range rather than wrapped.
#pragma once
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/timing.h"
#include "graphics/render_core.h"
#include "input/virtual_buttons.h"
#include "io/ini_file.h"
#include "main/startup.h"

namespace options_ini_sections_fuzz {

struct Read {
  int buttonsInUse = 0;
  int vertexBufferMethod = -1;
  int sleepMargin = -1;
  std::string texture;
  std::string broken;  // the first expectation that did not hold, empty when all did
};

inline int32_t SaturatedSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

inline Read FuzzOne(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  text = text.c_str();  // the file is a NUL-terminated text
  CIniFile ini;
  ini.ParseText(text.c_str());
  const int32_t savedMargin = Timing_GetSleepMargin();
  Options_ReadDefaultSection(&ini);
  VirtualButtons_Create();
  VirtualButtons_ReadConfig(&ini);
  Read read;
  auto check = [&](bool holds, const char* what) {
    if (!holds && read.broken.empty()) read.broken = what;
  };
  read.vertexBufferMethod = g_VertexBufferMethod;
  read.sleepMargin = Timing_GetSleepMargin();
  read.texture = VirtualButtons_TextureName();
  check(read.vertexBufferMethod >= 0 && read.vertexBufferMethod <= 2, "a vertex buffer method of the three");
  check(read.sleepMargin >= 0, "a sleep margin not negative");
  for (int i = 0; i < VirtualButtons_Count(); ++i) {
    const VirtualButton* b = VirtualButtons_Get(i);
    if (!b || !(b->flags & VIRTUAL_BUTTON_IN_USE)) continue;
    ++read.buttonsInUse;
    check(b->right == SaturatedSum(b->x, b->width) && b->bottom == SaturatedSum(b->y, b->height),
          "the edges the position plus the size");
  }
  check(read.buttonsInUse <= VIRTUAL_BUTTON_COUNT, "at most the table's buttons");
  VirtualButtons_Free();
  Timing_SetSleepMargin(savedMargin);
  return read;
}

}  // namespace options_ini_sections_fuzz
