/*
 * Keeps the table of 3D models, converts their commands to and from text, and draws them.
 * Model_Draw looks for a recording made with the same texture argument; if there is none, it
 * installs a GraphicsRecorder and replays the commands, and the primitive builder hands its
 * vertices to Record. The recording keeps these lists in memory and copies them to device buffers
 * when drawn, so buffers can be dropped and made again without another replay. The table owns the
 * models, a model owns its recordings, and a recording owns its buffers.
 */
#include "graphics/model3d.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "graphics/device_texture.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/shader_d3d.h"
#include "graphics/texture_slots.h"
#include "graphics/vertex_forms.h"
#include "io/load_save.h"
#include "platform/video/video.h"

namespace {
// Indexed by model id; a null entry is a free slot.
std::vector<C3DModel*> g_Models;

// An integer field read from a float, truncated; values no int32 holds saturate.
int32_t Truncate(float f) {
  // NaN is the one value that differs from itself; it becomes 0.
  if (!(f == f)) return 0;
  // As a float this limit is 2147483648, so the test catches every value too large for the cast
  // below, whose result would be undefined.
  if (f >= 2147483647.0f) return INT32_MAX;
  if (f <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(f);
}

// Does replaying this command take the draw colour?
bool UsesDrawColour(int kind) {
  switch (kind) {
    case MODEL_BEGIN:
    case MODEL_END:
    case MODEL_VERTEX_COLOUR:
    case MODEL_VERTEX_TEXTURE_COLOUR:
    case MODEL_VERTEX_NORMAL_COLOUR:
    case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR: return false;
    default: return true;
  }
}

// The fields read with I() here must be the ones Model_IsIntegerField names, since loading stores
// each value in that form. The texture comes from the draw call, not from the command.
void Replay(const ModelCommand& c, int64_t texture) {
  switch (c.kind) {
    case MODEL_BEGIN: GR_Prim3D_Begin(static_cast<int>(std::lround(c.F(0))), texture); break;
    case MODEL_END: GR_Prim3D_End(); break;
    case MODEL_VERTEX: GR_Prim3D_Vertex(c.F(0), c.F(1), c.F(2)); break;
    case MODEL_VERTEX_COLOUR:
      GR_Prim3D_VertexColour(c.F(0), c.F(1), c.F(2), static_cast<uint32_t>(c.I(3)), c.F(4));
      break;
    case MODEL_VERTEX_TEXTURE: GR_Prim3D_VertexTexture(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4)); break;
    case MODEL_VERTEX_TEXTURE_COLOUR:
      GR_Prim3D_VertexTextureColour(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), static_cast<uint32_t>(c.I(5)), c.F(6));
      break;
    case MODEL_VERTEX_NORMAL: GR_Prim3D_VertexNormal(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5)); break;
    case MODEL_VERTEX_NORMAL_COLOUR:
      GR_Prim3D_VertexNormalColour(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), static_cast<uint32_t>(c.I(6)),
                                   c.F(7));
      break;
    case MODEL_VERTEX_NORMAL_TEXTURE:
      GR_Prim3D_VertexNormalTexture(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), c.F(6), c.F(7));
      break;
    case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR:
      GR_Prim3D_VertexNormalTextureColour(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), c.F(6), c.F(7),
                                          static_cast<uint32_t>(c.I(8)), c.F(9));
      break;
    case MODEL_BLOCK:
      GR_Draw3D_Block(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), texture, c.F(6), c.F(7));
      break;
    case MODEL_CYLINDER:
      GR_Draw3D_Cylinder(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), texture, c.F(6), c.F(7),
                         (c.I(8) & 0xFF) != 0, c.I(9));
      break;
    case MODEL_CONE:
      GR_Draw3D_Cone(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), texture, c.F(6), c.F(7), (c.I(8) & 0xFF) != 0,
                     c.I(9));
      break;
    case MODEL_ELLIPSOID:
      GR_Draw3D_Ellipsoid(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), texture, c.F(6), c.F(7), c.I(8));
      break;
    case MODEL_WALL: GR_Draw3D_Wall(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), texture, c.F(6), c.F(7)); break;
    case MODEL_FLOOR:
      GR_Draw3D_Floor(c.F(0), c.F(1), c.F(2), c.F(3), c.F(4), c.F(5), texture, c.F(6), c.F(7));
      break;
    default: break;
  }
}

