// Game shaders on the OpenGL device: a pair that fails says which stage failed, at compiling or at
// linking, with the compiler's or the linker's words, and the caller may leave out either answer.
#include <gtest/gtest.h>

#include <string>

#include "gl_fixture.h"
#include "platform/video/gl/gl_device.h"

namespace {

const char* const kVertex = R"(#version 330 core
layout(location = 0) in vec4 in_Position;
out vec2 vUV;
void main() {
  vUV = in_Position.xy;
  gl_Position = in_Position;
}
)";
const char* const kFragment = R"(#version 330 core
in vec2 vUV;
out vec4 colour;
void main() { colour = vec4(vUV, 0.0, 1.0); }
)";

// The runner reports a failed game shader by the stage the device names: 0 the vertex shader, 1
// the fragment shader, which a program that compiled in both stages and did not link is taken for.
TEST(GLShader, AFailedPairNamesItsStageWhetherItFailedToCompileOrToLink) {
  GLTEST_REQUIRE_DEVICE(dev);
  const struct {
    const char* name;
    const char* vertex;
    const char* fragment;
    int stage;  // -1: the pair links
  } cases[] = {
      {"both sound", kVertex, kFragment, -1},
      {"the vertex shader does not compile", "#version 330 core\nvoid main() { gl_Position = nothing; }\n", kFragment,
       0},
      {"the fragment shader does not compile", kVertex, "#version 330 core\nout vec4 c;\nvoid main() { c = nothing; }\n",
       1},
      {"a value the fragment shader reads as another type than the vertex shader gives", kVertex,
       "#version 330 core\nin vec4 vUV;\nout vec4 c;\nvoid main() { c = vUV; }\n", 1},
      {"a vertex shader with no main", "#version 330 core\nvoid helper() {}\n", kFragment, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string messages = "left from before";
    int stage = -7;
    VideoShader* shader = dev->CreateShader(c.vertex, c.fragment, &messages, &stage);
    if (c.stage < 0) {
      ASSERT_NE(shader, nullptr) << messages;
      EXPECT_EQ(stage, -7) << "a pair that links names no stage";
      dev->DestroyShader(shader);
    } else {
      EXPECT_EQ(shader, nullptr);
      if (shader) dev->DestroyShader(shader);
      EXPECT_EQ(stage, c.stage);
      EXPECT_FALSE(messages.empty());
      EXPECT_NE(messages, "left from before");
    }
    // Neither answer asked for: the same outcome, nothing written through a null pointer.
    VideoShader* unasked = dev->CreateShader(c.vertex, c.fragment, nullptr, nullptr);
    EXPECT_EQ(unasked != nullptr, c.stage < 0);
    if (unasked) dev->DestroyShader(unasked);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace
