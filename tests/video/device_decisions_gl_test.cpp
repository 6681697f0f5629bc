// The devices that leave out, merge or reuse work, against the OpenGL device drawing everything:
// one table of frame pairs, each pair differing in one input a draw, a clear or a copy can have,
// drawn as a sequence (the first frame three times, the second three times, the first twice more)
// through each stack of devices the runner builds, every frame and at the end every surface read
// back and compared with the OpenGL device's own, to the bit.
//
// The frame is a room's: a side surface drawn and copied into the world surface, the world surface
// cleared, tinted flat (a layer the lazy device may fold into the clear), given a backdrop (a cover,
// when opaque), sprites, a large quad of a partly transparent texture, a program's quad, a part
// clear and a depth-tested quad; then the back buffer cleared, the world copied onto it, last
// frame's snapshot of the back buffer drawn small, a panel, and a new snapshot copied out of the
// back buffer before the present. The table's rows are written against the device interface alone,
// so that whatever a device decides to leave out, it must give the same picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "gl_fixture.h"
#include "support/soak.h"
#include "platform/video/device_stack.h"
#include "platform/video/lazy/lazy_device.h"
#include "platform/video/pass_through_device.h"

namespace device_decisions_gl_test {

constexpr int kSize = 64;         // the shared device's back buffer
using Rect = std::array<int, 4>;  // left, top, right, bottom for copies; x, y, width, height for viewports
constexpr Rect kWhole = {0, 0, kSize, kSize};

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

struct Blend {
  bool on = true;
  uint32_t src = VBLEND_SRCALPHA, dest = VBLEND_INVSRCALPHA;
};

// Every input of the frame. A row changes one of them between its two frames.
struct Inputs {
  // The side surface: its size and clear, a quad of the world that samples it while it holds only
  // the clear, then a flat layer over it and a gradient quad (a colour at each corner), and where it
  // is copied into the world surface.
  int sideWidth = 32, sideHeight = 32;
  uint32_t sideClear = 0xFF301008u;
  std::array<uint32_t, 4> sideCorners = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu};
  bool sideSampled = true;
  uint32_t sideLayer = 0x80402010u;
  bool sideCopied = true;
  Rect sideFrom = {0, 0, 32, 32}, sideTo = {40, 4, 60, 20};
  bool sideLinear = false;

  // The world surface's clear: which buffers, its colour and the viewport it clears.
  uint32_t worldFlags = VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL;
  uint32_t worldClear = 0xFF203040u;
  Rect worldClearViewport = {0, 0, kSize, kSize};

  // A flat layer over the whole surface right after its clear.
  bool tinted = true;
  std::array<uint32_t, 4> tintCorners = {0x40806040u, 0x40806040u, 0x40806040u, 0x40806040u};
  Blend tintBlend;
  bool tintTextured = false;  // magnified from the page's flat middle
  std::array<float, 4> tintBox = {-1, -1, kSize + 1, kSize + 1};  // x0, y0, x1, y1, in pixels
  uint32_t pageMiddle = 0xFF5080A0u;

  // The backdrop: the page over the whole surface, a pixel to spare.
  uint32_t backdropColour = 0xC0FFFFFFu;
  uint32_t backdropMask = 15;
  Blend backdropBlend;
  bool backdropModulated = true;
  float backdropInset = -1;  // <0: past the edges; else that far inside them
  float backdropRight = -1;  // >=0: its right edge, there instead
  std::array<float, 4> backdropPull = {0, 0, 0, 0};  // its left, top, right and bottom edges moved in by these

  // The page's texels (16 × 16, opaque), and one texel of it changed.
  uint32_t pageSeed = 7;
  int pageTexel = 5 * 16 + 9;
  uint32_t pageTexelValue = 0;  // 0: as the seed makes it

  // The sprites: page-textured quads, the page uploaded anew just before them when a seed is given
  // (and put back before the next frame's backdrop).
  uint32_t spritePageSeed = 0;
  int spriteCount = 5;
  float spriteX = 6.25f, spriteY = 30.5f;
  uint32_t spriteColour = 0xD0FFE0C0u;
  float spriteU = 0, spriteV = 0;  // where their texture coordinates start
  Blend spriteBlend;
  uint32_t spriteMask = 15;
  Rect spriteViewport = {0, 0, kSize, kSize};
  bool spritesLinear = false;
  bool spritesFromBuffer = false;
  bool spriteFlatTail = false;  // a triangle without height after the last sprite, in its list
  bool spritesIntoBackBuffer = false;
  float panX = 0;  // the view transform's pan for the sprites

  // The glass: a quad of a partly transparent texture over much of the surface.
  bool glass = true;
  Rect glassBox = {-1, -1, kSize + 1, kSize + 1};
  uint32_t glassColour = 0xFFFFFFFFu;
  Blend glassBlend;
  bool glassLinear = false;
  bool glassWrap = false;
  float glassUVScale = 1;
  // The glass texture: columns from `clearFrom` on are transparent (alpha `clearAlpha`) with colour
  // `clearColour`, the others a pattern of alpha 0x90 to 0xFF.
  int glassClearFrom = 8;
  uint32_t glassClearAlpha = 0;
  uint32_t glassClearColour = 0x00FF40C0u;

  // The inlay: a surface the world's size kept from frame to frame (drawn again only when what it
  // holds changes, as a ship's interior is), cleared, with a quad of `inlayPartColour` over
  // `inlayPart` (that far to the right) and one of `inlayOverColour` over `inlayOver` when that is
  // not empty, both blended by their alpha; drawn over the world after the glass, through
  // `inlayColour`, that far to the right and turned by that angle about the world's middle.
  bool inlay = false;
  uint32_t inlayClear = 0;
  Rect inlayPart = {4, 4, 52, 44};
  float inlayPartShift = 0;
  uint32_t inlayPartColour = 0xFF4080C0u;
  Rect inlayOver = {0, 0, 0, 0};
  uint32_t inlayOverColour = 0x80FF0000u;
  uint32_t inlayColour = 0xFFFFFFFFu;
  bool inlayLinear = false;
  float inlayShift = 0, inlayTurn = 0;

  // The program's quad, with its constant (a colour it multiplies the page by).
  int shader = 0;  // -1 none, else which of the two programs
  std::array<float, 4> shaderTint = {0.5f, 1.0f, 0.25f, 0.75f};
  Rect shaderBox = {20, 36, 44, 60};
  // A second quad of the same program, its constant set anew with the program still on.
  std::array<float, 4> shaderTintAgain = {1.0f, 0.25f, 0.5f, 1.0f};

  // A part clear of the world surface (a panel's hole).
  bool hud = true;
  uint32_t hudFlags = VCLEAR_TARGET;
  uint32_t hudColour = 0xFF80FF80u;
  Rect hudViewport = {2, 50, 20, 10};

  // A quad tested against depth cleared with the world's clear.
  bool depthTested = false;
  float depthZ = 0.5f;

  // The back buffer: its clear, where the world lands, the snapshot, the panel.
  uint32_t backClear = 0xFFFFFFFFu;
  Rect worldFrom = kWhole, worldTo = kWhole;
  bool worldLinear = false;
  bool thumbnail = true;
  uint32_t panelColour = 0xA0204080u;
  Rect panelBox = {10, 30, 40, 44};
  bool panelMirrored = false;  // the panel's list holds a second quad, in the opposite corner
  // The snapshot leaves out the rows the thumbnail is drawn in, so that still frames look the same.
  Rect snapFrom = {0, 24, kSize, kSize}, snapTo = {0, 24, kSize, kSize};
};

std::vector<uint32_t> PageTexels(const Inputs& in) {
  std::vector<uint32_t> texels(16 * 16);
  for (int i = 0; i < 16 * 16; ++i)
    texels[i] = 0xFF000000u | ((uint32_t(i) * 0x0A0B0Du + in.pageSeed * 0x1F3D5Bu) & 0xFFFFFFu);
  // The middle four texels are one flat colour, for a tint that samples only them.
  for (int y = 7; y <= 8; ++y)
    for (int x = 7; x <= 8; ++x) texels[y * 16 + x] = in.pageMiddle;
  if (in.pageTexelValue) texels[in.pageTexel] = in.pageTexelValue;
  return texels;
}