// The next line of the text from *at: NUL, CR and LF before it are skipped; it runs to the
// next CR, LF or NUL or the end. False when no line is left.
bool NextLine(const char* text, size_t size, size_t* at, std::string* line) {
  size_t i = *at;
  while (i < size && (text[i] == '\0' || text[i] == '\r' || text[i] == '\n')) ++i;
  const size_t start = i;
  while (i < size && text[i] != '\0' && text[i] != '\r' && text[i] != '\n') ++i;
  *at = i;
  // Separators were skipped first, so an empty run means the end of the text; blank lines are
  // never returned.
  if (i == start) return false;
  line->assign(text + start, i - start);
  return true;
}
}  // namespace

// Saving and loading both ask this which member of the union to use. A new command kind with
// integer fields needs a case here as well as in Replay.
bool Model_IsIntegerField(int kind, int k) {
  switch (kind) {
    case MODEL_VERTEX_COLOUR: return k == 3;
    case MODEL_VERTEX_TEXTURE_COLOUR: return k == 5;
    case MODEL_VERTEX_NORMAL_COLOUR: return k == 6;
    case MODEL_VERTEX_NORMAL_TEXTURE_COLOUR: return k == 8;
    case MODEL_CYLINDER:
    case MODEL_CONE: return k == 8 || k == 9;
    case MODEL_ELLIPSOID: return k == 8;
    default: return false;
  }
}

GraphicsRecorder::~GraphicsRecorder() { ReleaseBuffers(); }

// Pointers are cleared even when there is no device, and the vertex lists stay, so the next
// Model_Draw can fill new buffers from them.
void GraphicsRecorder::ReleaseBuffers() {
  VideoDevice* device = Video_Device();
  for (VideoVertexBuffer*& b : buffers) {
    if (b && device) device->DestroyVertexBuffer(b);
    b = nullptr;
  }
}

// Turns strips and fans into plain lists, so that primitives from many commands can share one
// buffer per list. A line strip of 4 vertices becomes 3 segments, 6 vertices; a fan of 5 becomes 3
// triangles, 9 vertices. Types not named here go to the point list.
void GraphicsRecorder::Record(int type, int n, const Vertex36* v) {
  std::vector<Vertex36>& tris = lists[0];
  std::vector<Vertex36>& lines = lists[1];
  switch (type) {
    case PR_LINELIST: lines.insert(lines.end(), v, v + n); break;
    case PR_LINESTRIP:
      for (int i = 0; i + 1 < n; ++i) lines.push_back(v[i]), lines.push_back(v[i + 1]);
      break;
    case PR_TRIANGLELIST: tris.insert(tris.end(), v, v + n); break;
    case PR_TRIANGLESTRIP:
      for (int i = 0; i + 2 < n; ++i) {
        // Each second triangle of a strip winds the other way, so its vertices are stored in
        // reverse: vertices 0 to 3 give 0, 1, 2 and then 3, 2, 1. All triangles of the list then
        // face the same way.
        if (i % 2 == 0) tris.push_back(v[i]), tris.push_back(v[i + 1]), tris.push_back(v[i + 2]);
        else tris.push_back(v[i + 2]), tris.push_back(v[i + 1]), tris.push_back(v[i]);
      }
      break;
    case PR_TRIANGLEFAN:
      for (int i = 0; i + 2 < n; ++i) tris.push_back(v[0]), tris.push_back(v[i + 1]), tris.push_back(v[i + 2]);
      break;
    default: lists[2].insert(lists[2].end(), v, v + n); break;
  }
}

void C3DModel::Clear() {
  commands.clear();
  recordings.clear();
}

// Ids are reused: after a destroy, the lowest free slot is handed out again. With a full table of
// 16, the new id is 16 and the table grows to 32.
int Model_Create() {
  for (size_t i = 0; i < g_Models.size(); ++i)
    if (!g_Models[i]) {
      g_Models[i] = new C3DModel();
      return static_cast<int>(i);
    }
  const size_t id = g_Models.size();
  g_Models.resize(id + 16, nullptr);
  g_Models[id] = new C3DModel();
  return static_cast<int>(id);
}

