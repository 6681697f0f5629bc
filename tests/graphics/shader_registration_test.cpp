// Each shader builtin is entered with the number of arguments its call takes, none of them pure.
#include <gtest/gtest.h>

#include "graphics/builtins_graphics.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(ShaderRegistration, EachIsEnteredWithItsArgumentCountAndNotPure) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("shader_set", InitShaderFunctions);
  ExpectEntered({
      {"shader_set", 1, false},
      // Its body tells a call with arguments that the count is wrong, so the table lets any through.
      {"shader_reset", -1, false},
      {"shader_get_uniform", 2, false},
      {"shader_get_sampler_index", 2, false},
      {"shader_set_uniform_i", -1, false},
      {"shader_set_uniform_i_array", 2, false},
      {"shader_set_uniform_f", -1, false},
      {"shader_set_uniform_f_array", 2, false},
      {"shader_set_uniform_matrix", 1, false},
      {"shader_set_uniform_matrix_array", 2, false},
      {"shader_is_compiled", 1, false},
      {"shaders_are_supported", 0, false},
      {"texture_set_stage", 2, false},
      {"texture_get_texel_width", 1, false},
      {"texture_get_texel_height", 1, false},
  });
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
