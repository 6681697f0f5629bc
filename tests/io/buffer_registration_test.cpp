// Each buffer builtin is entered with the number of arguments its call takes and whether it
// is pure.
#include <gtest/gtest.h>

#include "io/builtins_buffer.h"
#include "support/builtin_harness.h"
#include "support/registration_rows.h"

namespace {

TEST(BufferRegistration, EachIsEnteredWithItsArgumentCountAndPurity) {
  const bool tableWasEmpty = BuiltinTable_Count() == 0;
  EnsureRegistered("buffer_create", RegisterBufferBuiltins);
  ExpectEntered({
      {"buffer_create", 3, false}, {"buffer_delete", 1, false}, {"buffer_write", 3, false},
      {"buffer_read", 2, false}, {"buffer_poke", 4, false}, {"buffer_peek", 3, false},
      {"buffer_seek", 3, false}, {"buffer_save", 2, false}, {"buffer_save_ext", 4, false},
      {"buffer_load", 1, false}, {"buffer_load_ext", 3, false}, {"buffer_load_partial", 5, false},
      {"buffer_save_async", 4, false}, {"buffer_load_async", 4, false}, {"buffer_async_group_begin", 1, false},
      {"buffer_async_group_end", 0, false}, {"buffer_async_group_option", 2, false}, {"buffer_copy", 5, false},
      {"buffer_exists", 1, false}, {"buffer_fill", 5, false}, {"buffer_get_size", 1, false},
      {"buffer_tell", 1, false}, {"buffer_resize", 2, false}, {"buffer_md5", 3, false},
      {"buffer_sha1", 3, false}, {"buffer_base64_encode", 3, false}, {"buffer_base64_decode", 1, false},
      {"buffer_base64_decode_ext", 3, false}, {"buffer_sizeof", 1, false}, {"buffer_get_address", 1, false},
      {"buffer_get_surface", 5, false}, {"buffer_set_surface", 5, false},
  });
  // Only this family was entered into an empty table: the next test finds the table empty again.
  if (tableWasEmpty) BuiltinTable_Free();
}

}  // namespace
