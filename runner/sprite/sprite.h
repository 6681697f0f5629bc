// A sprite resource: frames of one size with an origin, a bounding box, a texture-page
// entry per frame and optional per-pixel collision masks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "gamedata/container_view.h"
#include "gamedata/texture_page_entry.h"
#include "platform/sys/alive_count.h"

constexpr int32_t SPRITE_KIND_BITMAP = 0, SPRITE_KIND_VECTOR = 1, SPRITE_KIND_SKELETON = 2;
constexpr int32_t SPRITE_SKELETON_FRAMES = 0x7FFFFFFF;

// The skeleton data a skeleton sprite carries in the container (read by the skeleton layer).
struct SpriteSkeletonData {
  const char* json = nullptr;
  uint32_t jsonLength = 0;
  const char* atlas = nullptr;
  uint32_t atlasLength = 0;
  const uint8_t* texture = nullptr;
  uint32_t textureLength = 0;
  int32_t textureWidth = 0, textureHeight = 0;
};

// Frames made at run time with their textures and entries (sprite_runtime.h).
struct SpriteRuntimeFrames;
class CSpineSprite;
struct VectorData;

class CSprite {
 public:
  CSprite() { Clear(); }
  virtual ~CSprite() = default;
  void Clear();
  // Reads a SPRT entry; false (load failure recorded) when it does not fit the container.
  bool LoadFromChunk(const ContainerView& c, uint32_t entry, uint32_t index);
  void ComputeCullingRadius();
  // Makes the byte masks from the packed ones (once), or those a collision-mask request left
  // waiting; nothing without either.
  void UnpackMasks();
  void FreeMasks();
  // The byte mask used for `frame` (frame modulo the mask count), or null.
  const uint8_t* GetMask(int32_t frame) const;
  // The frame's entry, frame taken modulo the frame count; null for vector and skeleton
  // sprites, a sprite without frames or a frame without an entry.
  TexturePageEntry* GetTexturePageEntry(int32_t frame) const;
  void SetBoundingBoxMode(int32_t mode);
  void SetBoundingBox(int32_t left, int32_t top, int32_t right, int32_t bottom);

  // Drawing (sprite_draw.cpp): the frame comes first and wraps into the frame count; angles in
  // degrees, colours script colours with alpha 0..1. Nothing is drawn for a sprite without
  // frames, a culled frame or a kind the form does not draw.
  void Draw(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
            float alpha) const;
  void DrawSimple(int32_t frame, float x, float y) const;
  void DrawStretched(int32_t frame, float x, float y, float width, float height, uint32_t colour, float alpha) const;
  void DrawPart(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                float yscale, uint32_t colour, float alpha) const;
  void DrawGeneral(int32_t frame, float left, float top, float width, float height, float x, float y, float xscale,
                   float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha) const;
  void DrawPos(int32_t frame, const float corners[8], uint32_t colour, float alpha) const;
  void DrawTiled(int32_t frame, float x, float y, float xscale, float yscale, bool across, bool down,
                 float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                 float alpha) const;

  // Vector sprites (sprite_vector_sprite.cpp). Loading makes the sprite kind 1 with the data's frames, size,
  // box and masks; false (sprite unchanged) when the data is missing or damaged. Data from the game data
  // keeps its entry's box and origin unless the entry is precise.
  bool LoadVector(const uint8_t* data, size_t length, int32_t originX, int32_t originY, bool fromGameData);
  // The file from the save area when it is there, else from the bundle.
  bool LoadVectorFile(const char* path, int32_t originX, int32_t originY);
  // The collision masks from the data's run-length code (only while precise).
  void BuildVectorMasks();
  void FreeVectorData();
  // The frame's display items placed by the origin (in pixels), scales, angle (degrees) and position.
  void DrawVector(int32_t frame, float originX, float originY, float x, float y, float xscale, float yscale,
                  float angle, uint32_t colour, float alpha) const;
  void DrawVectorTiled(int32_t frame, float x, float y, float xscale, float yscale, bool across, bool down,
                       float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                       float alpha) const;

  int32_t bboxMode, bboxLeft, bboxTop, bboxRight, bboxBottom;
  int32_t frameCount, width, height, originX, originY, cullRadius;
  bool precise, masksReady, transparent, smooth, preload;
  std::vector<std::vector<uint8_t>> masks;  // one byte per pixel, 1 solid
  std::vector<TexturePageEntry*> entries;   // one per frame, into the container
  const char* name;
  int32_t index;
  int32_t storedMaskCount;
  const uint8_t* storedMasks;  // packed masks inside the container
  float playbackSpeed;
  int32_t kind;
  bool dataDefinedVector;
  uint32_t vectorData;  // offset of the vector data of a vector sprite (its layer reads it)
  SpriteSkeletonData skeleton;
  std::shared_ptr<VectorData> vector;    // a vector sprite's items and frames
  std::shared_ptr<CSpineSprite> spine;  // the loaded skeleton (sprite_skeleton_instance.h), shared with poses
  bool spineTried;
  std::shared_ptr<SpriteRuntimeFrames> runtime;  // null for a sprite of the game data
  AliveCount<CSprite> alive;
};
