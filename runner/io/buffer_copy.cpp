// Block copies into, out of and between byte buffers, with clipping, wrapping and growth,
// and filling a range with a repeated value.
#include <cstring>

#include "code/arg_getters.h"
#include "io/buffer.h"
#include "core/memory_manager.h"

namespace {

// The C++ remainder takes the sign of the dividend, so a negative one is moved up by n: offset -3
// in 10 bytes gives 7. n must be above 0, which callers check first.
int Mod(int64_t v, int n) {
  int64_t r = v % n;
  return static_cast<int>(r < 0 ? r + n : r);
}

// Takes the end in 64 bits so that an offset plus a count cannot overflow before it is cut to the
// buffer size.
void RaiseUsed(IBuffer* b, int64_t end) {
  int64_t u = b->used > end ? b->used : end;
  b->used = static_cast<int32_t>(u < b->size ? u : b->size);
}

// The common copy once offsets and the count are settled. `raise` receives each piece's end.
int CopyPieces(unsigned char* dst, int dstLength, const unsigned char* src, int srcLength, int srcOffset,
               int count, int dstOffset, bool dstWrap, bool srcWrap, IBuffer* raise) {
  // Both ranges were clipped beforehand, so one move is enough; memmove also copes with a buffer
  // copied onto itself. The result may equal dstLength here, while the wrapping path below goes
  // back to 0.
  if (!dstWrap && !srcWrap) {
    if (count > 0) std::memmove(dst + dstOffset, src + srcOffset, static_cast<std::size_t>(count));
    if (raise) RaiseUsed(raise, static_cast<int64_t>(dstOffset) + count);
    return dstOffset + count;
  }
  int remaining = count;
  while (remaining > 0) {
    // A piece ends at whichever block end comes first. With 5 bytes going to offset 8 of a 10-byte
    // wrap buffer, 2 land at 8 and 3 at 0, and the result is 3.
    int piece = remaining;
    if (piece > dstLength - dstOffset) piece = dstLength - dstOffset;
    if (piece > srcLength - srcOffset) piece = srcLength - srcOffset;
    if (piece <= 0) break;
    std::memmove(dst + dstOffset, src + srcOffset, static_cast<std::size_t>(piece));
    if (raise) RaiseUsed(raise, static_cast<int64_t>(dstOffset) + piece);
    // Both offsets wrap even if only one side asked for it. The other side's count was clipped to
    // its end, so it can reach that end only with the last byte.
    dstOffset = (dstOffset + piece) % dstLength;
    srcOffset = (srcOffset + piece) % srcLength;
    remaining -= piece;
  }
  return dstOffset;
}

// Settles the source side; false when nothing can be copied.
void SettleSource(int length, int* srcOffset, int* count, bool* srcWrap) {
  // Expects a length of at least 1. A negative count becomes the whole length and is then clipped:
  // 10 bytes from offset 7 with count -1 gives 3. With wrap it is not clipped, so a count above
  // the length repeats the source.
  if (*count < 0) *count = length;
  if (*srcWrap) {
    *srcOffset = Mod(*srcOffset, length);
    // A range that fits in one run needs no wrapping, which lets CopyPieces take its single move.
    if (static_cast<int64_t>(*srcOffset) + *count <= length) *srcWrap = false;
  } else {
    if (*srcOffset < 0) *srcOffset = 0;
    // A source offset past the end is pulled back to the last byte, unlike a destination offset,
    // which is refused.
    if (*srcOffset > length - 1) *srcOffset = length - 1;
    if (*count > length - *srcOffset) *count = length - *srcOffset;
  }
}

// Settles the destination side of a copy that cannot grow; false when it is refused.
bool SettleDestination(int size, int* dstOffset, int* count, bool* dstWrap) {
  if (size <= 0) return false;
  if (*dstWrap) {
    *dstOffset = Mod(*dstOffset, size);
    if (static_cast<int64_t>(*dstOffset) + *count <= size) *dstWrap = false;
  } else {
    // A negative offset moves to 0 without shortening the count: offset -3 with count 5 still
    // writes 5 bytes from the start.
    if (*dstOffset < 0) *dstOffset = 0;
    if (*dstOffset >= size) return false;
    if (*count > size - *dstOffset) *count = size - *dstOffset;
  }
  return true;
}

}  // namespace

