// What an instance needs from neighbouring modules (sprites, the collision tree, room layers).
// Each module installs its operations when it starts; until then the stand-ins below answer
// "no sprite", "no tree" and "no layer".
#pragma once
#include <cstdint>

class CInstance;
class CSpinePose;

// What the instance record reads of a sprite.
struct SpriteCollisionInfo {
  int32_t frameCount;
  int32_t left, top, right, bottom;  // inclusive bounding box of the frames
  int32_t xOrigin, yOrigin;
  int32_t width, height;
  bool precise;                      // precise collision masks
};

struct InstanceServices {
  // False when the index names no sprite; else fills `out`. For a skeleton sprite the frame
  // count is the pose's (the sprite module knows the instance's pose).
  bool (*spriteInfo)(int32_t sprite, const CInstance* instance, SpriteCollisionInfo* out);
  // Sprite changed: drop the instance's skeleton pose and make a new one for a skeleton sprite.
  void (*spriteChanged)(CInstance* instance);
  // Destroyed instance: free its physics body.
  void (*releaseAttachments)(CInstance* instance);
  // Queue the instance for a bounding-box update of the collision tree (when the tree is on).
  void (*markCollisionDirty)(CInstance* instance);
  // The box was recomputed from (oldLeft, oldTop, oldRight, oldBottom).
  void (*collisionTreeUpdate)(CInstance* instance, int32_t oldLeft, int32_t oldTop, int32_t oldRight,
                              int32_t oldBottom);
  // Take the instance out of the collision tree.
  void (*collisionTreeRemove)(CInstance* instance);
  // After a depth change, move the instance's layer element in the current room.
  void (*layerDepthChanged)(CInstance* instance);
  // Take the instance off its layer in the current room (clears layer id and on-layer flag).
  void (*layerRemoveInstance)(CInstance* instance);
  // Put the instance on the current room's layer of that id; false when no such layer exists.
  bool (*layerAddInstance)(CInstance* instance, int32_t layerId);
  // True when the current room has a usable (not internal) layer of that id.
  bool (*layerExists)(int32_t layerId);
  // The instance's skeleton pose, made on first use while its sprite is a skeleton sprite; else the pose it
  // holds (possibly none).
  CSpinePose* (*getSkeleton)(CInstance* instance);
  // The pose's bounding box (inclusive) at the instance's frame and placement; false without a pose or
  // without bounding polygons.
  bool (*skeletonBox)(CInstance* instance, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  // Destroyed instance: free its skeleton pose.
  void (*releaseSkeleton)(CInstance* instance);
  // Copied instance: drop its own pose and take a copy of the source's (when the source has one).
  void (*copySkeleton)(CInstance* instance, const CInstance* source);
  // Changed object: the old body goes, and the new object's physics settings make a new one.
  void (*physicsObjectChanged)(CInstance* instance);
};

extern InstanceServices g_InstanceServices;
// Installs a module's operations; null members keep the current ones.
void InstanceServices_Install(const InstanceServices* services);
// Restores the stand-ins (tests).
void InstanceServices_Reset();
