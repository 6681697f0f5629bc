// Game shaders on the device: compiling a shader's two sources, its table of constants,
// the built-in uniforms, binding, and setting uniforms by constant index.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video/video_device.h"

// The device part of a compiled shader.
struct CShaderD3D {
  VideoShader* program = nullptr;
  std::vector<VideoShaderConstant> constants;
};

// The fields of a game shader this module reads and writes.
struct CShader {
  std::string name;
  int kind = 0;
  std::string vertexSource, fragmentSource;
  char* compileError = nullptr;   // memory-manager text, null when it compiled
  int errorStage = 0;             // 0 vertex, 1 fragment
  CShaderD3D* d3d = nullptr;
  int baseTextureSampler = -1;
  int matrices = -1, lightsDirection = -1, lightsPosRange = -1, lightsColour = -1, ambientColour = -1,
      lightingEnabled = -1;
  ~CShader();
};

bool Shader_Compile(CShader* shader);
void Shader_Set(CShader* shader);
CShader* Shader_GetCurrent();
int Shader_FindConstant(CShader* shader, const char* name);
int Shader_FindSampler(CShader* shader, const char* name);
// The sampler stage the batch's texture goes to: 0 without a shader, -1 when the current
// shader has no base-texture sampler.
int Shader_BaseTextureStage();
// Writes the five transform matrices to the current shader's qf_Matrices.
void Shader_WriteMatrices(const float* fiveMatrices);
bool Shader_SetUniformF(int index, int n, float a, float b, float c, float d);
bool Shader_SetUniformI(int index, int n, float a, float b, float c, float d);
bool Shader_SetUniformB(int index, int n, float a, float b, float c, float d);
bool Shader_SetUniformFArray(int index, int count, const float* values);
bool Shader_SetUniformIArray(int index, int count, const int32_t* values);
bool Shader_SetUniformMatrix(int index, int n, const float* matrices);
