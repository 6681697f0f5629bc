// Script vertex formats and vertex buffers: formats built element by element and registered
// under ids with bit 24 set (the batch takes their stride and layout), buffers filled vertex
// by vertex, submitted through the batch, frozen into device buffers, and made from byte
// buffers.
// Buffers are submitted in batch-sized chunks.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/render_core.h"
#include "platform/video/video_device.h"

constexpr int32_t VERTEX_FORMAT_ID_BIT = 0x1000000;
constexpr int VERTEX_FORMAT_MAX_ELEMENTS = 32;
// Above this a buffer is refused (sizes given, conversions and growth): a script bug must not
// take the machine's memory.
constexpr uint32_t VERTEX_BUFFER_MAX_BYTES = 1u << 30;

// Element types 1 to 6 and usages 1 to 14 as scripts give them.
enum : int { VF_FLOAT1 = 1, VF_FLOAT2, VF_FLOAT3, VF_FLOAT4, VF_COLOUR, VF_UBYTE4 };
enum : int { VU_POSITION = 1, VU_COLOUR, VU_NORMAL, VU_TEXCOORD };
int VertexFormat_TypeSize(int type);

struct VertexFormatElement {
  int offset, type, usage;
  uint32_t bit;
};

struct CVertexFormat {
  int32_t id = -1;
  int32_t elementCount = 0;
  std::vector<VertexFormatElement> elements;
  VideoVertexLayout declaration;
  bool hasDeclaration = false;  // false when the device cannot take the elements
  uint32_t fullMask = 0;
  int32_t stride = 0;
  void AddElement(int type, int usage, uint32_t bit);
};

struct CVertexBuffer {
  uint8_t* data = nullptr;   // null once frozen
  uint32_t capacity = 0;     // bytes allocated
  uint32_t length = 0;       // bytes written
  int32_t elementCounter = 0;
  int32_t elementCount = 0;
  uint32_t writtenMask = 0;
  int32_t vertexCount = 0;
  bool frozen = false;
  CVertexFormat* building = nullptr;
  CVertexFormat* format = nullptr;
  CDeviceVertexBuffer device;
  ~CVertexBuffer();
  // Makes room for `bytes` more after the length (capacity + half + one stride at a time);
  // false when that would pass VERTEX_BUFFER_MAX_BYTES.
  bool Reserve(uint32_t bytes, int stride) {
    return uint64_t{length} + bytes <= capacity || Grow(bytes, stride);
  }
  bool Grow(uint32_t bytes, int stride);
};

// The format builder. Begin is refused (false) while a format is being built.
bool VertexFormat_Begin();
bool VertexFormat_Building();
// False when 32 elements are there already.
bool VertexFormat_Add(int type, int usage);
// Registers the format; its id, or -1 when none is being built.
int32_t VertexFormat_End();
// Deletes the format with this id; nothing when none has it.
void VertexFormat_Delete(uint32_t id);
CVertexFormat* VertexFormat_Get(int32_t id);
void VertexFormat_FreeAll();

// A new buffer of `bytes` capacity; its index.
int VertexBuffer_Create(uint32_t bytes);
void VertexBuffer_Delete(int index);
// The table by script index (its slots may be empty); read through VertexBuffer_Get.
extern std::vector<CVertexBuffer*> g_VertexBuffers;
inline CVertexBuffer* VertexBuffer_Get(int index) {
  return index >= 0 && static_cast<size_t>(index) < g_VertexBuffers.size() ? g_VertexBuffers[static_cast<size_t>(index)]
                                                                           : nullptr;
}
void VertexBuffer_FreeAll();
void VertexBuffer_ReleaseDeviceBuffers();

void VertexBuffer_Begin(CVertexBuffer* buffer, CVertexFormat* format);
void VertexBuffer_End(CVertexBuffer* buffer);
// Draws the buffer's vertices (no checks: the caller checked).
void VertexBuffer_Submit(CVertexBuffer* buffer, int primitiveType, int64_t texture);
void VertexBuffer_Freeze(CVertexBuffer* buffer);
// A new buffer of the bytes of a byte buffer's used part, or of count vertices from an offset
// (wrapping for a wrap buffer, else clamped and stopped at its end); -1 when the sizes are
// refused.
int VertexBuffer_FromBytes(const uint8_t* bytes, int size, CVertexFormat* format);
int VertexBuffer_FromBytesExt(const uint8_t* bytes, int size, bool wrap, CVertexFormat* format, int64_t offset,
                              int64_t count);
// Reverses the bytes of every 4-byte word of `count` vertices of the format, one stride apart
// from `offset` (float1, colour and ubyte4 are one word, float2 two, float3 three, float4 four),
// for a machine whose byte order differs from the data's. With a buffer size (not -1) the count
// is cut to the vertices that fit before the end, or, with `wrap`, positions go round the buffer.
void VertexFormat_SwapEndian(const CVertexFormat& format, uint8_t* data, int count, int offset, int bufferSize,
                             bool wrap);
