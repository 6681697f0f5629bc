/*
 * Compiles a shader's two sources into a device program, binds it and writes its uniforms.
 * Shader_Compile stores the program with its table of constants and looks up the built-in uniforms
 * by name; Shader_Set then makes the shader current and sends it the transform matrices. The
 * uniform setters work on the current shader only and take a position in its table, so an index
 * from one shader means nothing for another. A setter returns false when the index or the current
 * shader does not lead to a constant.
 */
#include "graphics/shader_d3d.h"

#include <cmath>
#include <cstring>

#include "graphics/render_core.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/run_error.h"
#include "platform/video/video.h"
#include "value/value_convert.h"

namespace {
CShader* g_Current = nullptr;

char* CopyText(const std::string& text) {
  char* copy = static_cast<char*>(MemoryManager_Alloc(text.size() + 1, __FILE__, __LINE__, false));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

void DropD3D(CShader* shader) {
  // Without a device the program is not destroyed, but the record is still freed. Clearing the
  // pointer makes a second call return at once.
  if (!shader->d3d) return;
  if (VideoDevice* device = Video_Device()) device->DestroyShader(shader->d3d->program);
  delete shader->d3d;
  shader->d3d = nullptr;
}

// Rejects the -1 of a failed lookup as well as an index past the table, so setters can pass on
// what they were given.
const VideoShaderConstant* ConstantAt(int index) {
  if (!g_Current || !g_Current->d3d || index < 0 || index >= static_cast<int>(g_Current->d3d->constants.size()))
    return nullptr;
  return &g_Current->d3d->constants[static_cast<size_t>(index)];
}

// The constant must come from ConstantAt, which has already checked that g_Current and its d3d
// exist; they are used here without a test.
bool Write(const VideoShaderConstant* c, const void* registers, int count) {
  VideoDevice* device = Video_Device();
  return device && device->SetShaderConstant(g_Current->d3d->program, *c, registers, count);
}

int Find(CShader* shader, const char* name, bool sampler) {
  if (!shader || !shader->d3d || !name) return -1;
  const std::string prefixed = std::string("_") + name;
  // The first pass searches the whole table for the name with a leading underscore, the second for
  // the plain name. With both "tint" and "_tint" in the table, "tint" finds "_tint" whatever their
  // order. A sampler gives its register, any other constant its position in the table.
  for (int pass = 0; pass < 2; ++pass) {
    const std::string& wanted = pass == 0 ? prefixed : std::string(name);
    for (size_t i = 0; i < shader->d3d->constants.size(); ++i)
      if (shader->d3d->constants[i].name == wanted)
        return sampler ? shader->d3d->constants[i].registerIndex : static_cast<int>(i);
  }
  return -1;
}
}  // namespace

CShader::~CShader() {
  // Uniform writes go through g_Current, so it must not outlive the shader it points to.
  if (g_Current == this) g_Current = nullptr;
  DropD3D(this);
  if (compileError) MemoryManager_Free(compileError);
}

bool Shader_Compile(CShader* shader) {
  VideoDevice* device = Video_Device();
  // These cases fail without leaving an error text, so the caller has to tell them from a real
  // compile error by looking at compileError.
  if (!shader || shader->vertexSource.empty() || shader->fragmentSource.empty() || !device) return false;
  // The old program goes before the new compile, so after a failure d3d is null and lookups by
  // name give -1.
  DropD3D(shader);
  std::string messages;
  int stage = 0;
  VideoShader* program = device->CreateShader(shader->vertexSource.c_str(), shader->fragmentSource.c_str(),
                                              &messages, &stage);
  // Any message from the compiler, warnings too, counts as a failed compile.
  if (!program || !messages.empty()) {
    // A program that came with messages is never stored in the shader, so it has to be destroyed
    // here.
    if (program) device->DestroyShader(program);
    if (messages.empty()) messages = "D3DXCompile failed - result\n";
    else if (stage == 0) MainLog("Error in vertex shader \"%s\":\n\n %s\n", shader->name.c_str(), messages.c_str());
    else MainLog("Error in fragment shader \"%s\"\n\n %s\n", shader->name.c_str(), messages.c_str());
    if (shader->compileError) MemoryManager_Free(shader->compileError);
    shader->compileError = CopyText(messages);
    shader->errorStage = stage;
    return false;
  }
  shader->d3d = new CShaderD3D;
  shader->d3d->program = program;
  // The table must be filled before the lookups below, which search it. An absent name leaves -1
  // in its field, and the writers skip that uniform.
  device->GetShaderConstants(program, &shader->d3d->constants);
  shader->baseTextureSampler = Shader_FindSampler(shader, "qf_BaseTexture");
  shader->matrices = Shader_FindConstant(shader, "qf_Matrices");
  shader->lightsDirection = Shader_FindConstant(shader, "qf_Lights_Direction");
  shader->lightsPosRange = Shader_FindConstant(shader, "qf_Lights_PosRange");
  shader->lightsColour = Shader_FindConstant(shader, "qf_Lights_Colour");
  shader->ambientColour = Shader_FindConstant(shader, "qf_AmbientColour");
  shader->lightingEnabled = Shader_FindConstant(shader, "qf_LightingEnabled");
  return true;
}

void Shader_Set(CShader* shader) {
  VideoDevice* device = Video_Device();
  // A shader that failed to compile returns before g_Current changes, so the one bound earlier
  // stays in place. Shader_Apply relies on this when it compares Shader_GetCurrent with its own
  // record.
  if (shader && shader->compileError) {
    // The report is framed by the shader and the stage that failed, not by the event drawing with
    // it; that event is the current one again after.
    const CurrentEventInfo drawing = g_CurrentEvent;
    g_CurrentEvent.type = -1;
    g_CurrentEvent.shaderName = shader->name.c_str();
    g_CurrentEvent.fragmentShader = shader->errorStage == 1;
    RunError_Report(shader->compileError, true);
    g_CurrentEvent = drawing;
    return;
  }
  g_Current = shader;
  // A shader without a device part still becomes current, but the device gets null.
  if (device) device->SetShader(shader && shader->d3d ? shader->d3d->program : nullptr);
  if (shader) {
    // Matrices are written only to the current shader's program, so a newly selected one needs
    // them sent again.
    float m[5][16];
    for (int i = 0; i < 5; ++i) GR_D3D_GetMatrix(i, m[i]);
    Shader_WriteMatrices(&m[0][0]);
  }
}

CShader* Shader_GetCurrent() { return g_Current; }
int Shader_FindConstant(CShader* shader, const char* name) { return Find(shader, name, false); }
int Shader_FindSampler(CShader* shader, const char* name) { return Find(shader, name, true); }
int Shader_BaseTextureStage() { return g_Current ? g_Current->baseTextureSampler : 0; }

void Shader_WriteMatrices(const float* five) {
  if (g_Current && g_Current->matrices >= 0) Shader_SetUniformMatrix(g_Current->matrices, 5, five);
}

namespace {
// Here kind picks the register type: 0 float, 1 integer, otherwise boolean. It is unrelated to
// CShader::kind. Components from n on are written as 0.
bool SetFour(int index, int n, const float v[4], int kind) {
  const VideoShaderConstant* c = ConstantAt(index);
  if (!c) return false;
  if (kind == 0) {
    float r[4] = {v[0], n > 1 ? v[1] : 0, n > 2 ? v[2] : 0, n > 3 ? v[3] : 0};
    return Write(c, r, 1);
  }
  int32_t i[4];
  // A script's value may be any real: one outside the integers converts as the runner's other
  // conversions do, not as an undefined cast.
  for (int k = 0; k < 4; ++k) i[k] = k < n ? Real_TruncInt32(v[k]) : 0;
  if (kind == 1) return Write(c, i, 1);
  // Boolean registers hold one value each.
  const int count = c->registerCount < 4 ? c->registerCount : 4;
  // Each boolean goes in the first slot of its own group of four. With three registers, the values
  // land in regs[0], regs[4] and regs[8].
  int32_t regs[16] = {};
  for (int k = 0; k < count; ++k) regs[k * 4] = i[k];
  return Write(c, regs, count);
}
}  // namespace

bool Shader_SetUniformF(int index, int n, float a, float b, float c, float d) {
  const float v[4] = {a, b, c, d};
  return SetFour(index, n, v, 0);
}
bool Shader_SetUniformI(int index, int n, float a, float b, float c, float d) {
  const float v[4] = {a, b, c, d};
  return SetFour(index, n, v, 1);
}
bool Shader_SetUniformB(int index, int n, float a, float b, float c, float d) {
  const float v[4] = {a, b, c, d};
  return SetFour(index, n, v, 2);
}

namespace {
template <typename T>
bool SetArray(int index, int count, const T* values) {
  const VideoShaderConstant* c = ConstantAt(index);
  if (!c || count <= 0 || !values) return false;
  // Full four-component registers need no padding, so the caller's values go straight to the
  // device. 32 values fill 8 registers, or fewer if the constant has fewer.
  if (c->columns == 4 && c->rows == 1 && count % 4 == 0) {
    const int regs = count / 4 < c->registerCount ? count / 4 : c->registerCount;
    return Write(c, values, regs);
  }
  // Other shapes are padded to four values a register. Five values for a three-column, one-row
  // constant make 2 elements and 2 registers: the first three go to slots 0 to 2, the other two to
  // slots 4 and 5, and the rest stay 0.
  const int elementSize = c->columns * c->rows;
  const int elements = (count + elementSize - 1) / elementSize;
  const int registers = elements * c->rows;
  std::vector<T> buffer(static_cast<size_t>(registers) * 4, T{});
  const int groups = (count + c->columns - 1) / c->columns;
  for (int g = 0; g < groups && g < registers; ++g)
    for (int k = 0; k < c->columns && g * c->columns + k < count; ++k)
      buffer[static_cast<size_t>(g) * 4 + k] = values[g * c->columns + k];
  // Square matrices are transposed in place for this kind. k starts past the diagonal so that each
  // pair is swapped once; a full loop would swap it back.
  if (c->rows > 1 && c->rows == c->columns && g_Current->kind == 1)
    for (int e = 0; e < elements; ++e)
      for (int r = 0; r < c->rows; ++r)
        for (int k = r + 1; k < c->rows; ++k)
          std::swap(buffer[static_cast<size_t>(e * c->rows + r) * 4 + k],
                    buffer[static_cast<size_t>(e * c->rows + k) * 4 + r]);
  // Values beyond the constant's registers are dropped.
  return Write(c, buffer.data(), registers < c->registerCount ? registers : c->registerCount);
}
}  // namespace

bool Shader_SetUniformFArray(int index, int count, const float* values) { return SetArray(index, count, values); }
bool Shader_SetUniformIArray(int index, int count, const int32_t* values) { return SetArray(index, count, values); }

bool Shader_SetUniformMatrix(int index, int n, const float* matrices) {
  const VideoShaderConstant* c = ConstantAt(index);
  if (!c || n <= 0 || !matrices) return false;
  // The transpose below changes the data, so it works on a copy of the caller's matrices.
  std::vector<float> data(matrices, matrices + static_cast<size_t>(n) * 16);
  if (c->rows == 4 && c->columns == 4 && g_Current->kind == 1)
    for (int m = 0; m < n; ++m)
      for (int r = 0; r < 4; ++r)
        for (int k = r + 1; k < 4; ++k)
          std::swap(data[static_cast<size_t>(m) * 16 + r * 4 + k], data[static_cast<size_t>(m) * 16 + k * 4 + r]);
  return Write(c, data.data(), n * 4);
}
