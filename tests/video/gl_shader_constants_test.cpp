// Game shaders on the OpenGL device, seen through what a game does with them: each uniform described
// in registers (its shape, kind, count and, for a sampler, the stage it reads), every register
// written with SetShaderConstant landing in the value the shader reads, the writes the device
// refuses, and the vertex fields reaching the attribute names a game shader uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/gl/gl_device.h"

namespace {

const char* const kPassVertex = R"(#version 330 core
layout(location = 0) in vec4 in_Position;
void main() { gl_Position = vec4(in_Position.xy, 0.0, 1.0); }
)";

// The whole 64 × 64 back buffer, as two triangles in clip space.
const float kWholeTarget[6][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}};

// States a game shader's draw is made in here: every pixel of the target written as the shader says.
void StartShaderDraw(VideoDevice* dev) {
  dev->SetRenderTarget(0, nullptr);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
  for (auto [state, value] :
       {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_ALPHABLENDENABLE, 0u},
        {VRS_CULLMODE, uint32_t(VCULL_NONE)}, {VRS_COLORWRITEENABLE, 15u}, {VRS_FILLMODE, uint32_t(VFILL_SOLID)}})
    dev->SetRenderState(state, value);
  dev->Clear(VCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
}

// A shader given back however the test ends.
struct Owned {
  VideoDevice* dev;
  VideoShader* shader;
  ~Owned() {
    if (shader) dev->DestroyShader(shader);
  }
};

const VideoShaderConstant* Named(const std::vector<VideoShaderConstant>& constants, const std::string& name) {
  for (const VideoShaderConstant& c : constants)
    if (c.name == name) return &c;
  return nullptr;
}

// A game shader made from its two texts, with what the compiler said and the constants the device
// describes for it; given back however the test ends.
struct MadeShader {
  MadeShader(VideoDevice* dev, const char* vertex, const char* fragment, int* stage = nullptr)
      : owned{dev, dev->CreateShader(vertex, fragment, &messages, stage)} {
    if (owned.shader) dev->GetShaderConstants(owned.shader, &constants);
  }
  VideoShader* get() const { return owned.shader; }

  std::string messages;
  Owned owned;
  std::vector<VideoShaderConstant> constants;
};

