/*
 * Owns the game's shader records, loads them from the container and switches between them. Each
 * loaded entry goes through Shader_Add, which compiles it and keeps it even on failure. Selecting
 * a shader only marks it as pending; Shader_Apply later flushes the batch, binds the selection and
 * writes the lighting uniforms. Code that draws or writes uniforms therefore has to call
 * Shader_ApplyIfDirty first.
 */
#include "graphics/shader_table.h"

#include <cstring>

#include "graphics/render_core.h"
#include "core/console.h"
#include "core/memory_manager.h"

ShaderLighting g_ShaderLighting;

namespace {
std::vector<ShaderRecord*> g_Shaders;
ShaderRecord* g_Pending = nullptr;
// The record last applied. The device module keeps a current shader of its own, and the two differ
// after applying a record that failed to compile.
ShaderRecord* g_Current = nullptr;
bool g_Dirty = false;

// Bounded reads of the container.
struct Reader {
  const uint8_t* base;
  uint32_t size;
  bool Word(uint32_t at, uint32_t* out) const {
    // Subtracting after the first test cannot wrap, whereas at + 4 could overflow for an offset
    // near the top of the range.
    if (at > size || size - at < 4) return false;
    std::memcpy(out, base + at, 4);
    return true;
  }
  // A text at an offset (the container keeps a length word before it); "" for 0 or out of range.
  std::string Text(uint32_t at) const {
    if (at == 0 || at >= size) return std::string();
    // The terminator must lie inside the container, or building the string would read past its
    // end.
    const void* end = std::memchr(base + at, 0, size - at);
    if (!end) return std::string();
    return std::string(reinterpret_cast<const char*>(base + at));
  }
};

char* CopyText(const char* text) {
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MemoryManager_Alloc(n, __FILE__, __LINE__, false));
  std::memcpy(copy, text, n);
  return copy;
}

void Compile(ShaderRecord* r) {
  // This device runs GLSL: the second pair of sources is the one compiled.
  r->shader.vertexSource = r->sources[2];
  r->shader.fragmentSource = r->sources[3];
  if (Shader_Compile(&r->shader)) return;
  // A compile that failed without a text gets one here, so that Shader_Set reports the shader
  // instead of binding it. The text is allocated by the memory manager because the destructor
  // frees it there.
  if (!r->shader.compileError) {
    MainLog("Invalid shader (is it marked as incompatible type for this target?) \"%s\":\n", r->shader.name.c_str());
    r->shader.compileError = CopyText("Invalid shader");
  }
}

// The shader must already be bound, since the setters write to the current one.
void WriteBuiltIns(CShader* s) {
  const ShaderLighting& l = g_ShaderLighting;
  if (s->ambientColour >= 0) {
    // Red is the low byte: 0xFF0000FF gives (1, 0, 0, 1).
    const uint32_t a = l.ambient;
    Shader_SetUniformF(s->ambientColour, 4, (a & 0xFF) / 255.0f, ((a >> 8) & 0xFF) / 255.0f,
                       ((a >> 16) & 0xFF) / 255.0f, (a >> 24) / 255.0f);
  }
  if (s->lightsDirection >= 0) Shader_SetUniformFArray(s->lightsDirection, 32, &l.direction[0][0]);
  if (s->lightsColour >= 0) {
    float colours[8][4];
    // A light whose enabled value is 0 arrives black, though its direction and position are still
    // sent.
    for (int i = 0; i < 8; ++i)
      for (int k = 0; k < 4; ++k) colours[i][k] = l.colour[i][k] * l.enabled[i];
    Shader_SetUniformFArray(s->lightsColour, 32, &colours[0][0]);
  }
  if (s->lightsPosRange >= 0) Shader_SetUniformFArray(s->lightsPosRange, 32, &l.posRange[0][0]);
  if (s->lightingEnabled >= 0) Shader_SetUniformF(s->lightingEnabled, 1, l.on ? 1.0f : 0.0f, 0, 0, 0);
}
}  // namespace

