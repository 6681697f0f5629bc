// Untrusted skeleton files: the atlas text, a zero byte, then the skeleton JSON. What the readers accept
// is posed with every animation at a few times, mixed, and its attachments and bounds computed, so an
// unchecked index or count shows up as a sanitizer report.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "skeleton/skeleton.h"
#include "skeleton/skeleton_read.h"

namespace skeleton_fuzz {

// Answers whether both the atlas and the skeleton were read.
inline bool FuzzOne(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const void* zero = std::memchr(text, 0, size);
  const size_t atlas_length = zero ? size_t(static_cast<const char*>(zero) - text) : size;
  skel::Atlas atlas;
  std::string error;
  if (!skel::Atlas_Read(text, atlas_length, &atlas, &error)) {
    if (error.empty() || !atlas.regions.empty() || !atlas.pages.empty()) __builtin_trap();
    return false;
  }
  for (const skel::AtlasRegion& r : atlas.regions)
    if (r.page < 0 || size_t(r.page) >= atlas.pages.size() || r.u2 > 1.0f || r.v2 > 1.0f) __builtin_trap();
  if (!zero) return false;
  auto skeleton_data = skel::SkeletonJson_Read(text + atlas_length + 1, size - atlas_length - 1, &atlas, &error);
  if (!skeleton_data) {
    if (error.empty()) __builtin_trap();
    return false;
  }
  skel::Skeleton skeleton(skeleton_data.get());
  skel::AnimationStateData mixes(skeleton_data.get());
  mixes.default_mix = 0.25f;
  skel::AnimationState state(&mixes);
  skel::SkeletonBounds bounds;
  std::vector<float> vertices;
  for (int32_t s = -1; s < int32_t(skeleton_data->skins.size()) && s < 4; ++s) skeleton.SetSkin(s);
  skeleton.SetSlotsToSetupPose();
  for (const skel::Animation& animation : skeleton_data->animations) {
    state.SetAnimation(0, &animation, true);
    for (float step : {0.0f, 0.1f, 0.5f, 1.7f}) {
      state.Update(step);
      state.Apply(&skeleton);
      skeleton.UpdateWorldTransform();
      for (const skel::Slot& slot : skeleton.slots) {
        if (!slot.attachment) continue;
        skel::Attachment_ComputeWorldVertices(*slot.attachment, skeleton, slot, &vertices);
        const size_t expected = slot.attachment->type == skel::AttachmentType::kRegion
                                    ? 8
                                    : size_t(slot.attachment->vertices.VertexCount()) * 2;
        if (vertices.size() != expected) __builtin_trap();
        for (uint16_t t : slot.attachment->triangles)
          if (size_t(t) * 2 >= vertices.size()) __builtin_trap();
      }
      bounds.Update(skeleton);
      bounds.ContainsPoint(0, 0);
      bounds.IntersectsSegment(-10, -10, 10, 10);
    }
  }
  return true;
}

}  // namespace skeleton_fuzz