// Each uniform a game shader declares is told in the registers a Direct3D-style caller writes: a
// float or int vector in one register, a matrix in one register per column, a boolean in one
// register per value, an array that many times over, and a sampler with the stage it reads. A
// type with no register form of its own is taken as one register of four floats.
TEST(GLShaderConstants, EveryUniformIsDescribedInRegistersOfItsType) {
  GLTEST_REQUIRE_DEVICE(dev);
  const int errorsBefore = GLTest_ErrorCount();
  const struct {
    const char* type;
    const char* name;
    const char* use;  // a float made from it, so that it stays active
    int columns, rows, valueKind, elements, registerCount;
    bool sampler;
  } rows[] = {
      {"float", "uF", "uF", 1, 1, 0, 1, 1, false},
      {"vec2", "uV2", "uV2.y", 2, 1, 0, 1, 1, false},
      {"vec3", "uV3", "uV3.z", 3, 1, 0, 1, 1, false},
      {"vec4", "uV4", "uV4.w", 4, 1, 0, 1, 1, false},
      {"int", "uI", "float(uI)", 1, 1, 1, 1, 1, false},
      {"ivec2", "uI2", "float(uI2.y)", 2, 1, 1, 1, 1, false},
      {"ivec3", "uI3", "float(uI3.z)", 3, 1, 1, 1, 1, false},
      {"ivec4", "uI4", "float(uI4.w)", 4, 1, 1, 1, 1, false},
      {"bool", "uB", "float(uB)", 1, 1, 2, 1, 1, false},
      {"bvec2", "uB2", "float(uB2.y)", 2, 1, 2, 1, 2, false},
      {"bvec3", "uB3", "float(uB3.z)", 3, 1, 2, 1, 3, false},
      {"bvec4", "uB4", "float(uB4.w)", 4, 1, 2, 1, 4, false},
      {"mat2", "uM2", "uM2[1][1]", 2, 2, 0, 1, 2, false},
      {"mat3", "uM3", "uM3[2][2]", 3, 3, 0, 1, 3, false},
      {"mat4", "uM4", "uM4[3][3]", 4, 4, 0, 1, 4, false},
      {"float", "uFs[3]", "uFs[2]", 1, 1, 0, 3, 3, false},
      {"mat4", "uM4s[2]", "uM4s[1][3][3]", 4, 4, 0, 2, 8, false},
      {"bvec2", "uB2s[2]", "float(uB2s[1].y)", 2, 1, 2, 2, 4, false},
      {"uvec2", "uU2", "float(uU2.y)", 4, 1, 0, 1, 1, false},
      {"sampler2D", "uT2", "texture(uT2, vec2(0.5)).r", 1, 1, 1, 1, 1, true},
      {"samplerCube", "uTC", "texture(uTC, vec3(0.5)).r", 1, 1, 1, 1, 1, true},
      {"sampler3D", "uT3", "texture(uT3, vec3(0.5)).r", 1, 1, 1, 1, 1, true},
  };
  std::string fragment = "#version 330 core\nout vec4 colour;\n";
  std::string sum = "0.0";
  for (const auto& r : rows) {
    fragment += std::string("uniform ") + r.type + " " + r.name + ";\n";
    sum += std::string(" + ") + r.use;
  }
  fragment += "void main() { colour = vec4(" + sum + "); }\n";
  int stage = -1;
  const MadeShader made(dev, kPassVertex, fragment.c_str(), &stage);
  VideoShader* const shader = made.get();
  ASSERT_NE(shader, nullptr) << made.messages;
  std::vector<VideoShaderConstant> constants = made.constants;
  ASSERT_EQ(constants.size(), std::size(rows));
  std::vector<int> handles, samplerStages, locations;
  for (const auto& r : rows) {
    std::string name = r.name;
    if (name.find('[') != std::string::npos) name.resize(name.find('['));  // an array goes by its bare name
    SCOPED_TRACE(name);
    const VideoShaderConstant* c = Named(constants, name);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->columns, r.columns);
    EXPECT_EQ(c->rows, r.rows);
    EXPECT_EQ(c->valueKind, r.valueKind);
    EXPECT_EQ(c->elements, r.elements);
    EXPECT_EQ(c->registerCount, r.registerCount);
    EXPECT_EQ(c->sampler, r.sampler);
    handles.push_back(c->handle);
    (r.sampler ? samplerStages : locations).push_back(c->registerIndex);
  }
  // Every constant has a handle of its own among the shader's, and every sampler a stage of its own
  // from the first on.
  std::sort(handles.begin(), handles.end());
  for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(handles[i], static_cast<int>(i));
  std::sort(samplerStages.begin(), samplerStages.end());
  EXPECT_EQ(samplerStages, (std::vector<int>{0, 1, 2}));
  std::sort(locations.begin(), locations.end());
  EXPECT_EQ(std::adjacent_find(locations.begin(), locations.end()), locations.end());
  EXPECT_GE(locations.front(), 0);
  // Asked of no shader, the list comes back empty, whatever it held.
  dev->GetShaderConstants(nullptr, &constants);
  EXPECT_TRUE(constants.empty());
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// The device has nine texture stages: a shader with more samplers than that gives each of the first
// nine a stage of its own and the rest the last stage.
TEST(GLShaderConstants, SamplersPastTheLastStageShareTheLastStage) {
  GLTEST_REQUIRE_DEVICE(dev);
  std::string fragment = "#version 330 core\nout vec4 colour;\n";
  std::string sum = "vec4(0.0)";
  for (int i = 0; i < 11; ++i) {
    fragment += "uniform sampler2D uS" + std::to_string(i) + ";\n";
    sum += " + texture(uS" + std::to_string(i) + ", vec2(0.5))";
  }
  fragment += "void main() { colour = " + sum + "; }\n";
  const MadeShader made(dev, kPassVertex, fragment.c_str());
  VideoShader* const shader = made.get();
  ASSERT_NE(shader, nullptr) << made.messages;
  std::vector<VideoShaderConstant> constants = made.constants;
  std::vector<int> stages;
  for (const VideoShaderConstant& c : constants) {
    EXPECT_TRUE(c.sampler) << c.name;
    stages.push_back(c.registerIndex);
  }
  std::sort(stages.begin(), stages.end());
  EXPECT_EQ(stages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}));
}

