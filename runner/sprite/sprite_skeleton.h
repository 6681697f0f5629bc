// Skeleton sprites: the skeleton runtime adapted to sprites. The sprite keeps the shared skeleton data
// and its atlas with page textures; every instance poses its own copy, brought up to date by frame.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skeleton/skeleton.h"
#include "skeleton/skeleton_read.h"

// The skeleton JSON and atlas text are stored scrambled in the container: each byte is combined with a
// running key that restarts for each text. Scrambling twice gives the bytes back.
void SpriteSkeleton_Scramble(uint8_t* bytes, size_t count);

// The frames per second animations are timed against. Until the room layer installs its own, 30.
extern float (*g_SkeletonGameSpeed)();

class CSpineSprite {
 public:
  CSpineSprite() = default;
  ~CSpineSprite();
  CSpineSprite(const CSpineSprite&) = delete;
  CSpineSprite& operator=(const CSpineSprite&) = delete;

  // The texts as the container stores them (scrambled) and the page image as PNG bytes, with the size
  // the atlas pages get. On failure the reason is in `error` and nothing is loaded.
  bool LoadFromChunkData(const uint8_t* json, uint32_t jsonLength, const uint8_t* atlasText, uint32_t atlasLength,
                         const uint8_t* png, uint32_t pngLength, int32_t textureWidth, int32_t textureHeight);
  bool Loaded() const { return data != nullptr; }
  // Two triangles per region and one per mesh triangle, in slot order, into the batch on each page's texture.
  void DrawSkeleton(const skel::Skeleton& skeleton, uint32_t colour, float alpha) const;

  std::unique_ptr<skel::Atlas> atlas;
  std::unique_ptr<skel::SkeletonData> data;
  std::string error;
};

class CSpinePose {
 public:
  explicit CSpinePose(const skel::SkeletonData* data);

  // Brings the pose to a frame and placement; true when it changed (world transform and bounds redone).
  bool Apply(int32_t frame, float x, float y, float xscale, float yscale, float angle);
  void ApplyTime(float time, float x, float y, float xscale, float yscale, float angle);

  void SetMainAnimation(const std::string& name);
  void SetAnimation(const std::string& name, int32_t track);
  std::string GetAnimationName(int32_t track) const;
  // 0 when there is no such animation.
  float GetAnimationDuration(const std::string& name) const;
  void ClearTrack(int32_t track);
  void SetMix(const std::string& from, const std::string& to, float duration);
  void SetSkin(const std::string& name);
  std::string GetSkinName() const;
  void SetAttachment(const std::string& slot, const std::string& name);
  std::string GetAttachmentName(const std::string& slot) const;
  // The bounds' box rounded to whole pixels; false when the bounds hold no polygon.
  bool GetBoundingBox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom, int32_t frame, float x, float y,
                      float xscale, float yscale, float angle);

  int32_t frame = 0;
  bool drawCollision = false;
  float setupScaleX = 1, setupScaleY = 1;
  const skel::SkeletonData* data;
  skel::Skeleton skeleton;
  skel::SkeletonBounds bounds;
  const skel::Animation* current = nullptr;
  skel::AnimationStateData stateData;
  skel::AnimationState state;
};
