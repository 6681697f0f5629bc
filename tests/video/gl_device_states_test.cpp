// The OpenGL device's render and sampler states, each seen in the pixels it gives: every blend
// factor as source and as target, every depth comparison about the stored depth, every stencil
// operation and comparison with its masks, each colour channel's write, culling by winding, the fill
// modes, the address and filter modes; the texel formats other than eight bits a channel; and a
// target sampled while it is drawn into, or whose pixels the back buffer has taken. The figures
// wanted come from the rules each state names, worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "gl_device_fixture.h"

namespace gl_device_test {
namespace device_states {
namespace {

// Puts back what these tests change of the shared device's state, however a test ends.
struct StatesBack {
  VideoDevice* dev;
  ~StatesBack() {
    for (auto [state, value] :
         {std::pair{VRS_ZENABLE, 0u}, {VRS_ZWRITEENABLE, 1u}, {VRS_ZFUNC, uint32_t(VCMP_LESSEQUAL)},
          {VRS_STENCILENABLE, 0u}, {VRS_STENCILFUNC, uint32_t(VCMP_ALWAYS)}, {VRS_STENCILREF, 0u},
          {VRS_STENCILMASK, 0xFFFFFFFFu}, {VRS_STENCILWRITEMASK, 0xFFFFFFFFu},
          {VRS_STENCILFAIL, uint32_t(VSTENCILOP_KEEP)}, {VRS_STENCILZFAIL, uint32_t(VSTENCILOP_KEEP)},
          {VRS_STENCILPASS, uint32_t(VSTENCILOP_KEEP)}, {VRS_COLORWRITEENABLE, 15u},
          {VRS_FILLMODE, uint32_t(VFILL_SOLID)}})
      dev->SetRenderState(state, value);
    dev->SetTexture(0, nullptr);
    dev->SetRenderTarget(0, nullptr);
    GLTest_PutBackStartingStates(dev);
    GLTest_SetPixelProjection(dev, 64, 64);
  }
};

// Under the pixel projection into `target` (null: the back buffer), cleared to `clear`, nothing
// blended, tested or culled, no texture.
void Start(VideoDevice* dev, VideoTexture* target, uint32_t clear) {
  dev->SetRenderTarget(0, target);
  GLTest_SetPixelProjection(dev, 64, 64);
  for (auto [state, value] :
       {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_ALPHABLENDENABLE, 0u},
        {VRS_CULLMODE, uint32_t(VCULL_NONE)}, {VRS_COLORWRITEENABLE, 15u}, {VRS_FILLMODE, uint32_t(VFILL_SOLID)},
        {VRS_ALPHATESTENABLE, 0u}, {VRS_FOGENABLE, 0u}, {VRS_LIGHTING, 0u}})
    dev->SetRenderState(state, value);
  dev->SetTexture(0, nullptr);
  dev->Clear(VCLEAR_TARGET, clear, 1.0f, 0);
}

// A rectangle from (x, y), w by h, in one colour at depth z.
bool Rect(VideoDevice* dev, float x, float y, float w, float h, uint32_t colour, float z = 0) {
  const ColouredVertex v[6] = {{x, y, z, colour},         {x + w, y, z, colour}, {x + w, y + h, z, colour},
                               {x + w, y + h, z, colour}, {x, y + h, z, colour}, {x, y, z, colour}};
  return dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
}

// The same, textured over [u0, u1] × [v0, v1] in white.
bool TexturedRect(VideoDevice* dev, float x, float y, float w, float h, float u0, float v0, float u1, float v1) {
  const TexturedVertex v[6] = {{x, y, 0, kWhite, u0, v0},         {x + w, y, 0, kWhite, u1, v0},
                               {x + w, y + h, 0, kWhite, u1, v1}, {x + w, y + h, 0, kWhite, u1, v1},
                               {x, y + h, 0, kWhite, u0, v1},     {x, y, 0, kWhite, u0, v0}};
  return dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x142));
}

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

uint32_t Pixel(VideoDevice* dev, VideoTexture* target, int x, int y) { return GLTest_Read(dev, target, x, y, 1, 1)[0]; }

