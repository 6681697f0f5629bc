/*
 * Keeps one open batch of vertices, the transform matrices and the draws from stored vertex
 * buffers. Callers reserve room and write their vertices straight into the returned memory; a
 * reserve that cannot extend the batch flushes it and opens another. A flush draws and closes the
 * batch before it applies pending GPU state, so batched vertices are drawn under the state they
 * were made for. Matrix changes, clears and stored buffer draws flush first for the same reason.
 * Reserved memory must be filled before the next reserve or flush.
 */
#include "graphics/render_core.h"

#include <cstring>

#include "graphics/device_texture.h"
#include "graphics/display_device.h"
#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"
#include "graphics/matrix.h"
#include "graphics/shader_d3d.h"
#include "graphics/transform.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "platform/video/quad_facts.h"
#include "platform/video/video.h"

// Allows the half-pixel shift when a projection is set. ClearManually switches it off while it
// works with identity matrices.
bool g_HalfPixel = true;
float g_PrimitiveOffset[2] = {1.0f, 1.0f};
int g_ViewportWidth = 640, g_ViewportHeight = 480;
int g_DrawCallCount = 0, g_TextureSwapCount = 0;
int g_VertexBufferMethod = 0;

namespace {
// 0 is the view, 1 the projection and 2 the world matrix. 3 is built from world and view, and 4
// from 3 and the projection; callers can read these two but not set them.
float g_Matrices[5][16] = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

constexpr uint32_t kStartBytes = 294912;
// The texture of a closed batch: matches no record, so the next reserve opens a batch.
CTexture* const kNoTexture = reinterpret_cast<CTexture*>(static_cast<uintptr_t>(1));

// A type of -1 means that no batch is open. The block and its size outlive a batch, so its memory
// is used again.
struct Batch {
  int type = -1;
  // Null cannot mark a closed batch, because it is the texture of an untextured one.
  CTexture* texture = kNoTexture;
  uint32_t code = 0;
  int stride = 0;
  bool noExtend = true;
  uint8_t* block = nullptr;
  uint32_t blockBytes = kStartBytes;
  int count = 0;
  // The quads declared for the batch's vertices (see GR_Batch_DeclareQuad), handed on with them
  // when they declare every vertex.
  std::vector<QuadFacts> quads;
  bool undeclared = false;  // vertices given back: what was declared may no longer be what is there
} g_Batch;
VertexFormatResolver g_FormatResolver = nullptr;

// Codes with bit 0x1000000 are looked up through the registered resolver. Without one they have no
// layout, and nothing can be reserved or drawn with them.
const VideoVertexLayout* LayoutFor(uint32_t code) {
  if (code & 0x1000000u) return g_FormatResolver ? g_FormatResolver(code) : nullptr;
  return Video_LayoutForCode(code);
}

void BindBaseTexture(CTexture* texture) {
  const int stage = Shader_BaseTextureStage();
  if (stage >= 0) GR_D3D_SetTexture(stage, texture);
}

void DrawBatch() {
  VideoDevice* device = Video_Device();
  const int primitives = Video_PrimitiveCount(g_Batch.type, g_Batch.count);
  const VideoVertexLayout* layout = LayoutFor(g_Batch.code);
  if (!device || primitives <= 0 || !layout) return;
  Batch& b = g_Batch;
  // Points into the vector. The loop below changes its elements in place and not its size, so the
  // device sees the texel facts filled in there.
  const DrawQuads quads{b.quads.data(), static_cast<int>(b.quads.size())};
  // A quad is six vertices of a triangle list. Four quads count for a batch of 24 vertices; with
  // 30 vertices some were not declared, and the device gets no quads at all.
  const bool declared =
      b.type == VPT_TRIANGLELIST && !b.undeclared && b.quads.size() * 6 == static_cast<size_t>(b.count);
  // What the quads' texels are is read as the draw goes, its texture bound (and so uploaded), from
  // what that upload left: an upload between a quad's batching and its draw is what it samples.
  CTexture* texture = b.texture == kNoTexture ? nullptr : b.texture;
  const bool stageZero = Shader_BaseTextureStage() == 0;
  for (QuadFacts& q : b.quads)
    q.texels = declared && stageZero && texture && texture->texels ? texture->texels->OverQuad(q)
                                                                   : QuadFacts::kTexelsUnknown;
  device->DrawUser(g_Batch.type, primitives, g_Batch.block, *layout, declared ? &quads : nullptr);
  ++g_DrawCallCount;
}

void ClearManually(uint32_t word, float depth, uint32_t flags);
}  // namespace

void GR_D3D_GetMatrix(int index, float out[16]) {
  if (index < 0 || index > 4) return;
  std::memcpy(out, g_Matrices[index], sizeof g_Matrices[index]);
}

