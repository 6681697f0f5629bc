// Skeleton builtins: each checks and converts its arguments and forwards to the pose or the skeleton
// sprite; the skeleton work is theirs.
#include "sprite/builtins_skeleton.h"

#include <string>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/run_error.h"
#include "ds/ds_tables.h"
#include "object/instance.h"
#include "sprite/sprite.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "sprite/sprite_table.h"

namespace {

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

// Constructing a std::string from a null pointer is undefined, so a null argument becomes the
// empty string.
std::string Text(ScriptValue* args, int i) {
  const char* t = Arg_GetString(args, i);
  return t ? std::string(t) : std::string();
}

// Null both when there is no calling instance and when the instance has no skeleton; callers treat
// the two alike.
CSpinePose* PoseOf(CInstance* self) { return self ? self->GetSkeleton() : nullptr; }

// -1 without a pose, else 1 after the call.
template <class Call>
void WithPose(ScriptValue* result, CInstance* self, Call call) {
  CSpinePose* pose = PoseOf(self);
  if (!pose) {
    ScriptValue_SetReal(result, -1);
    return;
  }
  // The 1 set afterwards says only that the call was made. What the pose did with an unknown name
  // or track is not reported to the script.
  call(pose);
  ScriptValue_SetReal(result, 1);
}

// Does not use WithPose, because it answers 0 rather than -1 when there is no pose.
void F_AnimationSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSpinePose* pose = PoseOf(self);
  if (!pose) {
    ScriptValue_SetReal(result, 0);
    return;
  }
  pose->SetMainAnimation(Text(args, 0));
  // The frame goes back to the start on each call that finds a pose, even if the same animation is
  // set again. F_AnimationSetExt leaves image_index alone.
  self->image_index = 0.0f;
  ScriptValue_SetReal(result, 1);
}

void F_AnimationSetExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Arguments are converted before the pose is looked up, so this happens even for an instance
  // without a skeleton. The lambda captures them by reference, which is fine because WithPose runs
  // it before returning.
  const std::string name = Text(args, 0);
  const int32_t track = Arg_GetInt32(args, 1);
  WithPose(result, self, [&](CSpinePose* pose) { pose->SetAnimation(name, track); });
}

void F_AnimationGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSpinePose* pose = PoseOf(self);
  // c_str() is used within the same expression, so the text is still alive during the call even if
  // the pose returns a temporary string. An instance without a pose gives "".
  ScriptValue_SetString(result, pose ? pose->GetAnimationName(0).c_str() : "");
}

void F_AnimationGetExt(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The argument is read only when exactly one was passed; otherwise track 0 is used, the track
  // F_AnimationGet reports.
  const int32_t track = argc == 1 ? Arg_GetInt32(args, 0) : 0;
  CSpinePose* pose = PoseOf(self);
  ScriptValue_SetString(result, pose ? pose->GetAnimationName(track).c_str() : "");
}

void F_AnimationGetDuration(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSpinePose* pose = PoseOf(self);
  // The name is converted only when there is a pose. A duration of 0 is also the answer without
  // one, so a script cannot tell that case from an animation of no length.
  ScriptValue_SetReal(result, pose ? pose->GetAnimationDuration(Text(args, 0)) : 0.0);
}

void F_AnimationClear(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The result is 0 with or without a pose, unlike the setters that go through WithPose.
  if (CSpinePose* pose = PoseOf(self)) pose->ClearTrack(Arg_GetInt32(args, 0));
  ScriptValue_SetReal(result, 0);
}

void F_AnimationMix(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const std::string from = Text(args, 0), to = Text(args, 1);
  const float duration = Arg_GetFloat(args, 2);
  WithPose(result, self, [&](CSpinePose* pose) { pose->SetMix(from, to, duration); });
}

void F_SkinSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const std::string name = Text(args, 0);
  WithPose(result, self, [&](CSpinePose* pose) { pose->SetSkin(name); });
}

void F_SkinGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSpinePose* pose = PoseOf(self);
  ScriptValue_SetString(result, pose ? pose->GetSkinName().c_str() : "");
}

void F_AttachmentSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const std::string slot = Text(args, 0);
  std::string name;
  // A number names a sprite, whose name becomes the attachment's.
  if (args[1].Kind() == KIND_REAL) {
    const char* spriteName = SpriteTable_GetName(Arg_GetInt32(args, 1));
    // The name pointer is used only if the sprite exists and the pointer is not null, so looking
    // it up first does no harm.
    if (SpriteTable_Exists(Arg_GetInt32(args, 1)) && spriteName) name = spriteName;
  } else {
    name = Text(args, 1);
  }
  WithPose(result, self, [&](CSpinePose* pose) { pose->SetAttachment(slot, name); });
}

