/*
 * Fills the listed slots of self on its first call; later calls change nothing, whatever shader
 * they pass.
 */
#include "game/effects/shader_handles.h"

#include <cmath>

#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"

namespace game {

void KeepUniformHandles(const Value& shader, std::initializer_list<UniformHandle> handles) {
  // Only a flag within 1e-10 of 0 gets past, so creation sets it to 0.
  if (!(std::abs(Value(Self(iv::ShaderConfigured)).Real()) <= 1e-10)) return;
  for (const UniformHandle& h : handles) Self(h.slot) = shader_get_uniform(shader, h.name);
  Self(iv::ShaderConfigured) = 1;
}

}  // namespace game