std::vector<uint32_t> GlassTexels(const Inputs& in) {
  std::vector<uint32_t> texels(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      texels[y * 16 + x] = x >= in.glassClearFrom
                               ? in.glassClearAlpha << 24 | in.glassClearColour
                               : (0x90u + 0x07u * uint32_t(x + y)) << 24 | uint32_t(0x102030 * (x + 1) + 0x050301 * y);
  return texels;
}

const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 in_Position;
layout(location = 2) in vec4 in_Colour;
layout(location = 3) in vec2 in_TextureCoord;
out vec2 vUV;
out vec4 vColour;
void main() {
  vUV = in_TextureCoord;
  vColour = in_Colour;
  gl_Position = vec4(in_Position.x / 32.0 - 1.0, 1.0 - in_Position.y / 32.0, 0.0, 1.0);
}
)";
const char* kFragmentSources[2] = {R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
uniform sampler2D uPage;
uniform vec4 uTint;
out vec4 fragColour;
void main() { fragColour = texture(uPage, vUV) * uTint; }
)",
                                   R"(#version 330 core
in vec2 vUV;
in vec4 vColour;
uniform sampler2D uPage;
uniform vec4 uTint;
out vec4 fragColour;
void main() { fragColour = vec4(uTint.bgr, uTint.a) * texture(uPage, vec2(1.0 - vUV.x, vUV.y)).gbra; }
)"};

// What one run of frames holds: the surfaces and textures made through the device under test, and
// what was last uploaded to them, so that a texture is uploaded (and a surface made) again only
// when a frame's inputs change it, as a game does.
class Scene {
 public:
  explicit Scene(VideoDevice* d) : d_(d) {
    layout_.Add(VVU_POSITION, VVT_FLOAT3, 0);
    layout_.Add(VVU_COLOUR, VVT_COLOUR, 0);
    layout_.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
    world_ = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    snapshot_ = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    page_ = d->CreateTexture(16, 16, VFMT_A8R8G8B8, false);
    glass_ = d->CreateTexture(16, 16, VFMT_A8R8G8B8, false);
    inlay_ = d->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    buffer_ = d->CreateVertexBuffer(64 * int(sizeof(Vertex)) * 6, true);
    for (int i = 0; i < 2; ++i) {
      std::string messages;
      int stage = -1;
      shaders_[i] = d->CreateShader(kVertexSource, kFragmentSources[i], &messages, &stage);
      EXPECT_NE(shaders_[i], nullptr) << messages;
    }
    // The snapshot is drawn before the first frame has made one: it starts cleared, with depth and
    // stencil off as every frame draws.
    d->SetRenderState(VRS_ZENABLE, 0);
    d->SetRenderState(VRS_STENCILENABLE, 0);
    d->SetRenderTarget(0, snapshot_);
    d->SetViewport(0, 0, kSize, kSize, 0, 1);
    d->Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    d->SetRenderTarget(0, nullptr);
  }
  ~Scene() {
    d_->SetShader(nullptr);
    d_->SetTexture(0, nullptr);
    d_->SetRenderTarget(0, nullptr);
    d_->SetDepthStencil(nullptr);
    for (VideoShader* s : shaders_)
      if (s) d_->DestroyShader(s);
    if (buffer_) d_->DestroyVertexBuffer(buffer_);
    for (VideoTexture* t : {world_, snapshot_, page_, glass_, side_, inlay_})
      if (t) d_->DestroyTexture(t);
  }
  bool Made() const { return world_ && snapshot_ && page_ && glass_ && inlay_ && buffer_ && shaders_[0] && shaders_[1]; }

  // One frame, presented; the back buffer read back.
  std::vector<uint32_t> Frame(const Inputs& in) {
    Prepare(in);
    States();
    DrawInlay(in);
    ClearSide(in);
    DrawWorld(in);
    DrawBack(in);
    d_->Present();
    return GLTest_Read(d_, nullptr, 0, 0, kSize, kSize);
  }
  // Every surface read back, after the last frame.
  std::vector<uint32_t> Surfaces() {
    std::vector<uint32_t> all;
    for (VideoTexture* t : {world_, snapshot_, side_}) {
      int w = kSize, h = kSize;
      if (t == side_) w = sideSize_[0], h = sideSize_[1];
      const std::vector<uint32_t> px = GLTest_Read(d_, t, 0, 0, w, h);
      all.insert(all.end(), px.begin(), px.end());
    }
    return all;
  }