// The registers a caller hands over: float register r, value c at [r * 4 + c]; ints for int
// constants, each different; words for boolean ones, where some registers hold zero in their first
// value but not in the others, so that a boolean read from any but the first value would be seen.
struct Registers {
  float f[64];
  int32_t i[64], b[64];
  Registers() {
    for (int s = 0; s < 64; ++s) {
      i[s] = b[s] = (3 + 7 * s) % 251;
      f[s] = static_cast<float>(i[s]) / 255.0f;
    }
    b[4] = 0, b[12] = 0, b[20] = 0;
    b[8] = -1;  // any word but zero is true
  }
};

// The red channel of each of the first `n` pixels of row 0.
std::vector<int> RedOfRow(VideoDevice* dev, int n) {
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, n, 1);
  std::vector<int> red;
  for (uint32_t p : px) red.push_back(static_cast<int>((p >> 16) & 0xFF));
  return red;
}

// Every register written lands in the value the shader reads: pixel x of the row shows the shader's
// x-th value of the constant (a vector's components, a matrix column by column, an array's elements
// in turn), which must be the register value the caller put at that place; a write of fewer
// registers than the constant holds leaves the rest as they were (zero), and one of more writes only
// what the constant holds.
TEST(GLShaderConstants, EveryRegisterWrittenReachesTheValueTheShaderReads) {
  GLTEST_REQUIRE_DEVICE(dev);
  const int errorsBefore = GLTest_ErrorCount();
  const Registers reg;
  enum Kind { kFloat, kInt, kBool };
  const struct {
    const char* declaration;
    const char* value;  // the i-th value the shader reads, as a float
    Kind kind;
    int registerCount;
    std::vector<int> slots;  // where in the registers the i-th value comes from; -1: not written
  } rows[] = {
      {"float u", "u", kFloat, 1, {0}},
      {"vec2 u", "u[i]", kFloat, 1, {0, 1}},
      {"vec3 u", "u[i]", kFloat, 1, {0, 1, 2}},
      {"vec4 u", "u[i]", kFloat, 1, {0, 1, 2, 3}},
      {"float u[3]", "u[i]", kFloat, 3, {0, 4, 8}},
      {"float u[3]", "u[i]", kFloat, 2, {0, 4, -1}},
      {"float u[3]", "u[i]", kFloat, 9, {0, 4, 8}},
      {"vec3 u[2]", "u[i / 3][i % 3]", kFloat, 2, {0, 1, 2, 4, 5, 6}},
      {"vec2 u[2]", "u[i / 2][i % 2]", kFloat, 1, {0, 1, -1, -1}},
      {"mat2 u", "u[i / 2][i % 2]", kFloat, 2, {0, 1, 4, 5}},
      {"mat3 u", "u[i / 3][i % 3]", kFloat, 3, {0, 1, 2, 4, 5, 6, 8, 9, 10}},
      {"mat4 u", "u[i / 4][i % 4]", kFloat, 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"mat2 u[2]", "u[i / 4][i % 4 / 2][i % 2]", kFloat, 4, {0, 1, 4, 5, 8, 9, 12, 13}},
      {"mat2 u[2]", "u[i / 4][i % 4 / 2][i % 2]", kFloat, 3, {0, 1, 4, 5, -1, -1, -1, -1}},
      {"int u", "float(u) / 255.0", kInt, 1, {0}},
      {"ivec2 u", "float(u[i]) / 255.0", kInt, 1, {0, 1}},
      {"ivec3 u", "float(u[i]) / 255.0", kInt, 1, {0, 1, 2}},
      {"ivec4 u", "float(u[i]) / 255.0", kInt, 1, {0, 1, 2, 3}},
      {"int u[3]", "float(u[i]) / 255.0", kInt, 3, {0, 4, 8}},
      {"ivec2 u[2]", "float(u[i / 2][i % 2]) / 255.0", kInt, 2, {0, 1, 4, 5}},
      {"bool u", "u ? 1.0 : 0.0", kBool, 1, {0}},
      {"bvec2 u", "u[i] ? 1.0 : 0.0", kBool, 2, {0, 4}},
      {"bvec3 u", "u[i] ? 1.0 : 0.0", kBool, 3, {0, 4, 8}},
      {"bvec4 u", "u[i] ? 1.0 : 0.0", kBool, 4, {0, 4, 8, 12}},
      {"bool u[3]", "u[i] ? 1.0 : 0.0", kBool, 3, {0, 4, 8}},
      {"bvec2 u[2]", "u[i / 2][i % 2] ? 1.0 : 0.0", kBool, 4, {0, 4, 8, 12}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string(r.declaration) + ", " + std::to_string(r.registerCount) + " registers");
    const int n = static_cast<int>(r.slots.size());
    const std::string fragment = std::string("#version 330 core\nuniform ") + r.declaration +
                                 ";\nout vec4 colour;\nvoid main() {\n  int i = int(gl_FragCoord.x);\n  colour = "
                                 "vec4(i < " +
                                 std::to_string(n) + " ? " + r.value + " : 0.0, 0.0, 0.0, 1.0);\n}\n";
    const MadeShader made(dev, kPassVertex, fragment.c_str());
    VideoShader* const shader = made.get();
    ASSERT_NE(shader, nullptr) << made.messages;
    std::vector<VideoShaderConstant> constants = made.constants;
    const VideoShaderConstant* u = Named(constants, "u");
    ASSERT_NE(u, nullptr);
    const void* words = r.kind == kFloat ? static_cast<const void*>(reg.f)
                        : r.kind == kInt ? static_cast<const void*>(reg.i)
                                         : static_cast<const void*>(reg.b);
    EXPECT_TRUE(dev->SetShaderConstant(shader, *u, words, r.registerCount));
    StartShaderDraw(dev);
    dev->SetShader(shader);
    EXPECT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, kWholeTarget, *Video_LayoutForCode(0x2)));
    dev->SetShader(nullptr);
    const std::vector<int> red = RedOfRow(dev, n);
    for (int k = 0; k < n; ++k) {
      const int s = r.slots[static_cast<size_t>(k)];
      const int want = s < 0 ? 0 : r.kind == kBool ? (reg.b[s] != 0 ? 255 : 0) : reg.i[s];
      EXPECT_NEAR(red[static_cast<size_t>(k)], want, 1) << "value " << k;
    }
  }
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// A write the device cannot make is refused and changes nothing the shader reads: to no shader, of
// no registers, to a sampler, or through a handle that is none of the shader's.
TEST(GLShaderConstants, AWriteThatCannotBeMadeIsRefusedAndChangesNothing) {
  GLTEST_REQUIRE_DEVICE(dev);
  const int errorsBefore = GLTest_ErrorCount();
  const char* fragment = R"(#version 330 core
uniform vec4 uTint;
uniform sampler2D uTex;
out vec4 colour;
void main() {
  colour = vec4(uTint.rgb, 1.0);
  if (uTint.a < 0.0) colour = texture(uTex, vec2(0.5));
}
)";
  const MadeShader made(dev, kPassVertex, fragment);
  VideoShader* const shader = made.get();
  ASSERT_NE(shader, nullptr) << made.messages;
  std::vector<VideoShaderConstant> constants = made.constants;
  const VideoShaderConstant* tint = Named(constants, "uTint");
  const VideoShaderConstant* tex = Named(constants, "uTex");
  ASSERT_NE(tint, nullptr);
  ASSERT_NE(tex, nullptr);
  const float first[4] = {0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 1};
  const float other[4] = {1, 1, 1, 1};
  ASSERT_TRUE(dev->SetShaderConstant(shader, *tint, first, 1));
  VideoShaderConstant before = *tint, past = *tint;
  before.handle = -1;
  past.handle = static_cast<int>(constants.size());
  const int32_t unit[4] = {3, 0, 0, 0};
  EXPECT_FALSE(dev->SetShaderConstant(nullptr, *tint, other, 1));
  EXPECT_FALSE(dev->SetShaderConstant(shader, *tint, other, 0));
  EXPECT_FALSE(dev->SetShaderConstant(shader, *tint, other, -1));
  EXPECT_FALSE(dev->SetShaderConstant(shader, *tex, unit, 1));
  EXPECT_FALSE(dev->SetShaderConstant(shader, before, other, 1));
  EXPECT_FALSE(dev->SetShaderConstant(shader, past, other, 1));
  StartShaderDraw(dev);
  dev->SetShader(shader);
  EXPECT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, kWholeTarget, *Video_LayoutForCode(0x2)));
  dev->SetShader(nullptr);
  const std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 10, 10, 1, 1);
  EXPECT_EQ(px[0], 0xFF204060u);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// Each sampler reads the stage its constant names: two textures of different colours on the two
