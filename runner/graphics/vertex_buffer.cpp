/*
 * Keeps the tables of vertex formats and vertex buffers, and sends finished buffers to the batch
 * or to device memory. A format is built one at a time, from VertexFormat_Begin through the Add
 * calls to VertexFormat_End, which gives it an id and lets the batch code look up its declaration.
 * A buffer is begun with a format, filled and ended, then submitted from memory, or frozen and
 * drawn from its device buffer. Buffers only borrow their format pointers, so removing a format
 * also clears it from the buffers.
 */
#include "graphics/vertex_buffer.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "graphics/texture_slots.h"
#include "graphics/vertex_forms.h"

std::vector<CVertexBuffer*> g_VertexBuffers;

namespace {
std::vector<CVertexBuffer*>& g_Buffers = g_VertexBuffers;
// Indexed by the id without VERTEX_FORMAT_ID_BIT. A deleted format leaves a null slot, which a
// later one reuses along with its id.
std::vector<CVertexFormat*> g_Formats;
CVertexFormat* g_Building = nullptr;
// The mask bit of the next element. It is 0 outside a build, and again once 32 elements have
// shifted it out, at which point VertexFormat_Add refuses more.
uint32_t g_NextBit = 0;

const VideoVertexLayout* ResolveFormat(uint32_t id) {
  const CVertexFormat* f = VertexFormat_Get(static_cast<int32_t>(id));
  return f && f->hasDeclaration ? &f->declaration : nullptr;
}

uint8_t DeviceUsage(int usage) {
  switch (usage) {
    case 1: return VVU_POSITION;
    case 2: return VVU_COLOUR;
    case 3: return VVU_NORMAL;
    case 4: return VVU_TEXCOORD;
    case 5:
    case 6: return VVU_BLENDWEIGHT;
    case 7:
    case 8: return VVU_TANGENT;
    case 9: return VVU_BINORMAL;
    case 10: return VVU_TESSFACTOR;
    case 11: return VVU_POSITIONT;
    case 12: return VVU_FOG;
    case 13: return VVU_DEPTH;
    default: return VVU_SAMPLE;
  }
}

// One device element per format element, the usage index counting earlier elements of the
// same script usage; a format with more elements than a layout holds has no declaration.
void MakeDeclaration(CVertexFormat* f) {
  f->declaration = VideoVertexLayout{};
  f->hasDeclaration = f->elements.size() <= 16;
  if (!f->hasDeclaration) return;
  for (size_t i = 0; i < f->elements.size(); ++i) {
    const VertexFormatElement& e = f->elements[i];
    // Position, texcoord, texcoord gives the indices 0, 0 and 1.
    int index = 0;
    for (size_t j = 0; j < i; ++j) index += f->elements[j].usage == e.usage ? 1 : 0;
    f->declaration.Add(DeviceUsage(e.usage), static_cast<uint8_t>(e.type), static_cast<uint8_t>(index));
  }
}

// Takes ownership and returns the lowest free index. A full table doubles: with 32 buffers in use
// it grows to 64 and the new one gets index 32.
int NewBuffer(CVertexBuffer* b) {
  for (size_t i = 0; i < g_Buffers.size(); ++i)
    if (!g_Buffers[i]) {
      g_Buffers[i] = b;
      return static_cast<int>(i);
    }
  const size_t first = g_Buffers.size();
  g_Buffers.resize(first == 0 ? 32 : first * 2, nullptr);
  g_Buffers[first] = b;
  return static_cast<int>(first);
}

CVertexBuffer* MakeFromFormat(CVertexFormat* format, uint32_t capacity) {
  CVertexBuffer* b = new CVertexBuffer();
  b->capacity = capacity;
  // At least one byte is requested, since calloc may return null for zero. The zero fill matters
  // to VertexBuffer_FromBytesExt, which may copy less than the capacity.
  b->data = static_cast<uint8_t*>(std::calloc(capacity > 0 ? capacity : 1, 1));
  b->format = format;
  b->elementCount = format->elementCount;
  return b;
}
}  // namespace

// Unknown types take 0 bytes. The known sizes are multiples of 4, which VertexFormat_SwapEndian
// relies on.
int VertexFormat_TypeSize(int type) {
  static const int kBytes[7] = {0, 4, 8, 12, 16, 4, 4};
  return type >= 1 && type <= 6 ? kBytes[type] : 0;
}

