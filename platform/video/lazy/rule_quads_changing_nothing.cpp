// Quads that change nothing (rules.h). An icon faded out to nothing still covers its area, which a
// software renderer pays for pixel by pixel; its quads go out of the list the device hands on. The
// decision is faded_quads.h's, which the reuse device in front reads too.
#include "platform/video/faded_quads.h"
#include "platform/video/lazy/rules.h"

int Rule_QuadsChangingNothing(const DrawFacts& f, std::vector<bool>* nothing) {
  const FadedQuadStates states{.shader = f.shader, .depthTest = f.depthTest, .stencilTest = f.stencilTest,
                               .zWrite = f.zWrite, .lighting = f.lighting, .fog = f.fog, .blend = f.blend,
                               .srcBlend = f.srcBlend, .destBlend = f.destBlend, .texture = f.texture != nullptr,
                               .modulate = f.modulate};
  return FadedQuads_Mark(states, f.quads, nothing);
}