 private:
  void Prepare(const Inputs& in) {
    if (!side_ || sideSize_[0] != in.sideWidth || sideSize_[1] != in.sideHeight) {
      if (side_) d_->DestroyTexture(side_);
      side_ = d_->CreateTexture(in.sideWidth, in.sideHeight, VFMT_A8R8G8B8, true);
      sideSize_[0] = in.sideWidth, sideSize_[1] = in.sideHeight;
    }
    const std::vector<uint32_t> page = PageTexels(in), glass = GlassTexels(in);
    if (page != pageTexels_) d_->UpdateTexture(page_, 0, 0, 0, 16, 16, page.data(), 16 * 4), pageTexels_ = page;
    if (glass != glassTexels_) d_->UpdateTexture(glass_, 0, 0, 0, 16, 16, glass.data(), 16 * 4), glassTexels_ = glass;
  }
  void States() {
    const std::pair<uint32_t, uint32_t> states[] = {{VRS_ZENABLE, 0},
                                                    {VRS_ZWRITEENABLE, 1},
                                                    {VRS_ZFUNC, VCMP_LESSEQUAL},
                                                    {VRS_STENCILENABLE, 0},
                                                    {VRS_FILLMODE, VFILL_SOLID},
                                                    {VRS_CULLMODE, VCULL_NONE},
                                                    {VRS_ALPHATESTENABLE, 0},
                                                    {VRS_LIGHTING, 0},
                                                    {VRS_FOGENABLE, 0},
                                                    {VRS_COLORWRITEENABLE, 15},
                                                    {VRS_ALPHABLENDENABLE, 1},
                                                    {VRS_SRCBLEND, VBLEND_SRCALPHA},
                                                    {VRS_DESTBLEND, VBLEND_INVSRCALPHA}};
    for (auto [state, value] : states) d_->SetRenderState(state, value);
    d_->SetStageModulate(true);
    Sampling(false, false);
    d_->SetTexture(0, nullptr);
    d_->SetShader(nullptr);
  }
  void Sampling(bool linear, bool wrap) {
    d_->SetSamplerState(0, VSS_ADDRESSU, wrap ? VTADDRESS_WRAP : VTADDRESS_CLAMP);
    d_->SetSamplerState(0, VSS_ADDRESSV, wrap ? VTADDRESS_WRAP : VTADDRESS_CLAMP);
    d_->SetSamplerState(0, VSS_MAGFILTER, linear ? VTEXF_LINEAR : VTEXF_POINT);
    d_->SetSamplerState(0, VSS_MINFILTER, linear ? VTEXF_LINEAR : VTEXF_POINT);
  }
  void SetBlend(const Blend& b) {
    d_->SetRenderState(VRS_ALPHABLENDENABLE, b.on ? 1 : 0);
    d_->SetRenderState(VRS_SRCBLEND, b.src);
    d_->SetRenderState(VRS_DESTBLEND, b.dest);
  }
  // A pixel-space projection over a w × h target with the given view pan, the viewport whole.
  void Projection(int w, int h, float panX = 0) {
    GLTest_SetPixelProjection(d_, w, h);
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -panX, 0, 0, 1};
    d_->SetTransform(VTS_VIEW, view);
  }
  static void AddQuad(std::vector<Vertex>* out, float x0, float y0, float x1, float y1,
                      const std::array<uint32_t, 4>& c, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1,
                      float z = 0) {
    const Vertex tl{x0, y0, z, c[0], u0, v0}, tr{x1, y0, z, c[1], u1, v0}, br{x1, y1, z, c[2], u1, v1},
        bl{x0, y1, z, c[3], u0, v1};
    out->insert(out->end(), {tl, tr, br, tl, br, bl});
  }
  void Draw(const std::vector<Vertex>& v) { d_->DrawUser(VPT_TRIANGLELIST, int(v.size() / 3), v.data(), layout_); }
  void Quad(float x0, float y0, float x1, float y1, uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1,
            float v1 = 1) {
    std::vector<Vertex> v;
    AddQuad(&v, x0, y0, x1, y1, {colour, colour, colour, colour}, u0, v0, u1, v1);
    Draw(v);
  }
  void Copy(VideoTexture* from, const Rect& a, VideoTexture* to, const Rect& b, bool linear) {
    d_->StretchRect(from, a.data(), to, b.data(), linear);
  }

  void DrawInlay(const Inputs& in) {
    if (!in.inlay) return;
    const auto holds = std::make_tuple(in.inlayClear, in.inlayPart, in.inlayPartShift, in.inlayPartColour, in.inlayOver,
                                       in.inlayOverColour);
    if (inlayDrawn_ && holds == inlayHolds_) return;
    inlayDrawn_ = true, inlayHolds_ = holds;
    d_->SetRenderTarget(0, inlay_);
    Projection(kSize, kSize);
    d_->Clear(VCLEAR_TARGET, in.inlayClear, 1, 0);
    const Rect& p = in.inlayPart;
    const float x = in.inlayPartShift;
    Quad(float(p[0]) + x, float(p[1]), float(p[2]) + x, float(p[3]), in.inlayPartColour);
    const Rect& o = in.inlayOver;
    if (o[2] > o[0]) Quad(float(o[0]), float(o[1]), float(o[2]), float(o[3]), in.inlayOverColour);
    d_->SetRenderTarget(0, nullptr);
  }
  void InlayOverWorld(const Inputs& in) {
    SetBlend(Blend{});
    Sampling(in.inlayLinear, false);
    d_->SetTexture(0, inlay_);
    const uint32_t c = in.inlayColour;
    const float cs = std::cos(in.inlayTurn), sn = std::sin(in.inlayTurn), h = kSize / 2.0f;
    const auto at = [&](float x, float y, float u, float v) {
      return Vertex{h + (x - h) * cs - (y - h) * sn + in.inlayShift, h + (x - h) * sn + (y - h) * cs, 0, c, u, v};
    };
    const Vertex tl = at(0, 0, 0, 0), tr = at(kSize, 0, 1, 0), br = at(kSize, kSize, 1, 1), bl = at(0, kSize, 0, 1);
    Draw({tl, tr, br, tl, br, bl});
    d_->SetTexture(0, nullptr);
    Sampling(false, false);
  }

  void ClearSide(const Inputs& in) {
    d_->SetRenderTarget(0, side_);
    Projection(in.sideWidth, in.sideHeight);
    d_->Clear(VCLEAR_TARGET, in.sideClear, 1, 0);
  }
  // The side's layer and gradient, drawn between draws of the world, which is bound again after.
  void FinishSide(const Inputs& in) {
    d_->SetRenderTarget(0, side_);
    d_->SetDepthStencil(nullptr);
    Projection(in.sideWidth, in.sideHeight);
    Quad(-1, -1, float(in.sideWidth + 1), float(in.sideHeight + 1), in.sideLayer);
    std::vector<Vertex> v;
    AddQuad(&v, 2, 2, float(in.sideWidth - 3), float(in.sideHeight - 2), in.sideCorners);
    Draw(v);
    d_->SetRenderTarget(0, world_);
    d_->SetDepthStencil(world_);
    Projection(kSize, kSize);
  }

  void DrawWorld(const Inputs& in) {
    d_->SetRenderTarget(0, world_);
    d_->SetDepthStencil(world_);
    Projection(kSize, kSize);
    const Rect& cv = in.worldClearViewport;
    d_->SetViewport(cv[0], cv[1], cv[2], cv[3], 0, 1);
    d_->Clear(in.worldFlags, in.worldClear, 1, 0);
    d_->SetViewport(0, 0, kSize, kSize, 0, 1);
    if (in.tinted) {
      SetBlend(in.tintBlend);
      d_->SetTexture(0, in.tintTextured ? page_ : nullptr);
      Sampling(true, false);
      std::vector<Vertex> v;
      // From the middle of texel 7 to that of texel 8: only the flat middle is sampled.
      const std::array<float, 4>& b = in.tintBox;
      AddQuad(&v, b[0], b[1], b[2], b[3], in.tintCorners, 7.5f / 16, 7.5f / 16, 8.5f / 16, 8.5f / 16);
      Draw(v);
      Sampling(false, false);
    }
    // The backdrop.
    SetBlend(in.backdropBlend);
    d_->SetRenderState(VRS_COLORWRITEENABLE, in.backdropMask);
    d_->SetStageModulate(in.backdropModulated);
    d_->SetTexture(0, page_);
    const float lo = in.backdropInset < 0 ? -1 : in.backdropInset, hi = kSize - lo;
    const std::array<float, 4>& pull = in.backdropPull;
    Quad(lo + pull[0], lo + pull[1], (in.backdropRight < 0 ? hi : in.backdropRight) - pull[2], hi - pull[3],
         in.backdropColour);
    d_->SetStageModulate(true);
    d_->SetRenderState(VRS_COLORWRITEENABLE, 15);
    // The sprites.
    if (in.spritePageSeed) {
      Inputs sprites = in;
      sprites.pageSeed = in.spritePageSeed;
      pageTexels_ = PageTexels(sprites);
      d_->UpdateTexture(page_, 0, 0, 0, 16, 16, pageTexels_.data(), 16 * 4);
    }
    if (!in.spritesIntoBackBuffer) Sprites(in);
    // The glass.
    if (in.glass) {
      SetBlend(in.glassBlend);
      Sampling(in.glassLinear, in.glassWrap);
      d_->SetTexture(0, glass_);
      const Rect& g = in.glassBox;
      Quad(float(g[0]), float(g[1]), float(g[2]), float(g[3]), in.glassColour, 0, 0, in.glassUVScale, in.glassUVScale);
      Sampling(false, false);
    }
    if (in.inlay) InlayOverWorld(in);
    SetBlend(Blend{});
    if (in.sideSampled) {
      d_->SetTexture(0, side_);
      Quad(44, 40, 60, 56, 0xFFFFFFFFu);
    }
    // The side surface into the world surface.
    d_->SetTexture(0, nullptr);
    FinishSide(in);
    if (in.sideCopied) Copy(side_, in.sideFrom, world_, in.sideTo, in.sideLinear);
    // The program's quad.
    if (in.shader >= 0) {
      VideoShader* s = shaders_[in.shader];
      d_->SetShader(s);
      std::vector<VideoShaderConstant> constants;
      d_->GetShaderConstants(s, &constants);
      const VideoShaderConstant* tint = nullptr;
      for (const VideoShaderConstant& c : constants)
        if (c.name == "uTint") tint = &c;
      ASSERT_NE(tint, nullptr);
      EXPECT_TRUE(d_->SetShaderConstant(s, *tint, in.shaderTint.data(), 1));
      d_->SetTexture(0, page_);
      const Rect& b = in.shaderBox;
      Quad(float(b[0]), float(b[1]), float(b[2]), float(b[3]), 0xFFFFFFFFu);
      EXPECT_TRUE(d_->SetShaderConstant(s, *tint, in.shaderTintAgain.data(), 1));
      Quad(4, 4, 16, 24, 0xFFFFFFFFu);
      d_->SetShader(nullptr);
      d_->SetTexture(0, nullptr);
    }
    if (in.hud) {
      const Rect& h = in.hudViewport;
      d_->SetViewport(h[0], h[1], h[2], h[3], 0, 1);
      d_->Clear(in.hudFlags, in.hudColour, 1, 0);
      d_->SetViewport(0, 0, kSize, kSize, 0, 1);
    }
    if (in.depthTested) {
      // A quad behind what was cleared to depth 1 everywhere, then one in front of the first.
      d_->SetRenderState(VRS_ZENABLE, 1);
      std::vector<Vertex> v;
      AddQuad(&v, 8, 8, 40, 28, {0xFF00C0C0u, 0xFF00C0C0u, 0xFF00C0C0u, 0xFF00C0C0u}, 0, 0, 1, 1, in.depthZ);
      AddQuad(&v, 16, 12, 56, 40, {0xFFC000C0u, 0xFFC000C0u, 0xFFC000C0u, 0xFFC000C0u}, 0, 0, 1, 1, 0.75f);
      Draw(v);
      d_->SetRenderState(VRS_ZENABLE, 0);
    }
  }

  void Sprites(const Inputs& in) {
    SetBlend(in.spriteBlend);
    d_->SetRenderState(VRS_COLORWRITEENABLE, in.spriteMask);
    Sampling(in.spritesLinear, false);
    d_->SetTexture(0, page_);
    const Rect& vp = in.spriteViewport;
    d_->SetViewport(vp[0], vp[1], vp[2], vp[3], 0, 1);
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -in.panX, 0, 0, 1};
    d_->SetTransform(VTS_VIEW, view);
    std::vector<Vertex> v;
    for (int i = 0; i < in.spriteCount; ++i) {
      const float x = in.spriteX + 11.0f * float(i), y = in.spriteY + 3.0f * float(i % 3);
      const uint32_t c = in.spriteColour - 0x10000000u * uint32_t(i % 2);
      AddQuad(&v, x, y, x + 9.5f, y + 12, {c, c, c, c}, in.spriteU, in.spriteV, in.spriteU + 0.5f, in.spriteV + 0.75f);
    }
    if (in.spriteFlatTail && !v.empty()) {
      // Along the last sprite's top edge: one sprite and this make the nine-vertex list the renderer
      // would lose whole if it were handed on in one draw.
      const Vertex a = v[v.size() - 6], b = v[v.size() - 5];
      Vertex m = a;
      m.x = (a.x + b.x) / 2;
      v.insert(v.end(), {a, b, m});
    }
    if (in.spritesFromBuffer) {
      d_->UploadVertexBuffer(buffer_, 0, v.data(), int(v.size() * sizeof(Vertex)));
      d_->DrawVertexBuffer(VPT_TRIANGLELIST, int(v.size() / 3), buffer_, 0, layout_);
    } else {
      Draw(v);
    }
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    d_->SetTransform(VTS_VIEW, identity);
    d_->SetViewport(0, 0, kSize, kSize, 0, 1);
    d_->SetRenderState(VRS_COLORWRITEENABLE, 15);
    Sampling(false, false);
    SetBlend(Blend{});
  }

  void DrawBack(const Inputs& in) {
    d_->SetRenderTarget(0, nullptr);
    d_->SetDepthStencil(nullptr);
    Projection(kSize, kSize);
    d_->SetTexture(0, nullptr);
    d_->Clear(VCLEAR_TARGET, in.backClear, 1, 0);
    Copy(world_, in.worldFrom, nullptr, in.worldTo, in.worldLinear);
    if (in.spritesIntoBackBuffer) Sprites(in);
    if (in.thumbnail) {
      d_->SetTexture(0, snapshot_);
      Quad(4, 4, 20, 20, 0xFFFFFFFFu);
      d_->SetTexture(0, nullptr);
    }
    const Rect& p = in.panelBox;
    const uint32_t c = in.panelColour;
    std::vector<Vertex> panel;
    AddQuad(&panel, float(p[0]), float(p[1]), float(p[2]), float(p[3]), {c, c, c, c});
    if (in.panelMirrored)
      AddQuad(&panel, float(kSize - p[2]) + 0.5f, float(kSize - p[3]), float(kSize - p[0]), float(kSize - p[1]) - 0.25f,
              {c, c, c, c});
    Draw(panel);
    Copy(nullptr, in.snapFrom, snapshot_, in.snapTo, false);
  }

  VideoDevice* d_;
  VideoVertexLayout layout_;
  VideoTexture *world_ = nullptr, *snapshot_ = nullptr, *page_ = nullptr, *glass_ = nullptr, *side_ = nullptr,
              *inlay_ = nullptr;
  bool inlayDrawn_ = false;
  std::tuple<uint32_t, Rect, float, uint32_t, Rect, uint32_t> inlayHolds_;
  int sideSize_[2] = {0, 0};
  VideoVertexBuffer* buffer_ = nullptr;
  VideoShader* shaders_[2] = {nullptr, nullptr};
  std::vector<uint32_t> pageTexels_, glassTexels_;
};

