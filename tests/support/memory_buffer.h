// A growing in-memory byte buffer with the typed reads and writes of IBuffer, for tests
// of code that saves and loads through a buffer.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <utility>

#include "code/arg_getters.h"
#include "io/buffer.h"
#include "value/script_value.h"

// Keeps its data in `bytes_`, with `size` mirroring the vector's length and `position` as the one
// cursor that Read, Write and Seek share. Values are stored in the host's byte order.
class MemoryBuffer : public IBuffer {
 public:
  MemoryBuffer() { type = 1; }
  explicit MemoryBuffer(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
    type = 1;
    size = static_cast<int32_t>(bytes_.size());
  }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }

  // Converts the value into `raw`, or points `data` at its text, and then copies `n` bytes to the
  // cursor. An unhandled type or a null text returns -1 before the buffer or cursor changes.
  int Write(BufferDataType t, ScriptValue* value) override {
    uint8_t raw[8];
    const void* data = raw;
    std::size_t n = 0;
    switch (t) {
      case BufferDataType::U8:
      case BufferDataType::S8:
        raw[0] = static_cast<uint8_t>(Arg_GetInt32(value, 0));
        n = 1;
        break;
      case BufferDataType::U16:
      case BufferDataType::S16: {
        uint16_t v = static_cast<uint16_t>(Arg_GetInt32(value, 0));
        memcpy(raw, &v, n = 2);
        break;
      }
      case BufferDataType::U32: {
        uint32_t v = Arg_GetUInt32(value, 0);
        memcpy(raw, &v, n = 4);
        break;
      }
      case BufferDataType::S32: {
        int32_t v = Arg_GetInt32(value, 0);
        memcpy(raw, &v, n = 4);
        break;
      }
      case BufferDataType::F32: {
        float v = Arg_GetFloat(value, 0);
        memcpy(raw, &v, n = 4);
        break;
      }
      case BufferDataType::F64: {
        double v = Arg_GetReal(value, 0);
        memcpy(raw, &v, n = 8);
        break;
      }
      case BufferDataType::Bool:
        raw[0] = Arg_GetBool(value, 0) ? 1 : 0;
        n = 1;
        break;
      case BufferDataType::U64: {
        int64_t v = Arg_GetInt64(value, 0);
        memcpy(raw, &v, n = 8);
        break;
      }
      case BufferDataType::String:
      case BufferDataType::Text: {
        const char* text = Arg_GetString(value, 0);
        if (text == nullptr) return -1;
        data = text;
        // String stores its terminator and Text does not: "ab" takes 3 bytes or 2.
        n = strlen(text) + (t == BufferDataType::String ? 1 : 0);
        break;
      }
      default:
        return -1;
    }
    // Writing inside the data overwrites it; writing past the end grows it, with any gap
    // zero-filled. A U16 at position 6 of a 4-byte buffer makes the size 8 and leaves bytes 4 and
    // 5 zero.
    std::size_t end = static_cast<std::size_t>(position) + n;
    if (end > bytes_.size()) bytes_.resize(end);
    memcpy(bytes_.data() + position, data, n);
    position = static_cast<int32_t>(end);
    size = static_cast<int32_t>(bytes_.size());
    return 0;
  }

  // Makes `out` a real first, so that the cases below can assign `out->real` directly. At the end
  // of the data, or when too few bytes remain, it gives -3 and returns -1 without moving the
  // cursor.
  int Read(BufferDataType t, ScriptValue* out) override {
    ScriptValue_SetReal(out, 0.0);
    if (position < 0 || position >= size) {
      out->real = -3;
      return -1;
    }
    const uint8_t* p = bytes_.data() + position;
    if (t == BufferDataType::String || t == BufferDataType::Text) {
      std::size_t left = static_cast<std::size_t>(size - position);
      // The search is bounded by the bytes left, because Text may have been stored without a
      // terminator.
      std::size_t n = strnlen(reinterpret_cast<const char*>(p), left);
      std::string text(reinterpret_cast<const char*>(p), n);
      ScriptValue_SetString(out, text.c_str());
      position += static_cast<int32_t>(n) + 1;
      return 0;
    }
    // Indexed by the numeric value of BufferDataType, so it must stay in step with that
    // enumeration; 0 marks a type refused here.
    static const int kWidth[] = {0, 1, 1, 2, 2, 4, 4, 2, 4, 8, 1, 0, 8, 0};
    int index = static_cast<int>(t);
    int n = index >= 0 && index <= 13 ? kWidth[index] : 0;
    if (n == 0 || position + n > size) {
      out->real = -3;
      return -1;
    }
    position += n;
    switch (t) {
      case BufferDataType::U8: out->real = p[0]; break;
      case BufferDataType::S8: out->real = static_cast<int8_t>(p[0]); break;
      case BufferDataType::U16: out->real = Load<uint16_t>(p); break;
      case BufferDataType::S16: out->real = Load<int16_t>(p); break;
      case BufferDataType::U32: out->real = Load<uint32_t>(p); break;
      case BufferDataType::S32: out->real = Load<int32_t>(p); break;
      case BufferDataType::F32: out->real = Load<float>(p); break;
      case BufferDataType::F64: out->real = Load<double>(p); break;
      case BufferDataType::Bool: out->real = p[0]; break;
      // Kept as a 64-bit integer because a double holds integers exactly only up to 2^53.
      case BufferDataType::U64: ScriptValue_InitInt64(out, Load<int64_t>(p)); break;
      default: return -1;
    }
    return 0;
  }

  // Origin 0 counts from the start, 1 from the cursor and 2 backwards from the end: with size 10,
  // offset 3 gives 7. The first two are clamped only at 0, so the cursor may pass the end, where
  // Write fills the gap. Another origin leaves it in place.
  int Seek(int origin, int offset) override {
    if (origin == 0) position = offset < 0 ? 0 : offset;
    else if (origin == 1) position = position + offset < 0 ? 0 : position + offset;
    else if (origin == 2) position = size - (offset < 0 ? 0 : (offset > size ? size : offset));
    return position;
  }

 private:
  // Copies instead of casting, since `p` may not be aligned for T.
  template <typename T>
  static T Load(const uint8_t* p) {
    T v;
    memcpy(&v, p, sizeof v);
    return v;
  }

  std::vector<uint8_t> bytes_;
};
