// What a skeleton pose does beyond posing: copies, attachments made from sprite frames, bone values
// through maps, collision against the bounding polygons; and the skeleton sprite's drawing by name and
// its lists.
#include <algorithm>
#include <cmath>

#include "core/console.h"
#include "ds/ds_calls.h"
#include "ds/ds_list.h"
#include "ds/ds_map.h"
#include "ds/ds_tables.h"
#include "graphics/shapes.h"
#include "graphics/texture_slots.h"
#include "object/instance.h"
#include "sprite/sprite.h"
#include "sprite/sprite_collision.h"
#include "sprite/sprite_skeleton.h"
#include "sprite/sprite_skeleton_instance.h"
#include "value/value_convert.h"

namespace {

// Gives null when the id resolves to no map, and the callers test for that before use. The cast
// relies on the lookup being made in the map table, as ListAt's does on the list table.
CDS_KeyMap* MapAt(int32_t map) {
  return static_cast<CDS_KeyMap*>(DSTable_Lookup(DSTable_Of(DS_TYPE_MAP), map));
}

CDS_List* ListAt(int32_t list) { return static_cast<CDS_List*>(DSTable_Lookup(DSTable_Of(DS_TYPE_LIST), list)); }

// The number stored under a text key, when there is one.
bool MapNumber(CDS_KeyMap* map, const char* key, float* out) {
  // The text key is held in a script value because the map looks up by value, and it is released
  // as soon as the search ends, so both the found and the missing case leave nothing behind. The
  // caller must already have checked that the map is not null.
  ScriptValue k;
  ScriptValue_InitUndefined(&k);
  ScriptValue_SetString(&k, key);
  CDS_KeyMapEntry* e = map->Find(&k);
  ScriptValue_Release(&k);
  // A missing key leaves *out as it was. The bone setters rely on this: a map holding only "x"
  // changes x and no other value.
  if (!e) return false;
  *out = static_cast<float>(ScriptValue_ToReal(&e->value));
  return true;
}

void ListAddText(CDS_List* list, const char* text) {
  ScriptValue v;
  ScriptValue_InitUndefined(&v);
  ScriptValue_SetString(&v, text);
  list->Add(&v);
  ScriptValue_Release(&v);
}

// Sets the track-0 animation when the wanted one (the first for no name) is not already playing, and the
// skin likewise (the default skin for no name).
void PoseByName(CSpinePose* pose, const std::string& animation, const std::string& skin) {
  // The pose must have skeleton data, as it is read here unchecked. With no animations in the data
  // and no name given, the wanted name stays empty and the tracks are left alone.
  const skel::SkeletonData& data = *pose->data;
  const std::string wantAnimation =
      animation.empty() ? (data.animations.empty() ? std::string() : data.animations[0].name) : animation;
  // Setting an animation that is already on track 0 is skipped, so drawing the same name frame
  // after frame does not set it afresh each time.
  if (!wantAnimation.empty() && pose->GetAnimationName(0) != wantAnimation) pose->SetMainAnimation(wantAnimation);
  const std::string wantSkin =
      skin.empty() ? (data.default_skin >= 0 ? data.skins[size_t(data.default_skin)].name : std::string()) : skin;
  if (pose->GetSkinName() != wantSkin) pose->SetSkin(skin);
}

}  // namespace

