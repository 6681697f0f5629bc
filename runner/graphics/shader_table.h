// The game's shaders: the table read from the "SHDR" chunk, compiled from their GLSL pair,
// and the shader selection that scripts and layers change, applied with its built-in uniforms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/shader_d3d.h"
#include "graphics/shader_load.h"

struct ShaderRecord {
  int index = 0;
  int type = 0;
  // Vertex and fragment source of targets 1 to 4 in pairs (empty when absent).
  std::string sources[8];
  std::vector<std::string> attributes;
  int version = 0;
  CShader shader;  // name, the compiled pair and its error text
};

// The 3D lighting state the shaders receive: 8 lights, the ambient colour and the switch
// (graphics/lights.h keeps it).
struct ShaderLighting {
  float direction[8][4] = {};  // a directional light's negated direction and 1
  float posRange[8][4] = {};   // a point light's position and range
  float colour[8][4] = {};
  float enabled[8] = {};
  int type[8] = {};            // 0 directional, 1 point
  uint32_t ambient = 0xFFFFFFFFu;  // a script colour: red in the low byte
  bool on = false;
};
extern ShaderLighting g_ShaderLighting;

// Adds one entry and compiles it (also used by tests); returns its index.
int Shader_Add(const std::string& name, int type, const std::string sources[8],
               const std::vector<std::string>& attributes);
int Shader_Count();
ShaderRecord* Shader_Get(int index);
bool Shader_Exists(int index);
int Shader_FindByName(const char* name);
// null for none. A change flags the selection; Shader_Apply makes it current.
void Shader_SetPending(ShaderRecord* record);
ShaderRecord* Shader_Pending();
ShaderRecord* Shader_Current();
bool Shader_Dirty();
void Shader_Apply();
// Applies a waiting selection (before uniforms are written or a batch is drawn).
void Shader_ApplyIfDirty();
