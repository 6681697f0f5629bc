// One set of facts per draw, worked out once as the draw reaches the lazy device and read by every
// rule after it: the quads declared with it (quad_facts.h), the states it is drawn in (each known
// or not: a state never set since the device was made or reset is not known), its layout's
// elements, its target and that target's epoch, the texture on stage 0 and that texture's opacity
// (and what the declared quads say of the texels they sample), and its vertices projected onto the
// target, the box each triangle makes and the box they all make (each once, on first asking: most
// rules turn a draw away on its states before they need its points; a declared quad's corners land
// once for its six vertices).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>
#include "platform/video/faded_quads.h"
#include "platform/video/lazy/cover.h"
#include "platform/video/lazy/drawn_opacity.h"
#include "platform/video/opacity_mask.h"
#include "platform/video/quad_facts.h"
#include "platform/video/seen_states.h"
#include "platform/video/video_device.h"

// What the calls made into a render target left in it since its last whole clear: every pixel
// outside `drawn` holds `colour`, that clear's (a fresh target reads as transparent black), while
// `known`: nothing has been copied or uploaded into it since, nor drawn but within `drawn` (empty:
// nothing drawn).
struct ClearContent {
  bool known = false;
  uint32_t colour = 0;
  PixelRect drawn{};
};

// What the device knows of a texture it made.
struct LazyTextureFacts {
  int width = 0, height = 0;
  bool renderTarget = false;
  VideoFormat format = VFMT_A8R8G8B8;
  int64_t epoch = 0;
  // Uploaded textures only: which texels are opaque, the mask handed with the last upload (the
  // uploader's, shared with it) or, where none was handed, worked out here from the pixels.
  std::shared_ptr<const OpacityMask> opacity;
  // Render targets only: which pixels the calls made into it are known to have left opaque.
  std::shared_ptr<DrawnOpacity> drawn;
  // Render targets only: what its last whole clear left.
  ClearContent content;
  // The last upload kept rather than handed on: until it is, the inner device holds older texels.
  int64_t uploadSerial = -1;
};

struct DrawFacts {
  // The draw.
  int primitiveType = 0;
  int count = 0;  // vertices
  const uint8_t* vertices = nullptr;
  const VideoVertexLayout* layout = nullptr;
  // Its layout's elements (see Video_UntransformedElements); `untransformed` false, vertices already
  // transformed, leaves them unread: the rules cannot follow such a draw.
  bool untransformed = false;
  const VideoVertexElement *position = nullptr, *colour = nullptr, *uv = nullptr;
  // Its position as three floats, and its colour (when it has one) as four bytes.
  bool Placed() const { return untransformed && position && position->type == VVT_FLOAT3; }
  bool ColourBytes() const { return !colour || colour->type == VVT_COLOUR; }
  // The quads declared with it, kept only where the layout's `position`, `colour` and `uv` are the
  // fields they declare; null otherwise.
  const DrawQuads* quads = nullptr;
  // Vertex i's four bytes of the colour field `e` (a word, blue in its low byte), and its first
  // texture coordinate: the declared quads' where `e` is `colour` and quads are declared, else
  // read out of the vertex.
  uint32_t ColourWord(int i, const VideoVertexElement& e) const;
  std::array<float, 2> Texcoord(int i) const;
  // Whether the quads every vertex of the triangles belongs to declare `texels` over the texels
  // `box` (x0, y0, x1, y1) of the texture on stage 0; false with no quads declared or that texture
  // not known.
  bool DeclaresTexels(const std::vector<std::array<int, 3>>& triangles, QuadFacts::Texels texels,
                      const int box[4]) const;

  // The states it is drawn in.
  KnownState fill, cull, colourWrite, blend, srcBlend, destBlend, alphaTest, alphaFunc, alphaRef, zWrite, lighting, fog;
  KnownState addressU, addressV;  // of stage 0
  bool depthTest = true, stencilTest = true;  // unknown counts as on
  bool shader = false;                        // a program of the game's own
  int modulate = -1;  // stage 0 texture times diffuse: 1, the texture alone: 0, not known: -1

  // Its target.
  VideoTexture* target = nullptr;  // slot 0; null: the back buffer
  bool moreTargets = false;        // slots 1 to 3 bound too
  bool targetSized = false;        // its size is known
  int targetWidth = 0, targetHeight = 0;
  VideoFormat targetFormat = VFMT_A8R8G8B8;  // a texture target's
  bool targetDepthTouched = false;  // a draw into its epoch tested or wrote depth or stencil
  bool targetAlphaFull = false;     // every pixel it holds has an alpha of one
  bool viewportKnown = false;
  std::array<int, 4> viewport{};   // x, y, width, height
  bool viewportWhole = false;      // known and over the whole target

