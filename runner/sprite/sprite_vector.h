// Vector sprites: frames of display items placing pre-triangulated shapes (solid, gradient and bitmap fills,
// outlines, fading fringes) and bitmaps, each with its own matrix, colour transform, depth and clipping
// role. Data coordinates are in twentieths of a pixel.
// The reader of vector data (sprite_vector_read.cpp) checks every count and reference; frames are
// drawn through the batch, with the stencil for clipping items.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Fill style kinds, shape item kinds.
constexpr int32_t VECTOR_FILL_SOLID = 1, VECTOR_FILL_GRADIENT = 2, VECTOR_FILL_BITMAP = 3;
constexpr int32_t VECTOR_ITEM_EMPTY = 0, VECTOR_ITEM_SHAPE = 1, VECTOR_ITEM_BITMAP = 2;

struct VectorGradientStop {
  int32_t ratio;    // 0..255
  uint32_t colour;  // 0xAARRGGBB
};

struct VectorFill {
  int32_t kind = 0;
  uint32_t colour = 0;  // solid
  // Gradients: 0 linear, 1 radial; bitmaps: fill kind 0..3 (0 and 2 repeat, 1 and 3 clamp).
  int32_t gradientKind = 0, bitmapFillKind = 0;
  float matrix[16] = {};
  std::vector<VectorGradientStop> stops;
  int texture = -1;  // a gradient's texture slot
  int32_t bitmapId = 0, bitmapItem = -1;
  ~VectorFill();
};

struct VectorMesh {
  int32_t fillStyle = -1, lineStyle = -1;
  std::vector<float> fillPoints;  // x, y
  std::vector<uint16_t> pairs;    // kept, not drawn
  std::vector<uint16_t> fillTriangles;
  std::vector<float> linePoints;
  std::vector<uint16_t> lineTriangles;
  std::vector<uint16_t> fillFringeEdges;  // index pairs
  std::vector<float> fillFringeOffsets;   // x, y per fill point
  std::vector<uint16_t> lineFringeEdges;
  std::vector<float> lineFringeOffsets;
};

struct VectorSubShape {
  std::vector<std::unique_ptr<VectorFill>> fills;  // null where the data held a kind that is not kept
  std::vector<uint32_t> lineColours;
  std::vector<VectorMesh> meshes;
};

struct VectorItem {
  int32_t kind = VECTOR_ITEM_EMPTY, id = 0;
  int32_t kept[4] = {};
  std::vector<VectorSubShape> subShapes;
  // Bitmaps: decoded pixels until the texture is made.
  int texture = -1;
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  VectorItem() = default;
  VectorItem(VectorItem&& other) noexcept;
  VectorItem& operator=(VectorItem&&) = delete;
  ~VectorItem();
};

struct VectorDisplayItem {
  int32_t flag = 0, item = 0, depth = 0, clipDepth = 0;
  // Channels in the order blue, green, red, alpha; multipliers 256 leave a channel unchanged.
  int32_t mul[4] = {256, 256, 256, 256}, add[4] = {}, outerAdd[4] = {};
  float kept[4] = {};
  float matrix[16] = {};
};

struct VectorFrame {
  std::vector<VectorDisplayItem> items;
  float left = 0, right = 0, top = 0, bottom = 0;
};

struct VectorData {
  int32_t version = 4;
  std::vector<VectorItem> items;
  int32_t timelineKept = 0;
  float left = 0, right = 0, top = 0, bottom = 0;
  std::vector<VectorFrame> frames;
  // Collision masks: count, size and run-length code as read.
  int32_t maskWidth = 0, maskHeight = 0;
  std::vector<std::vector<uint8_t>> maskCode;
  bool texturesMade = false;
};

// Makes the gradient and bitmap textures (once).
void VectorData_MakeTextures(VectorData* data);

// Reads the data format; false (data left empty) when there is none or it is damaged: every count, index
// and length is checked against the bytes there are. Gradient textures and bitmaps are made as read.
bool VectorData_Read(const uint8_t* data, size_t length, VectorData* out);

// The colour of a gradient at a ratio 0..255.
uint32_t VectorGradient_ColourAt(const VectorFill& gradient, int32_t ratio);
// The gradient's pixels: 256 × 1 for linear, 64 × 64 for radial; empty for other kinds.
std::vector<uint32_t> VectorGradient_Pixels(const VectorFill& gradient, int32_t* width, int32_t* height);
// Byte masks (1 solid) of width × height from run-length code: each byte a run, top bit the value, low 7
// bits plus 1 the length, filling row after row. Runs past the end are cut.
std::vector<uint8_t> VectorMask_Decode(const uint8_t* code, size_t length, int32_t width, int32_t height);
// Decodes one bitmap item's data by its type into 0xAARRGGBB pixels; false when it does not decode.
bool VectorBitmap_Decode(int32_t type, const uint8_t* data, size_t dataLength, const uint8_t* alpha,
                         size_t alphaLength, const uint8_t* palette, size_t paletteLength, int32_t width,
                         int32_t height, const std::vector<uint8_t>& jpegTables, std::vector<uint32_t>* pixels,
                         int32_t* outWidth, int32_t* outHeight);