// Every blend factor, as the source's and as the target's, over a target whose alpha is kept: the
// colour written is source × its factor + target × its factor, channel by channel, as each factor's
// name says; the "both" forms give the source their factor and the target its inverse, whatever
// the target's factor says; a second source colour, which the built-in programs do not make, is
// taken as the first.
TEST(GLDeviceStates, EveryBlendFactorWeighsItsSideAsItsNameSays) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  const uint32_t S = 0x60C04080u, D = 0xD0309060u;
  // Channels by shift: alpha 24, red 16, green 8, blue 0.
  const auto f = [&](uint32_t factor, int shift) -> double {
    const double s = Channel(S, shift) / 255.0, d = Channel(D, shift) / 255.0;
    const double sa = Channel(S, 24) / 255.0, da = Channel(D, 24) / 255.0;
    switch (factor) {
      case VBLEND_ZERO: return 0;
      case VBLEND_ONE: return 1;
      case VBLEND_SRCCOLOR: case VBLEND_SRCCOLOR2: return s;
      case VBLEND_INVSRCCOLOR: case VBLEND_INVSRCCOLOR2: return 1 - s;
      case VBLEND_SRCALPHA: return sa;
      case VBLEND_INVSRCALPHA: return 1 - sa;
      case VBLEND_DESTALPHA: return da;
      case VBLEND_INVDESTALPHA: return 1 - da;
      case VBLEND_DESTCOLOR: return d;
      case VBLEND_INVDESTCOLOR: return 1 - d;
      case VBLEND_SRCALPHASAT: return shift == 24 ? 1 : std::min(sa, 1 - da);
      // The blend factor stays as it starts, white: nothing the runner sends sets it.
      case VBLEND_BLENDFACTOR: return 1;
      case VBLEND_INVBLENDFACTOR: return 0;
      default: ADD_FAILURE() << "no rule for factor " << factor; return 0;
    }
  };
  struct Row {
    const char* name;
    uint32_t source, dest;
  };
  std::vector<Row> rows;
  const std::pair<uint32_t, const char*> factors[] = {
      {VBLEND_ZERO, "zero"},
      {VBLEND_ONE, "one"},
      {VBLEND_SRCCOLOR, "source colour"},
      {VBLEND_INVSRCCOLOR, "inverse source colour"},
      {VBLEND_SRCALPHA, "source alpha"},
      {VBLEND_INVSRCALPHA, "inverse source alpha"},
      {VBLEND_DESTALPHA, "target alpha"},
      {VBLEND_INVDESTALPHA, "inverse target alpha"},
      {VBLEND_DESTCOLOR, "target colour"},
      {VBLEND_INVDESTCOLOR, "inverse target colour"},
      {VBLEND_SRCALPHASAT, "saturated source alpha"},
      {VBLEND_SRCCOLOR2, "second source colour"},
      {VBLEND_INVSRCCOLOR2, "inverse second source colour"},
      {VBLEND_BLENDFACTOR, "blend factor"},
      {VBLEND_INVBLENDFACTOR, "inverse blend factor"},
  };
  for (const auto& [factor, name] : factors) {
    rows.push_back({name, factor, VBLEND_ZERO});
    if (factor != VBLEND_SRCALPHASAT) rows.push_back({name, VBLEND_ZERO, factor});
  }
  rows.push_back({"both source alpha", VBLEND_BOTHSRCALPHA, VBLEND_ONE});
  rows.push_back({"both inverse source alpha", VBLEND_BOTHINVSRCALPHA, VBLEND_ONE});
  ASSERT_LE(rows.size(), 64u);
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  Start(dev, target, D);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  for (size_t i = 0; i < rows.size(); ++i) {
    dev->SetRenderState(VRS_SRCBLEND, rows[i].source);
    dev->SetRenderState(VRS_DESTBLEND, rows[i].dest);
    ASSERT_TRUE(Rect(dev, float(i % 8 * 8), float(i / 8 * 8), 8, 8, S));
  }
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  const std::vector<uint32_t> px = GLTest_Read(dev, target, 0, 0, 64, 64);
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& r = rows[i];
    const uint32_t got = px[(i / 8 * 8 + 4) * 64 + i % 8 * 8 + 4];
    for (int shift : {24, 16, 8, 0}) {
      double fs, fd;
      if (r.source == VBLEND_BOTHSRCALPHA) fs = Channel(S, 24) / 255.0, fd = 1 - fs;
      else if (r.source == VBLEND_BOTHINVSRCALPHA) fd = Channel(S, 24) / 255.0, fs = 1 - fd;
      else fs = f(r.source, shift), fd = f(r.dest, shift);
      const double want = std::clamp(Channel(S, shift) * fs + Channel(D, shift) * fd, 0.0, 255.0);
      EXPECT_NEAR(Channel(got, shift), want, 1.01)
          << r.name << (r.source == VBLEND_ZERO ? " as the target's" : " as the source's") << ", channel at bit "
          << shift << ", got " << std::hex << got;
    }
  }
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(target);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

