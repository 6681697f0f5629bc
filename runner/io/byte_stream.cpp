/*
 * Implements a growable byte stream in memory with one position shared by reads and writes, and
 * the zlib inflation that fills such streams. Numbers are stored byte by byte in little-endian
 * order, so the layout does not depend on the host. Growth counts its zeroed spare room in size_,
 * so after a run of writes it is position_ that marks the end of the written data. A stream owns
 * its runner-heap block or, while borrowed_ is set, views the block of another stream, which must
 * outlive it. ZDecompressStream joins these parts: it reads a length, borrows the packed bytes,
 * inflates them and returns a rewound stream.
 */
#include "io/byte_stream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "io/load_save.h"
#include "core/console.h"
#include "core/memory_manager.h"

namespace {

constexpr int64_t kMaxSize = 0x7FFFFFFF;  // sizes live in 32 bits for memory
// The size of one input read during inflation. A quarter of it, 4096, is the least that the first
// output block asks for, unless the limit is lower.
constexpr int kChunk = 16384;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Width may be at most 8. The array starts zeroed, so a read cut short by the end gives zero high
// bytes: 01 02 read with width 4 gives 0x0201.
uint64_t ReadLittle(CByteStream* s, int width) {
  unsigned char bytes[8] = {};
  s->Read(bytes, width);
  uint64_t v = 0;
  for (int i = 0; i < width; ++i) v |= static_cast<uint64_t>(bytes[i]) << (8 * i);
  return v;
}

// zlib writes its state and window before it reads them: clearing its 40 KB for every stream
// would cost more than inflating a short one.
void* ZAlloc(void*, uInt items, uInt size) { return MM_Alloc(static_cast<std::size_t>(items) * size); }
void ZFree(void*, void* block) { MemoryManager_Free(block); }

}  // namespace

CByteStream::CByteStream(int64_t initialSize) {
  // A size outside 1 to kMaxSize allocates nothing. Otherwise the whole zeroed block counts as
  // readable data at once.
  if (initialSize > 0 && initialSize <= kMaxSize) {
    data_ = static_cast<unsigned char*>(MM_AllocClear(static_cast<std::size_t>(initialSize)));
    size_ = initialSize;
  }
}

CByteStream::~CByteStream() { FreeData(); }

void CByteStream::FreeData() {
  // A borrowed block belongs to another stream, so it is only let go. position_ is not touched
  // here.
  if (!borrowed_) MemoryManager_Free(data_);
  data_ = nullptr;
  size_ = 0;
  borrowed_ = false;
}

// The block must come from the runner heap, since FreeData will release it. The position ends up
// behind the data, as it would after a write, so a reader has to seek back first.
void CByteStream::Adopt(unsigned char* block, int64_t size) {
  FreeData();
  data_ = block;
  size_ = block ? size : 0;
  position_ = size_;
}

void CByteStream_Delete(CByteStream* stream) { delete stream; }

// Origins 0, 1 and 2 count from the start, the current position and the end. The position is not
// clamped: past the end, reads give 0 and a write fills the gap with zeros, while at a negative
// position both do nothing.
int64_t CByteStream::Seek(int64_t offset, int origin) {
  switch (origin) {
    case 0: position_ = offset; break;
    case 1: position_ += offset; break;
    case 2: position_ = size_ + offset; break;
    default: break;
  }
  return position_;
}

int64_t CByteStream::Read(void* memory, int64_t n) {
  if (!memory || n <= 0 || position_ < 0 || position_ >= size_) return 0;
  int64_t count = n < size_ - position_ ? n : size_ - position_;
  std::memcpy(memory, data_ + position_, static_cast<std::size_t>(count));
  position_ += count;
  return count;
}

