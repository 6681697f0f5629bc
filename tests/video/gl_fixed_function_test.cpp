// The fixed-function stages the OpenGL device stands in for, each seen in the pixels it gives: the
// alpha test by every comparison about its reference, flat shading by the first corner, the
// texture stage with and without the vertex colour, table and vertex fog by each formula, source
// and clamp, and lighting by each light kind, its range, attenuation, the material and the world.
// The figures wanted are worked out here from the rules each state names, not read from the device.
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
namespace fixed_function {
namespace {

// Puts back what these tests change of the shared device's state, however a test ends.
struct FixedStatesBack {
  VideoDevice* dev;
  ~FixedStatesBack() {
    for (auto [state, value] :
         {std::pair{VRS_ALPHATESTENABLE, 0u}, {VRS_ALPHAFUNC, uint32_t(VCMP_ALWAYS)}, {VRS_ALPHAREF, 0u},
          {VRS_FOGENABLE, 0u}, {VRS_FOGTABLEMODE, uint32_t(VFOG_NONE)}, {VRS_FOGVERTEXMODE, uint32_t(VFOG_NONE)},
          {VRS_RANGEFOGENABLE, 0u}, {VRS_LIGHTING, 0u}, {VRS_SHADEMODE, uint32_t(VSHADE_GOURAUD)}, {VRS_AMBIENT, 0u}})
      dev->SetRenderState(state, value);
    for (int i = 0; i < VIDEO_MAX_LIGHTS; ++i) dev->EnableLight(i, false);
    dev->SetMaterial(VideoMaterial{});
    dev->SetStageModulate(true);
    dev->SetTexture(0, nullptr);
    GLTest_PutBackStartingStates(dev);
    GLTest_SetPixelProjection(dev, 64, 64);
  }
};

// The back buffer cleared to black under the pixel projection, nothing blended, tested or culled.
void StartOpaque(VideoDevice* dev) {
  dev->SetRenderTarget(0, nullptr);
  GLTest_SetPixelProjection(dev, 64, 64);
  for (auto [state, value] :
       {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_ALPHABLENDENABLE, 0u},
        {VRS_CULLMODE, uint32_t(VCULL_NONE)}, {VRS_COLORWRITEENABLE, 15u}, {VRS_FILLMODE, uint32_t(VFILL_SOLID)}})
    dev->SetRenderState(state, value);
  dev->Clear(VCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
}

uint32_t FloatBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return u;
}

// A square of side s at (x, y), corners top-left, top-right, bottom-right; bottom-right,
// bottom-left, top-left: its two triangles share the diagonal from top-left to bottom-right.
std::vector<ColouredVertex> Square(float x, float y, float s, uint32_t colour, float z = 0) {
  const ColouredVertex tl{x, y, z, colour}, tr{x + s, y, z, colour}, br{x + s, y + s, z, colour},
      bl{x, y + s, z, colour};
  return {tl, tr, br, br, bl, tl};
}

uint32_t Pixel(VideoDevice* dev, int x, int y) { return GLTest_Read(dev, nullptr, x, y, 1, 1)[0]; }

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Every comparison of the alpha test about its reference, at one below, at and one above it: the
// alpha compared is the drawn colour's in steps of 1/255, the reference the state's low byte. Each
// is drawn untextured, and textured with the texel's alpha times the vertex's.
TEST(GLFixedFunction, TheAlphaTestPassesByEachComparisonAboutItsReference) {
  GLTEST_REQUIRE_DEVICE(dev);
  FixedStatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  const struct {
    uint32_t func;
    const char* name;
    bool below, at, above;
  } comparisons[] = {
      {VCMP_NEVER, "never", false, false, false},     {VCMP_LESS, "less", true, false, false},
      {VCMP_EQUAL, "equal", false, true, false},      {VCMP_LESSEQUAL, "less or equal", true, true, false},
      {VCMP_GREATER, "greater", false, false, true},  {VCMP_NOTEQUAL, "not equal", true, false, true},
      {VCMP_GREATEREQUAL, "greater or equal", false, true, true}, {VCMP_ALWAYS, "always", true, true, true},
  };
  const uint32_t white = 0xFFFFFFFFu;
  VideoTexture* texture = dev->CreateTexture(1, 1, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(texture, 0, 0, 0, 1, 1, &white, 4));
  for (const bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "textured" : "untextured");
    StartOpaque(dev);
    dev->SetRenderState(VRS_ALPHATESTENABLE, 1);
    dev->SetRenderState(VRS_ALPHAREF, 0x180);  // only the low byte counts: 0x80
    dev->SetTexture(0, textured ? texture : nullptr);
    for (size_t f = 0; f < std::size(comparisons); ++f) {
      dev->SetRenderState(VRS_ALPHAFUNC, comparisons[f].func);
      for (int k = 0; k < 3; ++k) {
        const uint32_t alpha = 0x7Fu + static_cast<uint32_t>(k);
        std::vector<ColouredVertex> v = Square(float(f * 8), float(k * 8), 8, alpha << 24 | 0x00FF00u);
        std::vector<TexturedVertex> t;
        for (const ColouredVertex& c : v) t.push_back({c.x, c.y, c.z, c.colour, 0.5f, 0.5f});
        ASSERT_TRUE(textured ? dev->DrawUser(VPT_TRIANGLELIST, 2, t.data(), *Video_LayoutForCode(0x142))
                             : dev->DrawUser(VPT_TRIANGLELIST, 2, v.data(), *Video_LayoutForCode(0x42)));
      }
    }
    const std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 24);
    for (size_t f = 0; f < std::size(comparisons); ++f)
      for (int k = 0; k < 3; ++k) {
        const bool passes = k == 0 ? comparisons[f].below : k == 1 ? comparisons[f].at : comparisons[f].above;
        const uint32_t want = passes ? (0x7Fu + static_cast<uint32_t>(k)) << 24 | 0x00FF00u : 0xFF000000u;
        EXPECT_EQ(px[size_t(k * 8 + 4) * 64 + f * 8 + 4], want)
            << comparisons[f].name << " with alpha " << std::hex << 0x7F + k << " against 80";
      }
  }
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(texture);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// Flat shading colours each triangle by its first corner, as Direct3D does, whichever program draws
// it; smooth shading blends the three.
TEST(GLFixedFunction, FlatShadingTakesEachTrianglesFirstCorner) {
  GLTEST_REQUIRE_DEVICE(dev);
  FixedStatesBack back{dev};
  const uint32_t white = 0xFFFFFFFFu;
  VideoTexture* texture = dev->CreateTexture(1, 1, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(texture, 0, 0, 0, 1, 1, &white, 4));
  for (const bool textured : {false, true}) {
    SCOPED_TRACE(textured ? "textured" : "untextured");
    StartOpaque(dev);
    dev->SetTexture(0, textured ? texture : nullptr);
    // Two triangles: red, green, blue corners; then blue, red, green.
    const TexturedVertex v[6] = {{0, 0, 0, kRed, 0.5f, 0.5f},   {30, 0, 0, kGreen, 0.5f, 0.5f},
                                 {0, 30, 0, kBlue, 0.5f, 0.5f}, {34, 34, 0, kBlue, 0.5f, 0.5f},
                                 {64, 34, 0, kRed, 0.5f, 0.5f}, {34, 64, 0, kGreen, 0.5f, 0.5f}};
    dev->SetRenderState(VRS_SHADEMODE, VSHADE_FLAT);
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x142)));
    EXPECT_EQ(Pixel(dev, 8, 8), kRed);
    EXPECT_EQ(Pixel(dev, 42, 42), kBlue);
    dev->SetRenderState(VRS_SHADEMODE, VSHADE_GOURAUD);
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x142)));
    const uint32_t smooth = Pixel(dev, 8, 8);
    EXPECT_GT(Channel(smooth, 8), 0x20) << std::hex << smooth;
    EXPECT_GT(Channel(smooth, 0), 0x20) << std::hex << smooth;
  }
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(texture);
}

// The texture stage takes the texel times the vertex colour, or the texel alone with modulation
// off, through whichever program the other states choose (flat shading takes the full one).
TEST(GLFixedFunction, TheTextureStageModulatesByTheVertexColourOnlyWhenAskedTo) {
  GLTEST_REQUIRE_DEVICE(dev);
  FixedStatesBack back{dev};
  const uint32_t texel = 0xFFC08040u, vertex = 0xFF80FF40u;
  VideoTexture* texture = dev->CreateTexture(1, 1, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(texture, 0, 0, 0, 1, 1, &texel, 4));
  const auto product = [](int a, int b) { return (a * b + 127) / 255; };
  for (const uint32_t shade : {uint32_t(VSHADE_GOURAUD), uint32_t(VSHADE_FLAT)})
    for (const bool modulate : {true, false}) {
      SCOPED_TRACE(std::string(shade == VSHADE_FLAT ? "flat" : "smooth") + (modulate ? ", modulated" : ", texel alone"));
      StartOpaque(dev);
      dev->SetTexture(0, texture);
      dev->SetRenderState(VRS_SHADEMODE, shade);
      dev->SetStageModulate(modulate);
      std::vector<TexturedVertex> t;
      for (const ColouredVertex& c : Square(8, 8, 16, vertex)) t.push_back({c.x, c.y, c.z, c.colour, 0.5f, 0.5f});
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, t.data(), *Video_LayoutForCode(0x142)));
      const uint32_t got = Pixel(dev, 16, 16);
      for (int shift : {16, 8, 0}) {
        const int want = modulate ? product(Channel(texel, shift), Channel(vertex, shift)) : Channel(texel, shift);
        EXPECT_NEAR(Channel(got, shift), want, 1) << "channel at bit " << shift << ", got " << std::hex << got;
      }
    }
  dev->SetStageModulate(true);
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(texture);
}

