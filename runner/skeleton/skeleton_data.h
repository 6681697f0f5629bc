// Skeleton data shared by every pose of one skeleton: bones, slots, skins with their attachments, and
// animations. Knows nothing of sprites, textures or the runner: atlas pages are named, and a page's
// texture is whatever number the owner stores in it.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace skel {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

struct BoneData {
  std::string name;
  int32_t parent = -1;  // index of an earlier bone, -1 for a root
  float length = 0, x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
  bool inherit_rotation = true, inherit_scale = true;
};

struct SlotData {
  std::string name;
  int32_t bone = 0;
  Color color;
  std::string attachment;  // setup attachment, empty for none
};

// One rectangle of an atlas page. u..u2 and v..v2 are texture coordinates; a rotated region is stored
// turned 90 degrees clockwise on its page.
struct AtlasPage {
  std::string name;
  int32_t width = 0, height = 0;
  int64_t texture = -1;  // set by the owner of the page image
};

struct AtlasRegion {
  std::string name;
  int32_t page = 0;
  int32_t x = 0, y = 0, width = 0, height = 0;
  int32_t offset_x = 0, offset_y = 0, original_width = 0, original_height = 0;
  bool rotate = false;
  int32_t index = -1;
  float u = 0, v = 0, u2 = 0, v2 = 0;
};

struct Atlas {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
  const AtlasRegion* FindRegion(const std::string& name) const;
};

enum class AttachmentType { kRegion, kMesh, kBoundingBox };

// Vertices of meshes and bounding boxes: plain local (x, y) pairs of the slot's bone, or weighted: per
// vertex, the bones it follows with a position in each bone's space and a weight.
struct VertexSet {
  bool weighted = false;
  std::vector<float> plain;  // x, y pairs
  struct Influence {
    int32_t bone;
    float x, y, weight;
  };
  std::vector<int32_t> counts;  // influences per vertex (weighted only)
  std::vector<Influence> influences;
  int32_t VertexCount() const { return weighted ? int32_t(counts.size()) : int32_t(plain.size() / 2); }
};

struct Attachment {
  AttachmentType type = AttachmentType::kRegion;
  std::string name;
  std::string path;  // atlas region name
  const AtlasRegion* region = nullptr;
  // The atlas holding the region when it is not the skeleton's own (attachments made at run time).
  const Atlas* atlas = nullptr;
  // Region attachments.
  float x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1, width = 0, height = 0;
  float offset[8] = {};  // corners in bone space: bottom-left, upper-left, upper-right, bottom-right
  float uvs4[8] = {};
  Color color;
  // Meshes and bounding boxes.
  VertexSet vertices;
  std::vector<float> region_uvs;    // mesh: u, v in 0..1 of the region
  std::vector<float> uvs;           // mesh: u, v on the page
  std::vector<uint16_t> triangles;  // mesh
  int32_t hull = 0;

  // Region attachments: corner offsets from the placement and the region's trim; texture coordinates.
  void UpdateOffset();
  void UpdateUVs();
};

struct Skin {
  std::string name;
  std::map<std::pair<int32_t, std::string>, std::shared_ptr<Attachment>> attachments;  // (slot, name)
  Attachment* Find(int32_t slot, const std::string& name) const;
};

// Timelines key one bone or slot property at sorted times.
enum class TimelineType { kRotate, kTranslate, kScale, kColor, kAttachment };

struct Curve {
  enum Kind : uint8_t { kLinear, kStepped, kBezier } kind = kLinear;
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
  // Fraction of the way to the next key at fraction p of the time between them.
  float Apply(float p) const;
};

struct Timeline {
  TimelineType type = TimelineType::kRotate;
  int32_t target = 0;  // bone or slot index
  std::vector<float> times;
  std::vector<float> values;       // per key: 1 (rotate), 2 (translate, scale) or 4 (colour) values
  std::vector<Curve> curves;       // per key, towards the next one
  std::vector<std::string> names;  // attachment keys; empty for none
  int32_t Width() const;
};

struct Animation {
  std::string name;
  float duration = 0;
  std::vector<Timeline> timelines;
};

struct SkeletonData {
  std::string hash, version;
  float width = 0, height = 0;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<Skin> skins;
  int32_t default_skin = -1;
  std::vector<Animation> animations;

  int32_t FindBone(const std::string& name) const;
  int32_t FindSlot(const std::string& name) const;
  int32_t FindSkin(const std::string& name) const;
  const Animation* FindAnimation(const std::string& name) const;
};

}  // namespace skel
