// Which fields of a layout the devices read a draw's quads by, and whether the quads declared with a
// draw stand for its vertices: what the lazy device's rules and the reuse device's count both go by.
#include <gtest/gtest.h>

#include <functional>

#include "platform/video/faded_quads.h"

namespace {

// The batcher's vertex: a position of three floats, a colour word, a texture coordinate of two.
VideoVertexLayout Batched() {
  // The order of these calls fixes the indices: position 0, colour 1, texture coordinate 2. The
  // cases below rely on it, both in the indices they expect and where they change `elements[0]` to
  // `elements[2]` directly.
  VideoVertexLayout l;
  l.Add(VVU_POSITION, VVT_FLOAT3, 0);
  l.Add(VVU_COLOUR, VVT_COLOUR, 0);
  l.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  return l;
}

// The elements found, as indices into the layout (-1: none).
struct Found {
  // What `Video_UntransformedElements` answered. The already transformed case expects false here
  // together with -1 for all three fields.
  bool untransformed;
  int position, colour, uv;
  bool operator==(const Found&) const = default;
};
Found ElementsOf(const VideoVertexLayout& l) {
  // Null to start with, so a field the call does not set comes out as -1 below.
  const VideoVertexElement *position = nullptr, *colour = nullptr, *uv = nullptr;
  const bool untransformed = Video_UntransformedElements(l, &position, &colour, &uv);
  // Subtracting the array's start turns a pointer into an index, so a colour found at `l.elements
  // + 1` gives 1. This holds only while the pointers lead into this same `l`, which is why it is
  // taken by reference.
  const auto at = [&](const VideoVertexElement* e) { return e ? static_cast<int>(e - l.elements) : -1; };
  return {untransformed, at(position), at(colour), at(uv)};
}

TEST(FadedQuads, ALayoutsFirstPositionColourAndTextureCoordinateAreItsFields) {
  const struct {
    const char* what;
    std::function<void(VideoVertexLayout&)> make;
    Found found;
  } cases[] = {
      {"the batcher's", [](VideoVertexLayout& l) { l = Batched(); }, {true, 0, 1, 2}},
      {"the colour first",
       [](VideoVertexLayout& l) {
         l.Add(VVU_COLOUR, VVT_COLOUR, 0), l.Add(VVU_POSITION, VVT_FLOAT3, 0), l.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
       },
       {true, 1, 0, 2}},
      {"two positions, two colours",
       [](VideoVertexLayout& l) {
         // Positions fill elements 0 and 1, colours 2 and 3. The earlier of each pair is expected,
         // with no texture coordinate: 0, 2, -1.
         l.Add(VVU_POSITION, VVT_FLOAT3, 0), l.Add(VVU_POSITION, VVT_FLOAT3, 1);
         l.Add(VVU_COLOUR, VVT_COLOUR, 0), l.Add(VVU_COLOUR, VVT_COLOUR, 1);
       },
       {true, 0, 2, -1}},
      {"the second texture coordinate before the first",
       [](VideoVertexLayout& l) {
         // Element 1 carries usage index 1 and element 2 carries usage index 0. Expecting 2 shows
         // that the texture coordinate is picked by its usage index, not by its place in the
         // layout.
         l.Add(VVU_POSITION, VVT_FLOAT3, 0), l.Add(VVU_TEXCOORD, VVT_FLOAT2, 1), l.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
       },
       {true, 0, -1, 2}},
      // Past the elements the layout holds lie zeroed ones, which read as positions: none is taken.
      {"a colour alone", [](VideoVertexLayout& l) { l.Add(VVU_COLOUR, VVT_COLOUR, 0); }, {true, -1, 0, -1}},
      {"already transformed",
       [](VideoVertexLayout& l) { l.Add(VVU_POSITIONT, VVT_FLOAT4, 0), l.Add(VVU_COLOUR, VVT_COLOUR, 0); },
       {false, -1, -1, -1}},
  };
  for (const auto& c : cases) {
    VideoVertexLayout l;
    c.make(l);
    EXPECT_EQ(ElementsOf(l), c.found) << c.what;
  }
}

// Each row after the first makes one change to a draw whose quads do stand, so its answer hangs on
// that change alone.
TEST(FadedQuads, DeclaredQuadsStandForAListOfTheirFieldsOnly) {
  const QuadFacts quads[2] = {};
  // Holds a pointer to `quads`, which must outlive it. Their contents stay zeroed, as no vertices
  // are handed over to compare them with.
  const DrawQuads two{quads, 2};
  const struct {
    const char* what;
    std::function<void(VideoVertexLayout&, int& type, int& count)> change;
    bool stand;
  } cases[] = {
      {"the batcher's list", [](VideoVertexLayout&, int&, int&) {}, true},
      {"texture coordinates of three floats", [](VideoVertexLayout& l, int&, int&) { l.elements[2].type = VVT_FLOAT3; }, true},
      {"texture coordinates of four floats", [](VideoVertexLayout& l, int&, int&) { l.elements[2].type = VVT_FLOAT4; }, true},
      {"texture coordinates of one float", [](VideoVertexLayout& l, int&, int&) { l.elements[2].type = VVT_FLOAT1; }, false},
      {"texture coordinates as a colour word", [](VideoVertexLayout& l, int&, int&) { l.elements[2].type = VVT_COLOUR; }, false},
      {"no texture coordinates", [](VideoVertexLayout& l, int&, int&) { l.count = 2; }, false},
      {"the colour as four bytes", [](VideoVertexLayout& l, int&, int&) { l.elements[1].type = VVT_UBYTE4; }, false},
      {"no colour", [](VideoVertexLayout& l, int&, int&) { l.elements[1].usage = VVU_NORMAL; }, false},
      {"a position of two floats", [](VideoVertexLayout& l, int&, int&) { l.elements[0].type = VVT_FLOAT2; }, false},
      {"a position of four floats", [](VideoVertexLayout& l, int&, int&) { l.elements[0].type = VVT_FLOAT4; }, false},
      {"already transformed", [](VideoVertexLayout& l, int&, int&) { l.elements[0].usage = VVU_POSITIONT; }, false},
      {"a strip", [](VideoVertexLayout&, int& type, int&) { type = VPT_TRIANGLESTRIP; }, false},
      {"a vertex more", [](VideoVertexLayout&, int&, int& count) { ++count; }, false},
      {"a quad short", [](VideoVertexLayout&, int&, int& count) { count -= 6; }, false},
  };
  for (const auto& c : cases) {
    VideoVertexLayout l = Batched();
    // Two quads of two triangles, three vertices each, make 12. The rows that change the count
    // give 13 and 6, neither of which fits two quads.
    int type = VPT_TRIANGLELIST, count = 12;
    c.change(l, type, count);
    const VideoVertexElement *position = nullptr, *colour = nullptr, *uv = nullptr;
    // Looked up after the change, so a row that drops a field passes null for it: with `count` at
    // 2, the texture coordinate still lies in the array but is no longer found.
    const bool untransformed = Video_UntransformedElements(l, &position, &colour, &uv);
    EXPECT_EQ(FadedQuads_Declared(two, type, count, untransformed, position, colour, uv), c.stand) << c.what;
  }
}

}  // namespace
