// Saved values from untrusted bytes: loading must refuse what does not fit and never
// crash, allocate without bound or leak; what loads must save again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/support/memory_buffer.h"
#include "io/value_save.h"
#include "value/value_convert.h"
#include "tests/fuzz/fuzz_quiet.h"

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryBuffer input(std::vector<uint8_t>(data, data + size));
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  while (input.position < input.size) {
    if (!ScriptValue_Load(&v, &input)) {
      if (v.kind != KIND_UNDEFINED) __builtin_trap();
      break;
    }
    MemoryBuffer output;
    ScriptValue_Save(&v, &output);
    ScriptValue_Release(&v);
  }
  return 0;
}
