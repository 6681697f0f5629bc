/*
 * Draws an image of fixed texels through shaders inside a one-room game and reads the pixels back.
 * Run and Frame leave their callable in a global and step the host once; PainterDraw, the draw
 * code of the room's one object, picks it up, puts the texels into a surface and calls it. The
 * pixels of a pass return through g_Result. Start has to come first, as it sets the image size and
 * makes the host the others step.
 */
#include "shader_pass_fixture.h"

#include "core/memory_manager.h"
#include "graphics/surfaces.h"
#include "support/builtin_harness.h"
#include "tools/container/container_writer.h"
#include "tools/packgame/pack_assets.h"

namespace shader_pass {
namespace {

// The painter's draw is a plain function, so what a frame runs is kept here.
int g_Width = 0, g_Height = 0;
// PainterDraw looks at g_Frame before g_Pass and empties the one it ran, so each runs once; with
// both empty a step draws nothing.
std::function<void()> g_Pass;
std::function<void(double)> g_Frame;
std::vector<uint32_t> g_Result;
bool g_InPlace = false;

// A new surface holding the texels.
double TexelSurface() {
  // The caller frees this surface. It is cleared before drawing because a new surface's content is
  // undefined.
  const double surface = CallBuiltin("surface_create", {g_Width, g_Height}).v.real;
  CallBuiltin("surface_set_target", {surface});
  CallBuiltin("draw_clear_alpha", {0, 1});
  CallBuiltin("draw_sprite", {0, 0, 0, 0});
  CallBuiltin("surface_reset_target", {});
  return surface;
}

ScriptValue* PainterDraw(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  if (g_Frame) {
    const double surface = TexelSurface();
    g_Frame(surface);
    CallBuiltin("surface_free", {surface});
    g_Frame = nullptr;
    return r;
  }
  if (!g_Pass) return r;
  const double source = TexelSurface();
  const double target = CallBuiltin("surface_create", {g_Width, g_Height}).v.real;
  // In place, the texels' own surface is also the target, so it must not be cleared below: that
  // would wipe the source.
  const double drawn = g_InPlace ? source : target;
  CallBuiltin("surface_set_target", {drawn});
  if (!g_InPlace) CallBuiltin("draw_clear_alpha", {0, 1});
  g_Pass();
  // The pass's own output, not blended with what is under it, as the passes draw the
  // application surface over itself.
  CallBuiltin("draw_set_blend_mode_ext", {2, 1});  // one, zero
  CallBuiltin("draw_surface", {source, 0, 0});
  // Blend mode and shader are put back so that the next frame's texels are not drawn with this
  // pass's state.
  CallBuiltin("draw_set_blend_mode", {0});
  CallBuiltin("shader_reset", {});
  CallBuiltin("surface_reset_target", {});
  uint32_t* px = GR_Surface_ReadRect(static_cast<int32_t>(drawn), 0, 0, g_Width, g_Height);
  g_Result.assign(px, px + g_Width * g_Height);
  MemoryManager_Free(px);
  CallBuiltin("surface_free", {source});
  CallBuiltin("surface_free", {target});
  g_Pass = nullptr;
  return r;
}

TestGame PainterGame(int width, int height, TexelFn texel, const std::vector<std::string>& shaders) {
  TestGame game;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t t = texel(x, y);
      // Reorders 0xAARRGGBB into the bytes R, G, B, A: 0xFF102030 becomes 10 20 30 FF.
      rgba.insert(rgba.end(), {uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t), uint8_t(t >> 24)});
    }
  game.desc.pages = {{0, container::EncodePng(width, height, rgba)}};
  const auto w = static_cast<int16_t>(width), h = static_cast<int16_t>(height);
  game.desc.pageEntries = {{0, 0, w, h, 0, 0, w, h, w, h, 0}};
  container::SpriteDesc s;
  s.name = "sTexels";
  s.width = width;
  s.height = height;
  s.bboxRight = width - 1;
  s.bboxBottom = height - 1;
  s.frames = {0};
  game.desc.sprites = {s};
  for (const std::string& name : shaders) {
    container::ShaderDesc sd;
    sd.name = name;
    std::string vertex, fragment;
    EXPECT_TRUE(packgame::ReadShaderPair(ManifestFolder(), name, &vertex, &fragment)) << name;
    sd.sources[2] = vertex;
    sd.sources[3] = fragment;
    sd.attributes = {std::string("in_Position"), std::string("in_Colour"), std::string("in_TextureCoord")};
    game.desc.shaders.push_back(sd);
  }
  const int32_t draw = game.AddCode("gml_Draw", PainterDraw);
  const int32_t object = game.AddObject("oShaderPainter");
  game.On(object, 8, 0, draw);
  const int32_t room = game.AddRoom("rShaderPasses");
  game.Place(room, object);
  return game;
}

}  // namespace

std::string ManifestFolder() {
  const std::string here = __FILE__;
  // Cuts at the last "/tests/", so a checkout that itself lies under a folder of that name still
  // resolves.
  return here.substr(0, here.rfind("/tests/")) + "/assets/manifest";
}

void SetShader(const char* shader, const Uniforms& uniforms) {
  const double index = CallBuiltin("asset_get_index", {shader}).v.real;
  // Set before the uniforms, which go to the current shader. Run's frame resets the shader
  // afterwards; a callable given to Frame has to do so itself.
  CallBuiltin("shader_set", {index});
  for (const auto& [name, values] : uniforms) {
    // The handle goes first and the values follow: {0.5, 2} makes the call (handle, 0.5, 2).
    std::vector<TestValue> args = {CallBuiltin("shader_get_uniform", {index, name})};
    for (double v : values) args.emplace_back(v);
    CallBuiltin("shader_set_uniform_f", args);
  }
}

bool ShaderPassTest::Start(int width, int height, TexelFn texel, const std::vector<std::string>& shaders) {
  g_Width = width;
  g_Height = height;
  // Stays 0 for an image that is not square, so tests of such images cannot use it as a side.
  size_ = width == height ? width : 0;
  TestHost::Options options;
  options.realDevice = true;
  host_ = std::make_unique<TestHost>(options);
  return host_->Start(PainterGame(width, height, texel, shaders));
}

void ShaderPassTest::Frame(std::function<void(double surface)> draw) {
  g_Frame = std::move(draw);
  host_->Step(1);
  // Dropped even if the draw never ran, since it may refer to locals of the calling test.
  g_Frame = nullptr;
}

std::vector<uint32_t> ShaderPassTest::RunInPlace(std::function<void()> pass) {
  g_InPlace = true;
  std::vector<uint32_t> out = Run(std::move(pass));
  g_InPlace = false;
  return out;
}

std::vector<uint32_t> ShaderPassTest::Run(std::function<void()> pass) {
  g_Pass = std::move(pass);
  // Emptied first, so that a pass that did not run fails the size check instead of handing back
  // the last pixels.
  g_Result.clear();
  host_->Step(1);
  EXPECT_EQ(g_Result.size(), static_cast<size_t>(g_Width) * g_Height);
  return g_Result;
}

void ShaderPassTest::TearDown() {
  g_Pass = nullptr;
  g_Frame = nullptr;
  g_Result.clear();
  host_.reset();
}

}  // namespace shader_pass
