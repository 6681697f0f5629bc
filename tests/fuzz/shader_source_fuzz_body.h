// A container's shader chunk over untrusted bytes, read by the runner's shader table and compiled
// through the video device's CreateShader on a recording device (the OpenGL device needs a
// context). Every shader that compiled is applied and each of its uniforms set in every shape a
// script can set it, with values taken from the input's own bytes (so NaN and the infinities
// come too). Whatever the bytes, every entry either compiled or keeps its compile error, an
// applied shader is the current one with its built-in uniforms found, a uniform within the
// shader's table takes a value and one past it does not, and freeing the table leaves no shader
// alive on the device.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "graphics/shader_table.h"
#include "platform/video/video_device.h"
#include "tests/fuzz/fuzz_graphics.h"

namespace shader_source_fuzz {

struct Run {
  int shaders = 0;     // the entries the chunk gave
  int compiled = 0;    // of them, the ones the device compiled
  int uniforms = 0;    // uniform writes the device took
  std::string broken;  // the first expectation that did not hold, empty when all did
};

// What the device says every shader it makes holds: the built-ins the runner looks up by name
// and writes when a shader is applied, and a user uniform of each shape.
inline std::vector<VideoShaderConstant> Constants() {
  auto constant = [](const char* name, int reg, int count, int columns, int rows, int elements, int kind) {
    VideoShaderConstant c;
    c.name = name;
    c.registerIndex = reg, c.registerCount = count;
    c.columns = columns, c.rows = rows, c.elements = elements;
    c.valueKind = kind;
    return c;
  };
  VideoShaderConstant sampler = constant("qf_BaseTexture", 0, 1, 1, 1, 1, 1);
  sampler.sampler = true;
  sampler.vertex = false;
  return {constant("qf_Matrices", 0, 20, 4, 4, 5, 0),
          constant("qf_Lights_Direction", 20, 8, 4, 1, 8, 0),
          constant("qf_Lights_PosRange", 28, 8, 4, 1, 8, 0),
          constant("qf_Lights_Colour", 36, 8, 4, 1, 8, 0),
          constant("qf_AmbientColour", 44, 1, 4, 1, 1, 0),
          constant("qf_LightingEnabled", 45, 1, 1, 1, 1, 2),
          sampler,
          constant("_u_tint", 46, 1, 4, 1, 1, 0),
          constant("u_offsets", 47, 3, 2, 1, 3, 0),
          constant("u_count", 50, 1, 1, 1, 1, 1),
          constant("u_flags", 51, 2, 1, 1, 2, 2),
          constant("u_transform", 53, 4, 4, 4, 1, 0)};
}

class Session {
 public:
  Session() { graphics_.Device().nextShaderConstants = Constants(); }
  ~Session() { Shader_FreeAll(); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Run Chunk(const uint8_t* data, size_t size) {
    RecordingDevice& device = graphics_.Device();
    device.ClearCalls();
    Run run;
    auto check = [&](bool holds, const char* what) {
      if (!holds && run.broken.empty()) run.broken = what;
    };
    if (size > 0xFFFFFFFFu) return run;
    // The uniforms' values: the input's bytes read as floats, so any bit pattern reaches them.
    float values[64] = {};
    std::memcpy(values, data, size < sizeof values ? size : sizeof values);
    int32_t whole[64];
    for (int i = 0; i < 64; ++i) whole[i] = static_cast<int32_t>(i * 37 - 900);
    Shader_LoadChunk(data, static_cast<uint32_t>(size), 0);
    run.shaders = Shader_Count();
    const int constants = static_cast<int>(Constants().size());
    for (int i = 0; i < run.shaders; ++i) {
      ShaderRecord* r = Shader_Get(i);
      const bool compiled = r->shader.d3d != nullptr && r->shader.d3d->program != nullptr;
      check(compiled != (r->shader.compileError != nullptr), "every shader compiled or keeps its error");
      if (!compiled) continue;
      run.compiled += 1;
      check(r->shader.matrices == 0 && r->shader.ambientColour == 4 && r->shader.baseTextureSampler == 0 &&
                Shader_FindConstant(&r->shader, "u_tint") == 7,
            "the built-in uniforms found by name");
      Shader_SetPending(r);
      Shader_Apply();
      check(Shader_GetCurrent() == &r->shader, "the applied shader the current one");
      for (int c = 0; c < constants; ++c) {
        const int n = 1 + (c % 4);
        const bool took[] = {Shader_SetUniformF(c, n, values[0], values[1], values[2], values[3]),
                             Shader_SetUniformI(c, n, values[4], values[5], values[6], values[7]),
                             Shader_SetUniformB(c, n, values[8], values[9], values[10], values[11]),
                             Shader_SetUniformFArray(c, 1 + (c * 5) % 24, values),
                             Shader_SetUniformIArray(c, 1 + (c * 7) % 24, whole),
                             Shader_SetUniformMatrix(c, 1 + c % 3, values)};
        for (bool t : took) {
          check(t, "a uniform of the shader takes a value");
          run.uniforms += t ? 1 : 0;
        }
      }
      check(!Shader_SetUniformF(constants, 4, 1, 2, 3, 4) && !Shader_SetUniformFArray(-1, 4, values) &&
                !Shader_SetUniformMatrix(constants, 1, values),
            "a uniform past the shader's table takes nothing");
    }
    Shader_SetPending(nullptr);
    Shader_Apply();
    check(Shader_GetCurrent() == nullptr, "no shader current once none is chosen");
    Shader_FreeAll();
    check(Shader_Count() == 0, "the table empty once freed");
    check(device.LiveShaders() == 0, "every shader made on the device destroyed once the table is freed");
    check(device.Count("CreateShader") >= run.compiled, "each compiled shader made on the device");
    return run;
  }

 private:
  fuzz::Graphics graphics_;
};

}  // namespace shader_source_fuzz