struct Row {
  const char* what;
  std::function<void(Inputs&)> both;    // makes the first frame from the usual one
  std::function<void(Inputs&)> second;  // the one input the second frame changes
};

void Nothing(Inputs&) {}
// The inlay over the world, opaque over most of it.
void Inlay(Inputs& in) { in.inlay = true; }

const Blend kAdditive{true, VBLEND_SRCALPHA, VBLEND_ONE}, kPremultiplied{true, VBLEND_ONE, VBLEND_INVSRCALPHA},
    kSum{true, VBLEND_ONE, VBLEND_ONE}, kOff{false, VBLEND_ONE, VBLEND_ZERO},
    kBoth{true, VBLEND_BOTHSRCALPHA, VBLEND_ZERO}, kMultiply{true, VBLEND_DESTCOLOR, VBLEND_ZERO};
// An opaque backdrop: a cover the lazy device may take as hiding what the surface held.
void Opaque(Inputs& in) { in.backdropColour = 0xFFFFFFFFu; }
// A backdrop over the left three quarters of the world, over a tint of the page's middle made
// uneven, so that the tint is a draw of its own and not part of the clear.
void TintUnderThreeQuarters(Inputs& in) {
  in.backdropRight = 48;
  in.tintTextured = true;
  in.pageTexel = 8 * 16 + 8, in.pageTexelValue = 0xFF50F0A0u;
}
// A tint of black added by its alpha.
void BlackAddedTint(Inputs& in) {
  in.tintBlend = kAdditive;
  in.tintCorners = {0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u};
}