// stages, each seen through its own sampler.
TEST(GLShaderConstants, EachSamplerReadsTheStageItsConstantNames) {
  GLTEST_REQUIRE_DEVICE(dev);
  const int errorsBefore = GLTest_ErrorCount();
  const char* fragment = R"(#version 330 core
uniform sampler2D uRed;
uniform sampler2D uGreen;
out vec4 colour;
void main() { colour = vec4(texture(uRed, vec2(0.5)).r, texture(uGreen, vec2(0.5)).g, 0.0, 1.0); }
)";
  const MadeShader made(dev, kPassVertex, fragment);
  VideoShader* const shader = made.get();
  ASSERT_NE(shader, nullptr) << made.messages;
  std::vector<VideoShaderConstant> constants = made.constants;
  const VideoShaderConstant* red = Named(constants, "uRed");
  const VideoShaderConstant* green = Named(constants, "uGreen");
  ASSERT_NE(red, nullptr);
  ASSERT_NE(green, nullptr);
  ASSERT_NE(red->registerIndex, green->registerIndex);
  const uint32_t redTexel = 0xFFC00000u, greenTexel = 0xFF00A000u;
  VideoTexture* redTexture = dev->CreateTexture(1, 1, VFMT_A8R8G8B8, false);
  VideoTexture* greenTexture = dev->CreateTexture(1, 1, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(dev->UpdateTexture(redTexture, 0, 0, 0, 1, 1, &redTexel, 4));
  ASSERT_TRUE(dev->UpdateTexture(greenTexture, 0, 0, 0, 1, 1, &greenTexel, 4));
  StartShaderDraw(dev);
  dev->SetTexture(red->registerIndex, redTexture);
  dev->SetTexture(green->registerIndex, greenTexture);
  dev->SetShader(shader);
  EXPECT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, kWholeTarget, *Video_LayoutForCode(0x2)));
  dev->SetShader(nullptr);
  EXPECT_EQ(GLTest_Read(dev, nullptr, 5, 5, 1, 1)[0], 0xFFC0A000u);
  dev->SetTexture(red->registerIndex, nullptr);
  dev->SetTexture(green->registerIndex, nullptr);
  dev->DestroyTexture(redTexture);
  dev->DestroyTexture(greenTexture);
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// A game shader names its vertex fields in_Position, in_Normal, in_Colour and in_TextureCoord (the
// first texture coordinate) to in_TextureCoord4, without placing them: each takes the field of its
// kind, a texture coordinate of usage index 1 to 4 the name with that number, one of a higher index
// the last name, the first field of a name the one read when two give it; colours unpacked from
// their blue-first bytes, four unsigned bytes read as whole numbers; a field the layout lacks reads
// white for the colour and zero elsewhere, whatever the draw before gave it. Each pixel shows the
// name asked for (by uWhich) as the shader reads it.
TEST(GLShaderConstants, EachVertexFieldReachesTheAttributeOfItsName) {
  GLTEST_REQUIRE_DEVICE(dev);
  const int errorsBefore = GLTest_ErrorCount();
  const char* vertex = R"(#version 330 core
in vec3 in_Position;
in vec3 in_Normal;
in vec4 in_Colour;
in vec4 in_TextureCoord;
in vec4 in_TextureCoord1;
in vec4 in_TextureCoord2;
in vec4 in_TextureCoord3;
in vec4 in_TextureCoord4;
uniform int uWhich;
out vec4 vSeen;
void main() {
  vec4 seen[8] = vec4[8](vec4(in_Position.z, 0.0, 0.0, 1.0), vec4(in_Normal, 1.0), in_Colour, in_TextureCoord,
                         in_TextureCoord1, in_TextureCoord2, in_TextureCoord3, in_TextureCoord4);
  vSeen = seen[uWhich];
  gl_Position = vec4(in_Position.xy, 0.0, 1.0);
}
)";
  const char* fragment = R"(#version 330 core
in vec4 vSeen;
out vec4 colour;
void main() { colour = vSeen; }
)";
  const MadeShader made(dev, vertex, fragment);
  VideoShader* const shader = made.get();
  ASSERT_NE(shader, nullptr) << made.messages;
  std::vector<VideoShaderConstant> constants = made.constants;
  const VideoShaderConstant* which = Named(constants, "uWhich");
  ASSERT_NE(which, nullptr);

  struct Field {
    uint8_t usage, type, usageIndex;
    std::vector<uint8_t> bytes;  // the same in every vertex
  };
  const auto floats = [](std::initializer_list<float> v) {
    std::vector<uint8_t> b(v.size() * 4);
    std::memcpy(b.data(), std::data(v), b.size());
    return b;
  };
  const auto four = [](uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return std::vector<uint8_t>{a, b, c, d}; };
  const float q = 1.0f / 255;
  const struct {
    const char* name;
    std::vector<Field> fields;  // after the position (three floats, z 0.2)
    int which;
    uint32_t want;
  } rows[] = {
      {"position", {}, 0, 0xFF330000u},
      {"normal", {{VVU_NORMAL, VVT_FLOAT3, 0, floats({0x10 * q, 0x20 * q, 0x30 * q})}}, 1, 0xFF102030u},
      {"colour, blue first", {{VVU_COLOUR, VVT_COLOUR, 0, four(0x30, 0x20, 0x10, 0x80)}}, 2, 0x80102030u},
      {"colour as four floats", {{VVU_COLOUR, VVT_FLOAT4, 0, floats({0x11 * q, 0x22 * q, 0x33 * q, 0x44 * q})}}, 2,
       0x44112233u},
      {"texture coordinate 0", {{VVU_TEXCOORD, VVT_FLOAT2, 0, floats({0x40 * q, 0x50 * q})}}, 3, 0xFF405000u},
      {"texture coordinate 1",
       {{VVU_TEXCOORD, VVT_FLOAT2, 0, floats({0, 0})}, {VVU_TEXCOORD, VVT_FLOAT2, 1, floats({0x41 * q, 0x51 * q})}},
       4,
       0xFF415100u},
      {"texture coordinate 2", {{VVU_TEXCOORD, VVT_FLOAT3, 2, floats({0x42 * q, 0x52 * q, 0x62 * q})}}, 5, 0xFF425262u},
      {"texture coordinate 3", {{VVU_TEXCOORD, VVT_FLOAT4, 3, floats({0x43 * q, 0x53 * q, 0x63 * q, 0x73 * q})}}, 6,
       0x73435363u},
      {"texture coordinate 4", {{VVU_TEXCOORD, VVT_FLOAT1, 4, floats({0x44 * q})}}, 7, 0xFF440000u},
      {"texture coordinate 6 takes the last name", {{VVU_TEXCOORD, VVT_FLOAT2, 6, floats({0x46 * q, 0x56 * q})}}, 7,
       0xFF465600u},
      {"texture coordinates 4 and 6: the first given is read",
       {{VVU_TEXCOORD, VVT_FLOAT2, 4, floats({0x24 * q, 0x34 * q})},
        {VVU_TEXCOORD, VVT_FLOAT2, 6, floats({0x46 * q, 0x56 * q})}},
       7,
       0xFF243400u},
      {"two colours: the first given is read",
       {{VVU_COLOUR, VVT_COLOUR, 0, four(0x01, 0x02, 0x03, 0xFF)}, {VVU_COLOUR, VVT_COLOUR, 1, four(0x60, 0x70, 0x80, 0xFF)}},
       2,
       0xFF030201u},
      // Four unsigned bytes are whole numbers: 0 stays 0, 1 and more read as one and more (white here).
      {"four unsigned bytes", {{VVU_TEXCOORD, VVT_UBYTE4, 1, four(0, 1, 0, 7)}}, 4, 0xFF00FF00u},
      // A field no program reads is left out: the fog field does not take the normal's place.
      {"a fog field is read by no name", {{VVU_FOG, VVT_FLOAT3, 0, floats({1, 1, 1})}}, 1, 0xFF000000u},
      {"no colour reads white", {{VVU_TEXCOORD, VVT_FLOAT2, 0, floats({0.5f, 0.5f})}}, 2, 0xFFFFFFFFu},
      {"no normal reads zero", {{VVU_COLOUR, VVT_COLOUR, 0, four(0x30, 0x20, 0x10, 0x80)}}, 1, 0xFF000000u},
      {"no texture coordinate 1 reads zero with w one", {}, 4, 0xFF000000u},
      {"no texture coordinate 0 reads zero with w one", {}, 3, 0xFF000000u},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    VideoVertexLayout layout;
    layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
    for (const Field& f : r.fields) layout.Add(f.usage, f.type, f.usageIndex);
    std::vector<uint8_t> bytes;
    for (const auto& corner : kWholeTarget) {
      const float position[3] = {corner[0], corner[1], 0.2f};
      const size_t at = bytes.size();
      bytes.resize(at + static_cast<size_t>(layout.stride));
      std::memcpy(&bytes[at], position, sizeof position);
      for (int k = 0; k < static_cast<int>(r.fields.size()); ++k) {
        const std::vector<uint8_t>& b = r.fields[static_cast<size_t>(k)].bytes;
        std::memcpy(&bytes[at + layout.elements[k + 1].offset], b.data(), b.size());
      }
    }
    const int32_t whichRegister[4] = {r.which, 0, 0, 0};
    ASSERT_TRUE(dev->SetShaderConstant(shader, *which, whichRegister, 1));
    StartShaderDraw(dev);
    dev->SetShader(shader);
    // The draw before gives every name a value of its own, so that a name the row's layout lacks
    // shows whether its default was given again.
    {
      VideoVertexLayout all;
      all.Add(VVU_POSITION, VVT_FLOAT3, 0);
      all.Add(VVU_NORMAL, VVT_FLOAT3, 0);
      all.Add(VVU_COLOUR, VVT_COLOUR, 0);
      for (uint8_t k = 0; k < 5; ++k) all.Add(VVU_TEXCOORD, VVT_FLOAT4, k);
      std::vector<float> before;
      for (const auto& corner : kWholeTarget) {
        before.insert(before.end(), {corner[0], corner[1], 0.9f, 0.7f, 0.7f, 0.7f});
        const uint32_t grey = 0x80808080u;
        float word;
        std::memcpy(&word, &grey, 4);
        before.push_back(word);
        for (int k = 0; k < 5; ++k) before.insert(before.end(), {0.6f, 0.6f, 0.6f, 0.6f});
      }
      ASSERT_EQ(static_cast<int>(before.size() * 4), all.stride * 6);
      EXPECT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, before.data(), all));
    }
    EXPECT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, bytes.data(), layout));
    dev->SetShader(nullptr);
    EXPECT_EQ(GLTest_Read(dev, nullptr, 20, 30, 1, 1)[0], r.want);
  }
  EXPECT_EQ(GLTest_ErrorCount(), errorsBefore);
}

