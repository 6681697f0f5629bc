/*
 * Keeps the sprites in an array that owns them, next to a hash from name to index, and the two are
 * changed together so that a lookup by name agrees with the array. Loading a chunk refills both,
 * creating a sprite adds to both, and deleting takes the name out before the sprite.
 * Initialisation empties them and also installs the services through which instances read sprite
 * boxes, frame counts and skeleton poses, so it has to run before instances depend on those.
 */
#include "sprite/sprite_table.h"

#include "gamedata/game_data.h"
#include "gamedata/resource_array.h"
#include "object/instance_services.h"
#include "sprite/sprite_name_hash.h"
#include "gamedata/named_entries.h"
#include "object/instance.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"

namespace {
CResourceArray<CSprite> g_Sprites;
SpriteNameHash g_SpriteNames;
}  // namespace

namespace {

// What an instance reads of its sprite for its bounding box and collisions.
bool SpriteInfo(int32_t index, const CInstance* instance, SpriteCollisionInfo* out) {
  const CSprite* s = g_Sprites.Get(index);
  // False leaves *out untouched, so the caller must not read it then.
  if (!s) return false;
  *out = {s->frameCount, s->bboxLeft, s->bboxTop, s->bboxRight, s->bboxBottom,
          s->originX,    s->originY,  s->width,   s->height,     s->precise};
  // A skeleton's frames are those of one loop of the instance's current animation.
  if (s->kind == SPRITE_KIND_SKELETON && instance && index == instance->sprite_index)
    if (CSpinePose* pose = Instance_GetSkeleton(const_cast<CInstance*>(instance))) out->frameCount = pose->GetFrameCount();
  return true;
}

}  // namespace

// The struct leaves its other services null, so it is installed first and the pose services after
// it.
void SpriteTable_Init() {
  g_SpriteNames.Clear();
  g_Sprites.Clear();
  InstanceServices services{};
  services.spriteInfo = SpriteInfo;
  InstanceServices_Install(&services);
  SkeletonInstance_InstallServices();
}

// Shutting down is the same as starting: everything is emptied, and the table can be loaded again.
void SpriteTable_Shutdown() { SpriteTable_Init(); }

bool Sprite_LoadChunk(const ContainerView& c, uint32_t payload, uint32_t size) {
  uint32_t count;
  if (!c.List(payload, size, &count)) return GameData_Fail("SPRT: entry list does not fit the chunk");
  // The old sprites go only after the new list is known to fit the chunk, so a bad list leaves the
  // table as it was. A sprite that fails later stops the load with the earlier ones already in
  // place.
  g_SpriteNames.Clear();
  g_Sprites.Reset(static_cast<int>(count));
  return GameData_ForEachNamedEntry(c, payload, count, "SPRT", "sprite",
                                    [&](uint32_t i, uint32_t entry, const char* name) {
                                      auto sprite = std::make_unique<CSprite>();
                                      if (!sprite->LoadFromChunk(c, entry, i)) return false;
                                      sprite->index = static_cast<int32_t>(i);
                                      g_Sprites.Set(static_cast<int>(i), std::move(sprite), name);
                                      CSprite* s = g_Sprites.Get(static_cast<int>(i));
                                      // The sprite points at the name the table stores, not at the
                                      // one passed in from the chunk.
                                      s->name = g_Sprites.GetName(static_cast<int>(i));
                                      g_SpriteNames.Insert(s->name, static_cast<int32_t>(i));
                                      return true;
                                    });
}

int SpriteTable_Count() { return g_Sprites.Count(); }
bool SpriteTable_Exists(int index) { return g_Sprites.Exists(index); }
const char* SpriteTable_GetName(int index) { return g_Sprites.GetName(index); }
CSprite* SpriteTable_Get(int index) { return g_Sprites.Get(index); }
int SpriteTable_FindByName(const char* name) { return g_SpriteNames.Find(name); }

int Sprite_CreateEmpty() {
  // The final name contains the index, which is known only after the append, so the sprite's
  // fields are filled in from the table afterwards.
  int index = g_Sprites.Append(std::make_unique<CSprite>(), "sprite");
  CSprite* s = g_Sprites.Get(index);
  s->index = index;
  s->name = g_Sprites.GetName(index);
  g_SpriteNames.Insert(s->name, index);
  return index;
}

bool SpriteTable_Delete(int index) {
  if (!g_Sprites.Exists(index)) return false;
  // The name is read from the entry itself, so it must leave the hash while the entry still
  // exists.
  g_SpriteNames.Remove(g_Sprites.GetName(index));
  return g_Sprites.Delete(index);
}
