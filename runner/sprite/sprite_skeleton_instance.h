// Skeleton poses kept with instances: the sprite layer owns each instance's pose (animation, tracks and
// times, skin, attachment overrides), makes it on first use, replaces it when the sprite changes, copies it
// with the instance and frees it with the instance.
#pragma once

class CInstance;
class CSprite;
class CSpineSprite;
class CSpinePose;

// The sprite's skeleton, loaded from its container data on first use; null for other kinds and for a
// skeleton whose data did not load (it draws nothing and gives no poses).
CSpineSprite* Sprite_GetSpine(CSprite* sprite);
// The instance's pose: made when its sprite is a loaded skeleton sprite and it has none (or one of another
// skeleton); otherwise the pose it holds, possibly none.
CSpinePose* Instance_GetSkeleton(CInstance* instance);
// Frees and forgets the instance's pose.
void Instance_FreeSkeleton(CInstance* instance);

// The instance the room (or draw_self) is drawing by default, so that its skeleton draws its own pose.
CInstance* SkeletonInstance_BeingDrawn();
void SkeletonInstance_SetBeingDrawn(CInstance* instance);

// Installs the instance services of poses (make, box, copy, free, frame count).
void SkeletonInstance_InstallServices();