void CVertexFormat::AddElement(int type, int usage, uint32_t bit) {
  // The stride so far is the new element's offset: types 3, 5 and 2 land at 0, 12 and 16 and leave
  // a stride of 24.
  elements.push_back(VertexFormatElement{stride, type, usage, bit});
  ++elementCount;
  fullMask |= bit;
  stride += VertexFormat_TypeSize(type);
}

CVertexBuffer::~CVertexBuffer() {
  std::free(data);
  GR_VB_Release(&device);
}

// Makes room for `bytes` more after length, working in 64 bits so the sums do not wrap. On failure
// the buffer is unchanged and still usable.
bool CVertexBuffer::Grow(uint32_t bytes, int stride) {
  const uint64_t needed = uint64_t{length} + bytes;
  // Adding the stride keeps the loop moving from a capacity of 0. With capacity 256, length 250,
  // and 20 bytes of stride 20 to add, 270 are needed and 404 result.
  uint64_t grown = capacity;
  while (grown < needed) grown = grown + grown / 2 + static_cast<uint32_t>(stride > 0 ? stride : 1);
  // Growth that overshoots the limit is cut back to it, as long as the bytes really needed fit.
  if (grown > VERTEX_BUFFER_MAX_BYTES) {
    if (needed > VERTEX_BUFFER_MAX_BYTES) return false;
    grown = VERTEX_BUFFER_MAX_BYTES;
  }
  // Kept apart from data until checked, because a failed realloc leaves the old block allocated.
  uint8_t* more = static_cast<uint8_t*>(std::realloc(data, static_cast<size_t>(grown)));
  if (!more) return false;
  std::memset(more + capacity, 0, static_cast<size_t>(grown - capacity));
  data = more;
  capacity = static_cast<uint32_t>(grown);
  return true;
}

bool VertexFormat_Begin() {
  if (g_Building) return false;
  g_Building = new CVertexFormat();
  g_NextBit = 1;
  return true;
}

bool VertexFormat_Building() { return g_Building != nullptr; }

bool VertexFormat_Add(int type, int usage) {
  if (!g_Building || g_NextBit == 0) return false;
  g_Building->AddElement(type, usage, g_NextBit);
  g_NextBit <<= 1;
  return true;
}

int32_t VertexFormat_End() {
  if (!g_Building) return -1;
  CVertexFormat* f = g_Building;
  g_Building = nullptr;
  g_NextBit = 0;
  size_t slot = 0;
  while (slot < g_Formats.size() && g_Formats[slot]) ++slot;
  if (slot == g_Formats.size()) g_Formats.push_back(nullptr);
  g_Formats[slot] = f;
  f->id = static_cast<int32_t>(slot) + VERTEX_FORMAT_ID_BIT;
  MakeDeclaration(f);
  // Registered here because no format id exists before the first build ends.
  GR_Batch_SetFormatResolver(ResolveFormat);
  return f->id;
}

void VertexFormat_Delete(uint32_t id) {
  CVertexFormat* found = nullptr;
  for (CVertexFormat* f : g_Formats)
    if (f && static_cast<uint32_t>(f->id) == id) found = f;
  if (!found) return;
  // The pending batch may still name this format, so it is drawn while ResolveFormat can find it.
  GraphicsFlush();
  for (CVertexFormat*& f : g_Formats)
    if (f == found) f = nullptr;
  // Buffers keep no pointer to a format that is gone.
  for (CVertexBuffer* b : g_Buffers)
    if (b) {
      if (b->format == found) b->format = nullptr;
      if (b->building == found) b->building = nullptr;
    }
  delete found;
}

// Ids below the bit, negative ones included, give null, as do slots that are empty or past the
// table.
CVertexFormat* VertexFormat_Get(int32_t id) {
  if (id < VERTEX_FORMAT_ID_BIT) return nullptr;
  const uint32_t slot = static_cast<uint32_t>(id) & ~static_cast<uint32_t>(VERTEX_FORMAT_ID_BIT);
  return slot < g_Formats.size() ? g_Formats[slot] : nullptr;
}

void VertexFormat_FreeAll() {
  GraphicsFlush();
  for (CVertexFormat* f : g_Formats) delete f;
  g_Formats.clear();
  // A format still being built is not in the table yet, so it is freed separately.
  delete g_Building;
  g_Building = nullptr;
  g_NextBit = 0;
  for (CVertexBuffer* b : g_Buffers)
    if (b) b->format = b->building = nullptr;
}

