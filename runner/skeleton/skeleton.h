// A pose of skeleton data: bones with their local and world transforms, slots with their colour and
// attachment, the skin, the world vertices of attachments, the bounding polygons, and the animation
// tracks with mixing between animations.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "skeleton/skeleton_data.h"

namespace skel {

struct Bone {
  const BoneData* data = nullptr;
  int32_t parent = -1;
  float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
  // World transform: (wx, wy) = (a x + b y + world_x, c x + d y + world_y) for a point (x, y) in bone space.
  float a = 1, b = 0, c = 0, d = 1, world_x = 0, world_y = 0;
  float WorldRotation() const;  // degrees, of the bone's x axis
  float WorldScaleX() const;
  float WorldScaleY() const;
};

struct Slot {
  const SlotData* data = nullptr;
  Color color;
  Attachment* attachment = nullptr;
};

class Skeleton {
 public:
  explicit Skeleton(const SkeletonData* data);

  const SkeletonData* data;
  std::vector<Bone> bones;
  std::vector<Slot> slots;
  int32_t skin = -1;  // index into the data's skins, -1 for none
  Color color;
  float x = 0, y = 0;
  bool flip_x = false, flip_y = false;
  // Screen space grows downwards: world y is mirrored so that positive angles still turn counter-clockwise.
  bool y_down = false;

  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void UpdateWorldTransform();
  // The skin by index (-1: none). When a skin was already set, slots showing an attachment of the old skin
  // take the new skin's attachment of the same name; otherwise slots take their setup attachments.
  void SetSkin(int32_t skin_index);
  // An attachment of a slot: the current skin first, then the default skin.
  Attachment* GetAttachment(int32_t slot, const std::string& name) const;
  Bone* FindBone(const std::string& name);
};

// World positions of an attachment on a slot as x, y pairs: a region's four corners (bottom-left,
// upper-left, upper-right, bottom-right), or every vertex of a mesh or bounding box.
void Attachment_ComputeWorldVertices(const Attachment& attachment, const Skeleton& skeleton, const Slot& slot,
                                     std::vector<float>* out);

// The bounding polygons of the visible bounding-box attachments and the box around them.
class SkeletonBounds {
 public:
  void Update(const Skeleton& skeleton);
  bool Empty() const { return polygons.empty(); }
  // The index of the first polygon containing the point (even-odd rule), or -1.
  int32_t ContainsPoint(float px, float py) const;
  // The index of the first polygon with an edge crossing the segment, or -1.
  int32_t IntersectsSegment(float x1, float y1, float x2, float y2) const;

  std::vector<std::vector<float>> polygons;  // x, y pairs
  float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
};

// Applies an animation at a time to the skeleton, blended with weight alpha (1 sets the keyed values).
void Animation_Apply(const Animation& animation, Skeleton* skeleton, float time, bool loop, float alpha);

// Mix durations between pairs of animations.
class AnimationStateData {
 public:
  explicit AnimationStateData(const SkeletonData* data) : data(data) {}
  void SetMix(const Animation* from, const Animation* to, float duration);
  float GetMix(const Animation* from, const Animation* to) const;
  const SkeletonData* data;
  float default_mix = 0;
  std::map<std::pair<const Animation*, const Animation*>, float> mixes;
};

struct TrackEntry {
  const Animation* animation = nullptr;
  float time = 0;
  bool loop = true;
  // The animation being mixed out, with its own time, while mix_time < mix_duration.
  const Animation* previous = nullptr;
  float previous_time = 0;
  bool previous_loop = true;
  float mix_time = 0, mix_duration = 0;
};

// Tracks beyond this are refused.
inline constexpr int32_t kMaxTracks = 64;

class AnimationState {
 public:
  explicit AnimationState(const AnimationStateData* data) : data(data) {}
  // Starts an animation on a track; the track's current animation is mixed out over the pair's mix duration.
  void SetAnimation(int32_t track, const Animation* animation, bool loop);
  void ClearTrack(int32_t track);
  void ClearTracks() { tracks.clear(); }
  const TrackEntry* GetCurrent(int32_t track) const;
  void Update(float delta);
  // Tracks in order, each over the ones before it.
  void Apply(Skeleton* skeleton) const;

  const AnimationStateData* data;
  std::vector<TrackEntry> tracks;  // an entry without animation is an empty track
};

}  // namespace skel