// Builds a fresh pose on the same skeleton data and carries state over in stages: tracks, skin,
// made attachments, slots, mixes, then placement. The slots must come after the made attachments,
// which they may point to, and Apply comes last because it poses the skeleton from everything set
// before it.
std::unique_ptr<CSpinePose> CSpinePose::Clone(const CSpinePose& other) {
  auto pose = std::make_unique<CSpinePose>(other.data);
  pose->owner = other.owner;
  // Whatever the constructor put on the tracks goes first, so that only the other pose's
  // animations are left.
  pose->state.ClearTracks();
  for (size_t t = 0; t < other.state.tracks.size(); ++t) {
    const skel::TrackEntry& e = other.state.tracks[t];
    // The track number is kept, so a gap stays a gap: with animations on tracks 0 and 2, track 1
    // stays empty here too. The animation itself is shared through the skeleton data; only the
    // pointer and the loop flag are taken.
    if (e.animation) pose->state.SetAnimation(int32_t(t), e.animation, e.loop);
  }
  pose->current = other.current;
  // A negative skin index means none is set, and the data's default skin is used in its place.
  pose->skeleton.SetSkin(other.skeleton.skin >= 0 ? other.skeleton.skin : other.data->default_skin);
  pose->skeleton.SetSlotsToSetupPose();
  for (const SkeletonRuntimeAttachment& made : other.runtimeAttachments) {
    SkeletonRuntimeAttachment copy;
    // The atlas and the attachment are both duplicated, since the other pose owns its own and may
    // be freed first. The copied attachment still points into the old atlas until the next two
    // assignments turn it to the new one. Region 0 is the one region CreateSpriteAttachment puts
    // in such an atlas.
    copy.atlas = std::make_unique<skel::Atlas>(*made.atlas);
    copy.attachment = std::make_shared<skel::Attachment>(*made.attachment);
    copy.attachment->atlas = copy.atlas.get();
    copy.attachment->region = &copy.atlas->regions[0];
    pose->runtimeAttachments.push_back(std::move(copy));
  }
  // Every slot shows what the other's shows; attachments made from sprites map to this pose's copies.
  for (size_t i = 0; i < other.skeleton.slots.size(); ++i) {
    // An attachment that belongs to the skeleton data is shared by both poses, so its pointer is
    // taken unchanged. The made lists run in the same order, so entry r of one matches entry r of
    // the other.
    skel::Attachment* shown = other.skeleton.slots[i].attachment;
    for (size_t r = 0; r < other.runtimeAttachments.size(); ++r)
      if (shown == other.runtimeAttachments[r].attachment.get()) shown = pose->runtimeAttachments[r].attachment.get();
    pose->skeleton.slots[i].attachment = shown;
  }
  pose->stateData.mixes = other.stateData.mixes;
  pose->stateData.default_mix = other.stateData.default_mix;
  pose->drawCollision = other.drawCollision;
  // The placement is worked back from the root bone, so the skeleton needs at least one bone. The
  // root's scale is divided by its setup scale, and a flip becomes a negative scale: root scale 3
  // over setup scale 2 gives 1.5, or -1.5 when flipped. A setup scale of zero gives 0 rather than
  // a division by zero.
  const skel::Bone& root = other.skeleton.bones[0];
  const float xs = other.setupScaleX != 0 ? root.scale_x / other.setupScaleX : 0.0f;
  const float ys = other.setupScaleY != 0 ? root.scale_y / other.setupScaleY : 0.0f;
  pose->Apply(other.frame, other.skeleton.x, other.skeleton.y, other.skeleton.flip_x ? -xs : xs,
              other.skeleton.flip_y ? -ys : ys, root.rotation);
  return pose;
}