void GR_D3D_SetMatrix(int index, const float matrix[16]) {
  VideoDevice* device = Video_Device();
  if (!device || index < 0 || index > 2) return;
  // Vertices already batched belong to the old matrices and must be drawn before these change.
  GraphicsFlush();
  std::memcpy(g_Matrices[index], matrix, sizeof g_Matrices[index]);
  if (index == MATRIX_PROJECTION && g_HalfPixel) {
    g_PrimitiveOffset[0] = g_PrimitiveOffset[1] = 1.0f;
    // Only a device with pixel centres at whole numbers wants the shift.
    if (device->Caps().halfPixelOffset && g_ViewportWidth > 0 && g_ViewportHeight > 0) {
      // With a 640 by 480 viewport this is -1/640 and +1/480: clip space is 2 wide, so a pixel is
      // 2/640 and the shift half of that. The stored matrix is changed, so reading the projection
      // back returns it shifted.
      g_Matrices[1][12] -= 1.0f / static_cast<float>(g_ViewportWidth);
      g_Matrices[1][13] += 1.0f / static_cast<float>(g_ViewportHeight);
    }
  }
  // Comes after the shift so that the products include it, and matrix 3 comes first because matrix
  // 4 is built from it.
  Matrix_Multiply(g_Matrices[3], g_Matrices[2], g_Matrices[0]);
  Matrix_Multiply(g_Matrices[4], g_Matrices[3], g_Matrices[1]);
  static const uint32_t kSlots[3] = {VTS_VIEW, VTS_PROJECTION, VTS_WORLD};
  device->SetTransform(kSlots[index], g_Matrices[index]);
  if (index == MATRIX_PROJECTION) GR_UpdateFogRange();
  g_Transform.boundsStale = true;
  Shader_WriteMatrices(&g_Matrices[0][0]);
}

void GR_SetViewport(int x, int y, int width, int height) {
  VideoDevice* device = Video_Device();
  if (!device) return;
  // The next projection takes its half-pixel shift from this size. One that is already set is not
  // recomputed.
  g_ViewportWidth = width;
  g_ViewportHeight = height;
  device->SetViewport(x, y, width, height, 0.0f, 1.0f);
}

void GR_D3D_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags) {
  VideoDevice* device = Video_Device();
  if (!device || (flags & 7) == 0 || g_Display.sceneDepth != 1) return;
  GraphicsFlush();
  // Swaps red and blue and keeps alpha and green: 0xFF112233 becomes 0xFF332211.
  const uint32_t word = (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF);
  if (g_Display.manualClears) {
    ClearManually(word, depth, flags);
    return;
  }
  device->Clear(flags & 7, word, 1.0f, 0);
}

namespace {
// Clears by drawing a rectangle over the whole viewport into each bound target. Render state,
// shader and matrices are saved first and put back afterwards.
void ClearManually(uint32_t word, float depth, uint32_t flags) {
  VideoDevice* device = Video_Device();
  CTexture* bound[4] = {};
  int boundCount = 0;
  for (int i = 0; i < g_Display.maxRenderTargets; ++i)
    if (i == 0 || device->GetRenderTarget(i)) bound[boundCount++] = g_CurrentTargets[i];
  float saved[3][16];
  for (int i = 0; i < 3; ++i) GR_D3D_GetMatrix(i, saved[i]);
  g_GPUState.Push();
  CShader* previous = Shader_GetCurrent();
  Shader_Set(nullptr);
  g_GPUState.SetRenderState(GS_ZENABLE, 1);
  g_GPUState.SetRenderState(GS_ZFUNC, 8);
  g_GPUState.SetRenderState(GS_ALPHABLENDENABLE, 0);
  g_GPUState.SetRenderState(GS_ALPHATESTENABLE, 0);
  g_GPUState.SetRenderState(GS_LIGHTING, 0);
  g_GPUState.SetRenderState(GS_CULLMODE, 0);
  // Flag 1 is colour and flag 2 is depth. Flags of 2 alone therefore write depth and leave the
  // colours as they are.
  g_GPUState.SetRenderState(GS_COLORWRITEENABLE, (flags & 1) ? 15 : 0);
  g_GPUState.SetRenderState(GS_ZWRITEENABLE, (flags & 2) ? 1 : 0);
  // Must precede the identity matrices, or the projection would be shifted and the corners at -1
  // and 1 would miss the viewport's edges.
  g_HalfPixel = false;
  float identity[16];
  Matrix_Identity(identity);
  for (int i = 0; i < 3; ++i) GR_D3D_SetMatrix(i, identity);
  const bool several = boundCount > 1;
  // With several targets each is drawn in turn as target 0, with the others unbound.
  if (several) {
    GR_D3D_PushTargets();
    for (int i = 1; i < g_Display.maxRenderTargets; ++i) device->SetRenderTarget(i, nullptr);
  }
  for (int t = 0; t < boundCount; ++t) {
    if (several) {
      device->SetRenderTarget(0, bound[t] ? bound[t]->surface : nullptr);
      if (t == 0) device->SetDepthStencil(bound[0] ? bound[0]->depthSurface : nullptr);
    }
    struct V16 {
      float x, y, z;
      uint32_t colour;
    };
    V16* v = static_cast<V16*>(GR_Batch_Reserve(VPT_TRIANGLESTRIP, nullptr, 16, 4));
    if (v) {
      const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
      for (int i = 0; i < 4; ++i) v[i] = V16{corners[i][0], corners[i][1], depth, word};
    }
    // The rectangle has to be drawn before the next pass binds another target.
    GraphicsFlush();
  }
  if (several) GR_D3D_PopTargets();
  g_GPUState.Pop();
  // The saved projection already contains the half-pixel shift, so it goes back while g_HalfPixel
  // is still false. Setting the flag earlier would shift it twice.
  for (int i = 0; i < 3; ++i) GR_D3D_SetMatrix(i, saved[i]);
  Shader_Set(previous);
  g_HalfPixel = true;
}
}  // namespace