void F_AttachmentGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSpinePose* pose = PoseOf(self);
  ScriptValue_SetString(result, pose ? pose->GetAttachmentName(Text(args, 0)).c_str() : "");
}

// Gives -1 both for arguments refused here (no pose, no such sprite, a negative frame) and when
// the pose reports that it made no attachment. The five numbers from argument 3 on are passed to
// the pose in the order given.
void F_AttachmentCreate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSpinePose* pose = PoseOf(self);
  const CSprite* sprite = SpriteTable_Get(Arg_GetInt32(args, 1));
  const int32_t frame = Arg_GetInt32(args, 2);
  if (!pose || !sprite || frame < 0) {
    ScriptValue_SetReal(result, -1);
    return;
  }
  const bool made = pose->CreateSpriteAttachment(Text(args, 0), *sprite, frame, Arg_GetFloat(args, 3),
                                                 Arg_GetFloat(args, 4), Arg_GetFloat(args, 5), Arg_GetFloat(args, 6),
                                                 Arg_GetFloat(args, 7));
  ScriptValue_SetReal(result, made ? 1 : -1);
}

void F_CollisionDrawSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const bool flag = Arg_GetBool(args, 0);
  // Sets a field of the pose directly, so nothing is drawn at this point.
  WithPose(result, self, [&](CSpinePose* pose) { pose->drawCollision = flag; });
}

// Bone values through a map: 1 when the bone and the map were found, 0 when not, -1 without a pose.
template <bool (CSpinePose::*Op)(const std::string&, int32_t)>
void BoneCall(ScriptValue* result, CInstance* self, ScriptValue* args) {
  CSpinePose* pose = PoseOf(self);
  if (!pose) {
    ScriptValue_SetReal(result, -1);
    return;
  }
  // Op is fixed at compile time by the template argument. The first script argument is the bone's
  // name and the second is the map's index, which the pose method looks up itself.
  ScriptValue_SetBool(result, (pose->*Op)(Text(args, 0), Arg_GetInt32(args, 1)));
}

// The same as BoneCall for const methods. A pointer to a const member function is a different type
// and cannot be passed to the other template, so the getters need their own.
template <bool (CSpinePose::*Op)(const std::string&, int32_t) const>
void BoneRead(ScriptValue* result, CInstance* self, ScriptValue* args) {
  CSpinePose* pose = PoseOf(self);
  if (!pose) {
    ScriptValue_SetReal(result, -1);
    return;
  }
  ScriptValue_SetBool(result, (pose->*Op)(Text(args, 0), Arg_GetInt32(args, 1)));
}

// This wrapper and the three after it differ only in the pose method they name. Getters go through
// BoneRead and setters through BoneCall, and a mix-up does not compile.
void F_BoneDataGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BoneRead<&CSpinePose::GetBoneData>(result, self, args);
}
void F_BoneDataSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BoneCall<&CSpinePose::SetBoneData>(result, self, args);
}
void F_BoneStateGet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BoneRead<&CSpinePose::GetBoneState>(result, self, args);
}
void F_BoneStateSet(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  BoneCall<&CSpinePose::SetBoneState>(result, self, args);
}

// The skeleton of a skeleton sprite (null for anything else or a skeleton that did not load).
CSpineSprite* SpineArg(ScriptValue* args, int i, bool* isSkeleton) {
  // Two answers come back so that callers can tell a wrong sprite from a skeleton that failed to
  // load: isSkeleton is false for the first, and true with a null result for the second. ListCall
  // reports an error only for the first.
  CSprite* s = SpriteTable_Get(Arg_GetInt32(args, i));
  *isSkeleton = s && s->kind == SPRITE_KIND_SKELETON;
  return *isSkeleton ? Sprite_GetSpine(s) : nullptr;
}

void F_DrawSkeleton(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // Set at the start and not changed later, so a script gets -1 whether or not anything was drawn.
  // The same holds for the two draw functions below.
  ScriptValue_SetReal(result, -1);
  bool isSkeleton;
  const CSpineSprite* spine = SpineArg(args, 0, &isSkeleton);
  if (!spine) return;
  // The frame is read as a float and cut towards zero, so 2.9 draws frame 2. The colour goes
  // through int32_t to uint32_t, which keeps its bits: -1 becomes 0xFFFFFFFF.
  spine->Draw(Text(args, 1), Text(args, 2), int32_t(Arg_GetFloat(args, 3)), Arg_GetFloat(args, 4),
              Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
              uint32_t(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10), self);
}

