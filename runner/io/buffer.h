// Byte buffers: a block of memory with a read/write position, an alignment and a growth
// policy, read and written as typed values.
#pragma once
#include <cstdint>
#include "value/script_value.h"

// What happens at the end of a buffer (the value given at creation).
enum BufferType : int32_t {
  BUFFER_FIXED = 0,    // never changes size; writes that do not fit fail
  BUFFER_GROW = 1,     // writes past the end enlarge it
  BUFFER_WRAP = 2,     // positions and copies wrap round to offset 0
  BUFFER_FAST = 3,     // fixed, single bytes only (Buffer_Fast)
  BUFFER_VBUFFER = 4,  // as fixed; vertex data
};

// Data types of typed reads and writes (the numbers scripts pass).
enum class BufferDataType : int32_t {
  U8 = 1,
  S8 = 2,
  U16 = 3,
  S16 = 4,
  U32 = 5,
  S32 = 6,
  F16 = 7,  // not supported: every operation fails or does nothing
  F32 = 8,
  F64 = 9,
  Bool = 10,
  String = 11,  // text bytes and a NUL
  U64 = 12,
  Text = 13,    // text bytes, no NUL
};

// Width in bytes of a data type; 0 for texts and unknown types.
int Buffer_TypeSize(BufferDataType dataType);

class IBuffer {
 public:
  // No block, size 0, grow, alignment 1, used 0, owning (filled by loads and decodes).
  IBuffer();
  // A zeroed block of `size` bytes with the given type and alignment (rounded to a power of two).
  IBuffer(int size, int type, int alignment);
  // Over existing memory: block and data are `memory`; freed on destruction when `owning`.
  IBuffer(void* memory, int size, int type, int alignment, bool owning);
  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  virtual ~IBuffer();
  // Typed write at the aligned position: 0, -1 (unsupported type or null text) or -2 (no room).
  virtual int Write(BufferDataType dataType, ScriptValue* value);
  // Typed read into `value` (a real 0 at start; -3 when outside the buffer): 0 or -1.
  virtual int Read(BufferDataType dataType, ScriptValue* value);
  // Origin 0 start, 1 relative, 2 back from the end; returns the new position.
  virtual int Seek(int origin, int offset);
  // Reads at an offset without aligning or moving the position (0 when outside).
  virtual void Peek(int offset, BufferDataType dataType, ScriptValue* value);
  // Writes at an offset without aligning, growing or moving the position.
  virtual void Poke(int offset, BufferDataType dataType, ScriptValue* value);
  // Writes the range into the save area (size < 0: to the end).
  virtual bool Save(const char* name, int offset, int size);
  // Reads a file (save area first, then bundle) into the buffer at dstOffset.
  virtual bool Load(const char* name, int srcOffset, int count, int dstOffset);
  virtual void Base64Encode(ScriptValue* result, int offset, int size);
  virtual bool Base64Decode(const char* text, int offset, int count);
  virtual void MD5(ScriptValue* result, int offset, int size);
  virtual void SHA1(ScriptValue* result, int offset, int size);
  // New size; content kept up to the smaller size, the rest zero.
  virtual void Resize(int newSize);
  virtual void CopyTo(int srcOffset, int count, IBuffer* destination, int dstOffset);
  // Fills the range with the value (elementLength <= 0: each value at the next aligned offset).
  virtual void Fill(int offset, int size, BufferDataType dataType, ScriptValue* value, int elementLength, bool zeroPad);
  virtual void GetSurface(int surface, int mode, int offset, int rowGap);
  virtual void SetSurface(int surface, int offset, int rowGap);

  // New runner-heap copy of the range (null when empty) and its length.
  void GetBlock(unsigned char** out, int* length, int offset, int size);
  // Copies memory in with this buffer's growth and wrap rules; false for null memory.
  bool CopyFromMemory(const void* memory, int length, int srcOffset, int count, int dstOffset);
  // count * elementSize bytes at the position, unaligned; returns the bytes written.
  int WriteBlock(const void* memory, int elementSize, int count);
  int ReadBlock(void* memory, int elementSize, int count);
  // Writes the text as a data type 11 string (null: the text "\x04").
  int WriteString(const char* text);
  // New runner-heap copy of a data type 11 text read at the position, or null.
  char* ReadString();

  unsigned char* block = nullptr;  // allocated memory (not aligned)
  int32_t blockSize = 0;           // at least size + alignment
  unsigned char* data = nullptr;   // first byte, aligned
  int32_t size = 0;
  int32_t alignment = 1;
  int32_t type = BUFFER_GROW;
  int32_t position = 0;
  int32_t used = 0;       // largest end offset written, never above size
  int32_t wrapPhase = 0;  // alignment phase of a wrap buffer
  int32_t useCount = 0;   // sounds made from the buffer; no deletion while above 0
  ScriptValue scratch{};  // value passed to typed writes and reads
  bool owning = true;

  // Rounds the position up to the alignment (wrap buffers: and brings it into range), as
  // every typed read and write does first.
  void AlignPositionForTest() { AlignPosition(); }

 protected:
  void AlignPosition();

 private:
  // The new size, with the position and the used mark brought inside it.
  void SetSizeKeepingPosition(int newSize);
};

// Types 0, 1, 2 and 4.
class Buffer_Standard : public IBuffer {
 public:
  using IBuffer::IBuffer;
  ~Buffer_Standard() override;
};

// Type 3: single unsigned bytes only.
class Buffer_Fast : public IBuffer {
 public:
  using IBuffer::IBuffer;
  ~Buffer_Fast() override;
  // -4 for any type but u8, -2 at the end.
  int Write(BufferDataType dataType, ScriptValue* value) override;
  int Read(BufferDataType dataType, ScriptValue* value) override;
  void Peek(int offset, BufferDataType dataType, ScriptValue* value) override;
  void Poke(int offset, BufferDataType dataType, ScriptValue* value) override;
};

// Copies `count` bytes (negative: all) of memory into the buffer at dstOffset; returns the
// destination offset after the copy, or -1.
int Buffer_CopyFromMemory(IBuffer* buffer, const void* memory, int length, int srcOffset, int count,
                          int dstOffset, bool grow, bool dstWrap, bool srcWrap);
// The same rules between two plain memory blocks, without growth.
int Memory_CopyWrapped(void* dst, int dstLength, const void* src, int srcLength, int srcOffset, int count,
                       int dstOffset, bool dstWrap, bool srcWrap);

// What buffers need of surfaces; the graphics code plugs these in (null members: no surfaces).
struct BufferSurfaceHooks {
  bool (*size)(int surface, int* width, int* height) = nullptr;  // false when it does not exist
  bool (*readPixels)(int surface, uint32_t* pixels) = nullptr;   // width * height words
  bool (*writePixels)(int surface, const uint32_t* pixels) = nullptr;
};
void Buffer_SetSurfaceHooks(const BufferSurfaceHooks& hooks);
bool Buffer_SurfaceExists(int surface);