// A game shader may leave its version line out: it is read as the device's GLSL 3.30, in which its
// `in`, `out` and `texture` mean what they say; one that gives its own version keeps it.
TEST(GLShaderConstants, AShaderWithoutAVersionLineIsReadAsTheDevicesVersion) {
  GLTEST_REQUIRE_DEVICE(dev);
  const char* vertex =
      "layout(location = 0) in vec4 in_Position;\nvoid main() { gl_Position = vec4(in_Position.xy, 0.0, 1.0); }\n";
  const char* fragment = "out vec4 colour;\nvoid main() { colour = vec4(0.25, 0.5, 0.75, 1.0); }\n";
  for (const bool versioned : {false, true}) {
    SCOPED_TRACE(versioned ? "with its own version" : "without a version line");
    const std::string v = (versioned ? "#version 330 core\n" : "") + std::string(vertex);
    const std::string f = (versioned ? "#version 330 core\n" : "") + std::string(fragment);
    std::string messages;
    VideoShader* shader = dev->CreateShader(v.c_str(), f.c_str(), &messages, nullptr);
    Owned owned{dev, shader};
    ASSERT_NE(shader, nullptr) << messages;
    StartShaderDraw(dev);
    dev->SetShader(shader);
    EXPECT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, kWholeTarget, *Video_LayoutForCode(0x2)));
    dev->SetShader(nullptr);
    EXPECT_EQ(GLTest_Read(dev, nullptr, 40, 40, 1, 1)[0], 0xFF4080BFu);
  }
}

}  // namespace