int VertexBuffer_Create(uint32_t bytes) {
  CVertexBuffer* b = new CVertexBuffer();
  b->capacity = bytes;
  b->data = static_cast<uint8_t*>(std::calloc(bytes > 0 ? bytes : 1, 1));
  return NewBuffer(b);
}

void VertexBuffer_Delete(int index) {
  if (CVertexBuffer* b = VertexBuffer_Get(index)) {
    delete b;
    g_Buffers[static_cast<size_t>(index)] = nullptr;
  }
}

void VertexBuffer_FreeAll() {
  for (CVertexBuffer* b : g_Buffers) delete b;
  g_Buffers.clear();
}

void VertexBuffer_ReleaseDeviceBuffers() {
  for (CVertexBuffer* b : g_Buffers)
    if (b) GR_VB_Release(&b->device);
}

// Resets the counters but keeps the storage, so refilling a buffer needs no new allocation. The
// previous format stays in `format` until VertexBuffer_End replaces it.
void VertexBuffer_Begin(CVertexBuffer* b, CVertexFormat* format) {
  b->writtenMask = 0;
  b->length = 0;
  b->vertexCount = 0;
  b->elementCounter = 0;
  b->building = format;
  b->elementCount = format->elementCount;
}

void VertexBuffer_End(CVertexBuffer* b) {
  b->format = b->building;
  b->building = nullptr;
}

// A textureArg of -1 draws without a texture. A frozen buffer draws from its device copy and needs
// no format pointer here; an unfrozen one without a format, or with no vertices, draws nothing.
void VertexBuffer_Submit(CVertexBuffer* b, int type, int64_t textureArg) {
  CTexture* texture = textureArg == -1 ? nullptr : Texture_FromArgument(textureArg);
  if (b->frozen) {
    GR_VB_DrawFrozen(type, b->vertexCount, texture, &b->device);
    return;
  }
  const CVertexFormat* f = b->format;
  if (!f || f->stride <= 0 || b->vertexCount <= 0) return;
  // Only whole vertices are drawn: a vertex the fast writers left half written is not.
  const uint32_t stride = static_cast<uint32_t>(f->stride);
  const uint64_t bytes = uint64_t{stride} * static_cast<uint32_t>(b->vertexCount);
  const int count = b->vertexCount;
  if (bytes < static_cast<uint64_t>(GR_Batch_MaxBytes()) && count < GR_Batch_MaxVertices()) {
    void* out = GR_Batch_Reserve(type, texture, static_cast<uint32_t>(f->id), count);
    if (out) std::memcpy(out, b->data, static_cast<size_t>(bytes));
    return;
  }
  // Vertices per primitive for the lists, which can be cut between primitives. Neighbouring
  // primitives of a strip or fan share vertices, so a plain cut would lose some.
  const int group = type == VPT_POINTLIST ? 1 : type == VPT_LINELIST ? 2 : type == VPT_TRIANGLELIST ? 3 : 0;
  if (group == 0) return;  // a strip or fan too large for one batch is not drawn
  const int byBytes = GR_Batch_MaxBytes() / f->stride;
  // Rounded down to whole primitives: if 700 vertices fit, a triangle list goes out 699 at a time.
  const int chunk = group * ((byBytes < GR_Batch_MaxVertices() ? byBytes : GR_Batch_MaxVertices()) / group);
  for (int done = 0; done < count;) {
    const int n = count - done < chunk ? count - done : chunk;
    // Each chunk is a batch of its own, never grown past what one draw may take.
    GraphicsFlush();
    void* out = GR_Batch_Reserve(type, texture, static_cast<uint32_t>(f->id), n);
    if (!out) return;
    std::memcpy(out, b->data + static_cast<size_t>(done) * stride, static_cast<size_t>(n) * stride);
    done += n;
  }
}

// The buffer must have been ended with a format, which is read without a check. If the device
// buffer cannot be created, it stays unfrozen and is still drawn from memory.
void VertexBuffer_Freeze(CVertexBuffer* b) {
  const CVertexFormat* f = b->format;
  if (!GR_VB_Create(&b->device, static_cast<uint32_t>(f->id), b->vertexCount, 0)) return;
  const uint64_t whole = uint64_t{static_cast<uint32_t>(f->stride)} * static_cast<uint32_t>(b->vertexCount);
  // A half-written last vertex is left out: stride 20 with 3 vertices and 70 bytes written uploads
  // 60.
  GR_VB_Upload(&b->device, b->data, static_cast<int>(b->length < whole ? b->length : whole));
  b->frozen = true;
  std::free(b->data);
  b->data = nullptr;
}