// Deleting the model also destroys its recordings and so their device buffers. An id without a
// model does nothing.
void Model_Destroy(int id) {
  if (C3DModel* m = Model_Get(id)) {
    delete m;
    g_Models[static_cast<size_t>(id)] = nullptr;
  }
}

// Null for a negative id, one past the table, or an empty slot.
C3DModel* Model_Get(int id) {
  return id >= 0 && static_cast<size_t>(id) < g_Models.size() ? g_Models[static_cast<size_t>(id)] : nullptr;
}

void Model_FreeAll() {
  for (C3DModel* m : g_Models) delete m;
  g_Models.clear();
}

void Model_ReleaseDeviceBuffers() {
  for (C3DModel* m : g_Models)
    if (m)
      for (auto& r : m->recordings) r->ReleaseBuffers();
}

void Model_Add(C3DModel* model, const ModelCommand& command) { model->commands.push_back(command); }

std::string Model_ToText(const C3DModel& model) {
  std::string text = "100\r\n" + std::to_string(model.commands.size()) + "\r\n";
  char field[64];
  for (const ModelCommand& c : model.commands) {
    text += std::to_string(c.kind);
    for (int k = 0; k < 10; ++k) {
      const double v = Model_IsIntegerField(c.kind, k) ? static_cast<double>(c.I(k)) : static_cast<double>(c.F(k));
      // The longest float has 39 digits before the point; with sign, point, four decimals and the
      // leading space that is 46 characters, within the 64 of field.
      std::snprintf(field, sizeof field, " %10.4f", v);
      text += field;
    }
    text += "\r\n";
  }
  return text;
}

void Model_FromText(C3DModel* model, const char* text, size_t size) {
  model->Clear();
  size_t at = 0;
  std::string line;
  if (!NextLine(text, size, &at, &line) || line != "100") return;
  if (!NextLine(text, size, &at, &line)) return;
  // Read as a decimal number held to 32 bits; only lines present are read whatever it says.
  const long long said = std::strtoll(line.c_str(), nullptr, 10);
  // Clamped to 0 up to INT32_MAX before the narrowing. A count lower than the number of lines
  // still ends the reading early.
  const int count = said > INT32_MAX ? INT32_MAX : static_cast<int>(said < 0 ? 0 : said);
  if (count <= 0) return;
  // Values a line leaves out keep those of the line before.
  float values[10] = {};
  for (int n = 0; n < count && NextLine(text, size, &at, &line); ++n) {
    int kind = 0;
    const int got = std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f %f %f %f", &kind, &values[0], &values[1],
                                &values[2], &values[3], &values[4], &values[5], &values[6], &values[7], &values[8],
                                &values[9]);
    // The skipped line still uses up one of the count. A line with only a kind is kept and takes
    // all ten values from before.
    if (got < 1) continue;
    ModelCommand c;
    c.kind = kind;
    for (int k = 0; k < 10; ++k) {
      // The text holds integers as decimals such as 255.0000, so they are scanned as floats and
      // converted here.
      if (Model_IsIntegerField(kind, k)) c.p[k].i = Truncate(values[k]);
      else c.p[k].f = values[k];
    }
    model->commands.push_back(c);
  }
}

bool Model_Save(C3DModel* model, const char* name) {
  const std::string text = Model_ToText(*model);
  return LoadSave_WriteSaveFile(name, text.data(), static_cast<int>(text.size()));
}

// The save area is tried first, so a saved file hides a bundle file of the same name. A file that
// exists but yields no bytes leaves the model empty and still returns true.
bool Model_Load(C3DModel* model, const char* name) {
  unsigned char* bytes = nullptr;
  int size = 0;
  if (LoadSave_SaveFileExists(name)) bytes = LoadSave_ReadSaveFile(name, &size);
  else if (LoadSave_BundleFileExists(name)) bytes = LoadSave_ReadBundleFile(name, &size);
  else {
    MainLog("d3d_model_load - unable to find file %s\n", name);
    return false;
  }
  if (bytes) {
    Model_FromText(model, reinterpret_cast<const char*>(bytes), size > 0 ? static_cast<size_t>(size) : 0);
    MemoryManager_Free(bytes);
  } else {
    model->Clear();
  }
  return true;
}

void Model_Draw(C3DModel* model, float x, float y, float z, int64_t texture) {
  // Clearing the low bit keeps 1 out of the possible draw colours, so a recording can use 1 to
  // mean that it never needs recolouring.
  const uint32_t drawColour = g_DrawColour & ~1u;
  GraphicsRecorder* rec = nullptr;
  for (auto& r : model->recordings)
    if (r->textureArg == texture) rec = r.get();
  if (!rec) {
    model->recordings.push_back(std::make_unique<GraphicsRecorder>());
    rec = model->recordings.back().get();
    rec->textureArg = texture;
    rec->colour = drawColour;
    Prim3DRecorder* saved = GR_Prim3D_Recorder();
    GR_Prim3D_SetRecorder(rec);
    bool takesColour = false;
    for (const ModelCommand& c : model->commands) {
      takesColour = takesColour || UsesDrawColour(c.kind);
      Replay(c, texture);
    }
    // Comes before the old recorder is put back, so that a primitive the commands left open ends
    // in this recording.
    GR_Prim3D_End();
    GR_Prim3D_SetRecorder(saved);
    if (!takesColour) rec->colour = 1;
  } else if (rec->colour != 1 && rec->colour != drawColour) {
    for (std::vector<Vertex36>& list : rec->lists)
      for (Vertex36& v : list)
        if (v.colour == rec->colour) v.colour = drawColour;
    rec->ReleaseBuffers();
    rec->colour = drawColour;
  }

  VideoDevice* device = Video_Device();
  // Drawing already batched goes out before the world matrix changes.
  GraphicsFlush();
  if (!device) return;
  float world[16], moved[16], translation[16];
  GR_D3D_GetMatrix(MATRIX_WORLD, world);
  Matrix_BuildTranslation(translation, x, y, z);
  // With row vectors the translation applies first and the current world matrix second: under a
  // world scaling of 2, a model at x = 10 has its origin at 20.
  Matrix_Multiply(moved, translation, world);
  GR_D3D_SetMatrix(MATRIX_WORLD, moved);
  const bool repeat = GR_GetRepeat();
  GR_SetRepeat(true);
  GraphicsFlush();
  const int stage = Shader_BaseTextureStage();
  // A negative stage means there is none to bind the texture to.
  if (stage >= 0) GR_D3D_SetTexture(stage, Texture_FromArgument(texture));
  const VideoVertexLayout* layout = Video_LayoutForCode(0x152);
  // Same order as the recorder's lists: triangles, lines, points.
  static const int kTypes[3] = {VPT_TRIANGLELIST, VPT_LINELIST, VPT_POINTLIST};
  for (int i = 0; i < 3; ++i) {
    std::vector<Vertex36>& list = rec->lists[i];
    if (list.empty()) continue;
    const int bytes = static_cast<int>(list.size() * sizeof(Vertex36));
    // Missing on the first draw and after ReleaseBuffers. The list no longer grows, so its spare
    // capacity is given back, but its vertices are kept for recolouring and refilling.
    if (!rec->buffers[i]) {
      list.shrink_to_fit();
      rec->buffers[i] = device->CreateVertexBuffer(bytes, false);
      // The pointer stays null, so the next draw tries again; the other lists are still drawn.
      if (!rec->buffers[i]) continue;
      device->UploadVertexBuffer(rec->buffers[i], 0, list.data(), bytes);
    }
    const int primitives = Video_PrimitiveCount(kTypes[i], static_cast<int>(list.size()));
    if (primitives > 0 && device->DrawVertexBuffer(kTypes[i], primitives, rec->buffers[i], 0, *layout))
      ++g_DrawCallCount;
  }
  GR_Batch_Close();
  GR_SetRepeat(repeat);
  // Puts back the matrix saved before the translation, so the model's position does not carry over
  // to later drawing.
  GR_D3D_SetMatrix(MATRIX_WORLD, world);
}