bool CByteStream::Grow(int64_t needed, int64_t fillFrom) {
  if (needed <= size_) return true;
  if (borrowed_ || needed > kMaxSize) return false;  // borrowed data is never reallocated
  // Doubling keeps many small writes from copying the data each time. With 10 bytes held and a
  // 3-byte write at 15, needed is 18 and the block becomes 20; bytes 10 to 14 and 18 to 19 are
  // cleared, and 15 to 17 are left for the caller.
  int64_t grown = size_ * 2 > needed ? size_ * 2 : needed;
  if (grown > kMaxSize) grown = kMaxSize;
  auto* block = static_cast<unsigned char*>(MM_Alloc(static_cast<std::size_t>(grown)));
  if (!block) return false;
  if (size_ > 0) std::memcpy(block, data_, static_cast<std::size_t>(size_));
  // Every new byte reads as zero except those the caller is about to fill.
  const int64_t gapEnd = fillFrom > size_ ? (fillFrom < needed ? fillFrom : needed) : size_;
  std::memset(block + size_, 0, static_cast<std::size_t>(gapEnd - size_));
  std::memset(block + needed, 0, static_cast<std::size_t>(grown - needed));
  MemoryManager_Free(data_);
  data_ = block;
  size_ = grown;
  return true;
}

int64_t CByteStream::Write(const void* memory, int64_t n) {
  // Comparing against kMaxSize - n avoids adding first, so a huge position cannot overflow. A
  // write is all or nothing: it returns n or 0.
  if (!memory || n <= 0 || position_ < 0 || n > kMaxSize || position_ > kMaxSize - n) return 0;
  if (size_ - position_ < n && !Grow(position_ + n, position_)) return 0;
  std::memcpy(data_ + position_, memory, static_cast<std::size_t>(n));
  position_ += n;
  return n;
}

void CByteStream::WriteInt32(int32_t value) {
  unsigned char b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i));
  Write(b, 4);
}

void CByteStream::WriteInt64(int64_t value) {
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(static_cast<uint64_t>(value) >> (8 * i));
  Write(b, 8);
}

void CByteStream::WriteDouble(double value) {
  int64_t bits;
  // Copying the bits into an integer lets WriteInt64 fix the byte order of a double too.
  std::memcpy(&bits, &value, 8);
  WriteInt64(bits);
}

int32_t CByteStream::ReadInt32() {
  if (position_ >= size_) return 0;
  int64_t start = position_;
  int32_t v = static_cast<int32_t>(ReadLittle(this, 4));
  // Moves on by the full width even if fewer bytes were left, so the position can end past the
  // end. At or after the end nothing moves and the value is 0.
  position_ = start + 4;
  return v;
}

int64_t CByteStream::ReadInt64() {
  if (position_ >= size_) return 0;
  int64_t start = position_;
  int64_t v = static_cast<int64_t>(ReadLittle(this, 8));
  position_ = start + 8;
  return v;
}