// One row a line, as the rows read.
// clang-format off
const Row kRows[] = {
    // Clears: the colour, which buffers, and the viewport they clear.
    {"the world's clear colour", Nothing, [](Inputs& in) { in.worldClear = 0xFF203848u; }},
    {"the world's clear colour by one step of blue", [](Inputs& in) { in.backdropColour = 0x00FFFFFFu; },
     [](Inputs& in) { in.worldClear = 0xFF203041u; }},
    {"the world's clear alpha", Nothing, [](Inputs& in) { in.worldClear = 0x80203040u; }},
    {"the world's clear without its colour (depth and stencil only)", Nothing,
     [](Inputs& in) { in.worldFlags = VCLEAR_ZBUFFER | VCLEAR_STENCIL; }},
    {"the world's clear of colour alone", Nothing, [](Inputs& in) { in.worldFlags = VCLEAR_TARGET; }},
    {"the world's clear over part of it", Nothing, [](Inputs& in) { in.worldClearViewport = {0, 0, kSize, 40}; }},
    {"the world's clear short of its last column", Nothing,
     [](Inputs& in) { in.worldClearViewport = {0, 0, kSize - 1, kSize}; }},
    {"the world's clear from its second row", Nothing,
     [](Inputs& in) { in.worldClearViewport = {0, 1, kSize, kSize - 1}; }},
    {"the world's part clear under an opaque backdrop", Opaque,
     [](Inputs& in) { in.worldClearViewport = {8, 8, 40, 40}; }},
    {"the part clear's colour", Nothing, [](Inputs& in) { in.hudColour = 0xFF80FF81u; }},
    {"the part clear's viewport", Nothing, [](Inputs& in) { in.hudViewport = {3, 50, 20, 10}; }},
    {"the part clear grown to the whole world", Nothing, [](Inputs& in) { in.hudViewport = kWhole; }},
    {"the part clear of depth alone", Nothing, [](Inputs& in) { in.hudFlags = VCLEAR_ZBUFFER; }},
    {"the back buffer's clear colour under a part copy",
     [](Inputs& in) { in.worldTo = {0, 0, kSize, 48}; in.worldFrom = in.worldTo; },
     [](Inputs& in) { in.backClear = 0xFF0000FFu; }},
    {"the side surface's clear colour", Nothing, [](Inputs& in) { in.sideClear = 0xFF301009u; }},
    // The viewport of draws.
    {"the sprites' viewport", Nothing, [](Inputs& in) { in.spriteViewport = {8, 4, 48, 56}; }},
    {"the sprites' viewport moved a pixel", Nothing, [](Inputs& in) { in.spriteViewport = {1, 0, kSize, kSize}; }},
    {"the sprites' viewport four rows shorter", Nothing,
     [](Inputs& in) { in.spriteViewport = {0, 0, kSize, kSize - 4}; }},
    // Blend factors (the device has no blend equation or scissor state of its own).
    {"the sprites additive", Nothing, [](Inputs& in) { in.spriteBlend = kAdditive; }},
    {"the sprites summed", Nothing, [](Inputs& in) { in.spriteBlend = kSum; }},
    {"the sprites unblended", Nothing, [](Inputs& in) { in.spriteBlend = kOff; }},
    {"the sprites multiplied", Nothing, [](Inputs& in) { in.spriteBlend = kMultiply; }},
    {"the tint's blend", Nothing, [](Inputs& in) { in.tintBlend = kAdditive; }},
    {"the tint summed", Nothing, [](Inputs& in) { in.tintBlend = kSum; }},
    {"the added tint's blend by both factors", [](Inputs& in) { in.tintBlend = kAdditive; },
     [](Inputs& in) { in.tintBlend = kBoth; }},
    {"the tint unblended", Nothing, [](Inputs& in) { in.tintBlend = kOff; }},
    // Black added over an opaque clear changes nothing, even its alpha, clamped at one.
    {"the black added tint over a clear of half alpha", BlackAddedTint, [](Inputs& in) { in.worldClear = 0x80203040u; }},
    {"the black added tint turned blue", BlackAddedTint,
     [](Inputs& in) { in.tintCorners = {0x40000040u, 0x40000040u, 0x40000040u, 0x40000040u}; }},
    {"the tint premultiplied", Nothing, [](Inputs& in) { in.tintBlend = kPremultiplied; }},
    // The tint three quarters of a pixel short of one edge: the pixels along it keep the clear's colour.
    {"the tint short of the world's left column", Nothing, [](Inputs& in) { in.tintBox[0] = 0.75f; }},
    {"the tint short of the world's top row", Nothing, [](Inputs& in) { in.tintBox[1] = 0.75f; }},
    {"the tint short of the world's right column", Nothing, [](Inputs& in) { in.tintBox[2] = kSize - 0.75f; }},
    {"the tint short of the world's bottom row", Nothing, [](Inputs& in) { in.tintBox[3] = kSize - 0.75f; }},
    {"the opaque backdrop's blend off", Opaque, [](Inputs& in) { in.backdropBlend = kOff; }},
    {"the opaque backdrop added", Opaque, [](Inputs& in) { in.backdropBlend = kSum; }},
    {"the opaque backdrop multiplied", Opaque, [](Inputs& in) { in.backdropBlend = kMultiply; }},
    // Colour masks.
    {"the sprites' colour mask without alpha", Nothing, [](Inputs& in) { in.spriteMask = 7; }},
    {"the sprites' colour mask of red alone", Nothing, [](Inputs& in) { in.spriteMask = 1; }},
    {"the opaque backdrop's colour mask without red", Opaque, [](Inputs& in) { in.backdropMask = 14; }},
    {"the opaque backdrop's colour mask without alpha", Opaque, [](Inputs& in) { in.backdropMask = 7; }},
    // Covers: what makes a backdrop hide all the world held, or not.
    {"the backdrop made opaque", Nothing, Opaque},
    {"the opaque backdrop's alpha one step short", Opaque, [](Inputs& in) { in.backdropColour = 0xFEFFFFFFu; }},
    {"the opaque backdrop a pixel short of the edge", Opaque, [](Inputs& in) { in.backdropInset = 1; }},
    {"the opaque backdrop exactly to the edges", Opaque, [](Inputs& in) { in.backdropInset = 0; }},
    // Three quarters of a pixel short of one edge: the pixels along it show what is under it.
    {"the opaque backdrop short of the world's left column", Opaque, [](Inputs& in) { in.backdropPull[0] = 1.75f; }},
    {"the opaque backdrop short of the world's top row", Opaque, [](Inputs& in) { in.backdropPull[1] = 1.75f; }},
    {"the opaque backdrop short of the world's right column", Opaque, [](Inputs& in) { in.backdropPull[2] = 1.75f; }},
    {"the opaque backdrop short of the world's bottom row", Opaque, [](Inputs& in) { in.backdropPull[3] = 1.75f; }},
    // Opaque over part of the world: what is under it there is not drawn.
    {"the opaque backdrop over the left three quarters of a textured tint", TintUnderThreeQuarters,
     [](Inputs& in) { in.backdropColour = 0xFFFFFFFFu; }},
    {"the opaque three quarters a pixel wider", [](Inputs& in) { TintUnderThreeQuarters(in), Opaque(in); },
     [](Inputs& in) { in.backdropRight = 49; }},
    {"the tint under the opaque three quarters", [](Inputs& in) { TintUnderThreeQuarters(in), Opaque(in); },
     [](Inputs& in) { in.tintCorners.fill(0x60806040u); }},
    {"the opaque three quarters one step short of opaque", [](Inputs& in) { TintUnderThreeQuarters(in), Opaque(in); },
     [](Inputs& in) { in.backdropColour = 0xFEFFFFFFu; }},
    {"one texel of the opaque backdrop's page one step short of opaque", Opaque,
     [](Inputs& in) { in.pageTexelValue = 0xFE123456u; }},
    {"the opaque backdrop's stage not modulated", [](Inputs& in) { in.backdropColour = 0x20FFFFFFu; },
     [](Inputs& in) { in.backdropModulated = false; }},
    // Render targets and their sizes.
    {"the sprites drawn into the back buffer over the copy", Nothing,
     [](Inputs& in) { in.spritesIntoBackBuffer = true; }},
    {"the side surface's size", Nothing, [](Inputs& in) { in.sideWidth = 40, in.sideHeight = 24; }},
    {"the side surface the back buffer's size", Nothing,
     [](Inputs& in) { in.sideWidth = kSize, in.sideHeight = kSize; }},
    {"the side surface one row taller", Nothing, [](Inputs& in) { in.sideHeight = 33; }},
    // Copies, full and part, in each direction.
    {"the world copied full width, part height", Nothing,
     [](Inputs& in) { in.worldFrom = in.worldTo = {0, 0, kSize, 48}; }},
    {"the world copied full width, one row short", Nothing,
     [](Inputs& in) { in.worldFrom = in.worldTo = {0, 0, kSize, kSize - 1}; }},
    {"the world copied full height, part width", Nothing,
     [](Inputs& in) { in.worldFrom = in.worldTo = {0, 0, 40, kSize}; }},
    {"the world copied from its second column", Nothing,
     [](Inputs& in) { in.worldFrom = in.worldTo = {1, 0, kSize, kSize}; }},
    {"the world copied to a part of the back buffer", Nothing, [](Inputs& in) { in.worldTo = {0, 0, kSize, 48}; }},
    {"the world copied from a part, stretched", Nothing, [](Inputs& in) { in.worldFrom = {0, 0, kSize, 48}; }},
    {"the world's stretched copy filtered", [](Inputs& in) { in.worldFrom = {0, 0, 40, 40}; },
     [](Inputs& in) { in.worldLinear = true; }},
    {"the panel over most of the back buffer", Nothing, [](Inputs& in) { in.panelBox = {2, 2, 62, 60}; }},
    // What is drawn over the copy in pieces apart, each kept aside alone.
    {"the panel in the corner away from the thumbnail", Nothing, [](Inputs& in) { in.panelBox = {44, 46, 61, 60}; }},
    {"a second quad of the panel in the opposite corner", [](Inputs& in) { in.panelBox = {40, 40, 62, 62}; },
     [](Inputs& in) { in.panelMirrored = true; }},
    // What an opaque panel over the copy hides of the world is still the world's when it is read.
    {"the panel made opaque", Nothing, [](Inputs& in) { in.panelColour = 0xFF204080u; }},
    {"the panel's second quad moved", [](Inputs& in) { in.panelBox = {40, 40, 62, 62}, in.panelMirrored = true; },
     [](Inputs& in) { in.panelBox = {41, 40, 62, 61}; }},
    {"no panel nor snapshot over the copy", [](Inputs& in) { in.thumbnail = false; },
     [](Inputs& in) { in.panelColour = 0x00204080u; }},
    {"the side copied into another place", Nothing, [](Inputs& in) { in.sideTo = {41, 4, 61, 20}; }},
    {"the side copied from a part", Nothing, [](Inputs& in) { in.sideFrom = {0, 0, 32, 16}; }},
    {"the side's copy filtered", Nothing, [](Inputs& in) { in.sideLinear = true; }},
    {"the side not copied", Nothing, [](Inputs& in) { in.sideCopied = false; }},
    {"the side's flat layer", Nothing, [](Inputs& in) { in.sideLayer = 0x80402011u; }},
    {"the side's flat layer opaque", Nothing, [](Inputs& in) { in.sideLayer = 0xFF402010u; }},
    {"the side not sampled before its layer", Nothing, [](Inputs& in) { in.sideSampled = false; }},
    {"the side copied over the whole world", Nothing, [](Inputs& in) { in.sideTo = kWhole; }},
    {"the snapshot of the whole back buffer", Nothing, [](Inputs& in) { in.snapFrom = in.snapTo = kWhole; }},
    {"the snapshot of the back buffer stretched", Nothing, [](Inputs& in) { in.snapFrom = {0, 24, kSize, 48}; }},
    {"the snapshot into part of its surface", Nothing, [](Inputs& in) { in.snapTo = {0, 24, 32, 44}; }},
    // Texture contents.
    {"one texel of the page", Nothing, [](Inputs& in) { in.pageTexelValue = 0xFF123456u; }},
    {"the whole page", Nothing, [](Inputs& in) { in.pageSeed = 8; }},
    {"the page uploaded anew between the backdrop and the sprites", Nothing, [](Inputs& in) { in.spritePageSeed = 9; }},
    {"the contents of the page uploaded between the backdrop and the sprites",
     [](Inputs& in) { in.spritePageSeed = 9; },
     [](Inputs& in) { in.spritePageSeed = 10; }},
    {"the flat middle of the page under a textured tint", [](Inputs& in) { in.tintTextured = true; },
     [](Inputs& in) { in.pageMiddle = 0xFF5080A1u; }},
    {"the textured tint's middle no longer flat", [](Inputs& in) { in.tintTextured = true; },
     [](Inputs& in) { in.pageTexel = 8 * 16 + 8, in.pageTexelValue = 0xFF50F0A0u; }},
    // Vertex positions, colours and texture coordinates.
    {"the sprites moved a pixel", Nothing, [](Inputs& in) { in.spriteX += 1; }},
    {"the sprites moved a quarter pixel", Nothing, [](Inputs& in) { in.spriteY += 0.25f; }},
    {"the sprites panned by the view", Nothing, [](Inputs& in) { in.panX = 3; }},
    {"the sprites' colour by one step of alpha", Nothing, [](Inputs& in) { in.spriteColour = 0xD1FFE0C0u; }},
    {"the sprites' texture coordinates by a texel", Nothing, [](Inputs& in) { in.spriteU = 1.0f / 16; }},
    {"the sprites filtered", Nothing, [](Inputs& in) { in.spritesLinear = true; }},
    {"the sprites drawn from a vertex buffer", Nothing, [](Inputs& in) { in.spritesFromBuffer = true; }},
    {"the vertex buffer's sprites moved", [](Inputs& in) { in.spritesFromBuffer = true; },
     [](Inputs& in) { in.spriteX += 2; }},
    {"one fewer sprite", Nothing, [](Inputs& in) { in.spriteCount = 4; }},
    {"a lone sprite given a triangle without height after it", [](Inputs& in) { in.spriteCount = 1; },
     [](Inputs& in) { in.spriteFlatTail = true; }},
    {"a lone filtered sprite from a vertex buffer given a triangle without height",
     [](Inputs& in) { in.spriteCount = 1, in.spritesLinear = true, in.spritesFromBuffer = true; },
     [](Inputs& in) { in.spriteFlatTail = true; }},
    {"a lone sprite with a triangle without height moved a quarter pixel",
     [](Inputs& in) { in.spriteCount = 1, in.spriteFlatTail = true; }, [](Inputs& in) { in.spriteY += 0.25f; }},
    {"one corner of the side's gradient", Nothing, [](Inputs& in) { in.sideCorners[2] = 0xFF0000FEu; }},
    {"the tint's colour", Nothing, [](Inputs& in) { in.tintCorners.fill(0x60806040u); }},
    {"the opaque tint's colour by one step under a clear backdrop",
     [](Inputs& in) { in.backdropColour = 0x00FFFFFFu, in.tintCorners.fill(0xFF806040u); },
     [](Inputs& in) { in.tintCorners.fill(0xFF806041u); }},
    {"the tint's colour at one corner", Nothing, [](Inputs& in) { in.tintCorners[3] = 0x408060C0u; }},
    {"the tint's alpha zero", Nothing, [](Inputs& in) { in.tintCorners.fill(0x00806040u); }},
    {"the tint opaque", Nothing, [](Inputs& in) { in.tintCorners.fill(0xFF806040u); }},
    // The shader and its constants.
    {"the program's constant", Nothing, [](Inputs& in) { in.shaderTint[1] = 0.5f; }},
    {"the program's constant's alpha", Nothing, [](Inputs& in) { in.shaderTint[3] = 1; }},
    {"the program's constant set again with the program on", Nothing, [](Inputs& in) { in.shaderTintAgain[0] = 0.5f; }},
    {"another program", Nothing, [](Inputs& in) { in.shader = 1; }},
    {"no program", Nothing, [](Inputs& in) { in.shader = -1; }},
    {"the program's quad moved", Nothing, [](Inputs& in) { in.shaderBox = {21, 36, 45, 60}; }},
    // Depth.
    {"a depth-tested pair of quads", Nothing, [](Inputs& in) { in.depthTested = true; }},
    {"the depth-tested quad moved behind the other", [](Inputs& in) { in.depthTested = true; },
     [](Inputs& in) { in.depthZ = 0.9f; }},
    {"the depth-tested quads under a colour-only world clear", [](Inputs& in) { in.depthTested = true; },
     [](Inputs& in) { in.worldFlags = VCLEAR_TARGET; }},
    // Large blended quads of partly transparent textures.
    {"the glass's transparent texels' colour", Nothing, [](Inputs& in) { in.glassClearColour = 0x0000FF00u; }},
    {"the glass's transparent texels one step opaque", Nothing, [](Inputs& in) { in.glassClearAlpha = 1; }},
    {"the glass's transparent part one column wider", Nothing, [](Inputs& in) { in.glassClearFrom = 7; }},
    {"the glass all transparent", Nothing, [](Inputs& in) { in.glassClearFrom = 0; }},
    {"the glass filtered", Nothing, [](Inputs& in) { in.glassLinear = true; }},
    {"the filtered glass's transparent texels' colour", [](Inputs& in) { in.glassLinear = true; },
     [](Inputs& in) { in.glassClearColour = 0x0000FF00u; }},
    {"the glass premultiplied", Nothing, [](Inputs& in) { in.glassBlend = kPremultiplied; }},
    {"the premultiplied glass's transparent texels' colour", [](Inputs& in) { in.glassBlend = kPremultiplied; },
     [](Inputs& in) { in.glassClearColour = 0x00400000u; }},
    {"the glass additive", Nothing, [](Inputs& in) { in.glassBlend = kAdditive; }},
    {"the glass summed", Nothing, [](Inputs& in) { in.glassBlend = kSum; }},
    {"the summed glass's transparent texels' colour", [](Inputs& in) { in.glassBlend = kSum; },
     [](Inputs& in) { in.glassClearColour = 0x00000010u; }},
    {"the glass unblended", Nothing, [](Inputs& in) { in.glassBlend = kOff; }},
    {"the glass's vertex alpha zero", Nothing, [](Inputs& in) { in.glassColour = 0x00FFFFFFu; }},
    {"the glass's vertex alpha one step", [](Inputs& in) { in.glassColour = 0x00FFFFFFu; },
     [](Inputs& in) { in.glassColour = 0x01FFFFFFu; }},
    {"the glass's texture repeated twice", Nothing, [](Inputs& in) { in.glassUVScale = 2; }},
    {"the repeated glass wrapping", [](Inputs& in) { in.glassUVScale = 2; }, [](Inputs& in) { in.glassWrap = true; }},
    {"the glass over part of the world", Nothing, [](Inputs& in) { in.glassBox = {6, 10, 50, 58}; }},

    {"the glass's edge a pixel further", [](Inputs& in) { in.glassBox = {6, 10, 50, 58}; },
     [](Inputs& in) { in.glassBox = {6, 10, 51, 58}; }},
    // A surface opaque over a part of it, drawn over the world: what is under that part is not drawn.
    {"the inlay over the world", Nothing, Inlay},
    {"the inlay's opaque part one step short of opaque", Inlay, [](Inputs& in) { in.inlayPartColour = 0xFE4080C0u; }},
    {"the inlay redrawn with a translucent quad over its opaque part", Inlay,
     [](Inputs& in) { in.inlayOver = {8, 8, 40, 30}; }},
    {"the inlay's opaque part a pixel wider", Inlay, [](Inputs& in) { in.inlayPart = {4, 4, 53, 44}; }},
    {"the inlay's opaque part three quarters of a pixel over", Inlay, [](Inputs& in) { in.inlayPartShift = 0.75f; }},
    {"the inlay cleared opaque", Inlay, [](Inputs& in) { in.inlayClear = 0xFF102030u; }},
    {"the inlay drawn through a translucent colour", Inlay, [](Inputs& in) { in.inlayColour = 0xC0FFFFFFu; }},
    {"the inlay a third of a pixel over, filtered", [](Inputs& in) { Inlay(in), in.inlayShift = 1.0f / 3; },
     [](Inputs& in) { in.inlayLinear = true; }},
    {"the inlay turned", Inlay, [](Inputs& in) { in.inlayTurn = 0.05f; }},
    {"the filtered inlay turned", [](Inputs& in) { Inlay(in), in.inlayLinear = true; },
     [](Inputs& in) { in.inlayTurn = 0.05f; }},
    {"the sprites under the inlay moved", Inlay, [](Inputs& in) { in.spriteX += 1; }},
};
// clang-format on