int Buffer_CopyFromMemory(IBuffer* buffer, const void* memory, int length, int srcOffset, int count,
                          int dstOffset, bool grow, bool dstWrap, bool srcWrap) {
  if (!buffer || !memory || length <= 0) return -1;
  // The source is settled first because the growth below, or the clipping of the destination,
  // needs the final count.
  SettleSource(length, &srcOffset, &count, &srcWrap);
  if (grow) {
    if (dstOffset < 0) dstOffset = 0;
    int64_t end = static_cast<int64_t>(dstOffset) + count;
    // Resize takes an int, so an end too near the 32-bit limit is refused before the buffer is
    // touched.
    if (end > 0x7FFFFFFF - 1024) return -1;
    if (end > buffer->size) buffer->Resize(static_cast<int>(end));
    // Growth has made room for the whole range, so there is nothing left to wrap.
    dstWrap = false;
  } else if (!SettleDestination(buffer->size, &dstOffset, &count, &dstWrap)) {
    return -1;
  }
  // Data and size are read from the buffer only now, after a possible Resize.
  return CopyPieces(buffer->data, buffer->size, static_cast<const unsigned char*>(memory), length, srcOffset,
                    count, dstOffset, dstWrap, srcWrap, buffer);
}

int Memory_CopyWrapped(void* dst, int dstLength, const void* src, int srcLength, int srcOffset, int count,
                       int dstOffset, bool dstWrap, bool srcWrap) {
  if (!dst || !src || srcLength <= 0) return -1;
  SettleSource(srcLength, &srcOffset, &count, &srcWrap);
  if (!SettleDestination(dstLength, &dstOffset, &count, &dstWrap)) return -1;
  return CopyPieces(static_cast<unsigned char*>(dst), dstLength, static_cast<const unsigned char*>(src), srcLength,
                    srcOffset, count, dstOffset, dstWrap, srcWrap, nullptr);
}

// The caller owns the copy and frees it with MemoryManager_Free. The buffer type is not consulted,
// so a range in a wrap buffer also stops at the end.
void IBuffer::GetBlock(unsigned char** out, int* length, int offset, int size_) {
  *out = nullptr;
  *length = 0;
  if (size <= 0) return;
  if (offset < 0) offset = 0;
  if (offset > size - 1) offset = size - 1;
  int n = size_ < 0 ? size - offset : size_;
  if (n > size - offset) n = size - offset;
  if (n <= 0) return;
  *out = static_cast<unsigned char*>(MM_Alloc(static_cast<std::size_t>(n)));
  std::memcpy(*out, data + offset, static_cast<std::size_t>(n));
  *length = n;
}

bool IBuffer::CopyFromMemory(const void* memory, int length, int srcOffset, int count, int dstOffset) {
  if (!memory) return false;
  // An empty buffer of any type is allowed to grow, so it can take its first content. The copy's
  // own result is not passed on: true only means that memory was given.
  Buffer_CopyFromMemory(this, memory, length, srcOffset, count, dstOffset, type == BUFFER_GROW || size == 0,
                        type == BUFFER_WRAP, false);
  return true;
}

void IBuffer::CopyTo(int srcOffset, int count, IBuffer* destination, int dstOffset) {
  if (!destination) return;
  // Growth and destination wrap follow the destination's type, source wrap follows this buffer's.
  Buffer_CopyFromMemory(destination, data, size, srcOffset, count, dstOffset,
                        destination->type == BUFFER_GROW || destination->size == 0,
                        destination->type == BUFFER_WRAP, type == BUFFER_WRAP);
}

int IBuffer::WriteBlock(const void* memory, int elementSize, int count) {
  if (!memory || elementSize <= 0 || count <= 0) return 0;
  int64_t total = static_cast<int64_t>(elementSize) * count;
  if (total > 0x7FFFFFFF - 1024) return 0;
  int bytes = static_cast<int>(total);
  const auto* src = static_cast<const unsigned char*>(memory);
  if (type == BUFFER_GROW) {
    if (position < 0) position = 0;
    int64_t end = static_cast<int64_t>(position) + bytes;
    if (end > 0x7FFFFFFF - 1024) return 0;
    if (end > size) Resize(static_cast<int>(end));
  } else if (type == BUFFER_WRAP) {
    if (size <= 0) return 0;
    // A block longer than the buffer goes round and overwrites its own start; the result still
    // counts every byte written.
    position = Mod(position, size);
    int written = 0;
    while (written < bytes) {
      int piece = bytes - written;
      if (piece > size - position) piece = size - position;
      std::memcpy(data + position, src + written, static_cast<std::size_t>(piece));
      RaiseUsed(this, static_cast<int64_t>(position) + piece);
      written += piece;
      position = (position + piece) % size;
    }
    return written;
  } else {
    if (position < 0 || position >= size) return 0;
    // Other types write what fits: 4 bytes at position 8 of 10 store 2 and return 2.
    if (bytes > size - position) bytes = size - position;
  }
  std::memcpy(data + position, src, static_cast<std::size_t>(bytes));
  position += bytes;
  RaiseUsed(this, position);
  return bytes;
}