struct Comparison {
  uint32_t func;
  const char* name;
  bool less, equal, greater;  // passes when the incoming value is below, at or above the other
};
const Comparison kComparisons[] = {
    {VCMP_NEVER, "never", false, false, false},         {VCMP_LESS, "less", true, false, false},
    {VCMP_EQUAL, "equal", false, true, false},          {VCMP_LESSEQUAL, "less or equal", true, true, false},
    {VCMP_GREATER, "greater", false, false, true},      {VCMP_NOTEQUAL, "not equal", true, false, true},
    {VCMP_GREATEREQUAL, "greater or equal", false, true, true}, {VCMP_ALWAYS, "always", true, true, true},
};

// Every depth comparison, of a rectangle's depth below, at and above the depth cleared: drawn where
// it passes, the test leaving the stored depth as it was with depth writes off.
TEST(GLDeviceStates, EveryDepthComparisonPassesAboutTheStoredDepth) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  Start(dev, nullptr, kBlack);
  dev->Clear(VCLEAR_ZBUFFER, 0, 0.5f, 0);
  dev->SetRenderState(VRS_ZENABLE, 1);
  dev->SetRenderState(VRS_ZWRITEENABLE, 0);
  const float depths[3] = {0.25f, 0.5f, 0.75f};
  for (size_t c = 0; c < std::size(kComparisons); ++c) {
    dev->SetRenderState(VRS_ZFUNC, kComparisons[c].func);
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(Rect(dev, float(c * 8), float(k * 8), 8, 8, kGreen, depths[k]));
  }
  dev->SetRenderState(VRS_ZENABLE, 0);
  const std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 24);
  for (size_t c = 0; c < std::size(kComparisons); ++c)
    for (int k = 0; k < 3; ++k) {
      const Comparison& cmp = kComparisons[c];
      const bool passes = k == 0 ? cmp.less : k == 1 ? cmp.equal : cmp.greater;
      EXPECT_EQ(px[size_t(k * 8 + 4) * 64 + c * 8 + 4], passes ? kGreen : kBlack)
          << cmp.name << " at depth " << depths[k] << " against 0.5";
    }
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// Every stencil operation on the value it finds (each at the ends where saturating and wrapping
// part), the one taken when the stencil test fails and when the depth test fails, every stencil
// comparison of the reference against what is stored, and the read and write masks: after each
// rectangle, the stencil value left is found by drawing where it equals the value wanted.
TEST(GLDeviceStates, EveryStencilOperationAndComparisonLeavesTheValueItsNameSays) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  struct Row {
    std::string name;
    uint32_t stored, func, ref, fail, zfail, pass, mask, writeMask;
    bool depthFails;
    uint32_t want;
  };
  std::vector<Row> rows = {
      {"keep", 5, VCMP_ALWAYS, 9, VSTENCILOP_ZERO, VSTENCILOP_ZERO, VSTENCILOP_KEEP, 0xFF, 0xFF, false, 5},
      {"zero", 5, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_ZERO, 0xFF, 0xFF, false, 0},
      {"replace", 5, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_REPLACE, 0xFF, 0xFF, false, 9},
      {"increase, saturating", 5, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_INCRSAT, 0xFF, 0xFF,
       false, 6},
      {"increase, saturating at the top", 255, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_INCRSAT,
       0xFF, 0xFF, false, 255},
      {"decrease, saturating", 5, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_DECRSAT, 0xFF, 0xFF,
       false, 4},
      {"decrease, saturating at zero", 0, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_DECRSAT, 0xFF,
       0xFF, false, 0},
      {"invert", 5, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_INVERT, 0xFF, 0xFF, false, 250},
      {"increase", 5, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_INCR, 0xFF, 0xFF, false, 6},
      {"increase, wrapping at the top", 255, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_INCR, 0xFF,
       0xFF, false, 0},
      {"decrease", 5, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_DECR, 0xFF, 0xFF, false, 4},
      {"decrease, wrapping at zero", 0, VCMP_ALWAYS, 9, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_DECR, 0xFF, 0xFF,
       false, 255},
      {"the stencil test failing", 5, VCMP_NEVER, 9, VSTENCILOP_REPLACE, VSTENCILOP_ZERO, VSTENCILOP_ZERO, 0xFF, 0xFF,
       false, 9},
      {"the depth test failing", 5, VCMP_ALWAYS, 9, VSTENCILOP_ZERO, VSTENCILOP_REPLACE, VSTENCILOP_ZERO, 0xFF, 0xFF,
       true, 9},
      {"compared through the read mask", 0x35, VCMP_EQUAL, 0x05, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_REPLACE,
       0x0F, 0xFF, false, 0x05},
      {"compared whole", 0x35, VCMP_EQUAL, 0x05, VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_REPLACE, 0xFF, 0xFF,
       false, 0x35},
      {"written through the write mask", 0x35, VCMP_ALWAYS, 0xCA, VSTENCILOP_KEEP, VSTENCILOP_KEEP,
       VSTENCILOP_REPLACE, 0xFF, 0x0F, false, 0x3A},
  };
  // Each comparison of a reference below, at and above the 5 stored: replaced where it passes.
  for (const Comparison& c : kComparisons)
    for (uint32_t ref : {4u, 5u, 6u}) {
      const bool passes = ref < 5 ? c.less : ref == 5 ? c.equal : c.greater;
      rows.push_back({std::string(c.name) + " with reference " + std::to_string(ref), 5, c.func, ref,
                      VSTENCILOP_KEEP, VSTENCILOP_KEEP, VSTENCILOP_REPLACE, 0xFF, 0xFF, false, passes ? ref : 5});
    }
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Start(dev, nullptr, kBlack);
    dev->Clear(VCLEAR_STENCIL | VCLEAR_ZBUFFER, 0, 0.5f, r.stored);
    dev->SetRenderState(VRS_STENCILENABLE, 1);
    dev->SetRenderState(VRS_STENCILFUNC, r.func);
    dev->SetRenderState(VRS_STENCILREF, r.ref);
    dev->SetRenderState(VRS_STENCILMASK, r.mask);
    dev->SetRenderState(VRS_STENCILWRITEMASK, r.writeMask);
    dev->SetRenderState(VRS_STENCILFAIL, r.fail);
    dev->SetRenderState(VRS_STENCILZFAIL, r.zfail);
    dev->SetRenderState(VRS_STENCILPASS, r.pass);
    dev->SetRenderState(VRS_ZENABLE, r.depthFails ? 1 : 0);
    dev->SetRenderState(VRS_ZFUNC, VCMP_NEVER);
    dev->SetRenderState(VRS_COLORWRITEENABLE, 0);
    ASSERT_TRUE(Rect(dev, 8, 8, 16, 16, kRed));
    dev->SetRenderState(VRS_ZENABLE, 0);
    dev->SetRenderState(VRS_COLORWRITEENABLE, 15);
    // Drawn only where the value left is the one wanted.
    dev->SetRenderState(VRS_STENCILFUNC, VCMP_EQUAL);
    dev->SetRenderState(VRS_STENCILREF, r.want);
    dev->SetRenderState(VRS_STENCILMASK, 0xFF);
    dev->SetRenderState(VRS_STENCILWRITEMASK, 0xFF);
    for (uint32_t state : {VRS_STENCILFAIL, VRS_STENCILZFAIL, VRS_STENCILPASS})
      dev->SetRenderState(state, VSTENCILOP_KEEP);
    ASSERT_TRUE(Rect(dev, 0, 0, 32, 32, kGreen));
    dev->SetRenderState(VRS_STENCILENABLE, 0);
    EXPECT_EQ(Pixel(dev, nullptr, 16, 16), kGreen) << "the stencil value is not " << r.want;
    EXPECT_EQ(Pixel(dev, nullptr, 40, 40), kBlack);
  }
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// Each bit of the colour-write state lets one channel through: red, green, blue, alpha from the
// lowest bit.
TEST(GLDeviceStates, EachColourWriteBitLetsItsChannelThrough) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  const std::pair<uint32_t, uint32_t> rows[] = {{0, 0x00000000u},  {1, 0x00FF0000u}, {2, 0x0000FF00u},
                                                {4, 0x000000FFu},  {8, 0xFF000000u}, {5, 0x00FF00FFu},
                                                {10, 0xFF00FF00u}, {15, 0xFFFFFFFFu}};
  Start(dev, target, 0x00000000u);
  for (size_t i = 0; i < std::size(rows); ++i) {
    dev->SetRenderState(VRS_COLORWRITEENABLE, rows[i].first);
    ASSERT_TRUE(Rect(dev, float(i * 8), 0, 8, 8, kWhite));
  }
  dev->SetRenderState(VRS_COLORWRITEENABLE, 15);
  const std::vector<uint32_t> px = GLTest_Read(dev, target, 0, 4, 64, 1);
  for (size_t i = 0; i < std::size(rows); ++i)
    EXPECT_EQ(px[i * 8 + 4], rows[i].second) << "mask " << rows[i].first;
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(target);
}