// The stacks of devices the runner builds over the OpenGL device, each made by the builder for its
// purpose and taken apart by it, so that these rows follow whatever it stacks: the window's in every
// run, a run without a window's (the lazy device alone) and the test host's in the soak as well.
// A lazy device reusing still pictures that weighs a list's large quads in cells as every triangle
// is stands in no stack the builder makes, so it is built here.
struct Stack {
  const char* name;
  std::optional<VideoStackPurpose> purpose;  // the builder's stack, or else
  VideoDevice* (*alone)(VideoDevice*);       // the one device made here
};
VideoDevice* ReusingInCells(VideoDevice* gl) {
  return new LazyDevice(gl, true, true, LazyDevice::Quads::kWhole, LazyDevice::Still::kReused);
}
const Stack kStacks[] = {
    {"as the window", VideoStackPurpose::kWindow, nullptr},
    {"headless", VideoStackPurpose::kHeadless, nullptr},
    {"as the test host", VideoStackPurpose::kTestHost, nullptr},
    {"reusing, its large quads weighed in cells", std::nullopt, ReusingInCells},
};

// The device to draw through, in front of the OpenGL device.
VideoDevice* Build(const Stack& stack, VideoDevice* gl) {
  return stack.purpose ? VideoStack_Build(*stack.purpose, gl) : stack.alone(gl);
}
// Deletes what Build put in front of the OpenGL device, the top first, and gives the device behind.
VideoDevice* TakeApart(const Stack& stack, VideoDevice* top) {
  if (stack.purpose) return VideoStack_TakeApart(top);
  VideoDevice* behind = static_cast<PassThroughDevice*>(top)->Inner();
  delete top;
  return behind;
}
// The stack's name and what stands in it, from the top: "as the window (lazy reusing still pictures
// over the drawing device)", so a failing frame says which devices drew it.
std::string Named(const Stack& stack, VideoDevice* top) {
  std::string layers;
  for (VideoDevice* d = top; d;) {
    if (!layers.empty()) layers += " over ";
    auto* through = dynamic_cast<PassThroughDevice*>(d);
    const auto* lazy = dynamic_cast<const LazyDevice*>(d);
    layers += lazy ? (lazy->Reuses() ? "lazy reusing still pictures" : "lazy")
              : through ? "a device passing calls on"
                        : "the drawing device";
    d = through ? through->Inner() : nullptr;
  }
  return std::string(stack.name) + " (" + layers + ")";
}

