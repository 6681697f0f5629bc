/*
 * Works out vertex layouts, primitive and vertex counts, matrix products and blend factors by
 * plain arithmetic, with no graphics calls. Layouts are built from a bit code by appending
 * elements in memory order, then kept and shared by pointer.
 */
#include "platform/video/video_device.h"

void VideoVertexLayout::Add(uint8_t usage, uint8_t type, uint8_t usageIndex) {
  static const int kBytes[] = {0, 4, 8, 12, 16, 4, 4};
  // A seventeenth element is dropped and leaves the stride as it was.
  if (count >= 16) return;
  // The stride so far is the new element's offset, so it must be read before it grows.
  elements[count++] = VideoVertexElement{usage, type, usageIndex, static_cast<uint16_t>(stride)};
  stride += kBytes[type];
}

// The output is written while both inputs are still being read, so it must not overlap either.
void Video_MultiplyMatrices(float* out, const float* a, const float* b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[r * 4 + k] * b[k * 4 + c];
      out[r * 4 + c] = sum;
    }
}

// Lists round down: 7 vertices make 2 triangles, and the last vertex is left out.
int Video_PrimitiveCount(int primitiveType, int vertexCount) {
  switch (primitiveType) {
    case VPT_LINELIST: return vertexCount / 2;
    case VPT_LINESTRIP: return vertexCount - 1;
    case VPT_TRIANGLELIST: return vertexCount / 3;
    case VPT_TRIANGLESTRIP:
    case VPT_TRIANGLEFAN: return vertexCount - 2;
    default: return vertexCount;
  }
}

int Video_VertexCountFor(int primitiveType, int primitiveCount) {
  if (primitiveCount <= 0) return 0;
  switch (primitiveType) {
    case VPT_LINELIST: return primitiveCount * 2;
    case VPT_LINESTRIP: return primitiveCount + 1;
    case VPT_TRIANGLELIST: return primitiveCount * 3;
    case VPT_TRIANGLESTRIP:
    case VPT_TRIANGLEFAN: return primitiveCount + 2;
    default: return primitiveCount;
  }
}

namespace {
// Fixed-function vertex code bits: position 0x2, pre-transformed position 0x4, normal 0x10,
// diffuse 0x40, one texture coordinate set 0x100.
VideoVertexLayout MakeLayout(uint32_t code) {
  VideoVertexLayout layout;
  // The pre-transformed bit wins when both position bits are set. Code 0x142 puts position at 0,
  // colour at 12 and texture coordinates at 16, for a stride of 24.
  if (code & 0x4) layout.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
  else if (code & 0x2) layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  if (code & 0x10) layout.Add(VVU_NORMAL, VVT_FLOAT3, 0);
  if (code & 0x40) layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  if (code & 0x100) layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  return layout;
}
}  // namespace

// Codes must match exactly, or the result is null. The layouts are built on the first call and
// last for the whole run, so callers must not free them.
const VideoVertexLayout* Video_LayoutForCode(uint32_t code) {
  static const VideoVertexLayout kPosColour = MakeLayout(0x42);
  static const VideoVertexLayout kPosColourUV = MakeLayout(0x142);
  static const VideoVertexLayout kPosNormalColourUV = MakeLayout(0x152);
  static const VideoVertexLayout kPosUV = MakeLayout(0x102);
  static const VideoVertexLayout kPos = MakeLayout(0x2);
  static const VideoVertexLayout kPosTColour = MakeLayout(0x44);
  static const VideoVertexLayout kPosTColourUV = MakeLayout(0x144);
  switch (code) {
    case 0x42: return &kPosColour;
    case 0x142: return &kPosColourUV;
    case 0x152: return &kPosNormalColourUV;
    case 0x102: return &kPosUV;
    case 0x2: return &kPos;
    case 0x44: return &kPosTColour;
    case 0x144: return &kPosTColourUV;
    default: return nullptr;
  }
}

// A combined mode in the source sets both factors, whatever the destination held.
void Video_PlainBlendFactors(uint32_t* source, uint32_t* dest) {
  if (*source == VBLEND_BOTHSRCALPHA) *source = VBLEND_SRCALPHA, *dest = VBLEND_INVSRCALPHA;
  else if (*source == VBLEND_BOTHINVSRCALPHA) *source = VBLEND_INVSRCALPHA, *dest = VBLEND_SRCALPHA;
}

bool Video_ZeroAlphaKeepsTarget(uint32_t source, uint32_t dest) {
  Video_PlainBlendFactors(&source, &dest);
  // With alpha 0 the source adds nothing and the target is multiplied by 1, under either
  // destination factor.
  return source == VBLEND_SRCALPHA && (dest == VBLEND_INVSRCALPHA || dest == VBLEND_ONE);
}
