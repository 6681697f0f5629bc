// The vertex format and vertex buffer builtins are each entered with the number of arguments their
// call takes, none of them pure.
#include <gtest/gtest.h>

#include "graphics/builtins_3d.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

// Registers the format builtins and compares their table entries with rows of name, argument count
// and pure flag. The builtin table is shared by the whole program, so the test empties it
// afterwards only if it found it empty.
TEST(VertexRegistration, EachFormatBuiltinIsEnteredWithItsArgumentCountAndNotPure) {
  // Read before registering; afterwards the count could no longer tell who filled the table.
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("vertex_format_begin", InitVertexFormatFunctions);
  ExpectEntered({
      {"vertex_format_begin", 0, false}, {"vertex_format_delete", 1, false}, {"vertex_format_end", 0, false},
      {"vertex_format_add_position", 0, false}, {"vertex_format_add_position_3d", 0, false},
      {"vertex_format_add_colour", 0, false}, {"vertex_format_add_normal", 0, false},
      {"vertex_format_add_textcoord", 0, false}, {"vertex_format_add_texcoord", 0, false},
      {"vertex_format_add_custom", 2, false},
  });
  // Entries that were there before stay, since other tests in the same program may depend on them.
  if (tableWasEmpty) BuiltinTable_Free();
}

// Does the same for the buffer builtins, which come from two registration functions, so both must
// run before the rows are compared.
TEST(VertexRegistration, EachBufferBuiltinIsEnteredWithItsArgumentCountAndNotPure) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("vertex_create_buffer", InitVertexBufferFunctions);
  // The two copies from a byte buffer are entered with the byte buffer names.
  EnsureRegistered("vertex_create_buffer_from_buffer", RegisterVertexBufferCopyBuiltins);
  // The count includes the buffer index: vertex_colour takes 3, for buffer, colour and alpha.
  ExpectEntered({
      {"vertex_create_buffer", 0, false}, {"vertex_create_buffer_ext", 1, false}, {"vertex_delete_buffer", 1, false},
      {"vertex_begin", 2, false}, {"vertex_end", 1, false}, {"vertex_position", 3, false},
      {"vertex_position_3d", 4, false}, {"vertex_colour", 3, false}, {"vertex_argb", 2, false},
      {"vertex_texcoord", 3, false}, {"vertex_normal", 4, false}, {"vertex_float1", 2, false},
      {"vertex_float2", 3, false}, {"vertex_float3", 4, false}, {"vertex_float4", 5, false},
      {"vertex_ubyte4", 5, false}, {"vertex_submit", 3, false}, {"vertex_freeze", 1, false},
      {"vertex_get_number", 1, false}, {"vertex_get_buffer_size", 1, false},
      {"vertex_create_buffer_from_buffer", 2, false}, {"vertex_create_buffer_from_buffer_ext", 4, false},
  });
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
