// Builtins that query and change sprite resources.
#include "sprite/builtins_sprite.h"

#include <cstdio>
#include <memory>

#include "code/arg_getters.h"
#include "code/builtin_table.h"
#include "core/console.h"
#include "core/run_error.h"
#include "gamedata/game_data.h"
#include "graphics/bitmap_grab.h"
#include "graphics/device_texture.h"
#include "graphics/png_pixels.h"
#include "graphics/texture_slots.h"
#include "io/load_save.h"
#include "room/sprite_instances.h"
#include "sprite/sprite_masks.h"
#include "sprite/sprite_runtime.h"
#include "sprite/sprite_table.h"
#include "value/ref_array.h"

using Body = void (*)(ScriptValue*, CInstance*, CInstance*, int, ScriptValue*);

namespace {

// Gives null when the table has no such sprite, so a caller must test the pointer before reading
// through it.
CSprite* SpriteArg(ScriptValue* args, int i) { return SpriteTable_Get(Arg_GetInt32(args, i)); }
// Switches count as on from 1 upwards; zero and negative numbers are both off, so a script passing
// -1 turns the option off.
bool Switch(ScriptValue* args, int i) { return Arg_GetInt32(args, i) > 0; }

// Generation 799 and below counts as old, 800 and above does not. The answer picks the argument
// layout both when the builtins are registered and when their bodies run, so the two must see the
// same value.
bool IsOld() { return g_GameData.formatGeneration < 800; }

void F_SpriteExists(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetBool(result, SpriteTable_Exists(Arg_GetInt32(args, 0)));
}

void F_SpriteGetName(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetString(result, SpriteTable_GetName(Arg_GetInt32(args, 0)));
}

// The numeric queries: a missing sprite answers -1.
template <class Read>
void Query(ScriptValue* result, ScriptValue* args, Read read) {
  // The lookup happens once and the reader runs on an existing sprite, so the small lambdas passed
  // in need no null test of their own.
  const CSprite* s = SpriteArg(args, 0);
  // An origin can itself be negative, so for sprite_get_xoffset and sprite_get_yoffset an answer
  // of -1 does not prove that the sprite is missing.
  ScriptValue_SetReal(result, s ? double(read(*s)) : -1.0);
}

void F_SpriteGetNumber(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.frameCount); });
}
void F_SpriteGetWidth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.width); });
}
void F_SpriteGetHeight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.height); });
}
// Flags reach the script as the numbers 1 and 0, which keeps them apart from the -1 of a missing
// sprite.
void F_SpriteGetTransparent(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.transparent ? 1 : 0); });
}
void F_SpriteGetSmooth(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.smooth ? 1 : 0); });
}
void F_SpriteGetPreload(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.preload ? 1 : 0); });
}
void F_SpriteGetPrecise(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.precise ? 1 : 0); });
}
void F_SpriteGetXOffset(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.originX); });
}
void F_SpriteGetYOffset(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.originY); });
}
void F_SpriteGetBBoxMode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.bboxMode); });
}
void F_SpriteGetBBoxLeft(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.bboxLeft); });
}
void F_SpriteGetBBoxRight(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.bboxRight); });
}
void F_SpriteGetBBoxTop(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.bboxTop); });
}
void F_SpriteGetBBoxBottom(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  Query(result, args, [](const CSprite& s) { return (s.bboxBottom); });
}

// Masks may exist in two forms: unpacked in masks, or still packed in the game data and counted by
// storedMaskCount. Testing masks alone would overlook a sprite whose stored masks have not been
// unpacked yet.
bool HasMasks(const CSprite& s) { return !s.masks.empty() || s.storedMaskCount > 0; }

// Builds new collision masks from the eight settings that follow the sprite index. A missing
// sprite or one without frames is passed over silently, while a sprite that is not a bitmap
// reports an error.
void F_SpriteCollisionMask(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* s = SpriteTable_Get(index);
  if (!s || s->frameCount <= 0) return;
  if (s->kind != SPRITE_KIND_BITMAP) {
    RunError_Report("sprite_collision_mask: not supported for vector sprites", false);
    return;
  }
  // Set before the masks are built, and it stays on afterwards: asking for collision masks also
  // turns precise collision on for the sprite.
  s->precise = true;
  Sprite_BuildCollisionMasks(s, Switch(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                             Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7),
                             Arg_GetInt32(args, 8));
  // Instances refer to the sprite by index, so they are marked after the change; otherwise they
  // could go on using collision data worked out from the old shape.
  Sprite_MarkInstancesDirty(index);
}

