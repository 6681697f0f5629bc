// 3D models: lists of recorded drawing commands (primitive begins and ends, the ten vertex
// forms, the six shapes), saved to and loaded from a text file, and drawn at a position with a
// texture. The first draw with a texture replays the commands through the primitive builder
// into a recording of triangle, line and point lists drawn from device vertex buffers; later
// draws with the same texture reuse it.
// The text file is read line by line without trusting its count.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/prim3d.h"

struct VideoVertexBuffer;

enum : int {
  MODEL_BEGIN = 0, MODEL_END, MODEL_VERTEX, MODEL_VERTEX_COLOUR, MODEL_VERTEX_TEXTURE, MODEL_VERTEX_TEXTURE_COLOUR,
  MODEL_VERTEX_NORMAL, MODEL_VERTEX_NORMAL_COLOUR, MODEL_VERTEX_NORMAL_TEXTURE, MODEL_VERTEX_NORMAL_TEXTURE_COLOUR,
  MODEL_BLOCK, MODEL_CYLINDER, MODEL_CONE, MODEL_ELLIPSOID, MODEL_WALL, MODEL_FLOOR,
};

// One command: its kind and ten values, floats except the integer fields of its kind.
struct ModelCommand {
  int32_t kind = 0;
  union Value {
    float f;
    int32_t i;
  } p[10] = {};
  float F(int k) const { return p[k].f; }
  int32_t I(int k) const { return p[k].i; }
};
// Whether value k of a command of this kind holds an integer.
bool Model_IsIntegerField(int kind, int k);

// One replay of a model's commands for one texture argument.
class GraphicsRecorder : public Prim3DRecorder {
 public:
  ~GraphicsRecorder() override;
  void Record(int primitiveType, int count, const Vertex36* vertices) override;
  void ReleaseBuffers();

  uint32_t colour = 0;       // the draw colour it was made (or last recoloured) with; 1: never recoloured
  int64_t textureArg = -1;
  std::vector<Vertex36> lists[3];  // triangles, lines, points
  VideoVertexBuffer* buffers[3] = {};
};

struct C3DModel {
  std::vector<ModelCommand> commands;
  std::vector<std::unique_ptr<GraphicsRecorder>> recordings;
  // Frees commands and recordings.
  void Clear();
};

// Table of models by id; a new model takes the first empty slot, the table grows by 16.
int Model_Create();
void Model_Destroy(int id);
C3DModel* Model_Get(int id);
// Destroys every model (tests, shutdown).
void Model_FreeAll();
// Releases every recording's device buffers (graphics shutdown); the next draw makes them again.
void Model_ReleaseDeviceBuffers();

void Model_Add(C3DModel* model, const ModelCommand& command);
// The file text: "100", the count, one line per command, CR LF line ends.
std::string Model_ToText(const C3DModel& model);
// Replaces the commands with those of the text. A text whose first line is not "100" gives no
// commands; the count on line 2 is not trusted: only lines present are read and a line
// without a number is skipped.
void Model_FromText(C3DModel* model, const char* text, size_t size);
// False when the file was refused or not written.
bool Model_Save(C3DModel* model, const char* name);
// False (model unchanged) when neither the save area nor the bundle has the file.
bool Model_Load(C3DModel* model, const char* name);
void Model_Draw(C3DModel* model, float x, float y, float z, int64_t texture);
