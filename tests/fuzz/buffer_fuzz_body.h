// Byte buffers driven by untrusted bytes: three header bytes make the buffer (type 0 to 4,
// alignment 1 to 16, size 0 to 255), then each five-byte operation reads, peeks, writes,
// pokes, reads texts and blocks, copies the input in, or loads part of a saved file at given
// offsets. No operation may reach outside the block, and the written extent stays inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/memory_manager.h"
#include "io/buffer.h"
#include "io/load_save.h"
#include "value/script_value.h"

namespace buffer_fuzz {

// The saved file the load operations read; Begin writes it into the save area in use.
constexpr const char* kLoadFile = "buffer_fuzz_load.bin";
constexpr int kLoadFileSize = 100;
constexpr int kMaxOperations = 32;

struct LoadFile {
  unsigned char bytes[kLoadFileSize];
  LoadFile() {
    for (int i = 0; i < kLoadFileSize; ++i) bytes[i] = static_cast<unsigned char>(i * 37 + 11);
  }
};

inline const unsigned char* LoadFileBytes() {
  static const LoadFile file;
  return file.bytes;
}

inline bool Begin() { return LoadSave_WriteSaveFile(kLoadFile, LoadFileBytes(), kLoadFileSize); }

inline std::unique_ptr<IBuffer> Make(int type, int alignment, int size) {
  if (type == BUFFER_FAST) return std::make_unique<Buffer_Fast>(size, type, alignment);
  return std::make_unique<Buffer_Standard>(size, type, alignment);
}

inline int16_t Offset(const uint8_t* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

// Answers the number of operations run.
inline int FuzzOne(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  std::unique_ptr<IBuffer> b = Make(data[0] % 5, 1 << (data[1] % 5), data[2]);
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  int done = 0;
  bool loaded = false;
  for (size_t at = 3; at + 5 <= size && done < kMaxOperations; at += 5, ++done) {
    const uint8_t* op = data + at;
    const auto type = static_cast<BufferDataType>(op[1] % 13 + 1);
    const int offset = Offset(op + 2);
    const int small = static_cast<int8_t>(op[4]);
    switch (op[0] % 8) {
      case 0:
        b->Seek(op[4] % 3, offset);
        b->Read(type, &v);
        break;
      case 1:
        b->Peek(offset, type, &v);
        break;
      case 2:
        if (type == BufferDataType::String || type == BufferDataType::Text) ScriptValue_SetString(&v, "text");
        else ScriptValue_SetReal(&v, offset * 1.5);
        b->Write(type, &v);
        break;
      case 3:
        if (type == BufferDataType::String || type == BufferDataType::Text) ScriptValue_SetString(&v, "poked");
        else ScriptValue_SetReal(&v, small);
        b->Poke(offset, type, &v);
        break;
      case 4:
        MemoryManager_Free(b->ReadString());
        break;
      case 5: {
        unsigned char block[256];
        b->ReadBlock(block, 1, op[4]);
        break;
      }
      case 6:
        b->CopyFromMemory(data, static_cast<int>(size), op[1], small, offset);
        break;
      default:
        // The first load of an input reads the file; the others copy its bytes as a load does,
        // so that the offsets are tried without a file read each time.
        if (!loaded) b->Load(kLoadFile, offset, small, op[1] - 8);
        else b->CopyFromMemory(LoadFileBytes(), kLoadFileSize, offset, small, op[1] - 8);
        loaded = true;
        break;
    }
    ScriptValue_Release(&v);
    ScriptValue_InitUndefined(&v);
    if (b->used < 0 || b->used > b->size || b->size < 0) __builtin_trap();
  }
  return done;
}

}  // namespace buffer_fuzz
