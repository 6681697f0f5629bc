// Typed reads and writes, seeking, peeking, poking and resizing of byte buffers.
#include "io/buffer.h"

#include <cstring>

#include "code/arg_getters.h"
#include "core/memory_manager.h"

namespace {

// Rounds up to a power of two after keeping the low nine bits: 0 gives 1, 5 gives 8, 300 gives
// 512, and 512 itself masks to 0 and gives 1. The masks in AlignUp and AlignPosition work only
// with powers of two.
int RoundAlignment(int alignment) {
  int wanted = alignment & 511;
  int a = 1;
  while (a < wanted) a <<= 1;
  return a;
}

// With alignment 8, address 0x1003 becomes 0x1008. The move is at most alignment - 1 bytes, which
// is why the owned blocks are allocated with alignment bytes to spare.
unsigned char* AlignUp(unsigned char* p, int alignment) {
  uintptr_t v = reinterpret_cast<uintptr_t>(p);
  v = (v + static_cast<uintptr_t>(alignment) - 1) & ~static_cast<uintptr_t>(alignment - 1);
  return reinterpret_cast<unsigned char*>(v);
}

// The bytes a typed write stores. Texts point into the value's own text.
struct Encoded {
  unsigned char bytes[8];
  const unsigned char* text = nullptr;
  int length = 0;  // -1: unsupported type or null text
  // Chosen at each call because Encode returns this struct by value, and a stored pointer to its
  // own bytes could be left pointing at another copy. The result lasts no longer than this object
  // or the value's text.
  const unsigned char* Bytes() const { return text ? text : bytes; }
};

// Shifts instead of copying memory, so the stored order does not depend on the machine: 0x1234 in
// two bytes is 34 12.
void StoreLE(unsigned char* out, uint64_t v, int n) {
  for (int i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint64_t LoadLE(const unsigned char* in, int n) {
  uint64_t v = 0;
  // The cast comes before the shift because a byte is promoted to int, too narrow for shifts of up
  // to 56 bits.
  for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(in[i]) << (8 * i);
  return v;
}

// Signed and unsigned types of one width store the same low bytes: -1 as S16 becomes FF FF, which
// reads back as -1 in S16 but 65535 in U16. F16 falls to the default and cannot be written.
Encoded Encode(BufferDataType dataType, ScriptValue* value) {
  Encoded e;
  switch (dataType) {
    case BufferDataType::U8:
    case BufferDataType::S8:
      StoreLE(e.bytes, static_cast<uint32_t>(Arg_GetInt32(value, 0)), 1);
      e.length = 1;
      break;
    case BufferDataType::U16:
    case BufferDataType::S16:
      StoreLE(e.bytes, static_cast<uint32_t>(Arg_GetInt32(value, 0)), 2);
      e.length = 2;
      break;
    case BufferDataType::U32:
      StoreLE(e.bytes, Arg_GetUInt32(value, 0), 4);
      e.length = 4;
      break;
    case BufferDataType::S32:
      StoreLE(e.bytes, static_cast<uint32_t>(Arg_GetInt32(value, 0)), 4);
      e.length = 4;
      break;
    case BufferDataType::F32: {
      float f = Arg_GetFloat(value, 0);
      uint32_t bits;
      std::memcpy(&bits, &f, 4);
      StoreLE(e.bytes, bits, 4);
      e.length = 4;
      break;
    }
    case BufferDataType::F64: {
      double d = Arg_GetReal(value, 0);
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      StoreLE(e.bytes, bits, 8);
      e.length = 8;
      break;
    }
    case BufferDataType::Bool:
      e.bytes[0] = Arg_GetBool(value, 0) ? 1 : 0;
      e.length = 1;
      break;
    case BufferDataType::U64:
      StoreLE(e.bytes, static_cast<uint64_t>(Arg_GetInt64(value, 0)), 8);
      e.length = 8;
      break;
    case BufferDataType::String:
    case BufferDataType::Text: {
      const char* text = Arg_GetString(value, 0);
      if (!text) {
        e.length = -1;
        break;
      }
      e.text = reinterpret_cast<const unsigned char*>(text);
      // String counts its terminator and Text does not: "ab" takes 3 bytes as one and 2 as the
      // other.
      e.length = static_cast<int>(std::strlen(text)) + (dataType == BufferDataType::String ? 1 : 0);
      break;
    }
    default:
      e.length = -1;
      break;
  }
  return e;
}

// The value of n little-endian bytes of a fixed-width type.
void Decode(BufferDataType dataType, const unsigned char* bytes, ScriptValue* value) {
  // The caller must supply as many bytes as the type is wide. Types without a case leave the value
  // as the caller set it.
  switch (dataType) {
    case BufferDataType::U8: ScriptValue_SetReal(value, bytes[0]); break;
    case BufferDataType::S8: ScriptValue_SetReal(value, static_cast<int8_t>(bytes[0])); break;
    case BufferDataType::U16: ScriptValue_SetReal(value, static_cast<uint16_t>(LoadLE(bytes, 2))); break;
    case BufferDataType::S16: ScriptValue_SetReal(value, static_cast<int16_t>(LoadLE(bytes, 2))); break;
    case BufferDataType::U32: ScriptValue_SetReal(value, static_cast<uint32_t>(LoadLE(bytes, 4))); break;
    case BufferDataType::S32: ScriptValue_SetReal(value, static_cast<int32_t>(LoadLE(bytes, 4))); break;
    case BufferDataType::F32: {
      uint32_t bits = static_cast<uint32_t>(LoadLE(bytes, 4));
      float f;
      std::memcpy(&f, &bits, 4);
      ScriptValue_SetReal(value, f);
      break;
    }
    case BufferDataType::F64: {
      uint64_t bits = LoadLE(bytes, 8);
      double d;
      std::memcpy(&d, &bits, 8);
      ScriptValue_SetReal(value, d);
      break;
    }
    case BufferDataType::Bool: ScriptValue_SetReal(value, bytes[0]); break;  // the raw byte
    case BufferDataType::U64:
      // The result is a 64-bit integer value because a real holds whole numbers exactly only up to
      // 2^53. Stored values from 2^63 up come out negative.
      ScriptValue_Release(value);
      ScriptValue_InitInt64(value, static_cast<int64_t>(LoadLE(bytes, 8)));
      break;
    default: break;
  }
}

}  // namespace

// 0 means no fixed width, as for texts and unknown types, and the readers test for it. F16 has a
// width although Encode and Decode do not handle it.
int Buffer_TypeSize(BufferDataType dataType) {
  switch (dataType) {
    case BufferDataType::U8: case BufferDataType::S8: case BufferDataType::Bool: return 1;
    case BufferDataType::U16: case BufferDataType::S16: case BufferDataType::F16: return 2;
    case BufferDataType::U32: case BufferDataType::S32: case BufferDataType::F32: return 4;
    case BufferDataType::F64: case BufferDataType::U64: return 8;
    default: return 0;
  }
}

IBuffer::IBuffer() { ScriptValue_InitUndefined(&scratch); }

IBuffer::IBuffer(int size_, int type_, int alignment_) {
  ScriptValue_InitUndefined(&scratch);
  if (size_ < 0) size_ = 0;
  alignment = RoundAlignment(alignment_);
  type = type_;
  // The spare alignment bytes let AlignUp move data forward and still leave size_ bytes behind it.
  blockSize = size_ + alignment;
  block = static_cast<unsigned char*>(MM_AllocClear(static_cast<std::size_t>(blockSize)));
  data = AlignUp(block, alignment);
  size = size_;
  // A new buffer counts as wholly used, zeros included.
  used = size_;
}

// Works on memory made elsewhere, at the address given and without aligning it. With owning_ set,
// the destructor frees that memory through the memory manager; otherwise it must outlive its use
// here.
IBuffer::IBuffer(void* memory, int size_, int type_, int alignment_, bool owning_) {
  ScriptValue_InitUndefined(&scratch);
  alignment = RoundAlignment(alignment_);
  type = type_;
  block = static_cast<unsigned char*>(memory);
  data = block;
  blockSize = size_;
  size = size_;
  used = size_;
  owning = owning_;
}

IBuffer::~IBuffer() {
  if (owning && block) MemoryManager_Free(block);
  block = data = nullptr;
  ScriptValue_Release(&scratch);
}

Buffer_Standard::~Buffer_Standard() = default;

void IBuffer::AlignPosition() {
  int a = alignment;
  // In a wrap buffer the offset aligned is that of the endless stream, not of the memory, and
  // wrapPhase carries the difference. With size 10 and alignment 4, one turn leaves phase 2;
  // position 1 then moves to 2, which is stream offset 12. The sum is 64-bit so a position near
  // the int limit cannot overflow.
  int64_t p = ((static_cast<int64_t>(position) + wrapPhase + a - 1) & ~static_cast<int64_t>(a - 1)) - wrapPhase;
  position = p > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(p);
  if (type == BUFFER_WRAP && size > 0 && position >= size) {
    // Each turn past the end moves the phase by size; whole turns at once so a far seek cannot spin.
    int turns = position / size;
    // Reducing both factors first gives the same remainder as turns * size without a large
    // product. Position 25 in size 10 makes 2 turns and ends at 5.
    wrapPhase = static_cast<int>((wrapPhase + static_cast<int64_t>(turns % a) * (size % a)) % a);
    position -= turns * size;
  }
}

// Answers 0 when stored, -2 when there is no room and -1 when the type cannot be written. The
// position is aligned before these tests, so a failed write can still have moved it.
int IBuffer::Write(BufferDataType dataType, ScriptValue* value) {
  AlignPosition();
  if (position >= size && type != BUFFER_GROW) return -2;
  if (position < 0) return -2;
  if (dataType == BufferDataType::U8 || dataType == BufferDataType::S8) {
    unsigned char byte = static_cast<unsigned char>(Arg_GetInt32(value, 0));
    if (position >= size) {  // only a grow buffer gets here
      // Doubles until the position fits: size 4 with position 9 goes to 8, then 16.
      int n = size > 0 ? size : 1;
      while (position >= n) n *= 2;
      Resize(n);
    }
    // Resize may have replaced the block, so data must be read after it.
    data[position++] = byte;
  } else {
    Encoded e = Encode(dataType, value);
    if (e.length < 0) return -1;
    int n = e.length;
    if (static_cast<int64_t>(position) + n > size) {
      if (type == BUFFER_GROW) {
        int64_t grown = size > 0 ? size : 1;
        while (static_cast<int64_t>(position) + n > grown) grown *= 2;
        // The margin leaves room for the alignment, at most 512, which Resize adds in an int.
        if (grown > 0x7FFFFFFF - 1024) return -2;
        Resize(static_cast<int>(grown));
      } else if (type != BUFFER_WRAP) {
        return -2;
      }
    }
    const unsigned char* src = e.Bytes();
    if (type == BUFFER_WRAP) {
      // Goes byte by byte because a value may cross the end: with size 10, four bytes from
      // position 8 land at 8, 9, 0 and 1. Each return to 0 moves the phase so that later alignment
      // still follows the stream.
      for (int i = 0; i < n; ++i) {
        data[position++] = src[i];
        if (position >= size) {
          position = 0;
          wrapPhase = (wrapPhase + size) % alignment;
        }
      }
    } else {
      std::memcpy(data + position, src, static_cast<std::size_t>(n));
      position += n;
    }
  }
  // Used is the furthest point written, capped at size; it only rises here. Writing one byte at
  // the end of a full 4-byte grow buffer gives size 8 but used 5.
  int u = used > position ? used : position;
  used = u < size ? u : size;
  return 0;
}

// The value starts at 0 and becomes -3, with -1 returned, when the position or the width runs past
// the end. As in Write, aligning may move the position even then.
int IBuffer::Read(BufferDataType dataType, ScriptValue* value) {
  ScriptValue_SetReal(value, 0.0);
  AlignPosition();
  if (position >= size || position < 0) {
    ScriptValue_SetReal(value, -3.0);
    return -1;
  }
  if (dataType == BufferDataType::String || dataType == BufferDataType::Text) {
    // A text ends at its terminator or at used, so spare room in a grow buffer is not read as
    // text. A position already past used gives an empty text.
    int end = position;
    while (end < used && data[end] != 0) ++end;
    int n = end > position ? end - position : 0;
    char* text = static_cast<char*>(MM_Alloc(static_cast<std::size_t>(n) + 1));
    if (n > 0) std::memcpy(text, data + position, static_cast<std::size_t>(n));
    text[n] = '\0';
    ScriptValue_SetString(value, text);
    MemoryManager_Free(text);
    // Steps over the terminator as well: "ab" at position 4 leaves 7. Without a terminator this
    // can pass the end, where the next read of a buffer that does not wrap fails.
    position += n + 1;
    return 0;
  }
  int n = Buffer_TypeSize(dataType);
  if (static_cast<int64_t>(position) + n > size && type != BUFFER_WRAP) {
    ScriptValue_SetReal(value, -3.0);
    return -1;
  }
  unsigned char bytes[8] = {};
  if (type == BUFFER_WRAP) {
    for (int i = 0; i < n; ++i) {
      bytes[i] = data[position++];
      if (position >= size) {
        position = 0;
        wrapPhase = (wrapPhase + size) % alignment;
      }
    }
  } else {
    std::memcpy(bytes, data + position, static_cast<std::size_t>(n));
    position += n;
  }
  // An F16 is stepped over, two bytes, but gives no value: the result stays 0 and the answer is
  // -1.
  if (dataType == BufferDataType::F16 || n == 0) return -1;
  Decode(dataType, bytes, value);
  return 0;
}

int IBuffer::Seek(int origin, int offset) {
  switch (origin) {
    case 0:
      // Not limited to size, so a grow buffer can be written past its end and grows to fit. A wrap
      // buffer is folded back by AlignPosition at the next read or write.
      position = offset > 0 ? offset : 0;
      wrapPhase = 0;
      break;
    case 1: {
      int64_t p = static_cast<int64_t>(position) + offset;
      if (type == BUFFER_WRAP && size > 0) {
        // The phase moves once per turn; whole turns at once so a huge offset cannot spin.
        int a = alignment;
        if (p < 0) {
          // Rounds up to the turns that bring p to 0 or more: -3 in size 10 needs one and becomes
          // 7.
          int64_t turns = (-p + size - 1) / size;
          p += turns * size;
          // Going back a turn takes size from the phase, done by adding its complement so the
          // result is never negative. With size 10 and alignment 4 that adds 2, so 7 + 2 and the
          // stream offset -3 agree modulo 4.
          wrapPhase = static_cast<int>((wrapPhase + (turns % a) * ((a - size % a) % a)) % a);
        }
        if (p >= size) {
          int64_t turns = p / size;
          p -= turns * size;
          wrapPhase = static_cast<int>((wrapPhase + (turns % a) * (size % a)) % a);
        }
      } else {
        if (p < 0) p = 0;
        if (p > 0x7FFFFFFF) p = 0x7FFFFFFF;
      }
      position = static_cast<int>(p);
      break;
    }
    case 2: {
      wrapPhase = 0;
      // The offset counts back from the end: 3 in size 10 gives 7, more than size gives 0, and a
      // negative one stays at the end.
      int back = offset > 0 ? offset : 0;
      position = size - (back < size ? back : size);
      break;
    }
    default:
      break;
  }
  return position;
}

// Reads at the exact offset, without aligning and without moving the position. Types it does not
// read, texts and U64 among them, and offsets out of range give 0.
void IBuffer::Peek(int offset, BufferDataType dataType, ScriptValue* value) {
  ScriptValue_SetReal(value, 0.0);
  if (offset < 0 || size <= 0) return;
  int n = Buffer_TypeSize(dataType);
  if (n == 0 || dataType == BufferDataType::F16 || dataType == BufferDataType::U64) return;
  unsigned char bytes[8] = {};
  if (type == BUFFER_WRAP) {
    int p = offset % size;
    for (int i = 0; i < n; ++i) {
      bytes[i] = data[p];
      if (++p >= size) p = 0;
    }
  } else {
    // Compared by subtraction, since offset + n could overflow for a huge offset.
    if (offset > size - n) return;
    std::memcpy(bytes, data + offset, static_cast<std::size_t>(n));
  }
  Decode(dataType, bytes, value);
}

// Writes at the exact offset and leaves the position alone. Unlike Write it does not enlarge a
// grow buffer: a value that does not fit is dropped whole, without an error.
void IBuffer::Poke(int offset, BufferDataType dataType, ScriptValue* value) {
  if (offset < 0 || size <= 0) return;
  int end;
  if (dataType == BufferDataType::U8 || dataType == BufferDataType::S8) {
    if (type == BUFFER_WRAP) {
      offset %= size;
    } else if (offset >= size) {
      return;
    }
    data[offset] = static_cast<unsigned char>(Arg_GetInt32(value, 0));
    end = offset + 1;
  } else {
    if (dataType == BufferDataType::F16) return;
    Encoded e = Encode(dataType, value);
    if (e.length < 0) return;
    int n = e.length;
    const unsigned char* src = e.Bytes();
    if (type == BUFFER_WRAP) {
      int p = offset % size;
      for (int i = 0; i < n; ++i) {
        data[p] = src[i];
        if (++p >= size) p = 0;
      }
      // May exceed size when the value wraps: offset 8 with 4 bytes in size 10 gives 12, which the
      // cap below turns into used 10.
      end = (offset % size) + n;
    } else {
      if (offset > size - n) return;
      std::memcpy(data + offset, src, static_cast<std::size_t>(n));
      end = offset + n;
    }
  }
  int u = used > end ? used : end;
  used = u < size ? u : size;
}

void IBuffer::Resize(int newSize) {
  if (newSize < 0) return;
  // Growth within the block already held clears the new bytes in place; a block outgrown is
  // replaced by one with half as much again to spare, so a file written a line at a time costs
  // time in proportion to its length rather than to its length squared.
  if (owning && block && newSize > size && newSize + alignment <= blockSize) {
    // The room test above counts a whole alignment because data may start up to alignment - 1
    // bytes into the block.
    std::memset(data + size, 0, static_cast<std::size_t>(newSize - size));
    SetSizeKeepingPosition(newSize);
    return;
  }
  int newBlockSize = newSize + alignment;
  if (newSize > size) {
    // Growing to 1000 with alignment 8 allocates 1508 bytes, while shrinking allocates just the
    // new size plus alignment. The sum is 64-bit so it can be capped before it becomes an int.
    int64_t roomy = static_cast<int64_t>(newBlockSize) + newSize / 2;
    newBlockSize = static_cast<int>(roomy < 0x7FFFFFFF ? roomy : 0x7FFFFFFF);
  }
  auto* newBlock = static_cast<unsigned char*>(MM_AllocClear(static_cast<std::size_t>(newBlockSize)));
  unsigned char* newData = AlignUp(newBlock, alignment);
  int keep = size < newSize ? size : newSize;
  if (keep > 0 && data) std::memcpy(newData, data, static_cast<std::size_t>(keep));
  // Memory this buffer was only lent is left to its owner.
  if (owning && block) MemoryManager_Free(block);
  block = newBlock;
  blockSize = newBlockSize;
  data = newData;
  // From here the buffer frees its memory itself, even if it began on lent memory, and later
  // writes no longer reach the lender's copy.
  owning = true;
  SetSizeKeepingPosition(newSize);
}

void IBuffer::SetSizeKeepingPosition(int newSize) {
  size = newSize;
  // A position cut off by shrinking goes to the start, not to the new end: from 10 to 4 bytes with
  // position 6 it becomes 0 and used becomes 4. Growth inside Write makes newSize larger than the
  // position, so it is kept there.
  if (position >= newSize) {
    position = 0;
    wrapPhase = 0;
  }
  int u = used > position ? used : position;
  used = u < newSize ? u : newSize;
}

int IBuffer::WriteString(const char* text) {
  ScriptValue_Release(&scratch);
  // Null is stored as a one-character text, the byte 4 and its terminator, so it reads back as
  // that text and not as null.
  ScriptValue_InitString(&scratch, text ? text : "\x04");
  int result = Write(BufferDataType::String, &scratch);
  ScriptValue_Release(&scratch);
  return result;
}

char* IBuffer::ReadString() {
  Read(BufferDataType::String, &scratch);
  char* copy = nullptr;
  // A failed read leaves a real in scratch, so the kind test makes it answer null. Otherwise the
  // caller gets a runner-heap copy to free.
  if (scratch.Kind() == KIND_STRING) copy = String_Duplicate(ScriptValue_GetText(&scratch));
  ScriptValue_Release(&scratch);
  return copy;
}

Buffer_Fast::~Buffer_Fast() = default;

// Takes U8 alone and skips the alignment, wrapping, growth and used bookkeeping of the base
// version. Another type answers -4 and a position outside the buffer -2.
int Buffer_Fast::Write(BufferDataType dataType, ScriptValue* value) {
  if (dataType != BufferDataType::U8) return -4;
  if (position >= size || position < 0) return -2;
  data[position++] = static_cast<unsigned char>(Arg_GetInt32(value, 0));
  return 0;
}

// On failure the value stays 0, where the base version gives -3, so only the return code tells a
// failure from a stored 0.
int Buffer_Fast::Read(BufferDataType dataType, ScriptValue* value) {
  ScriptValue_SetReal(value, 0.0);
  if (dataType != BufferDataType::U8) return -4;
  if (position >= size || position < 0) return -2;
  ScriptValue_SetReal(value, data[position++]);
  return 0;
}

void Buffer_Fast::Peek(int offset, BufferDataType dataType, ScriptValue* value) {
  ScriptValue_SetReal(value, 0.0);
  if (dataType == BufferDataType::U8 && offset >= 0 && offset < size) ScriptValue_SetReal(value, data[offset]);
}

void Buffer_Fast::Poke(int offset, BufferDataType dataType, ScriptValue* value) {
  // Another type or an offset outside the buffer is ignored, and used is not changed.
  if (dataType == BufferDataType::U8 && offset >= 0 && offset < size) {
    data[offset] = static_cast<unsigned char>(Arg_GetInt32(value, 0));
  }
}
