// The device's transform matrices, clears, and the one open vertex batch that every draw
// appends to; a change of primitive, texture, layout or a dirty render state draws it.
#pragma once
#include <cstdint>

#include "platform/video/video_device.h"

struct CTexture;
struct QuadFacts;

enum : int { MATRIX_VIEW = 0, MATRIX_PROJECTION = 1, MATRIX_WORLD = 2, MATRIX_WORLD_VIEW = 3, MATRIX_WVP = 4 };

// While set, a projection is shifted by half a pixel on devices whose pixel centres sit
// at whole numbers (Direct3D 9); the OpenGL device needs no shift.
extern bool g_HalfPixel;
// Offsets the shape primitives add to their coordinates; set to 1.0 by a projection.
extern float g_PrimitiveOffset[2];
// Size of the last viewport set.
extern int g_ViewportWidth, g_ViewportHeight;
// Draw calls and texture swaps since the frame began.
extern int g_DrawCallCount, g_TextureSwapCount;
// 0 single dynamic buffer, 1 pool, 2 memory: kept for the display builtins; the batch
// streams from memory on every device.
extern int g_VertexBufferMethod;

void GR_D3D_GetMatrix(int index, float out[16]);
void GR_D3D_SetMatrix(int index, const float matrix[16]);
// Flags: 1 target, 2 depth, 4 stencil. Colour is a script colour with alpha on top.
void GR_D3D_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);
// The device viewport with depth range 0 to 1; nothing without a device.
void GR_SetViewport(int x, int y, int width, int height);

// Space for count vertices of the code's stride in the open batch, or null.
void* GR_Batch_Reserve(int primitiveType, CTexture* texture, uint32_t vertexCode, int count);
void GR_Batch_Unreserve(int count);
// Declares what the next six vertices reserved in the open batch hold (quad_facts.h), once they
// are written; the batch's draw hands its quads on when every vertex in it is so declared.
void GR_Batch_DeclareQuad(const QuadFacts& quad);
// Draws the open batch, then sends the dirty render states.
void GraphicsFlush();
// Marks the batch closed after drawing outside it.
void GR_Batch_Close();
void GR_Batch_EndFrame();
void GR_Batch_Init();
// The batch's vertex block, kept from the first draw to the graphics' end (1 once made, else 0).
int64_t GR_Batch_HeldBlocks();
void GR_VB_FreeAll();
int GR_Batch_MaxVertices();
int GR_Batch_MaxBytes();
// Bytes per vertex of a fixed-function code, or the stride of a vertex format id.
int GR_FVF_VertexSize(uint32_t vertexCode);
// Script vertex formats (ids with bit 24 set) are resolved through this hook.
using VertexFormatResolver = const VideoVertexLayout* (*)(uint32_t formatId);
void GR_Batch_SetFormatResolver(VertexFormatResolver resolver);
// Vertices currently in the open batch (tests), and its primitive type (-1 closed).
int GR_Batch_OpenCount();
int GR_Batch_OpenType();
uint32_t GR_Batch_StorageBytes();

// A device vertex buffer of a frozen script buffer.
struct CDeviceVertexBuffer {
  VideoVertexBuffer* buffer = nullptr;
  uint32_t flags = 0;        // 2 dynamic, 8 counts in bytes
  uint32_t vertexCode = 0;
  int stride = 0;
  int capacity = 0;          // vertices, or bytes with flag 8
  int lockStart = 0;
};
bool GR_VB_Create(CDeviceVertexBuffer* record, uint32_t vertexCode, int count, uint32_t flags);
void GR_VB_Upload(CDeviceVertexBuffer* record, const void* data, int bytes);
void GR_VB_Release(CDeviceVertexBuffer* record);
void GR_VB_DrawFrozen(int primitiveType, int vertexCount, CTexture* texture, CDeviceVertexBuffer* record);
bool GR_VB_CanDrawFrozen(int primitiveType);
bool GR_VB_IsValid();
// Forgets a texture the open batch names (the texture is being freed).
void GR_Batch_DropTexture(CTexture* texture);