// Adds up the parts the code names. 0x152 is a position of 12, a normal of 12, a colour of 4 and
// texture coordinates of 8, together 36 bytes; 0x142 gives 24 and 0x42 gives 16. A custom code
// without a layout gives 0, which a reserve treats as failure.
int GR_FVF_VertexSize(uint32_t code) {
  if (code & 0x1000000u) {
    const VideoVertexLayout* layout = LayoutFor(code);
    return layout ? layout->stride : 0;
  }
  int size = 0;
  if (code & 0x4) size += 16;
  else if (code & 0x2) size += 12;
  if (code & 0x10) size += 12;
  if (code & 0x40) size += 4;
  if (code & 0x100) size += 8;
  return size;
}

void* GR_Batch_Reserve(int type, CTexture* texture, uint32_t code, int count) {
  if (count < 0) return nullptr;
  Batch& b = g_Batch;
  // Extends the open batch only if type, texture and format match, no GPU state is pending and the
  // block has room. The sizes 16, 24 and 36 stand for full codes and must be translated the same
  // way here and below.
  if (b.type == type && b.texture == texture &&
      b.code == (code == 16   ? 0x42u
                 : code == 24 ? 0x142u
                 : code == 36 ? 0x152u
                              : code) &&
      g_GPUState.CombinedDirty() == 0 && !b.noExtend &&
      static_cast<uint64_t>(b.count + count) * static_cast<uint32_t>(b.stride) <= b.blockBytes) {
    void* at = b.block + static_cast<size_t>(b.stride) * b.count;
    b.count += count;
    return at;
  }
  // Must run before the fields are overwritten, since it draws the old batch from them.
  GraphicsFlush();
  b.type = type;
  b.texture = texture;
  b.code = code == 16 ? 0x42u : code == 24 ? 0x142u : code == 36 ? 0x152u : code;
  b.stride = GR_FVF_VertexSize(b.code);
  if (b.stride <= 0) {
    GR_Batch_Close();
    return nullptr;
  }
  const uint64_t needed = static_cast<uint64_t>(count) * static_cast<uint32_t>(b.stride);
  // The old block is freed without copying, as the flush has already drawn its contents. The size
  // doubles until the request fits: 300,000 bytes take it from 294,912 to 589,824.
  if (b.block && b.blockBytes < needed) {
    MemoryManager_Free(b.block);
    b.block = nullptr;
  }
  while (b.blockBytes < needed) b.blockBytes *= 2;
  if (!b.block) b.block = static_cast<uint8_t*>(MemoryManager_Alloc(b.blockBytes, __FILE__, __LINE__, true));
  // Strips and fans cannot be joined, because an added vertex would connect to the shape before
  // it.
  b.noExtend = type == VPT_LINESTRIP || type == VPT_TRIANGLESTRIP || type == VPT_TRIANGLEFAN;
  b.count = count;
  return b.block;
}

// Gives back vertices from the end of the batch, at most all of them. The quads declared for it
// are then ignored until it closes.
void GR_Batch_Unreserve(int count) {
  if (g_Batch.type == -1 || count <= 0) return;
  g_Batch.count = count > g_Batch.count ? 0 : g_Batch.count - count;
  g_Batch.undeclared = true;
}

// Belongs after the reserve of the quad's vertices: a reserve that opens a new batch clears the
// list.
void GR_Batch_DeclareQuad(const QuadFacts& quad) {
  if (g_Batch.type != -1) g_Batch.quads.push_back(quad);
}