// Fog: the colour is mixed toward the fog colour by f, clamped to 0..1, where f is (end − d) / (end −
// start) for linear fog (1 where the two are equal), e^−d for exponential and e^−d² for squared
// exponential fog (density one). Table fog takes d as the depth under an orthographic projection and
// as w under a perspective one; vertex fog takes the eye's z, or its distance with range fog on;
// table fog wins where both are set; a mode past linear is linear. The colour's alpha is left.
TEST(GLFixedFunction, FogMixesByEachFormulaFromItsSource) {
  GLTEST_REQUIRE_DEVICE(dev);
  FixedStatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  const uint32_t colour = 0xC02060A0u, fog = 0x55F0C080u;
  enum Projection { kOrtho, kPerspective };
  const struct {
    const char* name;
    uint32_t enable, table, vertex, range;
    float start, end;
    Projection projection;
    double d;  // what the fog is worked out from at the pixel read, under the geometry below
    int formula;  // 0 none, 1 exp, 2 exp2, 3 linear
  } rows[] = {
      // Orthographic: z 0.5 through a projection that halves it, so depth 0.25 and eye z 0.5; the
      // square's corners lie 10√2 and 26√2 px from the eye's origin.
      {"table linear by depth", 1, VFOG_LINEAR, VFOG_NONE, 0, 0.0f, 1.0f, kOrtho, 0.25, 3},
      {"table linear from 0.2 to 0.3", 1, VFOG_LINEAR, VFOG_NONE, 0, 0.2f, 0.3f, kOrtho, 0.25, 3},
      {"table linear, start past the depth", 1, VFOG_LINEAR, VFOG_NONE, 0, 0.3f, 0.6f, kOrtho, 0.25, 3},
      {"table linear, end short of the depth", 1, VFOG_LINEAR, VFOG_NONE, 0, 0.0f, 0.2f, kOrtho, 0.25, 3},
      {"table linear, start and end equal", 1, VFOG_LINEAR, VFOG_NONE, 0, 0.5f, 0.5f, kOrtho, 0.25, 0},
      {"table exponential", 1, VFOG_EXP, VFOG_NONE, 0, 0.0f, 1.0f, kOrtho, 0.25, 1},
      {"table squared exponential", 1, VFOG_EXP2, VFOG_NONE, 0, 0.0f, 1.0f, kOrtho, 0.25, 2},
      {"table mode just past linear", 1, 4, VFOG_NONE, 0, 0.0f, 1.0f, kOrtho, 0.25, 3},
      {"table mode well past linear", 1, 7, VFOG_NONE, 0, 0.0f, 1.0f, kOrtho, 0.25, 3},
      {"table wins over vertex", 1, VFOG_LINEAR, VFOG_EXP, 0, 0.0f, 1.0f, kOrtho, 0.25, 3},
      {"fog off", 0, VFOG_LINEAR, VFOG_LINEAR, 0, 0.0f, 1.0f, kOrtho, 0.25, 0},
      {"vertex linear by the eye's z", 1, VFOG_NONE, VFOG_LINEAR, 0, 0.0f, 1.0f, kOrtho, 0.5, 3},
      {"vertex exponential", 1, VFOG_NONE, VFOG_EXP, 0, 0.0f, 1.0f, kOrtho, 0.5, 1},
      {"vertex squared exponential", 1, VFOG_NONE, VFOG_EXP2, 0, 0.0f, 1.0f, kOrtho, 0.5, 2},
      {"vertex mode just past linear", 1, VFOG_NONE, 4, 0, 0.0f, 1.0f, kOrtho, 0.5, 3},
      {"vertex mode well past linear", 1, VFOG_NONE, 5, 0, 0.0f, 1.0f, kOrtho, 0.5, 3},
      {"vertex linear by range", 1, VFOG_NONE, VFOG_LINEAR, 1, 0.0f, 64.0f, kOrtho, -1, 3},
      // Perspective: every corner's w 1.5, so depth 0.5 and eye z 0.5.
      {"table linear by w", 1, VFOG_LINEAR, VFOG_NONE, 0, 1.0f, 2.0f, kPerspective, 1.5, 3},
      {"table exponential by w", 1, VFOG_EXP, VFOG_NONE, 0, 0.0f, 1.0f, kPerspective, 1.5, 1},
      {"vertex linear under a perspective", 1, VFOG_NONE, VFOG_LINEAR, 0, 0.0f, 1.0f, kPerspective, 0.5, 3},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    StartOpaque(dev);
    dev->SetRenderState(VRS_FOGCOLOR, fog);
    dev->SetRenderState(VRS_FOGSTART, FloatBits(r.start));
    dev->SetRenderState(VRS_FOGEND, FloatBits(r.end));
    dev->SetRenderState(VRS_FOGTABLEMODE, r.table);
    dev->SetRenderState(VRS_FOGVERTEXMODE, r.vertex);
    dev->SetRenderState(VRS_RANGEFOGENABLE, r.range);
    dev->SetRenderState(VRS_FOGENABLE, r.enable);
    // The square from (10, 10) to (26, 26); the pixel read, (17, 17), has its centre on the diagonal
    // the two triangles share, 7.5 / 16 of the way from its top-left corner.
    std::vector<ColouredVertex> v = Square(10, 10, 16, colour, 0.5f);
    if (r.projection == kOrtho) {
      const float proj[16] = {2.0f / 64, 0, 0, 0, 0, -2.0f / 64, 0, 0, 0, 0, 0.5f, 0, -1, 1, 0, 1};
      dev->SetTransform(VTS_PROJECTION, proj);
    } else {
      const WayOfW& wFromZ = kWaysOfW[1];
      SetProjectionFor(dev, wFromZ);
      for (ColouredVertex& c : v) {
        float p[3];
        PlaceFor(wFromZ, c.x, c.y, 1.5f, p);
        c.x = p[0], c.y = p[1], c.z = p[2];
      }
    }
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v.data(), *Video_LayoutForCode(0x42)));
    double d = r.d;
    if (d < 0) {
      const double near = std::sqrt(10.0 * 10 + 10 * 10 + 0.25), far = std::sqrt(26.0 * 26 + 26 * 26 + 0.25);
      d = near + (far - near) * 7.5 / 16;
    }
    double f = 1;
    if (r.formula == 3) f = (r.end - d) / (r.end - r.start);
    if (r.formula == 1) f = std::exp(-d);
    if (r.formula == 2) f = std::exp(-d * d);
    f = std::clamp(f, 0.0, 1.0);
    const uint32_t got = Pixel(dev, 17, 17);
    EXPECT_EQ(Channel(got, 24), Channel(colour, 24)) << std::hex << got;
    for (int shift : {16, 8, 0}) {
      const double want = Channel(fog, shift) + (Channel(colour, shift) - Channel(fog, shift)) * f;
      EXPECT_NEAR(Channel(got, shift), want, 1.5) << "channel at bit " << shift << ", f " << f << ", got " << std::hex
                                                  << got;
    }
  }
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