// Wraps one sprite frame in an atlas of its own, with one page and one region, and hangs a region
// attachment on it. The attachment joins runtimeAttachments under the given name but is not put in
// a slot here. A repeated name adds another entry and leaves the earlier one in place.
bool CSpinePose::CreateSpriteAttachment(const std::string& name, const CSprite& sprite, int32_t f, float ox, float oy,
                                        float xscale, float yscale, float angle) {
  const TexturePageEntry* entry = sprite.GetTexturePageEntry(f);
  int pageWidth = 0, pageHeight = 0;
  // The order of the tests matters: the entry must exist before its texture is asked for, and the
  // page size must be above zero because the texture coordinates below are divided by it.
  if (!entry || !GR_Texture_GetTexelSize(entry->texture, &pageWidth, &pageHeight) || pageWidth <= 0 ||
      pageHeight <= 0) {
    ScriptLog("ERROR: Sprite '%s' is not valid for use as an attachment\n", sprite.name ? sprite.name : "");
    return false;
  }
  SkeletonRuntimeAttachment made;
  made.atlas = std::make_unique<skel::Atlas>();
  skel::AtlasPage page;
  page.name = sprite.name ? sprite.name : "";
  page.width = pageWidth;
  page.height = pageHeight;
  page.texture = entry->texture;
  made.atlas->pages.push_back(page);
  skel::AtlasRegion region;
  region.name = name;
  region.x = entry->sourceX;
  region.y = entry->sourceY;
  // A trimmed frame covers only its part of the sprite's box; the region says where, with the
  // vertical offset counted from the bottom, as the skeleton's regions are.
  const bool boxed = entry->boundWidth > 0 && entry->boundHeight > 0;
  // The original size is the whole box and the plain size the part that has pixels. Without a box
  // both are the sprite's size and the offsets keep their defaults.
  region.original_width = boxed ? entry->boundWidth : sprite.width;
  region.original_height = boxed ? entry->boundHeight : sprite.height;
  region.width = boxed ? entry->targetWidth : sprite.width;
  region.height = boxed ? entry->targetHeight : sprite.height;
  if (boxed) {
    region.offset_x = entry->targetX;
    // Turns an offset from the top into one from the bottom. In a box 64 high, a part 40 high
    // starting at 10 leaves 64 - 10 - 40 = 14 below it.
    region.offset_y = entry->boundHeight - entry->targetY - entry->targetHeight;
  }
  // Texture coordinates are fractions of the page: a frame at x 128, 64 wide, on a page 512 wide
  // runs from 0.25 to 0.375.
  region.u = float(entry->sourceX) / float(pageWidth);
  region.v = float(entry->sourceY) / float(pageHeight);
  region.u2 = float(entry->sourceX + entry->sourceWidth) / float(pageWidth);
  region.v2 = float(entry->sourceY + entry->sourceHeight) / float(pageHeight);
  made.atlas->regions.push_back(region);
  made.attachment = std::make_shared<skel::Attachment>();
  skel::Attachment& att = *made.attachment;
  att.type = skel::AttachmentType::kRegion;
  att.name = att.path = name;
  // These pointers are taken only once the region is in its vector, since adding it could move it.
  // They stay good when the entry moves into runtimeAttachments, because the atlas is held by
  // pointer and does not itself move.
  att.atlas = made.atlas.get();
  att.region = &made.atlas->regions[0];
  att.x = ox;
  att.y = oy;
  att.scale_x = xscale;
  att.scale_y = yscale;
  att.rotation = angle;
  // The attachment is as large as the full sprite even for a trimmed frame; the region's offsets
  // place the trimmed part in it. Size, scale, rotation and region must be set before the two
  // updates that derive corners and texture coordinates from them.
  att.width = float(sprite.width);
  att.height = float(sprite.height);
  att.UpdateOffset();
  att.UpdateUVs();
  runtimeAttachments.push_back(std::move(made));
  return true;
}

// Reads the setup values from the shared skeleton data, not what the bone has now; GetBoneState
// gives those. Numbers go in with a null text, and the parent's name as text with a number of 0. A
// root bone adds no "parent" key, so a map used before keeps any it had.
bool CSpinePose::GetBoneData(const std::string& boneName, int32_t map) const {
  const int32_t b = data->FindBone(boneName);
  CDS_KeyMap* m = MapAt(map);
  if (b < 0 || !m) return false;
  const skel::BoneData& bd = data->bones[size_t(b)];
  m->AddPair("length", bd.length, nullptr);
  m->AddPair("x", bd.x, nullptr);
  m->AddPair("y", bd.y, nullptr);
  m->AddPair("angle", bd.rotation, nullptr);
  m->AddPair("xscale", bd.scale_x, nullptr);
  m->AddPair("yscale", bd.scale_y, nullptr);
  if (bd.parent >= 0) m->AddPair("parent", 0, data->bones[size_t(bd.parent)].name.c_str());
  return true;
}

// The counterpart of GetBoneData, with the same keys except "parent", which is not read: a bone
// cannot be moved to another parent this way. Keys the map lacks leave their values alone.
bool CSpinePose::SetBoneData(const std::string& boneName, int32_t map) {
  const int32_t b = data->FindBone(boneName);
  CDS_KeyMap* m = MapAt(map);
  if (b < 0 || !m) return false;
  // Setup values belong to the skeleton data, which every pose of the sprite shares.
  skel::BoneData& bd = const_cast<skel::BoneData&>(data->bones[size_t(b)]);
  MapNumber(m, "length", &bd.length);
  MapNumber(m, "x", &bd.x);
  MapNumber(m, "y", &bd.y);
  MapNumber(m, "angle", &bd.rotation);
  MapNumber(m, "xscale", &bd.scale_x);
  MapNumber(m, "yscale", &bd.scale_y);
  return true;
}