  // Its textures.
  VideoTexture* texture = nullptr;                  // on stage 0
  const LazyTextureFacts* textureFacts = nullptr;   // of that texture, when the device made it
  bool otherStages = false;                         // a texture bound on another stage

  // The world, view and projection transforms as last set; null: never set.
  std::array<const std::array<float, 16>*, 3> transforms{};
  // Their product, worked out on first asking (most draws never need it); false when one was
  // never set.
  bool Transform(std::array<float, 16>* out = nullptr) const;

  // Where the vertices land on the target, in pixels, and their clip w; false when they cannot be
  // followed (see Cover_Project), or the position is not three floats.
  bool Project() const;
  const std::vector<CoverPoint>& Points() const { return space_.points; }
  const std::vector<double>& Ws() const { return space_.ws; }
  // Where the vertices land on the target whatever form their position takes, for what weighs a
  // draw by the pixels it covers: the layout's first position is that of two to four floats
  // already transformed (VVU_POSITIONT: its x and y are the pixels, read once) or one the facts
  // project (Project); kNoPosition where it is neither (none, not of floats, or untransformed but
  // not followed: not three floats or a transform never set), kNotFollowed where the projection
  // gives false, kLanded with Points() holding them (Ws() only where projected).
  enum class Landing { kNoPosition, kNotFollowed, kLanded };
  Landing Land() const;
  // Each triangle's box on the target (Cover_TriangleBoxes, in the order of Cover_Triangle), worked
  // out once for every rule that weighs the draw triangle by triangle; only once Project has given
  // true.
  std::span<const CoverBox> TriangleBoxes() const;
  // The box of the projected points (Cover_PointsBox), worked out once for every rule that asks;
  // only once Project has given true.
  const std::array<double, 4>& PointsBox() const;

  // What following a draw's vertices fills: the points, their clip w and the triangles' boxes.
  struct Space {
    std::vector<CoverPoint> points;
    std::vector<double> ws;
    std::vector<CoverBox> boxes;
  };
  // Exchanges the space the projection is worked out in with `space`, emptied: a device lends the
  // facts of each draw the same space and takes it back, so that following a draw's vertices
  // allocates nothing once that space has grown to a draw's size.
  void ExchangeSpace(Space* space) const {
    space_.points.swap(space->points), space_.ws.swap(space->ws), space_.boxes.swap(space->boxes);
    space_.points.clear(), space_.ws.clear(), space_.boxes.clear();
    boxed_ = false, triangleBoxed_ = false, landedAsGiven_ = -1;
  }
  // Takes what `from` worked out of where the vertices land (the transforms' product, the points,
  // their clip w, the boxes), `from` being the same vertices, layout and declared quads through the
  // same transforms and viewport (the same draw entered again after calls that leave those as they
  // were); `from` is left the space this one had, emptied, nothing of it worked out.
  void TakeProjection(const DrawFacts& from) const;

  // The same draw of its vertices [first, first + n) alone, their projection taken from this one's
  // when it was made.
  DrawFacts Part(int first, int n) const;

  // The vertex i's bytes.
  const uint8_t* Vertex(int i) const { return vertices + static_cast<size_t>(layout->stride) * i; }

 private:
  mutable int projected_ = -1, transformed_ = -1;  // not yet asked: -1
  mutable int landedAsGiven_ = -1;  // an already transformed position's x and y read into the points
  mutable bool boxed_ = false, triangleBoxed_ = false;
  mutable std::array<double, 4> box_{};
  mutable std::array<float, 16> transform_{};
  mutable Space space_;
};

// A device's projection space lent to one draw's facts for a scope and taken back at its end, however
// the scope ends (ExchangeSpace).
class SpaceLent {
 public:
  SpaceLent(const DrawFacts& facts, DrawFacts::Space* space) : facts_(facts), space_(space) {
    facts_.ExchangeSpace(space_);
  }
  ~SpaceLent() { facts_.ExchangeSpace(space_); }
  SpaceLent(const SpaceLent&) = delete;
  SpaceLent& operator=(const SpaceLent&) = delete;

 private:
  const DrawFacts& facts_;
  DrawFacts::Space* space_;
};

// The texels [x0, x1) x [y0, y1) of a texture of the given size that the viewport's pixels may
// sample (or the pixels of `rect`, x0, y0, x1, y1) through the holding triangles, a linear
// filter's neighbour included; false when a sample may wrap past an edge.
bool DrawFacts_SampledTexels(const DrawFacts& facts, const std::vector<std::array<int, 3>>& holding, int width,
                             int height, int box[4], const double* rect = nullptr);
