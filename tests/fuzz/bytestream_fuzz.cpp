// Feeds arbitrary bytes to the stream decompression and the stream's field readers.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "io/byte_stream.h"
#include "core/memory_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CByteStream source(0);
  source.Write(data, static_cast<int64_t>(size));
  source.SetPosition(0);
  if (CByteStream* out = ZDecompressStream(&source)) CByteStream_Delete(out);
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
