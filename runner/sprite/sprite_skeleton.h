// Skeleton sprites: the skeleton runtime adapted to sprites. The sprite keeps the shared skeleton data
// and its atlas with page textures; every instance poses its own copy, brought up to date by frame.
// The container's skeleton text is scrambled; poses are brought up to date by frame and placement
// and drawn into the batch; the atlas's page coordinates are scaled to where the page lies in its
// texture, which sizes may round up; g_SkeletonGameSpeed times the animations. The instance being
// drawn is kept in sprite_skeleton_instance.h.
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

class CInstance;
class CSprite;
struct SpritePlacement;
struct SpriteRect;

// The frames per second animations are timed against. Until the room layer installs its own, 30.
extern float (*g_SkeletonGameSpeed)();
// Raised on an instance while its pose is brought up to date, before the world transform, so that its
// scripts can move bones (the animation-update event). Until the room layer installs it, nothing.
extern void (*g_SkeletonAnimationUpdate)(CInstance* instance);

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
  // A skeleton from files: "<folder><name>.atlas" and "<folder><name>.json" for the path "<folder><name>.json",
  // each from the save area when it is there, else from the bundle; page images are PNG files beside the atlas.
  bool LoadFromPath(const std::string& path);
  bool LoadFromFiles(const std::string& name, const std::string& folder);
  bool Loaded() const { return data != nullptr; }
  // Two triangles per region and one per mesh triangle, in slot order, into the batch on each page's texture.
  void DrawSkeleton(const skel::Skeleton& skeleton, uint32_t colour, float alpha) const;
  // The box and every bounding polygon as lines in the draw colour.
  static void DrawBounds(const skel::SkeletonBounds& bounds);

  // Drawing by name: an empty animation or skin name means the first animation or the default skin.
  // The instance's own pose serves when it has one, else a pose made for the call.
  void Draw(const std::string& animation, const std::string& skin, int32_t frame, float x, float y, float xscale,
            float yscale, float angle, uint32_t colour, float alpha, CInstance* instance) const;
  void DrawTime(const std::string& animation, const std::string& skin, float time, float x, float y, float xscale,
                float yscale, float angle, uint32_t colour, float alpha) const;
  void DrawCollision(const std::string& animation, int32_t frame, float x, float y, float xscale, float yscale,
                     float angle) const;
  // The sprite drawn for an instance by the room (the instance being drawn, when there is one).
  void DrawInstance(int32_t frame, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                    float alpha) const;

  // Appends to a list: every animation name, every skin name, or per slot a new map with "name", "bone" and
  // "attachment" ("(none)" without one) whose index goes in as a number. The caller checks the list.
  void ListAnimations(int32_t list) const;
  void ListSkins(int32_t list) const;
  void ListSlots(int32_t list) const;

  std::unique_ptr<skel::Atlas> atlas;
  std::unique_ptr<skel::SkeletonData> data;
  std::string error;
};

// A region attachment made at run time from a sprite frame, with the one-region atlas it lies in.
struct SkeletonRuntimeAttachment {
  std::unique_ptr<skel::Atlas> atlas;
  std::shared_ptr<skel::Attachment> attachment;
};

class CSpinePose {
 public:
  explicit CSpinePose(const skel::SkeletonData* data);
  CSpinePose(const CSpinePose&) = delete;
  CSpinePose& operator=(const CSpinePose&) = delete;
  // A new pose copied from another: tracks, skin, run-time attachments, slot attachments, mixes, the
  // draw-collision switch, then applied at the other's frame and placement.
  static std::unique_ptr<CSpinePose> Clone(const CSpinePose& other);

  // Brings the pose to a frame and placement; true when it changed. Without an instance an unchanged pose
  // stops there; with one, its animation-update event runs and the world transform and bounds are redone.
  bool Apply(int32_t frame, float x, float y, float xscale, float yscale, float angle, CInstance* instance = nullptr);
  void ApplyTime(float time, float x, float y, float xscale, float yscale, float angle);
  // Frames of one loop of the current animation at the game speed; 0 without one.
  int32_t GetFrameCount() const;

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
  // A region attachment showing a sprite frame, kept with the pose and found by SetAttachment by name.
  // False (with a script log line) for a sprite without frames of its own texture pages.
  bool CreateSpriteAttachment(const std::string& name, const CSprite& sprite, int32_t frame, float x, float y,
                              float xscale, float yscale, float angle);
  // Bone setup values and current values through a map of the data-structure table: false when the bone or
  // the map does not exist. Reads add their keys (a key already present stays); writes take the keys present.
  bool GetBoneData(const std::string& bone, int32_t map) const;
  bool SetBoneData(const std::string& bone, int32_t map);
  bool GetBoneState(const std::string& bone, int32_t map) const;
  bool SetBoneState(const std::string& bone, int32_t map);

  // The bounds' box rounded to whole pixels; false when the bounds hold no polygon.
  bool GetBoundingBox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom, int32_t frame, float x, float y,
                      float xscale, float yscale, float angle);

  // Collision against the bounding polygons, each after applying the pose at the frame and placement.
  bool CollidePoint(int32_t frame, float x, float y, float xscale, float yscale, float angle, float px, float py);
  bool CollideLine(int32_t frame, float x, float y, float xscale, float yscale, float angle, float x1, float y1,
                   float x2, float y2);
  // Inclusive integer rectangle: its diagonal, then its four sides as segments.
  bool CollideRectangle(int32_t frame, float x, float y, float xscale, float yscale, float angle, int32_t left,
                        int32_t top, int32_t right, int32_t bottom);
  // The ellipse inscribed in the inclusive integer rectangle: its pixels within the bounds' box.
  bool CollideEllipse(int32_t frame, float x, float y, float xscale, float yscale, float angle, int32_t left,
                      int32_t top, int32_t right, int32_t bottom);
  // A placed sprite frame: its solid pixels within both boxes.
  bool CollideSprite(int32_t frame, float x, float y, float xscale, float yscale, float angle, CSprite* sprite,
                     const SpriteRect& spriteBox, const SpritePlacement& spritePlace);
  // Another pose: every edge of its polygons against these.
  bool CollideSkeleton(int32_t frame, float x, float y, float xscale, float yscale, float angle, CSpinePose* other,
                       int32_t otherFrame, float ox, float oy, float oxscale, float oyscale, float oangle);

  int32_t frame = 0;
  bool drawCollision = false;
  float setupScaleX = 1, setupScaleY = 1;
  const skel::SkeletonData* data;
  skel::Skeleton skeleton;
  skel::SkeletonBounds bounds;
  const skel::Animation* current = nullptr;
  skel::AnimationStateData stateData;
  skel::AnimationState state;
  std::vector<SkeletonRuntimeAttachment> runtimeAttachments;
  // Keeps the skeleton data alive while the pose lives (the sprite may be deleted first).
  std::shared_ptr<const void> owner;
};