// A state given the value it already holds changes nothing, and one given back the value it held
// before another holds that value again: a colour write given again after a clear wrote every channel
// for a while, a filter given back after another, a viewport given back after another.
TEST(GLDeviceStates, AStateGivenAgainOrGivenBackHoldsItsValue) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  Start(dev, target, 0x00000000u);
  dev->SetRenderState(VRS_COLORWRITEENABLE, 1);
  dev->Clear(VCLEAR_TARGET, 0x00000000u, 1.0f, 0);
  dev->SetRenderState(VRS_COLORWRITEENABLE, 1);
  ASSERT_TRUE(Rect(dev, 0, 0, 8, 8, kWhite));
  dev->SetRenderState(VRS_COLORWRITEENABLE, 15);
  dev->SetRenderState(VRS_COLORWRITEENABLE, 15);
  ASSERT_TRUE(Rect(dev, 8, 0, 8, 8, kWhite));
  EXPECT_EQ(Pixel(dev, target, 4, 4), 0x00FF0000u) << "red alone, as given again after the clear";
  EXPECT_EQ(Pixel(dev, target, 12, 4), kWhite) << "every channel, as given back";

  // The strip of a black and a white texel magnified into 16 pixels: pixel 6 is black sampled
  // nearest, a grey blend sampled linearly (as in the filter test above).
  const uint32_t two[2] = {kBlack, kWhite};
  VideoTexture* strip = dev->CreateTexture(2, 1, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(strip, 0, 0, 0, 2, 1, two, 8));
  const struct {
    std::vector<uint32_t> given;
    bool linear;
  } filters[] = {{{VTEXF_POINT, VTEXF_LINEAR, VTEXF_POINT}, false},
                 {{VTEXF_LINEAR, VTEXF_POINT, VTEXF_LINEAR}, true},
                 {{VTEXF_LINEAR, VTEXF_LINEAR}, true},
                 {{VTEXF_POINT, VTEXF_POINT}, false}};
  for (const auto& f : filters) {
    SCOPED_TRACE(f.linear ? "linear last" : "nearest last");
    Start(dev, nullptr, kBlack);
    dev->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP);
    dev->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_CLAMP);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
    for (const uint32_t value : f.given) dev->SetSamplerState(0, VSS_MAGFILTER, value);
    dev->SetTexture(0, strip);
    ASSERT_TRUE(TexturedRect(dev, 0, 0, 16, 4, 0, 0, 1, 1));
    dev->SetTexture(0, nullptr);
    EXPECT_NEAR(Channel(Pixel(dev, nullptr, 6, 2), 16), f.linear ? 0.3125 * 255 : 0, 2);
  }

  // The whole back buffer's viewport, then one that differs from it in one figure, then the whole
  // given back: a rectangle over the whole projection misses a pixel under the other and reaches
  // every corner again under the whole, at the depth the whole range gives it
  // (tested against a stored 0.5: nearer at 0.4, farther at 0.6).
  struct Viewport {
    int x, y, w, h;
    float minZ, maxZ;
  };
  const Viewport whole{0, 0, 64, 64, 0.0f, 1.0f};
  // Each row's other viewport leaves one pixel out of the rectangle: one its place or size does not
  // reach, or every pixel for a depth it puts past the test.
  const struct {
    Viewport other;
    uint32_t func;
    float z;
    int missedX, missedY;
  } viewports[] = {{{32, 0, 64, 64, 0.0f, 1.0f}, VCMP_ALWAYS, 0.5f, 4, 4},
                   {{0, 32, 64, 64, 0.0f, 1.0f}, VCMP_ALWAYS, 0.5f, 4, 4},
                   {{0, 0, 32, 64, 0.0f, 1.0f}, VCMP_ALWAYS, 0.5f, 60, 4},
                   {{0, 0, 64, 32, 0.0f, 1.0f}, VCMP_ALWAYS, 0.5f, 4, 60},
                   {{0, 0, 64, 64, 0.3f, 1.0f}, VCMP_LESS, 0.4f, 4, 4},
                   {{0, 0, 64, 64, 0.0f, 0.5f}, VCMP_GREATER, 0.6f, 4, 4}};
  auto setViewport = [dev](const Viewport& v) { dev->SetViewport(v.x, v.y, v.w, v.h, v.minZ, v.maxZ); };
  for (const auto& row : viewports) {
    const Viewport& o = row.other;
    SCOPED_TRACE(std::to_string(o.x) + "," + std::to_string(o.y) + " " + std::to_string(o.w) + "x" +
                 std::to_string(o.h) + " depth " + std::to_string(o.minZ) + "-" + std::to_string(o.maxZ));
    Start(dev, nullptr, kBlack);
    setViewport(whole);
    dev->Clear(VCLEAR_ZBUFFER, 0, 0.5f, 0);
    dev->SetRenderState(VRS_ZENABLE, 1);
    dev->SetRenderState(VRS_ZWRITEENABLE, 0);
    dev->SetRenderState(VRS_ZFUNC, row.func);
    setViewport(o);
    ASSERT_TRUE(Rect(dev, 0, 0, 64, 64, kRed, row.z));
    EXPECT_EQ(Pixel(dev, nullptr, row.missedX, row.missedY), kBlack) << "under the other viewport";
    setViewport(whole);
    ASSERT_TRUE(Rect(dev, 0, 0, 64, 64, kGreen, row.z));
    dev->SetRenderState(VRS_ZENABLE, 0);
    for (const auto& [x, y] : {std::pair{4, 4}, {60, 4}, {4, 60}, {60, 60}})
      EXPECT_EQ(Pixel(dev, nullptr, x, y), kGreen) << "at " << x << "," << y;
  }
  // The same viewport given twice keeps the rectangle within it.
  Start(dev, target, kBlack);
  dev->SetViewport(32, 32, 32, 32, 0.0f, 1.0f);
  dev->SetViewport(32, 32, 32, 32, 0.0f, 1.0f);
  ASSERT_TRUE(Rect(dev, 0, 0, 64, 64, kRed));
  EXPECT_EQ(Pixel(dev, target, 4, 4), kBlack);
  EXPECT_EQ(Pixel(dev, target, 60, 60), kRed);
  setViewport(whole);
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(strip);
  dev->DestroyTexture(target);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// Culling by winding as the target shows it, row 0 at the top: clockwise triangles go under
