// The game's shaders run on the off-screen OpenGL device over an image of fixed texels: in a drawn
// step the painter puts the texels into one surface, draws that surface through a pass into
// another and reads the pixels back, so a test can compare them with what the pass defines,
// worked out from the same texels.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/test_host.h"

namespace shader_pass {

using TexelFn = uint32_t (*)(int x, int y);  // opaque 0xAARRGGBB
using Uniforms = std::vector<std::pair<const char*, std::vector<double>>>;

inline int Channel(uint32_t p, int c) { return static_cast<int>(p >> (16 - 8 * c) & 0xFF); }  // c: 0 r, 1 g, 2 b
std::string ManifestFolder();

// Sets the shader by name and its float uniforms; called inside a pass.
void SetShader(const char* shader, const Uniforms& uniforms);

class ShaderPassTest : public ::testing::Test {
 protected:
  // The game of a size × size image of the texels and the named shaders as packgame packs them,
  // started on the off-screen device; false when this machine has no OpenGL 3.3 context.
  bool Start(int size, TexelFn texel, const std::vector<std::string>& shaders) {
    return Start(size, size, texel, shaders);
  }
  // The same for a width × height image.
  bool Start(int width, int height, TexelFn texel, const std::vector<std::string>& shaders);
  // One frame whose draw sends the texels through the pass (the target surface set, cleared to
  // transparent black); the pixels the pass gave, row by row.
  std::vector<uint32_t> Run(std::function<void()> pass);
  // The same, but the pass draws the texels' surface over itself, as the game's passes draw the
  // application surface: the pixels that surface holds after it.
  std::vector<uint32_t> RunInPlace(std::function<void()> pass);
  // One frame whose draw puts the texels into a surface and hands it to `draw`, which may draw it
  // through passes as it likes; the surface is freed after.
  void Frame(std::function<void(double surface)> draw);
  void TearDown() override;

  std::unique_ptr<TestHost> host_;
  int size_ = 0;  // the side of a square image
};

}  // namespace shader_pass
