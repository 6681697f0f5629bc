// The handles of a shader's uniforms, which the shader's user looks up once, the first time it
// draws with shaders on: each is kept in an instance variable of self, and ShaderConfigured marks
// them found so that later frames set the uniforms through them as they are.
#pragma once
#include <initializer_list>

#include "game/script/script.h"

namespace game {

struct UniformHandle {
  InstanceSlot slot;
  const char* name;
};

// Looks the handles up and marks them found, unless self has found them already.
void KeepUniformHandles(const Value& shader, std::initializer_list<UniformHandle> handles);

}  // namespace game