// Reads the bone as this pose has it. The plain keys are relative to the parent bone, and the
// world keys hold the result of the last time the skeleton was posed, so they depend on the
// placement last applied.
bool CSpinePose::GetBoneState(const std::string& boneName, int32_t map) const {
  const int32_t b = data->FindBone(boneName);
  CDS_KeyMap* m = MapAt(map);
  if (b < 0 || !m) return false;
  const skel::Bone& bone = skeleton.bones[size_t(b)];
  m->AddPair("x", bone.x, nullptr);
  m->AddPair("y", bone.y, nullptr);
  m->AddPair("angle", bone.rotation, nullptr);
  m->AddPair("xscale", bone.scale_x, nullptr);
  m->AddPair("yscale", bone.scale_y, nullptr);
  m->AddPair("worldX", bone.world_x, nullptr);
  m->AddPair("worldY", bone.world_y, nullptr);
  m->AddPair("worldAngle", bone.WorldRotation(), nullptr);
  m->AddPair("worldScaleX", bone.WorldScaleX(), nullptr);
  m->AddPair("worldScaleY", bone.WorldScaleY(), nullptr);
  if (bone.parent >= 0) m->AddPair("parent", 0, data->bones[size_t(bone.parent)].name.c_str());
  return true;
}

// Writes only the bone's local values, in this pose alone. World keys in the map are ignored, and
// the bone's world values are not worked out again here.
bool CSpinePose::SetBoneState(const std::string& boneName, int32_t map) {
  const int32_t b = data->FindBone(boneName);
  CDS_KeyMap* m = MapAt(map);
  if (b < 0 || !m) return false;
  skel::Bone& bone = skeleton.bones[size_t(b)];
  MapNumber(m, "x", &bone.x);
  MapNumber(m, "y", &bone.y);
  MapNumber(m, "angle", &bone.rotation);
  MapNumber(m, "xscale", &bone.scale_x);
  MapNumber(m, "yscale", &bone.scale_y);
  return true;
}

bool CSpinePose::CollidePoint(int32_t f, float x, float y, float xscale, float yscale, float angle, float px,
                              float py) {
  // The bounding polygons follow the bones, so the pose has to be applied at the tested placement
  // before they are asked. This changes the pose: after any of the collision tests it stands at
  // the frame and place that were tested.
  Apply(f, x, y, xscale, yscale, angle);
  return bounds.ContainsPoint(px, py) >= 0;
}

bool CSpinePose::CollideLine(int32_t f, float x, float y, float xscale, float yscale, float angle, float x1,
                             float y1, float x2, float y2) {
  Apply(f, x, y, xscale, yscale, angle);
  return bounds.IntersectsSegment(x1, y1, x2, y2) >= 0;
}

bool CSpinePose::CollideRectangle(int32_t f, float x, float y, float xscale, float yscale, float angle, int32_t l,
                                  int32_t t, int32_t r, int32_t b) {
  Apply(f, x, y, xscale, yscale, angle);
  const float L = float(l), T = float(t), R = float(r), B = float(b);
  // The rectangle is tried as its diagonal and its four sides. The diagonal can meet a polygon
  // that lies within the rectangle and touches none of the sides.
  const float segments[5][4] = {{L, T, R, B}, {L, T, R, T}, {R, T, R, B}, {L, B, R, B}, {L, T, L, B}};
  for (const auto& s : segments)
    if (bounds.IntersectsSegment(s[0], s[1], s[2], s[3]) >= 0) return true;
  return false;
}