double CByteStream::ReadDouble() {
  int64_t bits = ReadInt64();
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

void CByteStream::WriteString(const char* text) {
  // The length goes first and no terminator is stored: "ab" becomes 02 00 00 00 61 62. Null and
  // empty text both write just a zero length, and both read back as null.
  int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  WriteInt32(n);
  if (n > 0) Write(text, n);
}

int64_t CByteStream::ReadString(char** text) {
  *text = nullptr;
  int64_t start = position_;
  uint32_t length = static_cast<uint32_t>(ReadLittle(this, 4));
  if (length == 0) return position_ - start;
  // The block never exceeds what is left, so a damaged length cannot ask for gigabytes.
  int64_t left = (position_ >= 0 && position_ < size_) ? size_ - position_ : 0;
  // If the length says 1000 but 3 bytes are left, the block gets 4 bytes with its terminator and
  // the return value is 7, counting the length field. The caller must free the block.
  int64_t n = static_cast<int64_t>(length) < left ? static_cast<int64_t>(length) : left;
  *text = static_cast<char*>(MM_AllocClear(static_cast<std::size_t>(n) + 1));
  Read(*text, n);
  return position_ - start;
}

void CByteStream::ToHexText(char** text) const {
  *text = nullptr;
  if (position_ <= 0) return;
  // Converts from the start up to the position, not up to size_, so spare room from growth stays
  // out of the text. At position 0 the text is null.
  int64_t n = position_ < size_ ? position_ : size_;
  static const char kDigits[] = "0123456789ABCDEF";
  *text = static_cast<char*>(MM_Alloc(static_cast<std::size_t>(n) * 2 + 1));
  for (int64_t i = 0; i < n; ++i) {
    (*text)[2 * i] = kDigits[data_[i] >> 4];
    (*text)[2 * i + 1] = kDigits[data_[i] & 15];
  }
  (*text)[2 * n] = '\0';
}

void CByteStream::FromHexText(const char* text) {
  if (!text || !*text) return;
  int64_t pairs = 0;
  // Stops at the first pair that is not two hex digits, so "4AG1" gives the single byte 74 and an
  // odd last digit is dropped. The && order keeps the scan from reading past the terminator.
  while (text[2 * pairs] && text[2 * pairs + 1] && HexValue(text[2 * pairs]) >= 0 &&
         HexValue(text[2 * pairs + 1]) >= 0) {
    ++pairs;
  }
  // Text with no valid pair still empties the stream, while null or empty text has already
  // returned and left it alone.
  FreeData();
  if (pairs > 0) data_ = static_cast<unsigned char*>(MM_Alloc(static_cast<std::size_t>(pairs)));
  for (int64_t i = 0; i < pairs; ++i) {
    data_[i] = static_cast<unsigned char>(HexValue(text[2 * i]) * 16 + HexValue(text[2 * i + 1]));
  }
  size_ = pairs;
  position_ = 0;
}

int64_t CByteStream::CopyFrom(CByteStream* source, int64_t count, bool borrow) {
  if (!source) return 0;
  // A count of 0 means the whole source from its first byte, whatever its position, and always
  // copies, even if `borrow` is set.
  if (count == 0) {
    borrowed_ = false;
    int64_t n = Write(source->data_, source->size_);
    source->position_ = source->size_;
    return n;
  }
  int64_t left = (source->position_ >= 0 && source->position_ < source->size_) ? source->size_ - source->position_ : 0;
  int64_t available = count < left ? count : left;
  if (available < 0) available = 0;
  int64_t taken;
  if (borrow) {
    FreeData();
    // The view never reaches past the source's data.
    data_ = available > 0 ? source->data_ + source->position_ : nullptr;
    size_ = available;
    position_ = available;
    borrowed_ = true;
    taken = available;
  } else {
    taken = available > 0 ? Write(source->data_ + source->position_, available) : 0;
  }
  // The source moves on by the count asked for, not by what was there, so the return value is what
  // shows a short copy.
  source->position_ += count;
  return taken;
}

void CByteStream::LoadFile(const char* name, int64_t skip) {
  int size = 0;
  unsigned char* bytes = nullptr;
  // A file in the save area hides one of the same name in the bundle. If neither can be read, the
  // stream keeps its old content.
  if (LoadSave_SaveFileExists(name)) {
    bytes = LoadSave_ReadSaveFile(name, &size);
  } else if (LoadSave_BundleFileExists(name)) {
    bytes = LoadSave_ReadBundleFile(name, &size);
  }
  if (!bytes) return;
  FreeData();
  if (skip < 0) skip = 0;
  // Skipping as much as the file holds, or more, leaves an empty stream.
  int64_t n = size > skip ? size - skip : 0;
  if (n > 0) {
    data_ = static_cast<unsigned char*>(MM_Alloc(static_cast<std::size_t>(n)));
    std::memcpy(data_, bytes + skip, static_cast<std::size_t>(n));
  }
  size_ = n;
  MemoryManager_Free(bytes);
}

int64_t Inflate_OutputLimit(int64_t inputBytes, int64_t ceiling) {
  if (ceiling > kMaxSize) ceiling = kMaxSize;
  if (inputBytes <= 0 || ceiling <= 0) return 0;
  // Dividing the ceiling instead of multiplying the input first keeps the product from
  // overflowing. The result never exceeds the ceiling or kMaxSize.
  return inputBytes > ceiling / kInflateMaxRatio ? ceiling : inputBytes * kInflateMaxRatio;
}

int CByteStream_Inflate(CByteStream* source, CByteStream* destination, int64_t ceiling) {
  const int64_t input = source->GetPosition() >= 0 && source->GetPosition() < source->GetSize()
                            ? source->GetSize() - source->GetPosition()
                            : 0;
  const int64_t limit = Inflate_OutputLimit(input, ceiling);
  z_stream z;
  // Clearing the struct also gives zlib a null opaque pointer and no input, which inflateInit
  // expects to find set.
  std::memset(&z, 0, sizeof z);
  z.zalloc = ZAlloc;
  z.zfree = ZFree;
  int result = inflateInit(&z);
  if (result != Z_OK) return result;
  unsigned char in[kChunk];
  // Inflated straight into uninitialised runner-heap capacity that starts near the input's
  // size and doubles up to the limit; at the limit one spare byte shows whether the stream
  // wants to give more. An empty destination takes the block itself rather than a copy.
  struct RunnerFree {
    void operator()(unsigned char* p) const { MemoryManager_Free(p); }
  };
  std::unique_ptr<unsigned char, RunnerFree> out;
  int64_t have = 0, capacity = 0;
  unsigned char spare[1];
  result = Z_DATA_ERROR;  // input that ends before the stream does
  bool ended = false;
  while (!ended) {
    int64_t n = source->Read(in, kChunk);
    if (n <= 0) break;
    z.next_in = in;
    z.avail_in = static_cast<uInt>(n);
    do {
      if (have == capacity && capacity < limit) {
        // With 100 input bytes the first block is 4096, then 8192 and so on, until the limit cuts
        // the doubling short.
        const int64_t first = std::max<int64_t>(4 * input, kChunk / 4);
        const int64_t grown = std::min(std::max(2 * capacity, first), limit);
        std::unique_ptr<unsigned char, RunnerFree> block(
            static_cast<unsigned char*>(MM_Alloc(static_cast<std::size_t>(grown))));
        if (!block) {
          inflateEnd(&z);
          return Z_MEM_ERROR;
        }
        if (have > 0) std::memcpy(block.get(), out.get(), static_cast<std::size_t>(have));
        out = std::move(block);
        capacity = grown;
      }
      // Full here means that the limit is reached, since any smaller block was just enlarged. A
      // stream that fits exactly can then still finish, because its end needs no room, but one
      // byte landing in `spare` proves it too large.
      const bool full = have == capacity;
      z.next_out = full ? spare : out.get() + have;
      z.avail_out = full ? 1u : static_cast<uInt>(std::min<int64_t>(capacity - have, UINT32_MAX));
      const uInt room = z.avail_out;
      int r = inflate(&z, Z_NO_FLUSH);
      if (r == Z_NEED_DICT) r = Z_DATA_ERROR;
      if (r == Z_DATA_ERROR || r == Z_MEM_ERROR || r == Z_STREAM_ERROR) {
        inflateEnd(&z);
        return r;
      }
      if (full && z.avail_out < room) {
        MainLog("Inflate refused: %lld bytes in would give more than %lld bytes out\n",
                static_cast<long long>(input), static_cast<long long>(limit));
        inflateEnd(&z);
        return INFLATE_TOO_LARGE;
      }
      have += room - z.avail_out;
      if (r == Z_STREAM_END) {
        ended = true;
        break;
      }
      // No progress was possible and the input is used up, so the outer loop must fetch the next
      // chunk. This is not an error in the data.
      if (r == Z_BUF_ERROR && z.avail_in == 0) break;
    } while (z.avail_out == 0 || z.avail_in > 0);
  }
  inflateEnd(&z);
  if (!ended) return result;
  if (have == 0) return Z_OK;
  // Only an untouched, empty stream that owns its data can take the block as it is. Any other
  // destination has the bytes written at its current position.
  if (destination->GetSize() == 0 && destination->GetPosition() == 0 && !destination->IsBorrowed()) {
    destination->Adopt(out.release(), have);
    return Z_OK;
  }
  if (destination->Write(out.get(), have) != have) return -1;
  return Z_OK;
}

CByteStream* ZDecompressStream(CByteStream* source, int64_t ceiling) {
  if (!source) return nullptr;
  int32_t n = source->GetPosition() < source->GetSize() ? source->ReadInt32() : 0;
  auto* view = new CByteStream(0);
  if (n > 0) view->CopyFrom(source, n, true);
  // Borrowing leaves the view positioned at its end, where inflation would find no input. A length
  // of zero or less leaves the view empty, so inflation fails and the caller gets null.
  view->SetPosition(0);
  MainLog("ZDecompressStream %d\n", n);
  auto* out = new CByteStream(0);
  int result = CByteStream_Inflate(view, out, ceiling);
  // The view is dropped before the result is checked, so both paths release it. This frees no
  // packed bytes, as a borrowed block stays with the source.
  delete view;
  if (result != Z_OK) {
    delete out;
    return nullptr;
  }
  MainLog("Done ZDecompressStream\n");
  // Inflation leaves the position behind the data, so it is rewound for the caller, who now owns
  // the stream and must delete it.
  out->SetPosition(0);
  return out;
}
