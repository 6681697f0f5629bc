// Quads faded to nothing: of the quads declared with a draw (quad_facts.h), those whose every
// corner has an alpha of zero, drawn in states where such a quad leaves every pixel of its target as
// it was. Decided here once for the lazy device's two parts that need it: it leaves them out of
// what it hands on (its rule of quads that change nothing, rules.h), and its reuse of still
// pictures (lazy/reuse_pass.h) counts none of their pixels toward a copy's worth, since what is
// handed on is without them. Whether declared quads stand for a draw's vertices at all is told here too, for both, and
// for every rule of the lazy device that reads the declaration.
#pragma once
#include <vector>
#include "platform/video/quad_facts.h"
#include "platform/video/seen_states.h"
#include "platform/video/video_device.h"

// The first position, colour and first texture coordinate a layout holds; false for a layout of
// vertices already transformed.
bool Video_UntransformedElements(const VideoVertexLayout& layout, const VideoVertexElement** position,
                                 const VideoVertexElement** colour, const VideoVertexElement** uv);

// Whether quads declared with a draw stand for its vertices' fields: a list of triangles of six
// vertices a quad, of vertices not yet transformed (`untransformed`, with the elements
// Video_UntransformedElements found), whose position is three floats, colour a colour word and
// first texture coordinate two floats or more.
bool FadedQuads_Declared(const DrawQuads& quads, int primitiveType, int count, bool untransformed,
                         const VideoVertexElement* position, const VideoVertexElement* colour,
                         const VideoVertexElement* uv);

// What of a draw's states decides whether a quad of no alpha changes nothing.
struct FadedQuadStates {
  bool shader = false;                        // a program of the game's own
  bool depthTest = true, stencilTest = true;  // unknown counts as on
  KnownState zWrite, lighting, fog, blend, srcBlend, destBlend;
  bool texture = false;  // a texture on stage 0
  int modulate = -1;     // stage 0 texture times diffuse: 1, the texture alone: 0, not known: -1
};

// Of the declared quads (null: none), those that change nothing in `states`: their every corner of
// alpha zero, drawn through the built-in program with no fog and no light, the source the texel
// times the vertex colour (or the colour alone), blended so that a source alpha of zero keeps the
// target (alpha-over or added by its alpha), with no depth or stencil written. Marks them in
// `faded` (one entry a quad) and gives how many there are: none, `faded` left empty, where no quads
// are declared or the states leave the draw's pixels to its colours.
int FadedQuads_Mark(const FadedQuadStates& states, const DrawQuads* quads, std::vector<bool>* faded);