struct LitVertex {
  float x, y, z, nx, ny, nz;
  uint32_t colour;
};

VideoVertexLayout LitLayout(bool preTransformed) {
  VideoVertexLayout l;
  if (preTransformed) l.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
  else l.Add(VVU_POSITION, VVT_FLOAT3, 0);
  l.Add(VVU_NORMAL, VVT_FLOAT3, 0);
  l.Add(VVU_COLOUR, VVT_COLOUR, 0);
  return l;
}

VideoLight Directional(float r, float g, float b, float dx, float dy, float dz) {
  VideoLight l;
  l.type = VLIGHT_DIRECTIONAL;
  l.diffuse[0] = r, l.diffuse[1] = g, l.diffuse[2] = b, l.diffuse[3] = 1;
  l.direction[0] = dx, l.direction[1] = dy, l.direction[2] = dz;
  return l;
}

VideoLight Point(float r, float g, float b, float x, float y, float z, float range, float a0, float a1, float a2) {
  VideoLight l;
  l.type = VLIGHT_POINT;
  l.diffuse[0] = r, l.diffuse[1] = g, l.diffuse[2] = b, l.diffuse[3] = 1;
  l.position[0] = x, l.position[1] = y, l.position[2] = z;
  l.range = range;
  l.attenuation[0] = a0, l.attenuation[1] = a1, l.attenuation[2] = a2;
  return l;
}