void GraphicsFlush() {
  if (g_Batch.type != -1) {
    BindBaseTexture(g_Batch.texture == kNoTexture ? nullptr : g_Batch.texture);
    DrawBatch();
    GR_Batch_Close();
  }
  // Runs even when no batch is open, so a flush also serves to apply pending state.
  g_GPUState.Apply();
}

void GR_Batch_Close() {
  g_Batch.type = -1;
  g_Batch.noExtend = true;
  g_Batch.texture = kNoTexture;
  g_Batch.code = 0;
  g_Batch.count = 0;
  g_Batch.quads.clear();
  g_Batch.undeclared = false;
}

// Closes without drawing, so vertices still batched are dropped unless a flush came before.
void GR_Batch_EndFrame() { GR_Batch_Close(); }

void GR_Batch_Init() { GR_Batch_Close(); }

int64_t GR_Batch_HeldBlocks() { return g_Batch.block != nullptr ? 1 : 0; }

void GR_VB_FreeAll() {
  if (g_Batch.block) MemoryManager_Free(g_Batch.block);
  g_Batch.block = nullptr;
  g_Batch.blockBytes = kStartBytes;
  GR_Batch_Close();
}

int GR_Batch_MaxVertices() { return 65536; }
int GR_Batch_MaxBytes() { return 2359296; }
void GR_Batch_SetFormatResolver(VertexFormatResolver resolver) { g_FormatResolver = resolver; }
int GR_Batch_OpenCount() { return g_Batch.type == -1 ? 0 : g_Batch.count; }
int GR_Batch_OpenType() { return g_Batch.type; }
uint32_t GR_Batch_StorageBytes() { return g_Batch.blockBytes; }

// The open batch goes on untextured, so it no longer holds the pointer.
void GR_Batch_DropTexture(CTexture* texture) {
  if (g_Batch.texture == texture) g_Batch.texture = nullptr;
}

bool GR_VB_Create(CDeviceVertexBuffer* record, uint32_t code, int count, uint32_t flags) {
  VideoDevice* device = Video_Device();
  if (!record || !device) return false;
  record->vertexCode = code;
  record->stride = GR_FVF_VertexSize(code);
  record->flags = flags;
  record->capacity = count;
  record->lockStart = 0;
  // With flag 8 the count is already in bytes; otherwise it is in vertices.
  const int bytes = (flags & 8) ? count : count * record->stride;
  record->buffer = device->CreateVertexBuffer(bytes, (flags & 2) != 0);
  // A second try without the option that flag 2 asks for, before giving up.
  if (!record->buffer) record->buffer = device->CreateVertexBuffer(bytes, false);
  if (!record->buffer) {
    RunError_Fatal(
        "Fatal Error: Can not create vertex buffer of size %d bytes\n%d vertex buffers allocated with total size of %d "
        "KB\n",
        bytes, 0, 0);
    return false;
  }
  return true;
}

void GR_VB_Upload(CDeviceVertexBuffer* record, const void* data, int bytes) {
  VideoDevice* device = Video_Device();
  if (!record || !record->buffer || !data || !device) return;
  // Data beyond the capacity is cut off: 100 vertices of 24 bytes take at most 2,400 bytes.
  const int capacityBytes = (record->flags & 8) ? record->capacity : record->capacity * record->stride;
  if (!device->UploadVertexBuffer(record->buffer, 0, data, bytes < capacityBytes ? bytes : capacityBytes))
    RunError_Report("Error: Could not update vertex buffer", false);
}

void GR_VB_Release(CDeviceVertexBuffer* record) {
  VideoDevice* device = Video_Device();
  if (record && record->buffer && device) device->DestroyVertexBuffer(record->buffer);
  // Cleared even without a device, so a second release does nothing.
  if (record) record->buffer = nullptr;
}

void GR_VB_DrawFrozen(int type, int vertexCount, CTexture* texture, CDeviceVertexBuffer* record) {
  VideoDevice* device = Video_Device();
  if (!record || !record->buffer || vertexCount <= 0 || !device) return;
  // Draws what was batched before, which keeps the drawing order, and applies pending state for
  // this draw.
  GraphicsFlush();
  BindBaseTexture(texture);
  const int primitives = Video_PrimitiveCount(type, vertexCount);
  const VideoVertexLayout* layout = LayoutFor(record->vertexCode);
  if (primitives <= 0 || !layout) return;
  device->DrawVertexBuffer(type, primitives, record->buffer, record->stride * record->lockStart, *layout);
  ++g_DrawCallCount;
}

bool GR_VB_CanDrawFrozen(int) { return true; }
bool GR_VB_IsValid() { return true; }
