// A draw's quads as the code that built its vertices knows them, handed with the draw (see
// VideoDevice::DrawUser) so that a device reads what was declared instead of working it back out of
// the vertex bytes. Such a draw is a list of triangles, six vertices a quad, the quads in the list's
// order; each quad's six vertices are its corners in its own `order`. A quad declares its corners
// where the vertices put them (before any transform: where they land on the target is the devices'
// to work out, through the transforms they were drawn under), its texel rectangle and how it maps
// onto the corners, and the colour word of each corner. The declaration agrees with the vertices to
// the bit (QuadFacts_Agree tells), so a device may read either and decide the same. A quad may also
// declare what its texels are known to be over its texel rectangle and a linear filter's neighbour,
// within the texture (QuadFacts_SampledTexels; where a sample wraps to the other edge, the texels it
// reads there are not spoken for). The code that builds quads declares that only for a texture
// whose pixels it uploaded, and only from those pixels, so a device reading it decides as it would
// from the uploaded texels.
#pragma once
#include <array>
#include <cstdint>
#include <vector>
#include "platform/video/video_device.h"

struct QuadFacts {
  enum Corner : uint8_t { kTopLeft, kTopRight, kBottomRight, kBottomLeft };
  std::array<std::array<float, 2>, 4> corner{};  // x, y of each Corner
  float z = 0;                                   // every corner's
  // The texel rectangle: (u0, v0) at the top left corner, (u1, v0) at the top right, (u1, v1) at
  // the bottom right and (u0, v1) at the bottom left.
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  std::array<uint32_t, 4> colour{};  // each Corner's vertex colour word, 0xAARRGGBB
  std::array<uint8_t, 6> order{};    // the Corner each of the quad's six vertices is
  // Every texel the quad may sample has an alpha of one, or every one an alpha of zero; or neither
  // is known.
  enum Texels : uint8_t { kTexelsUnknown, kTexelsOpaque, kTexelsTransparent };
  Texels texels = kTexelsUnknown;

  // What the quad's vertex k (0 to 5) holds.
  std::array<float, 3> Position(int k) const {
    const auto& c = corner[order[k]];
    return {c[0], c[1], z};
  }
  std::array<float, 2> Texcoord(int k) const {
    const int c = order[k];
    return {c == kTopLeft || c == kBottomLeft ? u0 : u1, c == kTopLeft || c == kTopRight ? v0 : v1};
  }
  uint32_t Colour(int k) const { return colour[order[k]]; }
};

// The quads declared with one draw.
struct DrawQuads {
  const QuadFacts* quads = nullptr;
  int count = 0;
  // Found readable already (QuadFacts_Vet): set only by the device that took the declaration from
  // its maker and checked it, so that the devices behind it read it without checking it again. The
  // maker leaves it unset.
  bool vetted = false;
  // The quads faded to nothing in the draw's states (FadedQuads_Mark, one entry a quad; empty: none),
  // where the device in front decided them already: set only by that device, for the draw's way on
  // to the device behind, which takes the decision rather than making it again. Null: not decided.
  // A device that keeps the draw to hand on later decides again there.
  const std::vector<bool>* faded = nullptr;
  // The quad vertex i of the draw belongs to, and which of its vertices it is.
  const QuadFacts& Of(int i) const { return quads[i / 6]; }
};

// A declaration as a record keeps it (the quads copied) and hands it on again.
struct KeptQuads {
  std::vector<QuadFacts> quads;
  bool vetted = false;
  void Keep(const DrawQuads* declared) {
    if (declared) quads.assign(declared->quads, declared->quads + declared->count);
    else quads.clear();
    vetted = declared && declared->vetted;
  }
  // What to hand on: null when nothing was declared.
  const DrawQuads* Declared() const {
    view_ = {quads.data(), static_cast<int>(quads.size()), vetted};
    return quads.empty() ? nullptr : &view_;
  }

 private:
  mutable DrawQuads view_;
};

// Whether the quads describe the draw's vertices exactly: a list of `count` vertices, six for each
// quad, the layout's first position three floats, its first colour a colour word and its first
// texture coordinate (of usage index 0) two floats or more, each equal bit for bit to the declared,
// and each quad's `texels` one of its values.
bool QuadFacts_Agree(const DrawQuads& quads, int primitiveType, int count, const void* vertices,
                     const VideoVertexLayout& layout);
// Whether a device may read the declaration at all: one quad for each six of the draw's `count`
// vertices, each vertex's corner one of the four and each `texels` one of its values. A device takes
// a declaration that is not as none, its vertices read instead. Of a declaration vetted already,
// only the count is checked.
bool QuadFacts_Readable(const DrawQuads* quads, int count);
// The declaration as the devices behind the one its maker handed it to read it: the same quads
// marked vetted, in `out`, where they are readable for a draw of `count` vertices; null where not,
// the draw then handed on with none. Checked here once a draw, by that first device.
const DrawQuads* QuadFacts_Vet(const DrawQuads* quads, int count, DrawQuads* out);

// The texels [box[0], box[2]) x [box[1], box[3]) of a texture of the given size that a quad's
// `texels` speaks for: its texel rectangle with a linear filter's neighbour on every side (a nearest
// sample's texel lies among them) and a sixty-fourth of a texel to spare for the rasteriser's
// interpolation, cut to the texture. A sample past an edge reads what addressing makes of it, which
// may lie outside the box: a device reads the declaration only for texels within it. False when
// nothing is left, or a coordinate is not a finite number.
bool QuadFacts_SampledTexels(const QuadFacts& quad, int width, int height, int box[4]);
// Whether the quad declares `texels` over every texel of [x0, x1) x [y0, y1) of its texture, of the
// given size.
bool QuadFacts_Declares(const QuadFacts& quad, QuadFacts::Texels texels, int width, int height, int x0, int y0,
                        int x1, int y1);