// The sequence a row is drawn as: each frame's back buffer, then every surface.
std::vector<std::vector<uint32_t>> DrawRow(VideoDevice* d, const Row& row) {
  Inputs first;
  row.both(first);
  Inputs second = first;
  row.second(second);
  const Inputs* order[] = {&first, &first, &first, &second, &second, &second, &first, &first};
  std::vector<std::vector<uint32_t>> seen;
  Scene scene(d);
  EXPECT_TRUE(scene.Made());
  if (!scene.Made()) return seen;
  for (const Inputs* in : order) seen.push_back(scene.Frame(*in));
  seen.push_back(scene.Surfaces());
  return seen;
}

// The changes a row makes that the picture does not show: the devices must still agree, but only
// these rows' two frames may look the same on the OpenGL device alone (every other row's differ, so
// that a device taking one frame of the pair for the other is seen).
const std::string kUnseenChanges[] = {
    "the world's clear of colour alone",      "the sprites drawn from a vertex buffer",
    "the glass's transparent texels' colour", "the world's part clear under an opaque backdrop",
    "the opaque backdrop's blend off",        "the depth-tested quads under a colour-only world clear",
    // The renderer would lose the sprite's two triangles with the third: it must still show.
    "a lone sprite given a triangle without height after it",
    "a lone filtered sprite from a vertex buffer given a triangle without height"};

// What the devices decided over the whole table: each kind of decision the table is there to test
// was taken somewhere in it.
struct Decisions {
  int64_t leftOut = 0, covers = 0, folds = 0, straights = 0, reused = 0, partsHidden = 0, cellCuts = 0, piecesWithin = 0;
  // The counters of the stack `top` heads, its layers as the builder finds them.
  void Add(VideoDevice* top) {
    leftOut += VideoStack_DrawsLeftOut(top);
    if (const auto* lazy = static_cast<const LazyDevice*>(VideoStack_Find(top, VideoStackLayer::kLazy)))
      covers += lazy->Covers(), folds += lazy->Folds(), straights += lazy->DirectSurfaces(),
          partsHidden += lazy->PartsHidden(), cellCuts += lazy->DrawsWithinCells(), piecesWithin += lazy->PiecesWithin(),
          reused += lazy->Reused();
  }
};

