#include "platform/video/faded_quads.h"

bool Video_UntransformedElements(const VideoVertexLayout& layout, const VideoVertexElement** position,
                                 const VideoVertexElement** colour, const VideoVertexElement** uv) {
  for (int i = 0; i < layout.count; ++i) {
    const VideoVertexElement& e = layout.elements[i];
    if (e.usage == VVU_POSITION && !*position) *position = &e;
    else if (e.usage == VVU_POSITIONT) return false;
    else if (e.usage == VVU_COLOUR && !*colour) *colour = &e;
    else if (e.usage == VVU_TEXCOORD && e.usageIndex == 0 && !*uv) *uv = &e;
  }
  return true;
}

bool FadedQuads_Declared(const DrawQuads& quads, int primitiveType, int count, bool untransformed,
                         const VideoVertexElement* position, const VideoVertexElement* colour,
                         const VideoVertexElement* uv) {
  return primitiveType == VPT_TRIANGLELIST && QuadFacts_Readable(&quads, count) && untransformed && position &&
         position->type == VVT_FLOAT3 && colour && colour->type == VVT_COLOUR && uv && uv->type >= VVT_FLOAT2 &&
         uv->type <= VVT_FLOAT4;
}

int FadedQuads_Mark(const FadedQuadStates& s, const DrawQuads* quads, std::vector<bool>* faded) {
  faded->clear();
  if (!quads) return 0;
  // Depth and stencil stay as they were only with depth writes and stencil off; fog and lighting
  // would change the source's colour; a program of the game's own may make any source.
  if (s.shader || s.stencilTest || (s.depthTest && !s.zWrite.Is(0))) return 0;
  if (!s.lighting.Is(0) || !s.fog.Is(0) || !s.blend.Is(1)) return 0;
  if (!s.srcBlend.known || !s.destBlend.known) return 0;
  // The source alpha is the vertex's times the texel's (at most one) only where they modulate; a
  // zero one leaves the target times one, plus nothing, in every channel, alpha too.
  if (s.texture && s.modulate != 1) return 0;
  if (!Video_ZeroAlphaKeepsTarget(s.srcBlend.value, s.destBlend.value)) return 0;
  int count = 0;
  faded->assign(static_cast<size_t>(quads->count), false);
  for (int q = 0; q < quads->count; ++q) {
    bool clear = true;
    for (uint32_t c : quads->quads[q].colour) clear = clear && (c >> 24) == 0;
    if (clear) (*faded)[static_cast<size_t>(q)] = true, ++count;
  }
  return count;
}
