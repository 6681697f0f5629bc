#include "object/instance_services.h"

#include "object/instance.h"

namespace {
bool NoSprite(int32_t, const CInstance*, SpriteCollisionInfo*) { return false; }
void Nothing(CInstance*) {}
void NoTreeUpdate(CInstance*, int32_t, int32_t, int32_t, int32_t) {}
bool NoLayerAdd(CInstance*, int32_t) { return false; }
bool NoLayer(int32_t) { return false; }
CSpinePose* HeldSkeleton(CInstance* in) { return in->skeleton; }
bool NoSkeletonBox(CInstance*, int32_t*, int32_t*, int32_t*, int32_t*) { return false; }
void NoSkeletonCopy(CInstance*, const CInstance*) {}

// The entries are matched to the struct's members by position. Several neighbours share one
// signature, so a swapped pair would still compile.
const InstanceServices kStandIns = {NoSprite,     Nothing,       Nothing, Nothing,       NoTreeUpdate,
                                    Nothing,      Nothing,       Nothing, NoLayerAdd,    NoLayer,
                                    HeldSkeleton, NoSkeletonBox, Nothing, NoSkeletonCopy, Nothing};
}  // namespace

// Has to stay below kStandIns, since variables of one source file are initialised in order.
InstanceServices g_InstanceServices = kStandIns;

void InstanceServices_Install(const InstanceServices* s) {
  InstanceServices& d = g_InstanceServices;
  if (s->spriteInfo) d.spriteInfo = s->spriteInfo;
  if (s->spriteChanged) d.spriteChanged = s->spriteChanged;
  if (s->releaseAttachments) d.releaseAttachments = s->releaseAttachments;
  if (s->markCollisionDirty) d.markCollisionDirty = s->markCollisionDirty;
  if (s->collisionTreeUpdate) d.collisionTreeUpdate = s->collisionTreeUpdate;
  if (s->collisionTreeRemove) d.collisionTreeRemove = s->collisionTreeRemove;
  if (s->layerDepthChanged) d.layerDepthChanged = s->layerDepthChanged;
  if (s->layerRemoveInstance) d.layerRemoveInstance = s->layerRemoveInstance;
  if (s->layerAddInstance) d.layerAddInstance = s->layerAddInstance;
  if (s->layerExists) d.layerExists = s->layerExists;
  if (s->getSkeleton) d.getSkeleton = s->getSkeleton;
  if (s->skeletonBox) d.skeletonBox = s->skeletonBox;
  if (s->releaseSkeleton) d.releaseSkeleton = s->releaseSkeleton;
  if (s->copySkeleton) d.copySkeleton = s->copySkeleton;
  if (s->physicsObjectChanged) d.physicsObjectChanged = s->physicsObjectChanged;
}

void InstanceServices_Reset() { g_InstanceServices = kStandIns; }
