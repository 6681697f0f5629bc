// A growable little-endian byte stream: integer and real fields, length-prefixed texts,
// a hexadecimal text form, whole-file loading and zlib inflation.
#pragma once
#include <cstdint>

class CByteStream {
 public:
  // That many zero bytes (no data for 0), position 0.
  explicit CByteStream(int64_t initialSize = 0);
  ~CByteStream();
  CByteStream(const CByteStream&) = delete;
  CByteStream& operator=(const CByteStream&) = delete;

  void SetPosition(int64_t position) { position_ = position; }
  int64_t GetPosition() const { return position_; }
  int64_t GetSize() const { return size_; }
  unsigned char* GetData() const { return data_; }
  bool IsBorrowed() const { return borrowed_; }

  // Origin 0 sets, 1 adds, 2 from size + offset; no clamping.
  int64_t Seek(int64_t offset, int origin);
  // Copies min(n, size - position) bytes and advances; 0 when nothing is left.
  int64_t Read(void* memory, int64_t n);
  int64_t ReadBytes(void* memory, int64_t n) { return Read(memory, n); }
  // Writes n bytes at the position, growing to max(2 * size, position + n); returns n or 0.
  int64_t Write(const void* memory, int64_t n);
  void WriteInt32(int32_t value);
  void WriteInt64(int64_t value);
  void WriteDouble(double value);
  // 0 at or past the end; a field cut by the end takes the bytes left as its low bytes.
  int32_t ReadInt32();
  int64_t ReadInt64();
  double ReadDouble();
  // A 32-bit length then the bytes (no NUL); a null text has length 0.
  void WriteString(const char* text);
  // New runner-heap text (null for length 0); returns the bytes consumed.
  int64_t ReadString(char** text);
  // New runner-heap text of the bytes before the position as upper-case hex; null when empty.
  void ToHexText(char** text) const;
  // Replaces the data with the leading hex pairs of the text (position 0); "" changes nothing.
  void FromHexText(const char* text);
  // Count 0: appends the whole source. Otherwise borrows a view of `count` bytes at the source
  // position, or appends them; the source position advances by count.
  int64_t CopyFrom(CByteStream* source, int64_t count, bool borrow);
  // Replaces the data with a file (save area first, then bundle) less its first `skip` bytes.
  void LoadFile(const char* name, int64_t skip);
  void FreeData();
  // Replaces the data with a runner-heap block of `size` bytes that the stream now owns; the
  // position moves to its end, as after writing it.
  void Adopt(unsigned char* block, int64_t size);

 private:
  // Grows to at least `needed` bytes; the new bytes from `fillFrom` up to `needed` are left
  // for the caller to fill, every other new byte is zero.
  bool Grow(int64_t needed, int64_t fillFrom);

  bool borrowed_ = false;
  int64_t size_ = 0;
  int64_t position_ = 0;
  unsigned char* data_ = nullptr;
};

// Frees the data (unless borrowed) and the stream.
void CByteStream_Delete(CByteStream* stream);
// Inflation never gives more than zlib itself can make of the input (at most 1032 bytes out
// for each byte in), nor more than a fixed ceiling: a small stream cannot claim gigabytes.
constexpr int64_t kInflateMaxRatio = 1032;
constexpr int64_t kInflateMaxOutput = int64_t{64} << 20;
// What CByteStream_Inflate returns when the output would pass its limit (no zlib code).
constexpr int INFLATE_TOO_LARGE = -100;
// The most output inflating `inputBytes` may give: inputBytes × kInflateMaxRatio, at most
// `ceiling` (itself at most the largest stream); 0 for no input.
int64_t Inflate_OutputLimit(int64_t inputBytes, int64_t ceiling = kInflateMaxOutput);

// Reads a 32-bit compressed length at the source position and inflates that many bytes into a
// new stream (exactly the inflated size) at position 0; null when the data is not a whole zlib
// stream or would inflate past its limit (Inflate_OutputLimit with `ceiling`).
CByteStream* ZDecompressStream(CByteStream* source, int64_t ceiling = kInflateMaxOutput);
// Inflates the source from its position to its end into the destination at its position; 0,
// a zlib error code, INFLATE_TOO_LARGE (the reason logged, the destination untouched) when
// the output would pass Inflate_OutputLimit of the input, or -1 when it cannot be stored.
int CByteStream_Inflate(CByteStream* source, CByteStream* destination, int64_t ceiling = kInflateMaxOutput);