// clockwise culling, counter-clockwise ones under counter-clockwise culling, none with culling off.
TEST(GLDeviceStates, CullingTakesAwayTheTrianglesOfItsWinding) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const struct {
    uint32_t mode;
    const char* name;
    bool clockwiseDrawn, counterDrawn;
  } rows[] = {{VCULL_NONE, "none", true, true}, {VCULL_CW, "clockwise", false, true}, {VCULL_CCW, "counter", true, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    Start(dev, nullptr, kBlack);
    dev->SetRenderState(VRS_CULLMODE, r.mode);
    // Right, then down and back: clockwise on the target.
    const ColouredVertex clockwise[3] = {{0, 0, 0, kRed}, {20, 0, 0, kRed}, {0, 20, 0, kRed}};
    const ColouredVertex counter[3] = {{30, 0, 0, kGreen}, {30, 20, 0, kGreen}, {50, 0, 0, kGreen}};
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 1, clockwise, *Video_LayoutForCode(0x42)));
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 1, counter, *Video_LayoutForCode(0x42)));
    EXPECT_EQ(Pixel(dev, nullptr, 4, 4), r.clockwiseDrawn ? kRed : kBlack);
    EXPECT_EQ(Pixel(dev, nullptr, 34, 4), r.counterDrawn ? kGreen : kBlack);
  }
}

