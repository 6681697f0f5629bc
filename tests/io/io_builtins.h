// The builtins of files, ini documents and buffers, registered for the tests that call them by name.
#pragma once

#include "code/builtin_table.h"
#include "io/builtins_buffer.h"
#include "io/builtins_file.h"
#include "io/builtins_file_system.h"
#include "io/builtins_ini.h"

// Registers the file, ini, file-system and buffer builtins once.
inline void EnsureIoBuiltins() {
  if (BuiltinTable_Find("file_bin_open") < 0) {
    RegisterFileBuiltins();
    RegisterIniBuiltins();
    RegisterFileSystemBuiltins();
  }
  if (BuiltinTable_Find("buffer_create") < 0) RegisterBufferBuiltins();
}