int IBuffer::ReadBlock(void* memory, int elementSize, int count) {
  if (!memory || elementSize <= 0 || count <= 0 || size <= 0) return 0;
  int64_t total = static_cast<int64_t>(elementSize) * count;
  // The total is capped instead of refused, since a read without wrap is clipped to the buffer
  // anyway.
  int bytes = total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(total);
  auto* dst = static_cast<unsigned char*>(memory);
  if (type == BUFFER_WRAP) {
    position = Mod(position, size);
    int read = 0;
    // Reading more than the size from a wrap buffer repeats its contents.
    while (read < bytes) {
      int piece = bytes - read;
      if (piece > size - position) piece = size - position;
      std::memcpy(dst + read, data + position, static_cast<std::size_t>(piece));
      read += piece;
      position = (position + piece) % size;
    }
    return read;
  }
  if (position < 0 || position >= size) return 0;
  if (bytes > size - position) bytes = size - position;
  std::memcpy(dst, data + position, static_cast<std::size_t>(bytes));
  position += bytes;
  return bytes;
}

void IBuffer::Fill(int offset, int size_, BufferDataType dataType, ScriptValue* value, int elementLength,
                   bool zeroPad) {
  bool text = dataType == BufferDataType::String || dataType == BufferDataType::Text;
  if (size <= 0 || dataType == BufferDataType::F16 || (Buffer_TypeSize(dataType) == 0 && !text)) return;
  // The value's bytes, converted as a poke converts them.
  IBuffer probe(16, BUFFER_GROW, 1);
  // The probe has alignment 1 and starts at 0, so its position after the write is the value's
  // exact length, including the NUL of a String. A value that cannot be written leaves this buffer
  // unchanged.
  if (probe.Write(dataType, value) != 0) return;
  int n = probe.position;
  const unsigned char* bytes = probe.data;
  if (n <= 0) return;

  int range = size_ < 0 ? size : size_;
  if (type == BUFFER_WRAP) {
    offset = Mod(offset, size);
    if (range > size) range = size;  // a wrapped fill longer than the buffer would only overwrite itself
  } else {
    if (offset < 0 || offset >= size) return;
    if (range > size - offset) range = size - offset;
  }
  if (range <= 0) return;

  // Offsets are taken modulo the size only for wrap buffers; the others were clipped above.
  auto put = [&](int at, unsigned char b) { data[type == BUFFER_WRAP ? at % size : at] = b; };
  auto pad = [&](int at) {
    if (zeroPad) put(at, 0);
  };
  int done = 0;
  while (done < range) {
    int at = offset + done;
    if (elementLength > 0) {
      // A value longer than elementLength is cut to its first bytes; a shorter one is followed by
      // padding. Only the value has to fit, not its padding: a U16 with elementLength 4 over 10
      // bytes lands at 0, 4 and 8.
      int take = n < elementLength ? n : elementLength;
      if (range - done < take) break;
      for (int i = 0; i < take; ++i) put(at + i, bytes[i]);
      int step = elementLength;
      for (int i = take; i < step && done + i < range; ++i) pad(at + i);
      done += step;
    } else {
      int inBuffer = type == BUFFER_WRAP ? at % size : at;
      // Alignment is judged by the offset in the buffer, not in the range. U8 values from offset 0
      // with alignment 4 land at 0, 4 and 8; the bytes between are zeroed, or keep their content
      // without zeroPad.
      if (inBuffer % alignment != 0) {
        pad(at);
        ++done;
        continue;
      }
      if (range - done < n) break;
      for (int i = 0; i < n; ++i) put(at + i, bytes[i]);
      done += n;
    }
  }
  // What is left of the range is too short for a whole value: it is padding too.
  for (; done < range; ++done) pad(offset + done);
  // The whole range counts as used, even where padding bytes were left as they were.
  RaiseUsed(this, static_cast<int64_t>(offset) + range);
}