bool CSpinePose::CollideEllipse(int32_t f, float x, float y, float xscale, float yscale, float angle, int32_t l,
                                int32_t t, int32_t r, int32_t b) {
  Apply(f, x, y, xscale, yscale, angle);
  if (bounds.Empty()) return false;
  // Worked in 64 bits, so the sum of two large coordinates cannot overflow. The halves are whole
  // numbers: from 10 to 11 the half width is 0, and so thin an ellipse hits nothing, which also
  // keeps the divisions below from dividing by zero.
  const int64_t cx = (int64_t(l) + r) / 2, cy = (int64_t(t) + b) / 2;
  const int64_t ax = (int64_t(r) - l) / 2, ay = (int64_t(b) - t) / 2;
  if (ax == 0 || ay == 0) return false;
  // The filter carries each pixel into the bounds' box as a frame placed at the position, with the
  // position's offset from the box minimum for origin.
  const double boxW = double(bounds.max_x) - bounds.min_x, boxH = double(bounds.max_y) - bounds.min_y;
  const double originX = double(x) - bounds.min_x, originY = double(y) - bounds.min_y;
  const double a = -double(angle) * PI_SINGLE / 180.0;
  const double sn = std::sin(a), cs = std::cos(a);
  // Only pixels in both the ellipse's box and the polygons' box are visited. Rounding outwards
  // keeps the edge pixels: bounds from 12.3 to 20.1 give 12 to 21. Boxes that do not meet leave a
  // range with its start past its end, and the loops do not run.
  const int64_t left = std::max<int64_t>(l, int64_t(std::floor(bounds.min_x)));
  const int64_t right = std::min<int64_t>(r, int64_t(std::ceil(bounds.max_x)));
  const int64_t top = std::max<int64_t>(t, int64_t(std::floor(bounds.min_y)));
  const int64_t bottom = std::min<int64_t>(b, int64_t(std::ceil(bounds.max_y)));
  for (int64_t px = left; px <= right; ++px) {
    for (int64_t py = top; py <= bottom; ++py) {
      const double u0 = double(px - cx) / double(ax), v0 = double(py - cy) / double(ay);
      if (u0 * u0 + v0 * v0 > 1.0) continue;
      const double dx = double(px) - x, dy = double(py) - y;
      const double u = std::floor((dy * sn + dx * cs) / xscale + originX);
      const double v = std::floor((dy * cs - dx * sn) / yscale + originY);
      // Written as a negated test so that a value that is not a number is refused as well, as a
      // scale of zero can produce one in the divisions above.
      if (!(u >= 0 && u < boxW && v >= 0 && v < boxH)) continue;
      if (bounds.ContainsPoint(float(px), float(py)) >= 0) return true;
    }
  }
  return false;
}

bool CSpinePose::CollideSprite(int32_t f, float x, float y, float xscale, float yscale, float angle, CSprite* sprite,
                               const SpriteRect& box, const SpritePlacement& place) {
  // A sprite without frames has no mask to sample, so it is turned away before the pose is
  // touched.
  if (!sprite || sprite->frameCount <= 0) return false;
  Apply(f, x, y, xscale, yscale, angle);
  if (bounds.Empty()) return false;
  // The masks must be unpacked before the loop samples them. The loop then looks for one room
  // pixel that is solid in the sprite and also inside a polygon, and stops at the first.
  sprite->UnpackMasks();
  const int64_t left = std::max<int64_t>(box.left, int64_t(std::floor(bounds.min_x)));
  const int64_t right = std::min<int64_t>(box.right, int64_t(std::ceil(bounds.max_x)));
  const int64_t top = std::max<int64_t>(box.top, int64_t(std::floor(bounds.min_y)));
  const int64_t bottom = std::min<int64_t>(box.bottom, int64_t(std::ceil(bounds.max_y)));
  for (int64_t px = left; px <= right; ++px)
    for (int64_t py = top; py <= bottom; ++py)
      if (Sprite_SampleRoomPixel(sprite, place, int32_t(px), int32_t(py)) == 1 &&
          bounds.ContainsPoint(float(px), float(py)) >= 0)
        return true;
  return false;
}

bool CSpinePose::CollideSkeleton(int32_t f, float x, float y, float xscale, float yscale, float angle,
                                 CSpinePose* other, int32_t otherFrame, float ox, float oy, float oxscale,
                                 float oyscale, float oangle) {
  if (!other) return false;
  // Both poses are placed before any polygon is read. Each edge of the other's polygons is then
  // tried against this pose's bounds.
  Apply(f, x, y, xscale, yscale, angle);
  other->Apply(otherFrame, ox, oy, oxscale, oyscale, oangle);
  for (const std::vector<float>& polygon : other->bounds.polygons) {
    // A polygon is a flat run of x and y, so 8 floats are 4 corners. j trails i and starts at the
    // last corner, which closes the outline: 3 to 0, 0 to 1, 1 to 2, 2 to 3. With no corners the
    // loop does not run, so the wrapped n - 1 goes unused.
    const size_t n = polygon.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      if (bounds.IntersectsSegment(polygon[j * 2], polygon[j * 2 + 1], polygon[i * 2], polygon[i * 2 + 1]) >= 0)
        return true;
  }
  return false;
}

