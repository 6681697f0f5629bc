// A game shader's constants written through the stack a window draws with (the lazy device reusing
// still pictures) in front of the OpenGL device: the registers are read from the caller's buffer,
// exactly as many as given and no byte past them, and reach the value the shader reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/lazy/lazy_device.h"

namespace reuse_shader_constants_gl_test {

const char* const kPassVertex = R"(#version 330 core
layout(location = 0) in vec4 in_Position;
void main() { gl_Position = vec4(in_Position.xy, 0.0, 1.0); }
)";

// The whole 64 × 64 back buffer, as two triangles in clip space.
const float kWholeTarget[6][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};

TEST(ReuseShaderConstantsGL, RegistersAreReadFromABufferOfExactlyTheirSize) {
  GLTEST_REQUIRE_DEVICE(dev);
  const int errorsBefore = GLTest_ErrorCount();
  const struct {
    const char* declaration;
    const char* colour;  // the shader's colour: the last register given
    int registerCount;
  } rows[] = {
      {"vec4 u", "u", 1},
      {"vec4 u[3]", "u[2]", 3},
      {"mat4 u", "u[3]", 4},
  };
  LazyDevice reuse(dev, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.declaration) + ", " + std::to_string(r.registerCount) + " registers");
    const std::string fragment = std::string("#version 330 core\nuniform ") + r.declaration +
                                 ";\nout vec4 colour;\nvoid main() { colour = " + r.colour + "; }\n";
    std::string messages;
    VideoShader* shader = reuse.CreateShader(kPassVertex, fragment.c_str(), &messages, nullptr);
    ASSERT_NE(shader, nullptr) << messages;
    std::vector<VideoShaderConstant> constants;
    reuse.GetShaderConstants(shader, &constants);
    ASSERT_EQ(constants.size(), 1u);
    // On the heap, of exactly the registers handed: a read past them is one past the allocation.
    const size_t floats = static_cast<size_t>(r.registerCount) * 4;
    const std::unique_ptr<float[]> registers(new float[floats]);
    for (size_t i = 0; i < floats; ++i) registers[i] = static_cast<float>((i * 37 + 11) % 256) / 255.0f;
    EXPECT_TRUE(reuse.SetShaderConstant(shader, constants[0], registers.get(), r.registerCount));
    reuse.SetRenderTarget(0, nullptr);
    reuse.SetViewport(0, 0, 64, 64, 0, 1);
    for (auto [state, value] :
         {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_ALPHABLENDENABLE, 0u},
          {VRS_CULLMODE, uint32_t(VCULL_NONE)}, {VRS_COLORWRITEENABLE, 15u}, {VRS_FILLMODE, uint32_t(VFILL_SOLID)}})
      reuse.SetRenderState(state, value);
    reuse.Clear(VCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    reuse.SetShader(shader);
    EXPECT_TRUE(reuse.DrawUser(VPT_TRIANGLELIST, 2, kWholeTarget, *Video_LayoutForCode(0x2)));
    reuse.SetShader(nullptr);
    const std::vector<uint32_t> px = GLTest_Read(&reuse, nullptr, 20, 20, 1, 1);
    // The last register's red, green, blue and alpha, as the pixel's bytes.
    const size_t last = floats - 4;
    const auto byte = [&](size_t i) { return static_cast<uint32_t>((i * 37 + 11) % 256); };
    const uint32_t want = byte(last + 3) << 24 | byte(last) << 16 | byte(last + 1) << 8 | byte(last + 2);
    EXPECT_EQ(px[0], want);
    reuse.DestroyShader(shader);
  }
  GLTest_PutBackStartingStates(&reuse);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

}  // namespace reuse_shader_constants_gl_test