// Copies the bytes, so the caller keeps its own. Bytes past the last whole vertex count in length
// only: 30 bytes at stride 12 make 2 vertices. A negative `used` gives an empty buffer.
int VertexBuffer_FromBytes(const uint8_t* bytes, int used, CVertexFormat* format) {
  const uint32_t size = used > 0 ? static_cast<uint32_t>(used) : 0;
  if (size > VERTEX_BUFFER_MAX_BYTES || format->stride <= 0) return -1;
  CVertexBuffer* b = MakeFromFormat(format, size > 256 ? size : 256);
  if (size > 0) std::memcpy(b->data, bytes, size);
  b->length = size;
  b->vertexCount = static_cast<int32_t>(size / static_cast<uint32_t>(format->stride));
  return NewBuffer(b);
}

// `offset` is in bytes and `count` in vertices. The result has `count` vertices even when the
// source runs short.
int VertexBuffer_FromBytesExt(const uint8_t* bytes, int size, bool wrap, CVertexFormat* format, int64_t offset,
                              int64_t count) {
  if (offset < 0 || count < 0 || format->stride <= 0) return -1;
  const uint64_t total = static_cast<uint64_t>(count) * static_cast<uint32_t>(format->stride);
  if (total > VERTEX_BUFFER_MAX_BYTES) return -1;
  CVertexBuffer* b = MakeFromFormat(format, static_cast<uint32_t>(total));
  if (size > 0 && total > 0) {
    if (wrap) {
      // Reading starts over at the end of the source: size 10, offset 8 and total 4 take bytes 8,
      // 9, 0 and 1.
      uint64_t at = static_cast<uint64_t>(offset) % static_cast<uint32_t>(size);
      for (uint64_t i = 0; i < total; ++i) {
        b->data[i] = bytes[at];
        if (++at == static_cast<uint32_t>(size)) at = 0;
      }
    } else {
      // An offset past the end is held at the end and copies nothing; bytes the source cannot
      // supply stay zero.
      const uint64_t from = static_cast<uint64_t>(offset) < static_cast<uint32_t>(size) ? static_cast<uint64_t>(offset)
                                                                                        : static_cast<uint32_t>(size);
      const uint64_t left = static_cast<uint32_t>(size) - from;
      std::memcpy(b->data, bytes + from, static_cast<size_t>(total < left ? total : left));
    }
  }
  b->length = static_cast<uint32_t>(total);
  b->vertexCount = static_cast<int32_t>(count);
  return NewBuffer(b);
}

// Reverses each 4-byte word of each element in place. A bufferSize of -1 turns the range limits
// off, so the caller must then guarantee that `count` vertices fit after `offset`.
void VertexFormat_SwapEndian(const CVertexFormat& format, uint8_t* data, int count, int offset, int bufferSize,
                             bool wrap) {
  const int stride = format.stride;
  if (!data || stride <= 0 || count <= 0) return;
  const bool sized = bufferSize != -1;
  if (sized && bufferSize <= 0) return;
  if (sized && wrap) offset %= bufferSize;
  if (offset < 0) return;
  if (sized && !wrap) {
    // Only vertices that fit whole are swapped: 100 bytes from offset 30 at stride 20 hold 3.
    const int fit = offset < bufferSize ? (bufferSize - offset) / stride : 0;
    if (count > fit) count = fit;
  }
  // Each byte wraps on its own, because a word may straddle the end: at position 8 of a 10-byte
  // buffer, byte 8 swaps with 1 and byte 9 with 0.
  auto at = [&](int64_t position) -> uint8_t& {
    return data[sized && wrap ? position % bufferSize : position];
  };
  for (int v = 0; v < count; ++v) {
    const int64_t base = offset + static_cast<int64_t>(v) * stride;
    for (const VertexFormatElement& e : format.elements) {
      const int words = VertexFormat_TypeSize(e.type) / 4;
      for (int w = 0; w < words; ++w) {
        const int64_t word = base + e.offset + 4 * w;
        std::swap(at(word), at(word + 3));
        std::swap(at(word + 1), at(word + 2));
      }
    }
  }
}