void F_DrawSkeletonTime(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  bool isSkeleton;
  const CSpineSprite* spine = SpineArg(args, 0, &isSkeleton);
  if (!spine) return;
  // Argument 3 is a time here and keeps its fraction, where F_DrawSkeleton cuts it to a whole
  // frame. The calling instance is not passed on either.
  spine->DrawTime(Text(args, 1), Text(args, 2), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4), Arg_GetFloat(args, 5),
                  Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                  uint32_t(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10));
}

void F_DrawSkeletonCollision(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, -1);
  bool isSkeleton;
  const CSpineSprite* spine = SpineArg(args, 0, &isSkeleton);
  if (!spine) return;
  // The colour argument is read; the lines take the draw colour.
  (void)Arg_GetInt32(args, 8);
  // Takes one animation name and no skin, so the frame is argument 2 and everything after it sits
  // one place earlier than in F_DrawSkeleton.
  spine->DrawCollision(Text(args, 1), int32_t(Arg_GetFloat(args, 2)), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                       Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7));
}

// The list builtins: the sprite must be a skeleton and the list must exist.
template <void (CSpineSprite::*Op)(int32_t) const>
void ListCall(ScriptValue* result, ScriptValue* args, const char* notSkeleton) {
  // Scripts get -1 even when the list was filled; the outcome shows in the list itself or in the
  // reported error.
  ScriptValue_SetReal(result, -1);
  bool isSkeleton;
  const CSpineSprite* spine = SpineArg(args, 0, &isSkeleton);
  // The sprite is checked before the list, so if both are wrong only the sprite's error is
  // reported. The text comes from the wrapper, since it names the builtin.
  if (!isSkeleton) {
    RunError_Report(notSkeleton, false);
    return;
  }
  const int32_t list = Arg_GetInt32(args, 1);
  // The sign is tested first, so the lookup is never asked for a negative index.
  if (list < 0 || !DSTable_Lookup(DSTable_Of(DS_TYPE_LIST), list)) {
    RunError_Report("Data structure with index does not exist.", false);
    return;
  }
  // A skeleton sprite that did not load passes both checks but has nothing to list, so the list is
  // left as it was and no error is raised.
  if (spine) (spine->*Op)(list);
}

void F_AnimationList(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ListCall<&CSpineSprite::ListAnimations>(result, args, "skeleton_animation_list: Sprite is not a Skeleton");
}
void F_SkinList(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ListCall<&CSpineSprite::ListSkins>(result, args, "skeleton_skin_list: Sprite is not a Skeleton");
}
void F_SlotData(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ListCall<&CSpineSprite::ListSlots>(result, args, "skeleton_slot_map: Sprite is not a Skeleton");
}

// Keeps the last flag the same for every builtin registered below.
void Add(const char* name, Body body, int argc) { BuiltinTable_Add(name, body, argc, true); }

}  // namespace

// Makes the bodies above known to scripts by name. A body that reads its arguments by fixed index
// relies on the count given here being at least its highest index plus one, so the two must be
// changed together.
void InitSkeletonFunctions() {
  Add("skeleton_animation_set", F_AnimationSet, 1);
  Add("skeleton_animation_set_ext", F_AnimationSetExt, 2);
  Add("skeleton_animation_get", F_AnimationGet, 0);
  Add("skeleton_animation_get_ext", F_AnimationGetExt, 1);
  Add("skeleton_animation_get_duration", F_AnimationGetDuration, 1);
  Add("skeleton_animation_clear", F_AnimationClear, 1);
  Add("skeleton_animation_mix", F_AnimationMix, 3);
  Add("skeleton_skin_set", F_SkinSet, 1);
  Add("skeleton_skin_get", F_SkinGet, 0);
  Add("skeleton_attachment_set", F_AttachmentSet, 2);
  Add("skeleton_attachment_get", F_AttachmentGet, 1);
  // F_AttachmentCreate reads up to args 7, hence 8.
  Add("skeleton_attachment_create", F_AttachmentCreate, 8);
  Add("skeleton_collision_draw_set", F_CollisionDrawSet, 1);
  Add("skeleton_bone_data_get", F_BoneDataGet, 2);
  Add("skeleton_bone_data_set", F_BoneDataSet, 2);
  Add("skeleton_bone_state_get", F_BoneStateGet, 2);
  Add("skeleton_bone_state_set", F_BoneStateSet, 2);
  // The last argument read is index 10, hence 11. draw_skeleton_collision stops at index 8 and so
  // takes 9.
  Add("draw_skeleton", F_DrawSkeleton, 11);
  Add("draw_skeleton_time", F_DrawSkeletonTime, 11);
  Add("draw_skeleton_collision", F_DrawSkeletonCollision, 9);
  Add("skeleton_animation_list", F_AnimationList, 2);
  Add("skeleton_skin_list", F_SkinList, 2);
  Add("skeleton_slot_data", F_SlotData, 2);
}