TEST(DeviceDecisionsGL, EveryFramePairDrawsThroughEveryStackAsOnTheOpenGLDeviceAlone) {
  GLTEST_REQUIRE_DEVICE(dev);
  Decisions decided;
  const char* frameNames[] = {"first",
                              "first again",
                              "first a third time",
                              "second",
                              "second again",
                              "second a third time",
                              "first after the second",
                              "first again after the second",
                              "the surfaces after the last"};
  for (const Row& row : kRows) {
    const std::vector<std::vector<uint32_t>> direct = DrawRow(dev, row);
    GLTest_PutBackStartingStates(dev);
    ASSERT_EQ(direct.size(), 9u) << row.what;
    // A snapshot's change shows a frame later, in the thumbnail.
    const bool differ =
        direct[2] != direct[3] || direct[3] != direct[4] || direct[5] != direct[6] || direct[6] != direct[7];
    const bool unseen =
        std::find(std::begin(kUnseenChanges), std::end(kUnseenChanges), row.what) != std::end(kUnseenChanges);
    EXPECT_EQ(differ, !unseen) << row.what << ": the two frames " << (differ ? "differ" : "look the same");
    for (int s = 0; s < SweepCount(int(std::size(kStacks)), 2); ++s) {
      const Stack& stack = kStacks[s];
      VideoDevice* top = Build(stack, dev);
      ASSERT_NE(nullptr, top) << stack.name;
      const std::string name = Named(stack, top);
      const std::vector<std::vector<uint32_t>> through = DrawRow(top, row);
      decided.Add(top);
      EXPECT_EQ(dev, TakeApart(stack, top)) << name;
      GLTest_PutBackStartingStates(dev);
      ASSERT_EQ(through.size(), direct.size()) << row.what << ", " << name;
      for (size_t i = 0; i < direct.size(); ++i)
        EXPECT_EQ("", GLTest_FirstDifference(direct[i], through[i], "alone", "through"))
            << row.what << ": " << name << ", frame " << frameNames[i];
    }
  }
  EXPECT_GT(decided.leftOut, 0);
  EXPECT_GT(decided.covers, 0);
  EXPECT_GT(decided.folds, 0);
  EXPECT_GT(decided.straights, 0);
  EXPECT_GT(decided.partsHidden, 0);
  EXPECT_GT(decided.reused, 0);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The same of a surface many cells across (a software renderer's tiles are 64 pixels square, and
// what its own clipper and a scissor do to a filtered texel's weight shows only past the first):
// a star layer (one colour over a page of a few opaque texels, past the surface's edges), then a
// list of sprites with a quad of the page reaching far past the surface after them (long enough
// to go in runs, that one clipped by the renderer itself), then an unblended quad over part of the
// surface, which hides that part of the lists before it. Each pair drawn as the first frame twice,
// the second twice, the first again; the surface read back after each.
struct Wide {
  static constexpr int kW = 256, kH = 192;
  float starU = 0.013f, starV = 0.021f;  // where the star page starts under the layer
  float starScale = 1.2f;                // how many times the page repeats across the layer
  uint32_t starColour = 0xC0FFF0E0u;
  float farX = -222.6f;                  // the far quad's left edge; it reaches as far past the right
  float spritesX = 20.25f;
  bool farQuad = true;
  std::array<float, 4> hider = {150, -1, kW + 1.0f, kH + 1.0f};  // the unblended quad
  bool hidden = true;
};
struct WideRow {
  const char* what;
  std::function<void(Wide&)> both, second;
};

std::vector<std::vector<uint32_t>> DrawWide(VideoDevice* d, const WideRow& row) {
  Wide first;
  row.both(first);
  Wide second = first;
  row.second(second);
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
  layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  VideoTexture* surface = d->CreateTexture(Wide::kW, Wide::kH, VFMT_A8R8G8B8, true);
  VideoTexture* stars = d->CreateTexture(32, 32, VFMT_A8R8G8B8, false);
  VideoTexture* page = d->CreateTexture(16, 16, VFMT_A8R8G8B8, false);
  std::vector<uint32_t> starTexels(32 * 32, 0x00FFFFFFu), pageTexels(16 * 16);
  // The stars in one corner of the page: the cells the layer lays the rest over change nothing.
  for (int i = 0; i < 9; ++i) starTexels[(3 + 7 * i) % 8 * 32 + (5 + 11 * i) % 8] = 0xFFFFFFFFu - 0x00101010u * uint32_t(i);
  for (int i = 0; i < 256; ++i) pageTexels[i] = 0xFF000000u | (uint32_t(i) * 0x0B0D07u & 0xFFFFFFu);
  d->UpdateTexture(stars, 0, 0, 0, 32, 32, starTexels.data(), 32 * 4);
  d->UpdateTexture(page, 0, 0, 0, 16, 16, pageTexels.data(), 16 * 4);
  const auto quad = [](std::vector<Vertex>* v, float x0, float y0, float x1, float y1, uint32_t c, float u0, float v0,
                       float u1, float v1) {
    const Vertex tl{x0, y0, 0, c, u0, v0}, tr{x1, y0, 0, c, u1, v0}, br{x1, y1, 0, c, u1, v1}, bl{x0, y1, 0, c, u0, v1};
    v->insert(v->end(), {tl, tr, br, tl, br, bl});
  };
  std::vector<std::vector<uint32_t>> seen;
  for (const Wide* in : {&first, &first, &second, &second, &first}) {
    d->SetRenderTarget(0, surface);
    d->SetDepthStencil(nullptr);
    GLTest_SetPixelProjection(d, Wide::kW, Wide::kH);
    for (auto [state, value] : {std::pair{VRS_ZENABLE, 0u}, {VRS_ZWRITEENABLE, 1u}, {VRS_ZFUNC, uint32_t(VCMP_LESSEQUAL)},
                                {VRS_STENCILENABLE, 0u}, {VRS_FILLMODE, uint32_t(VFILL_SOLID)},
                                {VRS_CULLMODE, uint32_t(VCULL_NONE)}, {VRS_ALPHATESTENABLE, 0u}, {VRS_LIGHTING, 0u},
                                {VRS_FOGENABLE, 0u}, {VRS_COLORWRITEENABLE, 15u}, {VRS_ALPHABLENDENABLE, 1u},
                                {VRS_SRCBLEND, uint32_t(VBLEND_SRCALPHA)}, {VRS_DESTBLEND, uint32_t(VBLEND_INVSRCALPHA)}})
      d->SetRenderState(state, value);
    d->SetStageModulate(true);
    d->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
    d->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
    d->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_WRAP);
    d->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_WRAP);
    d->Clear(VCLEAR_TARGET, 0xFF102040u, 1, 0);
    std::vector<Vertex> v;
    d->SetTexture(0, stars);
    quad(&v, -1, -1, Wide::kW + 1, Wide::kH + 1, in->starColour, in->starU, in->starV, in->starU + in->starScale,
         in->starV + in->starScale * Wide::kH / Wide::kW);
    d->DrawUser(VPT_TRIANGLELIST, int(v.size() / 3), v.data(), layout);
    v.clear();
    d->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP);
    d->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_CLAMP);
    d->SetTexture(0, page);
    for (int i = 0; i < 16; ++i) {
      const float x = in->spritesX + 13.0f * float(i), y = 20.5f + 9.0f * float(i % 5);
      quad(&v, x, y, x + 9.5f, y + 12, 0xD0FFFFFFu, 0.1f, 0.2f, 0.6f, 0.9f);
    }
    if (in->farQuad) quad(&v, in->farX, -213.1f, Wide::kW - in->farX, Wide::kH + 216.2f, 0xCFF0E0D0u, 0.091f, 0.153f, 0.713f, 0.771f);
    d->DrawUser(VPT_TRIANGLELIST, int(v.size() / 3), v.data(), layout);
    if (in->hidden) {
      v.clear();
      d->SetRenderState(VRS_ALPHABLENDENABLE, 0);
      const auto& h = in->hider;
      quad(&v, h[0], h[1], h[2], h[3], 0xFF60A040u, 0, 0, 1, 1);
      d->DrawUser(VPT_TRIANGLELIST, 2, v.data(), layout);
    }
    d->SetTexture(0, nullptr);
    d->SetRenderTarget(0, nullptr);
    d->Present();
    seen.push_back(GLTest_Read(d, surface, 0, 0, Wide::kW, Wide::kH));
  }
  d->DestroyTexture(surface);
  d->DestroyTexture(stars);
  d->DestroyTexture(page);
  return seen;
}

void Still(Wide&) {}

// clang-format off
const WideRow kWideRows[] = {
    // A star layer weighed by the pieces of its page and handed on whole within their pixels as it
    // pans and zooms.
    {"the star layer panned by a fraction of a texel", Still, [](Wide& w) { w.starU += 0.0037f, w.starV += 0.0011f; }},
    {"the star layer zoomed", Still, [](Wide& w) { w.starScale = 1.3f; }},
    {"the star layer panned by a fraction of a pixel and zoomed", Still,
     [](Wide& w) { w.starU += 0.0009f, w.starV -= 0.0006f, w.starScale = 1.27f; }},
    // The list in runs drawn within what the unblended quad leaves of it, the far quad clipped by
    // the renderer.
    {"the sprites moved beside a far quad, half hidden", Still, [](Wide& w) { w.spritesX += 0.5f; }},
    {"the far quad moved, half hidden", Still, [](Wide& w) { w.farX -= 0.75f; }},
    {"the unblended quad over another part", Still, [](Wide& w) { w.hider = {-1, 100, Wide::kW + 1.0f, Wide::kH + 1.0f}; }},
    {"no far quad among the sprites", Still, [](Wide& w) { w.farQuad = false; }},
};
// clang-format on

TEST(DeviceDecisionsGL, WideSurfaceFramePairsDrawThroughEveryStackAsOnTheOpenGLDeviceAlone) {
  GLTEST_REQUIRE_DEVICE(dev);
  Decisions decided;
  // The device's first frame of these draws in a program that drew nothing before is a step off its
  // later ones here and there: a frame drawn first puts every comparison after it.
  DrawWide(dev, kWideRows[0]);
  GLTest_PutBackStartingStates(dev);
  for (const WideRow& row : kWideRows) {
    const std::vector<std::vector<uint32_t>> direct = DrawWide(dev, row);
    GLTest_PutBackStartingStates(dev);
    ASSERT_EQ(direct.size(), 5u) << row.what;
    EXPECT_NE(direct[1], direct[2]) << row.what << ": the two frames look the same";
    for (const Stack& stack : kStacks) {
      VideoDevice* top = Build(stack, dev);
      ASSERT_NE(nullptr, top) << stack.name;
      const std::string name = Named(stack, top);
      const std::vector<std::vector<uint32_t>> through = DrawWide(top, row);
      decided.Add(top);
      EXPECT_EQ(dev, TakeApart(stack, top)) << name;
      GLTest_PutBackStartingStates(dev);
      ASSERT_EQ(through.size(), direct.size()) << row.what << ", " << name;
      for (size_t i = 0; i < direct.size(); ++i)
        EXPECT_EQ("", GLTest_FirstDifference(direct[i], through[i], "alone", "through"))
            << row.what << ": " << name << ", frame " << i;
    }
  }
  // The rows reach both ways of drawing within part of the surface.
  EXPECT_GT(decided.partsHidden, 0);
  EXPECT_GT(decided.cellCuts, 0);
  EXPECT_GT(decided.piecesWithin, 0);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace device_decisions_gl_test
