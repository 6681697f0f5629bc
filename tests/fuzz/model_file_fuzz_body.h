// A 3D model file from untrusted bytes: reading never makes more commands than the bytes hold
// lines, and the model written back reads as itself (values to 4 decimals, integer fields whole).
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "graphics/model3d.h"

namespace model_file_fuzz {

inline bool SameValue(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (std::isinf(a) || std::isinf(b)) return a == b;
  return std::fabs(a - b) <= 0.00005f + std::fabs(a) * 1e-6f;
}

// The commands read; traps when a rule breaks.
inline size_t FuzzOne(const uint8_t* data, size_t size) {
  C3DModel model;
  Model_FromText(&model, reinterpret_cast<const char*>(data), size);
  size_t lines = 0;
  for (size_t i = 0; i < size; ++i) lines += data[i] == '\n' || data[i] == '\r' || data[i] == '\0' ? 1 : 0;
  if (model.commands.size() > lines + 1) __builtin_trap();
  const std::string text = Model_ToText(model);
  C3DModel again;
  Model_FromText(&again, text.data(), text.size());
  if (again.commands.size() != model.commands.size()) __builtin_trap();
  for (size_t i = 0; i < model.commands.size(); ++i) {
    const ModelCommand &a = model.commands[i], &b = again.commands[i];
    if (a.kind != b.kind) __builtin_trap();
    for (int k = 0; k < 10; ++k) {
      if (Model_IsIntegerField(a.kind, k) ? a.I(k) != b.I(k) : !SameValue(a.F(k), b.F(k))) __builtin_trap();
    }
  }
  return model.commands.size();
}

}  // namespace model_file_fuzz
