// Quads that change nothing (rules.h). An icon faded out to nothing still covers its area, which a
// software renderer pays for pixel by pixel; its quads go out of the list the device hands on.
#include "platform/video/lazy/rules.h"

int Rule_QuadsChangingNothing(const DrawFacts& f, std::vector<bool>* nothing) {
  nothing->clear();
  if (!f.quads) return 0;
  // Depth and stencil stay as they were only with depth writes and stencil off; fog and lighting
  // would change the source's colour; a program of the game's own may make any source.
  if (f.shader || f.stencilTest || (f.depthTest && !f.zWrite.Is(0))) return 0;
  if (!f.lighting.Is(0) || !f.fog.Is(0) || !f.blend.Is(1)) return 0;
  if (!f.srcBlend.known || !f.destBlend.known) return 0;
  // The source alpha is the vertex's times the texel's (at most one) only where they modulate; a
  // zero one leaves the target times one, plus nothing, in every channel, alpha too.
  if (f.texture && f.modulate != 1) return 0;
  if (!Video_ZeroAlphaKeepsTarget(f.srcBlend.value, f.destBlend.value)) return 0;
  int count = 0;
  nothing->assign(static_cast<size_t>(f.quads->count), false);
  for (int q = 0; q < f.quads->count; ++q) {
    bool clear = true;
    for (uint32_t c : f.quads->quads[q].colour) clear = clear && (c >> 24) == 0;
    if (clear) (*nothing)[static_cast<size_t>(q)] = true, ++count;
  }
  return count;
}
