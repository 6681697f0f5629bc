/*
 * Checks declared quads against a draw and works out which texels their declarations cover.
 * QuadFacts_Readable guards the array indexing that QuadFacts_Agree relies on, and QuadFacts_Vet
 * records its result so that later checks compare only the count. QuadFacts_SampledTexels fixes
 * the box a declaration speaks for, and QuadFacts_Declares accepts only rectangles inside it.
 */
#include "platform/video/quad_facts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// The usage index matters only for texture coordinates; for other usages the first element in
// layout order wins. The result points into the layout.
const VideoVertexElement* First(const VideoVertexLayout& layout, uint8_t usage) {
  for (int i = 0; i < layout.count; ++i)
    if (layout.elements[i].usage == usage && (usage != VVU_TEXCOORD || layout.elements[i].usageIndex == 0))
      return &layout.elements[i];
  return nullptr;
}
}  // namespace

bool QuadFacts_Readable(const DrawQuads* quads, int count) {
  if (!quads || !quads->quads || quads->count <= 0 || count != quads->count * 6) return false;
  if (quads->vetted) return true;
  for (int q = 0; q < quads->count; ++q) {
    // Each order byte indexes the four-entry corner and colour arrays, so a larger value would
    // read past them.
    for (uint8_t c : quads->quads[q].order)
      if (c > QuadFacts::kBottomLeft) return false;
    if (quads->quads[q].texels > QuadFacts::kTexelsTransparent) return false;
  }
  return true;
}

// `out` borrows the quads rather than copying them, so they must outlive it. Its `faded` becomes
// null, even if the incoming declaration had one.
const DrawQuads* QuadFacts_Vet(const DrawQuads* quads, int count, DrawQuads* out) {
  if (!QuadFacts_Readable(quads, count)) return nullptr;
  *out = {quads->quads, quads->count, true};
  return out;
}

bool QuadFacts_Agree(const DrawQuads& quads, int primitiveType, int count, const void* vertices,
                     const VideoVertexLayout& layout) {
  if (primitiveType != VPT_TRIANGLELIST || !QuadFacts_Readable(&quads, count) || !vertices) return false;
  const VideoVertexElement* position = First(layout, VVU_POSITION);
  const VideoVertexElement* colour = First(layout, VVU_COLOUR);
  const VideoVertexElement* uv = First(layout, VVU_TEXCOORD);
  // The range test relies on the float types from VVT_FLOAT2 to VVT_FLOAT4 being consecutive; only
  // the first two floats are compared below.
  if (First(layout, VVU_POSITIONT) || !position || position->type != VVT_FLOAT3 || !colour ||
      colour->type != VVT_COLOUR || !uv || uv->type < VVT_FLOAT2 || uv->type > VVT_FLOAT4)
    return false;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  for (int i = 0; i < count; ++i, bytes += layout.stride) {
    const QuadFacts& q = quads.Of(i);
    const std::array<float, 3> p = q.Position(i % 6);
    const std::array<float, 2> t = q.Texcoord(i % 6);
    const uint32_t word = q.Colour(i % 6);
    // Comparing bytes makes 0.0 and -0.0 differ, and needs no alignment of the vertex data.
    if (std::memcmp(bytes + position->offset, p.data(), sizeof p) != 0 ||
        std::memcmp(bytes + uv->offset, t.data(), sizeof t) != 0 ||
        std::memcmp(bytes + colour->offset, &word, sizeof word) != 0)
      return false;
  }
  return true;
}

bool QuadFacts_SampledTexels(const QuadFacts& quad, int width, int height, int box[4]) {
  constexpr double kSpare = 1.0 / 64;
  // A sample at a coordinate that is not a finite number reads what the renderer makes of it.
  for (float c : {quad.u0, quad.v0, quad.u1, quad.v1})
    if (!std::isfinite(c)) return false;
  // Sorting the coordinates lets a mirrored quad, with u0 above u1, give the same box.
  const double lu = std::min(quad.u0, quad.u1), hu = std::max(quad.u0, quad.u1);
  const double lv = std::min(quad.v0, quad.v1), hv = std::max(quad.v0, quad.v1);
  // For a width of 64 and u from 0.25 to 0.5, the edges are 16 and 32: the low side is
  // floor(15.48) = 15 and the high side floor(32.52) + 1 = 33, so texels 15 to 32. The values stay
  // double until cut to the texture, so huge coordinates cannot overflow an int.
  const double x0 = std::max(0.0, std::floor(lu * width - 0.5 - kSpare));
  const double x1 = std::min(double(width), std::floor(hu * width + 0.5 + kSpare) + 1);
  const double y0 = std::max(0.0, std::floor(lv * height - 0.5 - kSpare));
  const double y1 = std::min(double(height), std::floor(hv * height + 0.5 + kSpare) + 1);
  if (!(x0 < x1 && y0 < y1)) return false;
  box[0] = static_cast<int>(x0), box[1] = static_cast<int>(y0), box[2] = static_cast<int>(x1);
  box[3] = static_cast<int>(y1);
  return true;
}

// Asking for kTexelsUnknown gives false, even when the quad holds that value.
bool QuadFacts_Declares(const QuadFacts& quad, QuadFacts::Texels texels, int width, int height, int x0, int y0,
                        int x1, int y1) {
  int box[4];
  return texels != QuadFacts::kTexelsUnknown && quad.texels == texels &&
         QuadFacts_SampledTexels(quad, width, height, box) && x0 >= box[0] && y0 >= box[1] && x1 <= box[2] &&
         y1 <= box[3];
}
