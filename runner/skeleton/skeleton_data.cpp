/*
 * Lookups and derived values over the shared skeleton data. The Find methods turn names into
 * indexes or pointers by exact match and give -1 or null for an unknown name. An attachment's
 * region, size and placement must be set before UpdateOffset and UpdateUVs, which compute corner
 * positions and page coordinates from them and have to run again when those inputs change.
 * Timeline::Width gives the number of values per key, and Curve::Apply the fraction to blend
 * between two keys.
 */
#include "skeleton/skeleton_data.h"

#include <cmath>

namespace skel {

namespace {
constexpr float kDegRad = 3.14159265358979323846f / 180.0f;
}

const AtlasRegion* Atlas::FindRegion(const std::string& name) const {
  for (const AtlasRegion& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

// Places the trimmed rectangle inside the untrimmed one, then rotates it about the attachment's
// origin and moves it by x, y. With width 100, original_width 50, region width 40, offset_x 5 and
// scale 1, sx is 2 and the corners run from -50 + 10 = -40 to -40 + 80 = 40.
void Attachment::UpdateOffset() {
  // Without a region the attachment covers its own size, untrimmed.
  const float ow = region && region->original_width > 0 ? float(region->original_width) : width;
  const float oh = region && region->original_height > 0 ? float(region->original_height) : height;
  const float rw = region ? float(region->width) : width;
  const float rh = region ? float(region->height) : height;
  const float ox = region ? float(region->offset_x) : 0.0f;
  const float oy = region ? float(region->offset_y) : 0.0f;
  const float sx = ow != 0 ? width / ow * scale_x : 0.0f;
  const float sy = oh != 0 ? height / oh * scale_y : 0.0f;
  const float lx = -width / 2 * scale_x + ox * sx;
  const float ly = -height / 2 * scale_y + oy * sy;
  const float lx2 = lx + rw * sx;
  const float ly2 = ly + rh * sy;
  const float c = std::cos(rotation * kDegRad), s = std::sin(rotation * kDegRad);
  auto put = [&](int i, float px, float py) {
    offset[i * 2] = px * c - py * s + x;
    offset[i * 2 + 1] = px * s + py * c + y;
  };
  put(0, lx, ly);
  put(1, lx, ly2);
  put(2, lx2, ly2);
  put(3, lx2, ly);
}

void Attachment::UpdateUVs() {
  const float u = region ? region->u : 0, v = region ? region->v : 0;
  const float u2 = region ? region->u2 : 1, v2 = region ? region->v2 : 1;
  if (type == AttachmentType::kRegion) {
    if (region && region->rotate) {
      const float r[8] = {u2, v2, u, v2, u, v, u2, v};
      for (int i = 0; i < 8; ++i) uvs4[i] = r[i];
    } else {
      const float r[8] = {u, v2, u, v, u2, v, u2, v2};
      for (int i = 0; i < 8; ++i) uvs4[i] = r[i];
    }
    return;
  }
  uvs.resize(region_uvs.size());
  const float w = u2 - u, h = v2 - v;
  for (size_t i = 0; i + 1 < region_uvs.size(); i += 2) {
    // A rotated region swaps the axes: region v drives page u, and region u runs backwards along
    // page v. So (0, 0) lands on (u, v2), the corner uvs4 gives the upper-left.
    if (region && region->rotate) {
      uvs[i] = u + region_uvs[i + 1] * w;
      uvs[i + 1] = v + h - region_uvs[i] * h;
    } else {
      uvs[i] = u + region_uvs[i] * w;
      uvs[i + 1] = v + region_uvs[i + 1] * h;
    }
  }
}

Attachment* Skin::Find(int32_t slot, const std::string& name) const {
  auto it = attachments.find({slot, name});
  return it == attachments.end() ? nullptr : it->second.get();
}

float Curve::Apply(float p) const {
  // Zero holds this key's value until the next key is reached.
  if (kind == kStepped) return 0;
  if (kind == kLinear) return p;
  // The cubic from (0, 0) to (1, 1) with control points (cx1, cy1), (cx2, cy2): find the parameter whose x is p.
  auto bez = [](float t, float c1, float c2) {
    const float m = 1 - t;
    return 3 * m * m * t * c1 + 3 * m * t * t * c2 + t * t * t;
  };
  float lo = 0, hi = 1, t = p;
  // Bisection needs x to rise with t, which control x values within 0..1 ensure. 24 halvings
  // narrow t to about 6e-8.
  for (int i = 0; i < 24; ++i) {
    t = (lo + hi) / 2;
    if (bez(t, cx1, cx2) < p)
      lo = t;
    else
      hi = t;
  }
  return bez(t, cy1, cy2);
}

int32_t Timeline::Width() const {
  switch (type) {
    case TimelineType::kRotate:
      return 1;
    case TimelineType::kTranslate:
    case TimelineType::kScale:
      return 2;
    case TimelineType::kColor:
      return 4;
    case TimelineType::kAttachment:
      return 0;
  }
  return 0;
}

int32_t SkeletonData::FindBone(const std::string& name) const {
  for (size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return int32_t(i);
  return -1;
}

int32_t SkeletonData::FindSlot(const std::string& name) const {
  for (size_t i = 0; i < slots.size(); ++i)
    if (slots[i].name == name) return int32_t(i);
  return -1;
}

int32_t SkeletonData::FindSkin(const std::string& name) const {
  for (size_t i = 0; i < skins.size(); ++i)
    if (skins[i].name == name) return int32_t(i);
  return -1;
}

const Animation* SkeletonData::FindAnimation(const std::string& name) const {
  for (const Animation& a : animations)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace skel