int Shader_Add(const std::string& name, int type, const std::string sources[8],
               const std::vector<std::string>& attributes) {
  ShaderRecord* r = new ShaderRecord();
  // Taken before the push, so the index equals the record's place in the table.
  r->index = static_cast<int>(g_Shaders.size());
  r->type = type;
  for (int i = 0; i < 8; ++i) r->sources[i] = sources[i];
  r->attributes = attributes;
  r->shader.name = name;
  r->shader.kind = type;
  g_Shaders.push_back(r);
  Compile(r);
  return r->index;
}

void Shader_FreeAll() {
  // The device lets go of the shader before its record and program are deleted.
  if (g_Current) Shader_Set(nullptr);
  g_Current = g_Pending = nullptr;
  g_Dirty = false;
  for (ShaderRecord* r : g_Shaders) delete r;
  g_Shaders.clear();
}

bool Shader_LoadChunk(const uint8_t* container, uint32_t containerSize, uint32_t chunkOffset) {
  Shader_FreeAll();
  const Reader in{container, containerSize};
  uint32_t count = 0;
  // An unreadable count leaves the table empty and is still a success.
  if (!in.Word(chunkOffset, &count)) return true;
  for (uint32_t e = 0; e < count; ++e) {
    uint32_t at = 0;
    if (!in.Word(chunkOffset + 4 + e * 4, &at)) break;
    // An empty slot takes no index: if the second of three offsets is 0, the third shader gets
    // index 1.
    if (at == 0) continue;
    // The words are the name offset, the type with a flag in its top bit, eight source offsets and
    // the attribute count. Attribute offsets start right after, at byte 44.
    uint32_t w[11];
    bool ok = true;
    for (int i = 0; i < 11 && ok; ++i) ok = in.Word(at + 4 * i, &w[i]);
    if (!ok) break;
    const bool extended = (w[1] & 0x80000000u) != 0;
    std::string sources[8];
    for (int i = 0; i < 8; ++i) sources[i] = in.Text(w[2 + i]);
    std::vector<std::string> attributes;
    const uint32_t a = w[10] < 64 ? w[10] : 0;
    for (uint32_t i = 0; i < a; ++i) {
      uint32_t name = 0;
      if (in.Word(at + 44 + 4 * i, &name)) attributes.push_back(in.Text(name));
    }
    const int index = Shader_Add(in.Text(w[0]), static_cast<int>(w[1] & 0x7FFFFFFFu), sources, attributes);
    uint32_t version = 0;
    // The version follows the attribute offsets, so with two attributes it is read at byte 52.
    if (extended && in.Word(at + 44 + 4 * a, &version)) g_Shaders[index]->version = static_cast<int>(version);
  }
  return true;
}

int Shader_Count() { return static_cast<int>(g_Shaders.size()); }
ShaderRecord* Shader_Get(int index) {
  return index >= 0 && index < static_cast<int>(g_Shaders.size()) ? g_Shaders[static_cast<size_t>(index)] : nullptr;
}
bool Shader_Exists(int index) { return Shader_Get(index) != nullptr; }

int Shader_FindByName(const char* name) {
  if (!name) return -1;
  for (ShaderRecord* r : g_Shaders)
    if (r->shader.name == name) return r->index;
  return -1;
}

void Shader_SetPending(ShaderRecord* record) {
  g_Pending = record;
  // Going back to the applied shader before anything is drawn clears the flag and saves a flush.
  g_Dirty = g_Pending != g_Current;
}
ShaderRecord* Shader_Pending() { return g_Pending; }
ShaderRecord* Shader_Current() { return g_Current; }
bool Shader_Dirty() { return g_Dirty; }

void Shader_Apply() {
  // Vertices already queued belong to the previous shader, so they must go out before the switch.
  GraphicsFlush();
  g_Dirty = false;
  g_Current = g_Pending;
  Shader_Set(g_Current ? &g_Current->shader : nullptr);
  // If the bind was refused, another shader is still current and this record's indices would hit
  // the wrong constants.
  if (g_Current && Shader_GetCurrent() == &g_Current->shader) WriteBuiltIns(&g_Current->shader);
}

void Shader_ApplyIfDirty() {
  if (g_Dirty) Shader_Apply();
}
