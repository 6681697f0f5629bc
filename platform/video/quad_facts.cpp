#include "platform/video/quad_facts.h"

#include <cstring>

namespace {
const VideoVertexElement* First(const VideoVertexLayout& layout, uint8_t usage) {
  for (int i = 0; i < layout.count; ++i)
    if (layout.elements[i].usage == usage && (usage != VVU_TEXCOORD || layout.elements[i].usageIndex == 0))
      return &layout.elements[i];
  return nullptr;
}
}  // namespace

bool QuadFacts_Agree(const DrawQuads& quads, int primitiveType, int count, const void* vertices,
                     const VideoVertexLayout& layout) {
  if (primitiveType != VPT_TRIANGLELIST || !quads.quads || count != quads.count * 6 || !vertices) return false;
  const VideoVertexElement* position = First(layout, VVU_POSITION);
  const VideoVertexElement* colour = First(layout, VVU_COLOUR);
  const VideoVertexElement* uv = First(layout, VVU_TEXCOORD);
  if (First(layout, VVU_POSITIONT) || !position || position->type != VVT_FLOAT3 || !colour ||
      colour->type != VVT_COLOUR || !uv || uv->type < VVT_FLOAT2 || uv->type > VVT_FLOAT4)
    return false;
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  for (int i = 0; i < count; ++i, bytes += layout.stride) {
    const QuadFacts& q = quads.Of(i);
    for (uint8_t c : q.order)
      if (c > QuadFacts::kBottomLeft) return false;
    const std::array<float, 3> p = q.Position(i % 6);
    const std::array<float, 2> t = q.Texcoord(i % 6);
    const uint32_t word = q.Colour(i % 6);
    if (std::memcmp(bytes + position->offset, p.data(), sizeof p) != 0 ||
        std::memcmp(bytes + uv->offset, t.data(), sizeof t) != 0 ||
        std::memcmp(bytes + colour->offset, &word, sizeof word) != 0)
      return false;
  }
  return true;
}
