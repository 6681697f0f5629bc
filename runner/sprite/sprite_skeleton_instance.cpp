/*
 * Gives instances their skeleton poses and offers this to the instance code as a table of
 * services. A sprite's skeleton is loaded on first request and shared; each instance owns one pose
 * made from it, which Instance_GetSkeleton creates or replaces when the sprite's data differs from
 * the pose's.
 */
#include "sprite/sprite_skeleton_instance.h"

#include <cmath>
#include <memory>

#include "core/console.h"
#include "object/instance.h"
#include "object/instance_services.h"
#include "sprite/sprite.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_table.h"

namespace {

CInstance* g_BeingDrawn = nullptr;

int32_t FrameOf(const CInstance* in) { return static_cast<int32_t>(std::trunc(in->image_index)); }

bool SkeletonBox(CInstance* in, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  CSpinePose* pose = Instance_GetSkeleton(in);
  if (!pose) return false;
  return pose->GetBoundingBox(left, top, right, bottom, FrameOf(in), in->x, in->y, in->image_xscale,
                              in->image_yscale, in->image_angle);
}

// Freed first because Instance_GetSkeleton returns the old pose when the new sprite is not a
// skeleton.
void SpriteChanged(CInstance* in) {
  Instance_FreeSkeleton(in);
  Instance_GetSkeleton(in);
}

void CopySkeleton(CInstance* in, const CInstance* source) {
  // The pointer comparison also covers copying an instance onto itself, where freeing first would
  // destroy the source.
  if (!source->skeleton || source->skeleton == in->skeleton) return;
  Instance_FreeSkeleton(in);
  in->skeleton = CSpinePose::Clone(*source->skeleton).release();
}

}  // namespace

CSpineSprite* Sprite_GetSpine(CSprite* s) {
  if (!s || s->kind != SPRITE_KIND_SKELETON) return nullptr;
  if (!s->spine && !s->spineTried) {
    // Set before loading, so a failed load is reported once and not repeated at each request.
    s->spineTried = true;
    const SpriteSkeletonData& d = s->skeleton;
    if (d.json && d.atlas) {
      auto spine = std::make_shared<CSpineSprite>();
      if (spine->LoadFromChunkData(reinterpret_cast<const uint8_t*>(d.json), d.jsonLength,
                                   reinterpret_cast<const uint8_t*>(d.atlas), d.atlasLength, d.texture,
                                   d.textureLength, d.textureWidth, d.textureHeight))
        s->spine = std::move(spine);
      else
        MainLog("Error: %s\n", spine->error.c_str());
    }
  }
  return s->spine.get();
}

CSpinePose* Instance_GetSkeleton(CInstance* in) {
  CSprite* s = SpriteTable_Get(in->sprite_index);
  if (!s || s->kind != SPRITE_KIND_SKELETON) return in->skeleton;
  CSpineSprite* spine = Sprite_GetSpine(s);
  if (!spine) return in->skeleton;
  // The data pointer tells whether the pose belongs to the current sprite; a match keeps its
  // animation state.
  if (in->skeleton && in->skeleton->data == spine->data.get()) return in->skeleton;
  Instance_FreeSkeleton(in);
  in->skeleton = new CSpinePose(spine->data.get());
  // Shares ownership of the whole CSpineSprite, so its page textures also last as long as the
  // pose.
  in->skeleton->owner = s->spine;
  return in->skeleton;
}

void Instance_FreeSkeleton(CInstance* in) {
  delete in->skeleton;
  in->skeleton = nullptr;
}

CInstance* SkeletonInstance_BeingDrawn() { return g_BeingDrawn; }
void SkeletonInstance_SetBeingDrawn(CInstance* in) { g_BeingDrawn = in; }

void SkeletonInstance_InstallServices() {
  InstanceServices s{};
  s.spriteChanged = SpriteChanged;
  s.getSkeleton = Instance_GetSkeleton;
  s.skeletonBox = SkeletonBox;
  s.releaseSkeleton = Instance_FreeSkeleton;
  s.copySkeleton = CopySkeleton;
  InstanceServices_Install(&s);
}
