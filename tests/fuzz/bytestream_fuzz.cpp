// Feeds arbitrary bytes to the stream decompression and the stream's field readers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/byte_stream.h"
#include "core/memory_manager.h"
#include "tests/fuzz/fuzz_quiet.h"

constexpr int64_t kFuzzInflateCeiling = 64 << 10;

// Once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietConsoles();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CByteStream source(0);
  source.Write(data, static_cast<int64_t>(size));
  source.SetPosition(0);
  // The refusal at the limit is the same at any ceiling; a low one keeps every input cheap
  // where the full one would let a few hundred bytes inflate to half a megabyte each time.
  if (CByteStream* out = ZDecompressStream(&source, kFuzzInflateCeiling)) CByteStream_Delete(out);
  // The same bytes as fields and texts, to the end and beyond.
  source.SetPosition(0);
  while (source.GetPosition() < source.GetSize()) {
    char* text = nullptr;
    source.ReadString(&text);
    MemoryManager_Free(text);
    source.ReadInt32();
    source.ReadDouble();
  }
  char* hex = nullptr;
  source.SetPosition(source.GetSize());
  source.ToHexText(&hex);
  if (hex) {
    CByteStream back(0);
    back.FromHexText(hex);
    if (back.GetSize() != static_cast<int64_t>(size) || (size && std::memcmp(back.GetData(), data, size) != 0)) {
      __builtin_trap();
    }
    MemoryManager_Free(hex);
  }
  return 0;
}