void CSpineSprite::DrawBounds(const skel::SkeletonBounds& b) {
  if (b.Empty()) return;
  GR_Draw_Line(b.min_x, b.min_y, b.max_x, b.min_y);
  GR_Draw_Line(b.max_x, b.min_y, b.max_x, b.max_y);
  GR_Draw_Line(b.max_x, b.max_y, b.min_x, b.max_y);
  GR_Draw_Line(b.min_x, b.max_y, b.min_x, b.min_y);
  for (const std::vector<float>& polygon : b.polygons) {
    const size_t n = polygon.size() / 2;
    for (size_t i = 0, j = n - 1; i < n; j = i++)
      GR_Draw_Line(polygon[j * 2], polygon[j * 2 + 1], polygon[i * 2], polygon[i * 2 + 1]);
  }
}

void CSpineSprite::Draw(const std::string& animation, const std::string& skin, int32_t f, float x, float y,
                        float xscale, float yscale, float angle, uint32_t colour, float alpha,
                        CInstance* instance) const {
  if (!data) return;
  // Only a pose of this sprite's own skeleton serves; another skeleton's pose would show other bones.
  CSpinePose* pose = instance ? instance->skeleton : nullptr;
  std::unique_ptr<CSpinePose> temporary;
  if (!pose || pose->data != data.get()) {
    temporary = std::make_unique<CSpinePose>(data.get());
    pose = temporary.get();
  }
  // When the instance's own pose serves, the names given are set on it and stay: drawing another
  // animation by name changes what the instance plays from then on.
  PoseByName(pose, animation, skin);
  pose->Apply(f, x, y, xscale, yscale, angle);
  DrawSkeleton(pose->skeleton, colour, alpha);
}

void CSpineSprite::DrawTime(const std::string& animation, const std::string& skin, float time, float x, float y,
                            float xscale, float yscale, float angle, uint32_t colour, float alpha) const {
  if (!data) return;
  // Uses a pose of its own for the one call, so no instance's animation or bones are disturbed. It
  // is placed by a time instead of a frame number.
  CSpinePose pose(data.get());
  PoseByName(&pose, animation, skin);
  pose.ApplyTime(time, x, y, xscale, yscale, angle);
  DrawSkeleton(pose.skeleton, colour, alpha);
}

void CSpineSprite::DrawCollision(const std::string& animation, int32_t f, float x, float y, float xscale,
                                 float yscale, float angle) const {
  if (!data) return;
  CSpinePose pose(data.get());
  PoseByName(&pose, animation, std::string());
  pose.Apply(f, x, y, xscale, yscale, angle);
  DrawBounds(pose.bounds);
}

void CSpineSprite::DrawInstance(int32_t f, float x, float y, float xscale, float yscale, float angle,
                                uint32_t colour, float alpha) const {
  if (!data) return;
  // Draws the pose of the instance now being drawn, which keeps its tracks, skin and attachments
  // between frames. Without an instance, or when its pose belongs to another skeleton, a pose made
  // for this call shows the first animation and default skin.
  CInstance* instance = SkeletonInstance_BeingDrawn();
  CSpinePose* pose = instance ? Instance_GetSkeleton(instance) : nullptr;
  if (!pose || pose->data != data.get()) {
    Draw(std::string(), std::string(), f, x, y, xscale, yscale, angle, colour, alpha, nullptr);
    return;
  }
  pose->Apply(f, x, y, xscale, yscale, angle, instance);
  DrawSkeleton(pose->skeleton, colour, alpha);
  // The flag is the pose's own, so the outlines appear only on this path and not when the sprite
  // is drawn by name.
  if (pose->drawCollision) DrawBounds(pose->bounds);
}

void CSpineSprite::ListAnimations(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  for (const skel::Animation& a : data->animations) ListAddText(l, a.name.c_str());
}

void CSpineSprite::ListSkins(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  for (const skel::Skin& s : data->skins) ListAddText(l, s.name.c_str());
}

// Adds one new map per slot and puts its id in the list as a plain number. Nothing here frees
// these maps, so they last until whoever receives the list destroys them. What the list already
// held is kept.
void CSpineSprite::ListSlots(int32_t list) const {
  CDS_List* l = ListAt(list);
  if (!l || !data) return;
  for (const skel::SlotData& slot : data->slots) {
    const DSMapPair pairs[3] = {
        {"name", 0, slot.name.c_str()},
        {"bone", 0, data->bones[size_t(slot.bone)].name.c_str()},
        {"attachment", 0, slot.attachment.empty() ? "(none)" : slot.attachment.c_str()}};
    const int32_t map = DS_Map_CreateFromPairs(3, pairs);
    ScriptValue v;
    ScriptValue_InitReal(&v, map);
    l->Add(&v);
  }
}