// Lighting, vertex by vertex in world space: the vertex colour is the diffuse part, each light on
// adds it times the light's colour times the cosine between the normal (made unit length; a zero
// normal takes none) and the way to the light, never below zero; a point light only within its
// range, divided by its attenuation (none where that comes to zero); the ambient state times the
// material's ambient and the material's emissive part are added; the sum is clamped to one and the
// vertex's alpha kept. Pre-transformed vertices are not lit. Each square's corners are lit alike
// (the point lights stand over the middle of their square), so each pixel is the corners' colour.
TEST(GLFixedFunction, LightingAddsEachLightByItsKindRangeAndAttenuation) {
  GLTEST_REQUIRE_DEVICE(dev);
  FixedStatesBack back{dev};
  const int errorsBefore = GLTest_ErrorCount();
  VideoMaterial material;
  const float ambientPart[3] = {0.5f, 0.25f, 1.0f}, emissive[3] = {0.1f, 0.05f, 0.0f};
  for (int c = 0; c < 3; ++c) material.ambient[c] = ambientPart[c], material.emissive[c] = emissive[c];
  const uint32_t ambientState = 0xFF204060u;
  const uint32_t vertexColour = 0x808099B3u;
  // The square's corners sit 5√2 px off its middle; a point light 5√2 px over the middle is 10 px
  // from each, at 45° to the normal.
  const float h = 5.0f * std::sqrt(2.0f);
  const double cos45 = std::sqrt(0.5);
  struct Lit {
    int index;
    VideoLight light;
    bool on;
  };
  struct Row {
    const char* name;
    std::vector<Lit> lights;
    float normal[3];
    double scale[3];  // each light's part, as the test works it out
    bool preTransformed = false;
    float worldX = 1, worldShift = 0;  // the world stretches x and moves it along
  };
  const VideoLight white = Directional(1, 0.5f, 0.25f, 0, 0, 1);
  const std::vector<Row> rows = {
      {"no light on", {}, {0, 0, -1}, {}},
      {"a directional light head on", {{0, white, true}}, {0, 0, -1}, {1}},
      {"the last light", {{7, white, true}}, {0, 0, -1}, {1}},
      {"a light set but not on", {{0, white, false}}, {0, 0, -1}, {0}},
      {"a light from behind", {{0, Directional(1, 0.5f, 0.25f, 0, 0, -1), true}}, {0, 0, -1}, {0}},
      {"at a slant", {{0, Directional(1, 0.5f, 0.25f, 0, 0.6f, 0.8f), true}}, {0, 0, -1}, {0.8}},
      {"a normal twice unit length", {{0, white, true}}, {0, 0, -2}, {1}},
      {"a zero normal", {{0, white, true}}, {0, 0, 0}, {0}},
      {"a point light within range", {{2, Point(1, 0.5f, 0.25f, 0, 0, -h, 10.5f, 1, 0, 0), true}}, {0, 0, -1}, {cos45}},
      {"a point light out of range", {{2, Point(1, 0.5f, 0.25f, 0, 0, -h, 9.5f, 1, 0, 0), true}}, {0, 0, -1}, {0}},
      {"attenuation by distance", {{2, Point(1, 0.5f, 0.25f, 0, 0, -h, 20, 0, 0.2f, 0), true}}, {0, 0, -1}, {cos45 / 2}},
      {"attenuation by its square", {{2, Point(1, 0.5f, 0.25f, 0, 0, -h, 20, 0, 0, 0.02f), true}}, {0, 0, -1},
       {cos45 / 2}},
      {"attenuation of all three terms", {{2, Point(1, 0.5f, 0.25f, 0, 0, -h, 20, 0.5f, 0.05f, 0.005f), true}},
       {0, 0, -1},
       {cos45 / 1.5}},
      {"no attenuation at all", {{2, Point(1, 0.5f, 0.25f, 0, 0, -h, 20, 0, 0, 0), true}}, {0, 0, -1}, {cos45}},
      {"two lights", {{0, white, true}, {5, Point(0.5f, 1, 0.5f, 0, 0, -h, 20, 2, 0, 0), true}}, {0, 0, -1},
       {1, cos45 / 2}},
      {"pre-transformed", {{0, white, true}}, {0, 0, -1}, {}, true},
      // The world stretches x twice and moves the square 20 px right: the light stands over where it
      // lands, and the slanted normal is turned as the stretch turns the surface.
      {"in the world", {{2, Point(1, 0.5f, 0.25f, 20, 0, -h, 10.5f, 1, 0, 0), true}}, {0, 0, -1}, {cos45}, false, 2, 20},
      {"a slanted normal in a stretched world", {{0, white, true}}, {-0.6f, 0, -0.8f}, {0.8 / std::hypot(0.3, 0.8)},
       false, 2, 20},
  };
  const auto litPart = [&](const Row& r, int c) {
    const double ambient[3] = {0x20 / 255.0, 0x40 / 255.0, 0x60 / 255.0};
    const double diffuse = Channel(vertexColour, 16 - 8 * c) / 255.0;
    double v = emissive[c] + ambient[c] * ambientPart[c];
    for (size_t k = 0; k < r.lights.size(); ++k) v += diffuse * r.lights[k].light.diffuse[c] * r.scale[k];
    return std::clamp(v, 0.0, 1.0);
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    StartOpaque(dev);
    dev->SetRenderState(VRS_LIGHTING, 1);
    dev->SetRenderState(VRS_AMBIENT, ambientState);
    dev->SetMaterial(material);
    for (int i = 0; i < VIDEO_MAX_LIGHTS; ++i) dev->EnableLight(i, false);
    // The square's middle is the world's origin (moved by the world's shift): the pixel projection
    // is moved so that it lands at (32, 32).
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 32 - r.worldShift, 32, 0, 1};
    const float world[16] = {r.worldX, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, r.worldShift, 0, 0, 1};
    dev->SetTransform(VTS_VIEW, view);
    dev->SetTransform(VTS_WORLD, world);
    for (const Lit& l : r.lights) {
      dev->SetLight(l.index, l.light);
      dev->EnableLight(l.index, l.on);
    }
    std::vector<LitVertex> v;
    for (const auto& [x, y] : {std::pair{-5.0f, -5.0f}, {5.0f, -5.0f}, {5.0f, 5.0f}, {5.0f, 5.0f}, {-5.0f, 5.0f}, {-5.0f, -5.0f}}) {
      if (r.preTransformed) v.push_back({32 + x, 32 + y, 0, 0, 0, 0, vertexColour});
      else v.push_back({x / r.worldX, y, 0, r.normal[0], r.normal[1], r.normal[2], vertexColour});
    }
    std::vector<uint8_t> bytes;
    const VideoVertexLayout layout = LitLayout(r.preTransformed);
    for (const LitVertex& lv : v) {
      const size_t at = bytes.size();
      bytes.resize(at + size_t(layout.stride));
      const float rhw = 1;
      std::memcpy(&bytes[at], &lv, 12);
      size_t next = 12;
      if (r.preTransformed) std::memcpy(&bytes[at + 12], &rhw, 4), next = 16;
      std::memcpy(&bytes[at + next], &lv.nx, 12);
      std::memcpy(&bytes[at + next + 12], &lv.colour, 4);
    }
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, bytes.data(), layout));
    const uint32_t got = Pixel(dev, 31, 31);
    EXPECT_EQ(Channel(got, 24), Channel(vertexColour, 24)) << std::hex << got;
    for (int c = 0; c < 3; ++c) {
      const double want = r.preTransformed ? Channel(vertexColour, 16 - 8 * c) : litPart(r, c) * 255;
      EXPECT_NEAR(Channel(got, 16 - 8 * c), want, 1.5) << "channel " << c << ", got " << std::hex << got;
    }
  }
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// What is added past one is clamped there, channel by channel.
TEST(GLFixedFunction, LightingClampsEachChannelAtOne) {
  GLTEST_REQUIRE_DEVICE(dev);
  FixedStatesBack back{dev};
  StartOpaque(dev);
  dev->SetRenderState(VRS_LIGHTING, 1);
  dev->SetRenderState(VRS_AMBIENT, 0);
  VideoMaterial material;
  material.emissive[0] = 0.9f, material.emissive[1] = 0.0f, material.emissive[2] = 0.5f;
  dev->SetMaterial(material);
  dev->SetLight(1, Directional(1, 0, 1, 0, 0, 1));
  dev->EnableLight(1, true);
  const VideoVertexLayout layout = LitLayout(false);
  std::vector<LitVertex> v;
  for (const ColouredVertex& c : Square(8, 8, 16, 0xFF808080u)) v.push_back({c.x, c.y, 0, 0, 0, -1, c.colour});
  ASSERT_EQ(static_cast<int>(sizeof(LitVertex)), layout.stride);
  ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v.data(), layout));
  // Red 0.9 + 0.5 and blue 0.5 + 0.5 reach one; green stays none.
  EXPECT_EQ(Pixel(dev, 16, 16), 0xFFFF00FFu);
}

}  // namespace
}  // namespace fixed_function
}  // namespace gl_device_test