// Shared body for names that are accepted but do nothing here: the two cache size settings and
// sprite_get_tpe. It reads no arguments, so one body can serve registrations with different
// argument counts.
void F_AnswerZero(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  ScriptValue_SetReal(result, 0.0);
}

void F_SpriteSetOffset(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* s = SpriteTable_Get(index);
  if (!s) return;
  // The origin is stored unchecked, so it may lie outside the image or be negative.
  s->originX = Arg_GetInt32(args, 1);
  s->originY = Arg_GetInt32(args, 2);
  // The culling radius is measured from the origin to the farthest corner, so it is out of date as
  // soon as the origin moves. It has to be recomputed after both coordinates are stored.
  s->ComputeCullingRadius();
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteSetBBoxMode(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* s = SpriteTable_Get(index);
  if (!s) return;
  // The sprite ignores a mode outside 0 to 2 and a mode it already has. The instances are marked
  // dirty below even then.
  s->SetBoundingBoxMode(Arg_GetInt32(args, 1));
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteSetBBox(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* s = SpriteTable_Get(index);
  if (!s) return;
  // The box is taken over in mode 2 alone, so a script has to call sprite_set_bbox_mode with 2
  // before this call has an effect. The order is left, top, right, bottom, unlike the order in the
  // game data.
  s->SetBoundingBox(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteSetPrecise(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  CSprite* s = SpriteTable_Get(index);
  if (!s) return;
  const bool precise = Switch(args, 1);
  // Turning precise off needs no masks and is accepted for vector sprites too. Turning it on needs
  // them, and a sprite that is not a bitmap must already have some, either unpacked or stored.
  if (precise && s->kind != SPRITE_KIND_BITMAP && !HasMasks(*s)) {
    RunError_Report(
        "sprite_set_precise: can't set precise collision on vector sprite with no collision masks generated", false);
    return;
  }
  s->precise = precise;
  // Run-time frames make their masks from their bitmaps; game-data sprites keep the stored ones.
  if (s->runtime && s->runtime->HasFrames()) Sprite_BuildMasks(s);
  Sprite_MarkInstancesDirty(index);
}

void F_SpriteSetAlphaFromSprite(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // The first argument is the sprite to change, the second supplies the transparency and is read
  // through a const pointer.
  CSprite* s = SpriteArg(args, 0);
  const CSprite* source = SpriteArg(args, 1);
  if (!s || !source) return;
  // Both kinds are tested before anything is changed, so a refused call leaves the destination as
  // it was. The two messages tell the script which argument was at fault.
  if (s->kind != SPRITE_KIND_BITMAP) {
    RunError_Report(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a vector sprite", false);
    return;
  }
  if (source->kind != SPRITE_KIND_BITMAP) {
    RunError_Report(
        "sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive transparency from is a "
        "vector sprite",
        false);
    return;
  }
  Sprite_SetAlphaFromSprite(s, *source);
}

void F_SpriteAdd(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const char* file = Arg_GetString(args, 0);
  // Old data passes eight arguments, newer data six. The newer form leaves out the switches at
  // positions 2 and 5, which are fixed as off here, so later arguments move down: the final pair
  // sits at 6 and 7 in the old layout and at 4 and 5 in the new one.
  const SpriteLoadRecord r =
      IsOld() ? SpriteLoad_Long(file, Arg_GetInt32(args, 1), Switch(args, 2), Switch(args, 3), Switch(args, 4),
                                Switch(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7))
              : SpriteLoad_Long(file, Arg_GetInt32(args, 1), false, Switch(args, 2), Switch(args, 3), false,
                                Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
  ScriptValue_SetReal(result, SpriteTable_AddFromFile(r));
}

void F_SpriteReplace(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  // The index is tested before the file arguments are read, so replacing a missing sprite answers
  // -1 without a load being tried.
  if (!SpriteTable_Exists(index)) {
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  const char* file = Arg_GetString(args, 1);
  // The same two layouts as in sprite_add, shifted by one because the sprite index comes first.
  // The two switches missing from the newer layout are fixed as on here, whereas sprite_add fixes
  // them as off.
  const SpriteLoadRecord r =
      IsOld() ? SpriteLoad_Long(file, Arg_GetInt32(args, 2), Switch(args, 3), Switch(args, 4), Switch(args, 5),
                                Switch(args, 6), Arg_GetInt32(args, 7), Arg_GetInt32(args, 8))
              : SpriteLoad_Long(file, Arg_GetInt32(args, 2), true, Switch(args, 3), Switch(args, 4), true,
                                Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
  ScriptValue_SetBool(result, SpriteTable_ReplaceFromFile(index, r));
}

void F_SpriteAddAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  // No test of the data generation is needed, because this name is registered for old data alone.
  // Two of the loader's switches are fixed, which is why the script passes six arguments where the
  // old sprite_add takes eight.
  SpriteLoadRecord r = SpriteLoad_Long(Arg_GetString(args, 0), Arg_GetInt32(args, 1), Switch(args, 2), true, false,
                                       Switch(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
  // The flag has to be on the record before it is handed to the table, since the record is what
  // carries the load options there.
  r.keepAlpha = true;
  ScriptValue_SetReal(result, SpriteTable_AddFromFile(r));
}

void F_SpriteReplaceAlpha(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  if (SpriteTable_Exists(index)) {
    // Same fixed switches as sprite_add_alpha, with the arguments one place further on because of
    // the leading sprite index.
    SpriteLoadRecord r = SpriteLoad_Long(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Switch(args, 3), true, false,
                                         Switch(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
    r.keepAlpha = true;
    SpriteTable_ReplaceFromFile(index, r);
  }
  ScriptValue_SetReal(result, -1.0);
}

// The new sprite is made first, so a grab that gives nothing still answers an (empty) sprite.
void CreateFromGrab(ScriptValue* result, std::unique_ptr<TBitmap> image, bool precise, bool removeBackground,
                    bool smooth, bool preload, int32_t originX, int32_t originY, bool keepAlpha, int index) {
  // The image is owned by this call and freed when it returns, so the sprite code must take what
  // it needs from the bitmap during Sprite_CreateFromBitmap.
  if (image) {
    // The sprite is looked up again from its index, because the callers hand over the number and
    // not a pointer.
    if (CSprite* s = SpriteTable_Get(index))
      Sprite_CreateFromBitmap(s, *image, precise, removeBackground, smooth, preload, originX, originY, keepAlpha);
  }
  ScriptValue_SetReal(result, index);
}

void F_SpriteCreateFromScreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = Sprite_CreateEmpty();
  std::unique_ptr<TBitmap> image =
      GR_ScreenGrab(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
  // In the old layout argument 4 is the precise switch and the origin is at 8 and 9. In the newer
  // one precise and preload are fixed as on, argument 4 becomes the background switch and the
  // origin moves to 6 and 7. There the alpha is kept exactly when background removal is off.
  if (IsOld())
    CreateFromGrab(result, std::move(image), Switch(args, 4), Switch(args, 5), Switch(args, 6), Switch(args, 7),
                   Arg_GetInt32(args, 8), Arg_GetInt32(args, 9), false, index);
  else
    CreateFromGrab(result, std::move(image), true, Switch(args, 4), Switch(args, 5), true, Arg_GetInt32(args, 6),
                   Arg_GetInt32(args, 7), !Switch(args, 4), index);
}

void F_SpriteCreateFromSurface(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int index = Sprite_CreateEmpty();
  std::unique_ptr<TBitmap> image = GR_Surface_ToBitmap(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1),
                                                       Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                                                       Arg_GetInt32(args, 4));
  // The surface id takes argument 0, so the rest sits one place further than in the screen
  // variant. The fixed values differ as well: old data keeps the alpha here, and newer data has
  // preload off.
  if (IsOld())
    CreateFromGrab(result, std::move(image), Switch(args, 5), Switch(args, 6), Switch(args, 7), Switch(args, 8),
                   Arg_GetInt32(args, 9), Arg_GetInt32(args, 10), true, index);
  else
    CreateFromGrab(result, std::move(image), true, Switch(args, 5), Switch(args, 6), false, Arg_GetInt32(args, 7),
                   Arg_GetInt32(args, 8), !Switch(args, 5), index);
}

// The older registration passes fewer arguments than the body reads; the switches it lacks
// read as off rather than past the end of the caller's arguments.
bool SwitchIfGiven(int argc, ScriptValue* args, int i) { return i < argc && Switch(args, i); }

void F_SpriteAddFromScreen(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSprite* s = SpriteArg(args, 0);
  if (!s) return;
  // The kind is tested before the screen is grabbed, so a refused call does not pay for a copy of
  // the pixels.
  if (s->kind != SPRITE_KIND_BITMAP) {
    RunError_Report("sprite_add_from_screen: not supported with vector sprites", false);
    return;
  }
  // With the seven arguments of newer data both switches are read from 5 and 6. With the five of
  // old data neither index is below argc, so both are off and the frame keeps its alpha.
  const bool removeBackground = SwitchIfGiven(argc, args, 5), smooth = SwitchIfGiven(argc, args, 6);
  std::unique_ptr<TBitmap> image =
      GR_ScreenGrab(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
  // A grab that gives nothing leaves the sprite unchanged, and no error is reported.
  if (image) Sprite_AddFrameFromBitmap(s, *image, removeBackground, smooth, !removeBackground);
}

void F_SpriteAddFromSurface(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSprite* s = SpriteArg(args, 0);
  if (!s) return;
  if (s->kind != SPRITE_KIND_BITMAP) {
    RunError_Report("sprite_add_from_surface: not supported with vector sprites", false);
    return;
  }
  // One place further than in sprite_add_from_screen because of the surface id: eight arguments
  // include both switches, six include neither.
  const bool removeBackground = SwitchIfGiven(argc, args, 6), smooth = SwitchIfGiven(argc, args, 7);
  std::unique_ptr<TBitmap> image = GR_Surface_ToBitmap(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                                       Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                                                       Arg_GetInt32(args, 5));
  if (image) Sprite_AddFrameFromBitmap(s, *image, removeBackground, smooth, !removeBackground);
}

// Keeps a name callable although nothing stands behind it: the script gets a log line and -1, not
// a missing function.
void F_Unsupported(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  MainLog("unsupported function");
  ScriptValue_SetReal(result, -1.0);
}

void F_SpriteDelete(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  // A missing sprite answers -1, which a script can tell apart from the true or false that the
  // table gives for an attempted deletion.
  if (!SpriteTable_Exists(index)) {
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  ScriptValue_SetBool(result, SpriteTable_Delete(index));
}

void F_SpriteDuplicate(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t index = Arg_GetInt32(args, 0);
  const CSprite* s = SpriteTable_Get(index);
  if (!s) {
    ScriptValue_SetReal(result, -1.0);
    return;
  }
  // Vector and skeleton sprites are tested one by one so that each gets its own message. Both
  // leave without setting a result, unlike the missing sprite above, which answers -1.
  if (s->kind == SPRITE_KIND_VECTOR) {
    RunError_Report("sprite_duplicate: not supported for vector sprites", false);
    return;
  }
  if (s->kind == SPRITE_KIND_SKELETON) {
    RunError_Report("sprite_duplicate: not supported for skeleton based sprites", false);
    return;
  }
  ScriptValue_SetReal(result, SpriteTable_Duplicate(index));
}

// The checks sprite_assign and sprite_merge share; true when both sprites may take part.
bool CheckPair(const char* verb, const char* missing, CSprite* destination, CSprite* source) {
  // This must come first, since the checks below read the kind through both pointers.
  if (!destination || !source) {
    RunError_Report(missing, false);
    return false;
  }
  char message[160];
  // The order of the rows decides which message wins. The vector rows come before the skeleton
  // rows, and the destination before the source, so two vector sprites give just the message about
  // the destination.
  const struct {
    const CSprite* sprite;
    int32_t kind;
    const char* what;
  } checks[] = {
      {destination, SPRITE_KIND_VECTOR, "not supported for vector sprites - destination sprite is a vector sprite"},
      {source, SPRITE_KIND_VECTOR, "not supported for vector sprites - source sprite is a vector sprite"},
      {destination, SPRITE_KIND_SKELETON,
       "not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
      {source, SPRITE_KIND_SKELETON, "not supported for skeleton based sprites - source sprite is a skeleton sprite"},
  };
  for (const auto& c : checks) {
    if (c.sprite->kind != c.kind) continue;
    // The verb is put in front here so that both builtins can share the texts. The longest
    // combination stays well under the 160 characters of the buffer, and snprintf would cut a
    // longer one short.
    std::snprintf(message, sizeof message, "%s: %s", verb, c.what);
    RunError_Report(message, false);
    return false;
  }
  return true;
}

void F_SpriteAssign(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const int32_t destination = Arg_GetInt32(args, 0), source = Arg_GetInt32(args, 1);
  CSprite* d = SpriteTable_Get(destination);
  CSprite* s = SpriteTable_Get(source);
  if (!CheckPair("sprite_assign", "Cannot assign to or from non-existing sprite", d, s)) return;
  // Assigning a sprite to itself is a successful no-op. Without this test the same object would be
  // both the target being overwritten and the source being read.
  if (d == s) return;
  Sprite_Assign(d, *s);
  // Frames need pictures from somewhere: run-time frames or texture page entries. A destination
  // that claims frames but has neither after the copy did not get its images.
  if (d->frameCount > 0 && !d->runtime && d->entries.empty()) RunError_Report("Error assigning a sprite.", false);
}

void F_SpriteMerge(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  CSprite* d = SpriteArg(args, 0);
  CSprite* s = SpriteArg(args, 1);
  // Shares its checks with sprite_assign, so destination and source are both known to exist and to
  // be neither vector nor skeleton sprites before the merge.
  if (!CheckPair("sprite_merge", "Cannot merge to or from non-existing sprite", d, s)) return;
  Sprite_Merge(d, *s);
}

void F_SpriteSave(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CSprite* s = SpriteArg(args, 0);
  if (!s) return;
  if (s->kind != SPRITE_KIND_BITMAP) {
    RunError_Report("sprite_save: not supported for vector sprites", false);
    return;
  }
  // Frame number and file name are passed on as given; just the sprite and its kind are checked
  // here.
  Sprite_SaveFrame(*s, Arg_GetInt32(args, 1), Arg_GetString(args, 2));
}

void F_SpriteSaveStrip(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  const CSprite* s = SpriteArg(args, 0);
  const char* name = Arg_GetString(args, 1);
  // A missing sprite and an empty file name both end the call silently. The pointer is tested
  // before its first character is read.
  if (!s || !name || !name[0]) return;
  if (s->kind != SPRITE_KIND_BITMAP) {
    RunError_Report("sprite_save_strip: not supported for vector sprites", false);
    return;
  }
  Sprite_SaveStrip(*s, name);
}

// A frame's texture: the entry's texture field names the slot; a slot without a texture is skipped.
void ForEachFrameTexture(const CSprite& s, void (*act)(CTexture*)) {
  for (int32_t f = 0; f < s.frameCount; ++f) {
    // An entry can be null for a frame that has no texture page entry in the game data, so one
    // such frame does not stop the others.
    const TexturePageEntry* e = s.GetTexturePageEntry(f);
    if (!e) continue;
    // Frames can share a texture slot, and no record is kept of slots already handled. The action
    // may therefore run several times on the same texture and has to tolerate that.
    if (CTexture* t = GR_Texture_Get(e->texture)) act(t);
  }
}

// Pairs an operation with the name used in its log lines, so prefetch and flush can share the same
// walk over sprites and frames. The multi variants append their suffix to the name themselves.
struct TextureAction {
  const char* name;
  void (*act)(CTexture*);
};
const TextureAction kPrefetch{"sprite_prefetch", GR_D3D_PrefetchTexture};
const TextureAction kFlush{"sprite_flush", GR_D3D_ReleaseTexture};

void OnSprite(ScriptValue* result, ScriptValue* args, const TextureAction& a) {
  // The failure answer is set first, so the early return for a sprite of the wrong kind gives -1.
  // A missing sprite overrides it with 0, the same answer as success.
  ScriptValue_SetReal(result, -1.0);
  const int32_t index = Arg_GetInt32(args, 0);
  const CSprite* s = SpriteTable_Get(index);
  if (!s) {
    MainLog("%s: Sprite id %d not found\n", a.name, index);
    ScriptValue_SetReal(result, 0.0);
    return;
  }
  if (s->kind != SPRITE_KIND_BITMAP) {
    MainLog("%s: not supported for vector sprites (sprite id %d)\n", a.name, index);
    return;
  }
  ForEachFrameTexture(*s, a.act);
  ScriptValue_SetReal(result, 0.0);
}

void OnSprites(ScriptValue* result, ScriptValue* args, const TextureAction& a) {
  ScriptValue_SetReal(result, -1.0);
  // The kind is tested before the array pointer is read, because the pointer has meaning for array
  // values alone.
  if (args[0].Kind() != KIND_ARRAY || !args[0].arr) {
    MainLog("%s_multi: parameter should be array of sprite indices\n", a.name);
    return;
  }
  const RefArray* array = args[0].arr;
  // A one-dimensional list is stored as a single row, so an array with more rows, or with none, is
  // refused.
  if (array->rowCount != 1 || !array->rows) {
    MainLog("%s_multi: array parameter invalid\n", a.name);
    return;
  }
  const ArrayRow& row = array->rows[0];
  // An empty row skips the loop and answers 0.
  for (int32_t i = 0; i < row.length; ++i) {
    const ScriptValue& item = row.items[i];
    // A wrong entry costs just itself: it is logged and the loop goes on, so the final answer can
    // still be 0.
    if (item.Kind() != KIND_REAL) {
      MainLog("%s_multi: array entry %d has wrong type\n", a.name, i);
      continue;
    }
    // The cast drops the fraction, so an entry of 3.9 means sprite 3.
    const int32_t index = static_cast<int32_t>(item.real);
    const CSprite* s = SpriteTable_Get(index);
    if (!s) {
      MainLog("%s_multi: Sprite id %d not found\n", a.name, index);
      continue;
    }
    if (s->kind != SPRITE_KIND_BITMAP) {
      MainLog("%s_multi: not supported for vector sprites (sprite id %d)\n", a.name, index);
      // Unlike a missing sprite, one of the wrong kind ends the whole call with -1. Sprites
      // earlier in the array have been handled by then and stay so: in [bitmap, vector, bitmap]
      // the third is not reached.
      return;
    }
    ForEachFrameTexture(*s, a.act);
  }
  ScriptValue_SetReal(result, 0.0);
}

void F_SpritePrefetch(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  OnSprite(result, args, kPrefetch);
}
void F_SpriteFlush(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  OnSprite(result, args, kFlush);
}
void F_SpritePrefetchMulti(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  OnSprites(result, args, kPrefetch);
}
void F_SpriteFlushMulti(ScriptValue* result, CInstance* self, CInstance* other, int argc, ScriptValue* args) {
  OnSprites(result, args, kFlush);
}

// Queries and cache settings register with the flag cleared; every other name sets it.
void Add(const char* name, Body body, int argc, bool flag = true) { BuiltinTable_Add(name, body, argc, flag); }

}  // namespace

void RegisterSpriteBuiltins() {
  // The same body under two names; sprite_get_name is registered below.
  Add("sprite_name", F_SpriteGetName, 1, false);
  Add("sprite_exists", F_SpriteExists, 1, false);
  Add("sprite_get_name", F_SpriteGetName, 1, false);
  Add("sprite_get_number", F_SpriteGetNumber, 1, false);
  Add("sprite_get_width", F_SpriteGetWidth, 1, false);
  Add("sprite_get_height", F_SpriteGetHeight, 1, false);
  Add("sprite_get_transparent", F_SpriteGetTransparent, 1, false);
  Add("sprite_get_smooth", F_SpriteGetSmooth, 1, false);
  Add("sprite_get_preload", F_SpriteGetPreload, 1, false);
  Add("sprite_get_xoffset", F_SpriteGetXOffset, 1, false);
  Add("sprite_get_yoffset", F_SpriteGetYOffset, 1, false);
  Add("sprite_get_bbox_mode", F_SpriteGetBBoxMode, 1, false);
  Add("sprite_get_bbox_left", F_SpriteGetBBoxLeft, 1, false);
  Add("sprite_get_bbox_right", F_SpriteGetBBoxRight, 1, false);
  Add("sprite_get_bbox_top", F_SpriteGetBBoxTop, 1, false);
  Add("sprite_get_bbox_bottom", F_SpriteGetBBoxBottom, 1, false);
  Add("sprite_get_precise", F_SpriteGetPrecise, 1, false);
  // The count includes the sprite index, so nine matches the body's reads of arguments 0 to 8. A
  // count here has to change together with the body.
  Add("sprite_collision_mask", F_SpriteCollisionMask, 9, false);
  Add("sprite_set_cache_size", F_AnswerZero, 2, false);
  Add("sprite_set_cache_size_ext", F_AnswerZero, 3, false);
}

void RegisterSpriteEditBuiltins() {
  Add("sprite_get_tpe", F_AnswerZero, 2, false);
  Add("sprite_set_offset", F_SpriteSetOffset, 3);
  Add("sprite_set_bbox_mode", F_SpriteSetBBoxMode, 2);
  Add("sprite_set_bbox", F_SpriteSetBBox, 5);
  Add("sprite_set_precise", F_SpriteSetPrecise, 2);
  Add("sprite_set_alpha_from_sprite", F_SpriteSetAlphaFromSprite, 2);
  // The generation is read at registration, so the game data's format must be known before this
  // runs. The counts must match the layouts the bodies choose through the same test: sprite_add
  // reads up to argument 5 with six registered and up to 7 with eight.
  if (!IsOld()) {
    Add("sprite_add", F_SpriteAdd, 6);
    Add("sprite_create_from_screen", F_SpriteCreateFromScreen, 8);
    Add("sprite_add_from_screen", F_SpriteAddFromScreen, 7);
    Add("sprite_create_from_surface", F_SpriteCreateFromSurface, 9);
    Add("sprite_add_from_surface", F_SpriteAddFromSurface, 8);
    Add("sprite_replace", F_SpriteReplace, 7);
    Add("sprite_add_sprite", F_Unsupported, 1);
    Add("sprite_replace_sprite", F_Unsupported, 2);
    // Registered in this branch alone, just as the two alpha variants exist in the other alone.
    Add("sprite_save_strip", F_SpriteSaveStrip, 2);
  } else {
    Add("sprite_add", F_SpriteAdd, 8);
    Add("sprite_create_from_screen", F_SpriteCreateFromScreen, 10);
    // The five arguments end with the grab rectangle; the body treats the two absent switches as
    // off.
    Add("sprite_add_from_screen", F_SpriteAddFromScreen, 5);
    Add("sprite_create_from_surface", F_SpriteCreateFromSurface, 11);
    Add("sprite_add_from_surface", F_SpriteAddFromSurface, 6);
    Add("sprite_replace", F_SpriteReplace, 9);
    Add("sprite_add_alpha", F_SpriteAddAlpha, 6);
    Add("sprite_replace_alpha", F_SpriteReplaceAlpha, 7);
  }
  Add("sprite_delete", F_SpriteDelete, 1);
  Add("sprite_duplicate", F_SpriteDuplicate, 1);
  Add("sprite_assign", F_SpriteAssign, 2);
  Add("sprite_merge", F_SpriteMerge, 2);
  Add("sprite_save", F_SpriteSave, 3);
  Add("sprite_prefetch", F_SpritePrefetch, 1);
  Add("sprite_prefetch_multi", F_SpritePrefetchMulti, 1);
  Add("sprite_flush", F_SpriteFlush, 1);
  Add("sprite_flush_multi", F_SpriteFlushMulti, 1);
}