namespace {

// What the compiler or the linker said is handed on as its words: the terminating zero and the
// newline the driver ends its log with are left off; a pair the compiler had nothing to say about
// leaves the caller's text empty, whatever it held.
TEST(GLShaderMessages, TheDriversLogIsHandedOnWithoutItsEnding) {
  GLTEST_REQUIRE_DEVICE(dev);
  const struct {
    const char* name;
    const char* vertex;
    const char* fragment;
  } failing[] = {
      {"a vertex shader that does not compile", "#version 330 core\nvoid main() { gl_Position = nothing; }\n",
       "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"},
      {"a fragment shader that does not compile", kPassVertex,
       "#version 330 core\nout vec4 c;\nvoid main() { c = nothing; }\n"},
      {"a pair that does not link", "#version 330 core\nvoid helper() {}\n",
       "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n"},
  };
  for (const auto& f : failing) {
    SCOPED_TRACE(f.name);
    std::string messages;
    int stage = -1;
    VideoShader* shader = dev->CreateShader(f.vertex, f.fragment, &messages, &stage);
    Owned owned{dev, shader};
    ASSERT_EQ(shader, nullptr);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back(), '\0');
    EXPECT_NE(messages.back(), '\n');
    EXPECT_EQ(messages.find('\0'), std::string::npos);
  }
  std::string messages = "left from before";
  VideoShader* shader = dev->CreateShader(kPassVertex, "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
                                          &messages, nullptr);
  Owned owned{dev, shader};
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(messages, "");
}

// A shader's compiled stages go with it: once the game destroys it, the driver holds neither.
TEST(GLShaderMessages, AShadersStagesGoWhenItIsDestroyed) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoShader* shader = dev->CreateShader(kPassVertex, "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n",
                                          nullptr, nullptr);
  ASSERT_NE(shader, nullptr);
  GLuint stages[4] = {};
  GLsizei count = 0;
  glGetAttachedShaders(shader->program, 4, &count, stages);
  ASSERT_EQ(count, 2);
  for (GLsizei i = 0; i < count; ++i) EXPECT_EQ(glIsShader(stages[i]), GL_TRUE);
  dev->DestroyShader(shader);
  for (GLsizei i = 0; i < count; ++i) EXPECT_EQ(glIsShader(stages[i]), GL_FALSE) << "stage " << i;
}

}  // namespace