// Filled triangles cover their inside; wireframe ones draw their edges and leave the inside; point
// ones leave both.
TEST(GLDeviceStates, EachFillModeDrawsWhatItNames) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  for (const uint32_t mode : {uint32_t(VFILL_SOLID), uint32_t(VFILL_WIREFRAME), uint32_t(VFILL_POINT)}) {
    SCOPED_TRACE(mode);
    Start(dev, nullptr, kBlack);
    dev->SetRenderState(VRS_FILLMODE, mode);
    ASSERT_TRUE(Rect(dev, 8.5f, 8.5f, 32, 32, kWhite));
    dev->SetRenderState(VRS_FILLMODE, VFILL_SOLID);
    const std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    int edge = 0;
    for (int x = 6; x < 44; ++x) edge += px[8 * 64 + x] == kWhite || px[9 * 64 + x] == kWhite;
    EXPECT_EQ(px[20 * 64 + 30] == kWhite, mode == VFILL_SOLID);
    EXPECT_EQ(edge > 16, mode != VFILL_POINT) << edge << " pixels of the top edge";
  }
}

// Texture coordinates past the texture's edge wrap round under wrapping and stop at the edge texel
// under clamping, each axis by its own state; nearest sampling takes one texel and linear blends the
// two nearest, magnified and minified alike.
TEST(GLDeviceStates, AddressAndFilterModesSampleAsTheyName) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  const uint32_t across[2] = {kRed, kGreen}, down[2] = {kRed, kBlue};
  VideoTexture* wide = dev->CreateTexture(2, 1, VFMT_A8R8G8B8, false);
  VideoTexture* tall = dev->CreateTexture(1, 2, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(wide, 0, 0, 0, 2, 1, across, 8));
  ASSERT_TRUE(dev->UpdateTexture(tall, 0, 0, 0, 1, 2, down, 4));
  for (const bool clampU : {false, true})
    for (const bool clampV : {false, true}) {
      SCOPED_TRACE(std::string(clampU ? "u clamped" : "u wrapped") + (clampV ? ", v clamped" : ", v wrapped"));
      Start(dev, nullptr, kBlack);
      dev->SetSamplerState(0, VSS_ADDRESSU, clampU ? VTADDRESS_CLAMP : VTADDRESS_WRAP);
      dev->SetSamplerState(0, VSS_ADDRESSV, clampV ? VTADDRESS_CLAMP : VTADDRESS_WRAP);
      dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
      dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
      // 16 pixels over twice the texture: pixel 10 samples u 1.3125, a texel and a half past the
      // first, in the third texel of the doubled strip.
      dev->SetTexture(0, wide);
      ASSERT_TRUE(TexturedRect(dev, 0, 0, 16, 4, 0, 0, 2, 1));
      dev->SetTexture(0, tall);
      ASSERT_TRUE(TexturedRect(dev, 20, 0, 4, 16, 0, 0, 1, 2));
      EXPECT_EQ(Pixel(dev, nullptr, 10, 2), clampU ? kGreen : kRed);
      EXPECT_EQ(Pixel(dev, nullptr, 22, 10), clampV ? kBlue : kRed);
    }
  // A strip of black and white texels magnified into 16 pixels: pixel 6 samples 0.8125 texels in,
  // 0.3125 of the way from the first texel's middle to the second's. Eight minified into 3 pixels:
  // pixel 0 samples 8/6 texels in, five sixths of the way from the first texel's middle to the second's.
  const uint32_t two[2] = {kBlack, kWhite};
  const uint32_t eight[8] = {kBlack, kWhite, kBlack, kWhite, kBlack, kWhite, kBlack, kWhite};
  VideoTexture* magnified = dev->CreateTexture(2, 1, VFMT_A8R8G8B8, false);
  VideoTexture* minified = dev->CreateTexture(8, 1, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(magnified, 0, 0, 0, 2, 1, two, 8));
  ASSERT_TRUE(dev->UpdateTexture(minified, 0, 0, 0, 8, 1, eight, 32));
  for (const bool magLinear : {false, true})
    for (const bool minLinear : {false, true}) {
      SCOPED_TRACE(std::string(magLinear ? "magnified linearly" : "magnified nearest") +
                   (minLinear ? ", minified linearly" : ", minified nearest"));
      Start(dev, nullptr, 0xFF808080u);
      dev->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP);
      dev->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_CLAMP);
      dev->SetSamplerState(0, VSS_MAGFILTER, magLinear ? VTEXF_LINEAR : VTEXF_POINT);
      dev->SetSamplerState(0, VSS_MINFILTER, minLinear ? VTEXF_LINEAR : VTEXF_POINT);
      dev->SetTexture(0, magnified);
      ASSERT_TRUE(TexturedRect(dev, 0, 0, 16, 4, 0, 0, 1, 1));
      dev->SetTexture(0, minified);
      ASSERT_TRUE(TexturedRect(dev, 20, 0, 3, 4, 0, 0, 1, 1));
      EXPECT_NEAR(Channel(Pixel(dev, nullptr, 6, 2), 16), magLinear ? 0.3125 * 255 : 0, 2);
      EXPECT_NEAR(Channel(Pixel(dev, nullptr, 20, 2), 16), minLinear ? (8.0 / 6 - 0.5) * 255 : 255, 2);
    }
  dev->SetTexture(0, nullptr);
  for (VideoTexture* t : {wide, tall, magnified, minified}) dev->DestroyTexture(t);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// A sampler state for a stage the device does not have (below 0, or past its nine) is ignored:
// the driver is asked nothing, and stage 0 samples as it was set.
TEST(GLDeviceStates, ASamplerStateForAStageTheDeviceLacksIsIgnored) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  const uint32_t two[2] = {kBlack, kWhite};
  VideoTexture* t = dev->CreateTexture(2, 1, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(t, 0, 0, 0, 2, 1, two, 8));
  Start(dev, nullptr, kBlack);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP);
  for (const int stage : {-1, 9, 100})
    for (const uint32_t type : {VSS_MAGFILTER, VSS_MINFILTER, VSS_ADDRESSU, VSS_ADDRESSV})
      dev->SetSamplerState(stage, type, type == VSS_ADDRESSU || type == VSS_ADDRESSV ? VTADDRESS_WRAP : VTEXF_LINEAR);
  dev->SetTexture(0, t);
  ASSERT_TRUE(TexturedRect(dev, 0, 0, 16, 4, 0, 0, 1, 1));
  dev->SetTexture(0, nullptr);
  EXPECT_EQ(Pixel(dev, nullptr, 6, 2), kBlack);  // nearest: the first texel, no blend
  dev->EndScene();
  dev->DestroyTexture(t);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// Textures of four bits a channel and of one half or full float channel read as their texels say:
// the four-bit channels widened, a float channel as red with no green or blue and full alpha.
TEST(GLDeviceStates, TexelsOfEachFormatReadAsTheySay) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  const uint16_t fourBits[1] = {0xF8C4};  // alpha F, red 8, green C, blue 4
  const uint16_t half[1] = {0x3800};      // 0.5
  const float full[1] = {0.25f};
  const struct {
    const char* name;
    VideoFormat format;
    const void* texel;
    int pitch;
    uint32_t want;
  } rows[] = {
      {"four bits a channel", VFMT_A4R4G4B4, fourBits, 2, 0xFF88CC44u},
      {"a half float", VFMT_R16F, half, 2, 0xFF800000u},
      {"a float", VFMT_R32F, full, 4, 0xFF400000u},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    VideoTexture* t = dev->CreateTexture(1, 1, r.format, false);
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(dev->UpdateTexture(t, 0, 0, 0, 1, 1, r.texel, r.pitch));
    Start(dev, nullptr, kBlack);
    dev->SetTexture(0, t);
    ASSERT_TRUE(TexturedRect(dev, 0, 0, 8, 8, 0, 0, 1, 1));
    dev->SetTexture(0, nullptr);
    EXPECT_EQ(Pixel(dev, nullptr, 4, 4), r.want);
    dev->DestroyTexture(t);
  }
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// A target sampled while it is drawn into is sampled as it stood before the draw; once it is no
// longer a target its own pixels are sampled again, later changes included. (The target is the
// size the other tests' targets are: the device's copy for such a sampling is kept from draw to
// draw and made again for a target of another size.)
TEST(GLDeviceStates, ATargetSampledWhileDrawnIntoShowsWhatItHeldBefore) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  VideoTexture* surface = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(surface, nullptr);
  // Its left half red, its right half green.
  Start(dev, nullptr, kBlack);
  ClearRect(dev, surface, kRed, 0, 0, 32, 64);
  ClearRect(dev, surface, kGreen, 32, 0, 32, 64);
  dev->SetRenderTarget(0, surface);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetTexture(0, surface);
  // Its left half drawn from its right half, then its right half from its left: the second draw
  // samples what the first left, green.
  ASSERT_TRUE(TexturedRect(dev, 0, 0, 32, 64, 0.5f, 0, 1, 1));
  ASSERT_TRUE(TexturedRect(dev, 32, 0, 32, 64, 0, 0, 0.5f, 1));
  EXPECT_EQ(Pixel(dev, surface, 10, 16), kGreen);
  EXPECT_EQ(Pixel(dev, surface, 50, 16), kGreen);
  // Blue now, and sampled into the back buffer.
  dev->Clear(VCLEAR_TARGET, kBlue, 1, 0);
  dev->SetRenderTarget(0, nullptr);
  dev->Clear(VCLEAR_TARGET, kBlack, 1, 0);
  ASSERT_TRUE(TexturedRect(dev, 0, 0, 8, 8, 0, 0, 1, 1));
  EXPECT_EQ(Pixel(dev, nullptr, 4, 4), kBlue);
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(surface);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// A whole copy of a target the back buffer's size onto the back buffer, followed by a whole clear of
// that target, hands the back buffer the target's pixels and the target its clear colour: a stage
// sampling the target then samples the clear colour, and the back buffer shows the copy.
TEST(GLDeviceStates, ATargetClearedAfterItsCopyToTheBackBufferIsSampledAsCleared) {
  GLTEST_REQUIRE_DEVICE(dev);
  StatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  int bw = 0, bh = 0;
  dev->GetBackBufferSize(&bw, &bh);
  ASSERT_EQ(bw, 64);
  ASSERT_EQ(bh, 64);
  VideoTexture* surface = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(surface, nullptr);
  Start(dev, surface, kRed);
  const int whole[4] = {0, 0, 64, 64};
  ASSERT_TRUE(dev->StretchRect(surface, whole, nullptr, whole, false));
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetTexture(0, surface);
  // Another stage set last, so that stage 0 is not the one the device last worked on.
  const uint32_t grey = 0xFF808080u;
  VideoTexture* other = dev->CreateTexture(1, 1, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(other, 0, 0, 0, 1, 1, &grey, 4));
  dev->SetTexture(1, other);
  dev->SetRenderTarget(0, surface);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
  dev->Clear(VCLEAR_TARGET, kBlue, 1, 0);
  dev->SetRenderTarget(0, nullptr);
  ASSERT_TRUE(TexturedRect(dev, 0, 0, 16, 16, 0, 0, 1, 1));
  dev->SetTexture(0, nullptr);
  EXPECT_EQ(Pixel(dev, nullptr, 8, 8), kBlue);
  EXPECT_EQ(Pixel(dev, nullptr, 40, 40), kRed);
  EXPECT_EQ(Pixel(dev, surface, 40, 40), kBlue);
  dev->SetTexture(1, nullptr);
  dev->DestroyTexture(other);
  dev->DestroyTexture(surface);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

}  // namespace
}  // namespace device_states
}  // namespace gl_device_test
