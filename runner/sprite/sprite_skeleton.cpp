/*
 * Loads a skeleton and its atlas for a sprite, poses copies of it and draws a posed skeleton into
 * the vertex batch. Both loading paths read the atlas before the skeleton text and keep the two
 * only when both succeed. A pose steps its animation state to the wanted frame, writes the
 * placement, then recomputes world transforms and last the bounds, which box queries read. Page
 * textures from chunk data are counted in one list that skeleton sprites share, and the destructor
 * gives the uses back.
 */
#include "sprite/sprite_skeleton.h"

#include <cmath>
#include <cstring>

#include "core/console.h"
#include "core/memory_manager.h"
#include "graphics/image_decode.h"
#include "io/load_save.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"

namespace {
float DefaultGameSpeed() { return 30.0f; }

// A whole file from the save area when it is there, else from the bundle; false when neither.
bool ReadSkeletonFile(const std::string& name, std::vector<uint8_t>* out) {
  int size = 0;
  unsigned char* bytes = LoadSave_SaveFileExists(name.c_str()) ? LoadSave_ReadSaveFile(name.c_str(), &size)
                                                                 : LoadSave_ReadBundleFile(name.c_str(), &size);
  if (!bytes) return false;
  out->assign(bytes, bytes + (size > 0 ? size : 0));
  MemoryManager_Free(bytes);
  return true;
}

// Skeleton sprites stored with the same page image (a person's torso and legs, laid out on one page)
// draw from one texture, so that one figure after another on it stays in one batch. Each page of a
// sprite holds a use of the texture; the last use to go frees it.
struct SharedPage {
  std::vector<uint8_t> image;
  int32_t width, height;
  int slot;
  int uses;
};
// Never destroyed: sprites held in static tables may let go of their pages after it would be.
std::vector<SharedPage>& SharedPages() {
  static auto* pages = new std::vector<SharedPage>;
  return *pages;
}

// Finds an entry of the same size and bytes and adds a use, or makes the texture and records it
// with one use. Two sprites with two pages each on one image give one slot with four uses.
int AcquirePageTexture(const uint8_t* png, uint32_t length, int32_t width, int32_t height) {
  std::vector<SharedPage>& pages = SharedPages();
  for (auto it = pages.begin(); it != pages.end(); ++it) {
    if (it->width != width || it->height != height || it->image.size() != length ||
        std::memcmp(it->image.data(), png, length) != 0)
      continue;
    if (GR_Texture_Exists(it->slot)) {
      ++it->uses;
      return it->slot;
    }
    pages.erase(it);  // the texture table was cleared under it
    break;
  }
  const int slot = GR_Texture_CreateFromPixels(width, height, png, length);
  if (slot >= 0) pages.push_back({std::vector<uint8_t>(png, png + length), width, height, slot, 1});
  return slot;
}

// A slot that is not in the list, as for pages loaded by LoadFromFiles, has a single owner and is
// freed at once.
void ReleasePageTexture(int slot) {
  std::vector<SharedPage>& pages = SharedPages();
  for (auto it = pages.begin(); it != pages.end(); ++it)
    if (it->slot == slot) {
      if (--it->uses > 0) return;
      pages.erase(it);
      break;
    }
  GR_Texture_Free(slot);
}
}  // namespace

// Called without a null test, unlike g_SkeletonAnimationUpdate, so whatever replaces the default
// must be a real function.
float (*g_SkeletonGameSpeed)() = DefaultGameSpeed;
void (*g_SkeletonAnimationUpdate)(CInstance*) = nullptr;

// The key depends on the position alone, not on the data, so the same pass scrambles and restores.
// It runs 0x5D, then 93 * 13 + 7 = 1216, cut to eight bits as 0xC0.
void SpriteSkeleton_Scramble(uint8_t* bytes, size_t count) {
  uint8_t key = 0x5D;
  for (size_t i = 0; i < count; ++i) {
    bytes[i] ^= key;
    key = uint8_t(key * 13u + 7u);
  }
}

// Releases once per page, not once per texture, because loading took a use for each page even when
// they share an image.
CSpineSprite::~CSpineSprite() {
  if (!atlas) return;
  for (const skel::AtlasPage& page : atlas->pages)
    if (page.texture >= 0) ReleasePageTexture(int(page.texture));
}

bool CSpineSprite::LoadFromChunkData(const uint8_t* json, uint32_t jsonLength, const uint8_t* atlasText,
                                     uint32_t atlasLength, const uint8_t* png, uint32_t pngLength, int32_t textureWidth,
                                     int32_t textureHeight) {
  std::vector<uint8_t> jsonText(json, json + jsonLength), atlasPlain(atlasText, atlasText + atlasLength);
  SpriteSkeleton_Scramble(jsonText.data(), jsonText.size());
  SpriteSkeleton_Scramble(atlasPlain.data(), atlasPlain.size());
  auto a = std::make_unique<skel::Atlas>();
  if (!skel::Atlas_Read(reinterpret_cast<const char*>(atlasPlain.data()), atlasPlain.size(), a.get(), &error))
    return false;
  auto d = skel::SkeletonJson_Read(reinterpret_cast<const char*>(jsonText.data()), jsonText.size(), a.get(), &error);
  if (!d) return false;
  // The stored image serves every page, at the stored size, from the one texture of that image.
  for (skel::AtlasPage& page : a->pages) {
    // Taken only after both texts have been read: an earlier return drops the local atlas without
    // any release, and its uses would never be given back.
    if (png && pngLength > 0) page.texture = AcquirePageTexture(png, pngLength, textureWidth, textureHeight);
  }
  // The skeleton reader was handed the atlas's address. Moving the pointer keeps that address, so
  // region pointers in the skeleton data stay valid.
  atlas = std::move(a);
  data = std::move(d);
  return true;
}

// "art/v1.2/hero.json" gives folder "art/v1.2/" and name "hero". The dot is looked for in the file
// part only, so one in a folder name is left alone.
bool CSpineSprite::LoadFromPath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = file.find_last_of('.');
  return LoadFromFiles(dot == std::string::npos ? file : file.substr(0, dot), folder);
}

bool CSpineSprite::LoadFromFiles(const std::string& name, const std::string& folder) {
  std::vector<uint8_t> atlasText, jsonText;
  if (!ReadSkeletonFile(folder + name + ".atlas", &atlasText)) {
    error = "no atlas file";
    return false;
  }
  auto a = std::make_unique<skel::Atlas>();
  if (!skel::Atlas_Read(reinterpret_cast<const char*>(atlasText.data()), atlasText.size(), a.get(), &error))
    return false;
  if (!a->regions.empty())
    MainLog("First region name: %s, x: %d, y: %d\n", a->regions[0].name.c_str(), a->regions[0].x, a->regions[0].y);
  if (!a->pages.empty())
    MainLog("First page name: %s, size: %d, %d\n", a->pages[0].name.c_str(), a->pages[0].width, a->pages[0].height);
  if (!ReadSkeletonFile(folder + name + ".json", &jsonText)) {
    error = "no skeleton file";
    MainLog("Error: %s\n", error.c_str());
    return false;
  }
  auto d = skel::SkeletonJson_Read(reinterpret_cast<const char*>(jsonText.data()), jsonText.size(), a.get(), &error);
  if (!d) {
    MainLog("Error: %s\n", error.c_str());
    return false;
  }
  MainLog("Default skin name: %s\n", d->default_skin >= 0 ? d->skins[size_t(d->default_skin)].name.c_str() : "");
  // Each page's image is its own PNG file; a page whose image is missing has no texture.
  for (skel::AtlasPage& page : a->pages) {
    std::vector<uint8_t> png;
    DecodedImage image;
    // Any of these failures skips this page alone: the load still succeeds and the page keeps the
    // size from the atlas text.
    if (!ReadSkeletonFile(folder + page.name, &png) || png.empty() ||
        !PNG_Decode(png.data(), uint32_t(png.size()), &image) || !image.Valid())
      continue;
    page.texture = GR_Texture_CreateFromPixels(image.width, image.height,
                                               reinterpret_cast<const uint8_t*>(image.pixels.data()),
                                               uint32_t(image.pixels.size() * 4));
    page.width = image.width;
    page.height = image.height;
  }
  atlas = std::move(a);
  data = std::move(d);
  return true;
}

// Reads the pose as it stands, so the caller must have updated the world transform; only the
// attachments' vertices are computed here.
void CSpineSprite::DrawSkeleton(const skel::Skeleton& skeleton, uint32_t colour, float alpha) const {
  if (!atlas) return;
  const float dr = float(colour & 0xFF) / 255.0f, dg = float((colour >> 8) & 0xFF) / 255.0f,
              db = float((colour >> 16) & 0xFF) / 255.0f;
  std::vector<float> world;
  const float z = g_Transform.drawDepth;
  for (const skel::Slot& slot : skeleton.slots) {
    const skel::Attachment* att = slot.attachment;
    if (!att || att->type == skel::AttachmentType::kBoundingBox || !att->region) continue;
    // An attachment made at run time can carry its own atlas, and its page index then counts
    // there, not in the sprite's.
    const skel::Atlas& owner = att->atlas ? *att->atlas : *atlas;
    if (size_t(att->region->page) >= owner.pages.size()) continue;
    const skel::AtlasPage& page = owner.pages[size_t(att->region->page)];
    auto channel = [](float v) { return uint32_t(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255.0f)); };
    // The colour argument has red in its low byte, the vertex in bits 16 to 23, so red and blue
    // change places: 0x0000FF at alpha 1 on a white slot and skeleton gives 0xFFFF0000. Clamping
    // keeps a product above 1 out of the next channel.
    const uint32_t vc =
        channel(slot.color.a * skeleton.color.a * alpha) << 24 | channel(slot.color.r * skeleton.color.r * dr) << 16 |
        channel(slot.color.g * skeleton.color.g * dg) << 8 | channel(slot.color.b * skeleton.color.b * db);
    CTexture* texture = page.texture >= 0 ? GR_Texture_Get(int(page.texture)) : nullptr;
    // The atlas places regions on the page at its own size; the device texture may be larger
    // (sizes go up to a power of two), with the page in its top left corner.
    float us = 1, vs = 1;
    // With a uScale of 1/1024, a page 1000 wide gives us = 0.977, so a u of 1 ends at the page's
    // edge and not the texture's.
    if (const TextureSlot* held = texture ? GR_Texture_Slot(int(page.texture)) : nullptr) {
      if (page.width > 0) us = float(page.width) * held->uScale;
      if (page.height > 0) vs = float(page.height) * held->vScale;
    }
    skel::Attachment_ComputeWorldVertices(*att, skeleton, slot, &world);
    if (att->type == skel::AttachmentType::kRegion) {
      Vertex24* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLELIST, texture, 24, 6));
      if (!v) return;
      static const int kCorners[6] = {1, 2, 3, 3, 0, 1};
      for (int i = 0; i < 6; ++i) {
        const int c = kCorners[i];
        v[i] = Vertex24{world[size_t(c) * 2], world[size_t(c) * 2 + 1], z, vc, att->uvs4[c * 2] * us,
                        att->uvs4[c * 2 + 1] * vs};
      }
      continue;
    }
    const int n = int(att->triangles.size());
    if (n == 0) continue;
    Vertex24* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLELIST, texture, 24, n));
    if (!v) return;
    for (int i = 0; i < n; ++i) {
      const size_t k = att->triangles[size_t(i)];
      v[i] = Vertex24{world[k * 2], world[k * 2 + 1], z, vc, att->uvs[k * 2] * us, att->uvs[k * 2 + 1] * vs};
    }
  }
}

// The data must have at least one bone, as bones[0] is read at once. The class must declare
// stateData before state, which is constructed with its address. The first animation is set
// looping but not yet applied, so a new pose shows the setup pose.
CSpinePose::CSpinePose(const skel::SkeletonData* data)
    : data(data), skeleton(data), stateData(data), state(&stateData) {
  setupScaleX = data->bones[0].scale_x;
  setupScaleY = data->bones[0].scale_y;
  if (!data->animations.empty()) {
    current = &data->animations[0];
    state.SetAnimation(0, current, true);
  }
  skeleton.SetSkin(data->default_skin);
  skeleton.SetSlotsToSetupPose();
  skeleton.y_down = true;
  skeleton.UpdateWorldTransform();
  bounds.Update(skeleton);
}

// Moves the animation by the difference between the stored and the wanted frame, then places the
// skeleton. The root takes scales without sign and the flips take the sign: xscale -2 with a setup
// scale of 0.5 gives root scale 1 and flip_x.
bool CSpinePose::Apply(int32_t newFrame, float x, float y, float xscale, float yscale, float angle,
                       CInstance* instance) {
  const float sx = std::fabs(xscale * setupScaleX), sy = std::fabs(yscale * setupScaleY);
  skel::Bone& root = skeleton.bones[0];
  const bool changed = newFrame != frame || skeleton.x != x || skeleton.y != y || root.scale_x != sx ||
                       root.scale_y != sy || root.rotation != angle;
  if (!changed) {
    if (!instance) return false;
    if (g_SkeletonAnimationUpdate) g_SkeletonAnimationUpdate(instance);
    skeleton.UpdateWorldTransform();
    bounds.Update(skeleton);
    return false;
  }
  if (current && current->duration > 0) {
    const int32_t n = int32_t(g_SkeletonGameSpeed() * current->duration + 0.5f);
    // A very short animation rounds to 0 frames; it is not advanced, and the modulo below never
    // divides by zero.
    if (n > 0) {
      // Both frames are wrapped into 0 to n - 1, and the state only moves forward. With 45 frames
      // in 1.5 seconds, going from 43 to 47 is 4 steps or 0.133 seconds, while 5 back to 3 runs 43
      // steps round the loop.
      const int32_t to = ((newFrame % n) + n) % n, from = ((frame % n) + n) % n;
      const int32_t steps = to < from ? to - from + n : to - from;
      state.Update(float(steps) / float(n) * current->duration);
      state.Apply(&skeleton);
    }
  }
  frame = newFrame;
  // Written after state.Apply, so the placement replaces whatever the animation put in the root
  // bone's scale and rotation.
  skeleton.x = x;
  skeleton.y = y;
  skeleton.flip_x = xscale * setupScaleX < 0;
  skeleton.flip_y = yscale * setupScaleY < 0;
  root.scale_x = sx;
  root.scale_y = sy;
  root.rotation = angle;
  if (instance && g_SkeletonAnimationUpdate) g_SkeletonAnimationUpdate(instance);
  skeleton.UpdateWorldTransform();
  bounds.Update(skeleton);
  return true;
}

// Resolves the time to a whole frame: 0.5 seconds into 1.5 seconds of 45 frames is frame 15. No
// instance is passed on, so no animation-update event runs.
void CSpinePose::ApplyTime(float time, float x, float y, float xscale, float yscale, float angle) {
  int32_t f = 0;
  if (current && current->duration > 0) {
    const int32_t n = int32_t(g_SkeletonGameSpeed() * current->duration + 0.5f);
    f = int32_t(float(n) * (time / current->duration) + 0.5f);
  }
  Apply(f, x, y, xscale, yscale, angle);
}

void CSpinePose::SetMainAnimation(const std::string& name) { SetAnimation(name, 0); }

void CSpinePose::SetAnimation(const std::string& name, int32_t track) {
  const skel::Animation* anim = nullptr;
  if (name.empty()) {
    if (track != 0 || data->animations.empty()) return;
    anim = &data->animations[0];
  } else {
    anim = data->FindAnimation(name);
  }
  if (!anim) return;
  state.SetAnimation(track, anim, true);
  // Only track 0 drives the stepping in Apply and the frame count. The frame restarts at 0 so that
  // the next Apply counts from the new animation's start.
  if (track == 0) {
    current = anim;
    frame = 0;
  }
}

std::string CSpinePose::GetAnimationName(int32_t track) const {
  const skel::TrackEntry* e = state.GetCurrent(track);
  return e ? e->animation->name : std::string();
}

float CSpinePose::GetAnimationDuration(const std::string& name) const {
  const skel::Animation* anim = data->FindAnimation(name);
  if (!anim) MainLog("WARNING: Could not find animation \"%s\"\n", name.c_str());
  return anim ? anim->duration : 0.0f;
}

int32_t CSpinePose::GetFrameCount() const {
  if (!current) return 0;
  return int32_t(g_SkeletonGameSpeed() * current->duration + 0.5f);
}

void CSpinePose::ClearTrack(int32_t track) { state.ClearTrack(track); }

void CSpinePose::SetMix(const std::string& from, const std::string& to, float duration) {
  const skel::Animation* a = data->FindAnimation(from);
  const skel::Animation* b = data->FindAnimation(to);
  if (a && b) stateData.SetMix(a, b, duration);
}

// An unknown name keeps the current skin, while an empty one passes default_skin on even when it
// is negative. The slots then return to their setup pose.
void CSpinePose::SetSkin(const std::string& name) {
  const int32_t skin = name.empty() ? data->default_skin : data->FindSkin(name);
  if (skin < 0 && !name.empty()) return;
  skeleton.SetSkin(skin);
  skeleton.SetSlotsToSetupPose();
}

std::string CSpinePose::GetSkinName() const {
  return skeleton.skin >= 0 ? data->skins[size_t(skeleton.skin)].name : std::string();
}

// An unknown slot or attachment name changes nothing. Skins are searched before the run-time
// attachments, and not just the current skin, so a skin's attachment hides a run-time one of the
// same name.
void CSpinePose::SetAttachment(const std::string& slotName, const std::string& name) {
  const int32_t slot = data->FindSlot(slotName);
  if (slot < 0) return;
  if (name.empty()) {
    skeleton.slots[size_t(slot)].attachment = nullptr;
    return;
  }
  // The data's skins in order.
  for (const skel::Skin& skin : data->skins) {
    if (skel::Attachment* att = skin.Find(slot, name)) {
      skeleton.slots[size_t(slot)].attachment = att;
      return;
    }
  }
  // Then the attachments made from sprites, by name.
  for (const SkeletonRuntimeAttachment& made : runtimeAttachments) {
    if (made.attachment->name == name) {
      skeleton.slots[size_t(slot)].attachment = made.attachment.get();
      return;
    }
  }
}

std::string CSpinePose::GetAttachmentName(const std::string& slotName) const {
  const int32_t slot = data->FindSlot(slotName);
  if (slot < 0 || !skeleton.slots[size_t(slot)].attachment) return std::string();
  return skeleton.slots[size_t(slot)].attachment->name;
}

// Leaves the pose at the given frame and placement. Bounds already empty from the last update
// return before the pose is moved, and the outputs stay untouched whenever the result is false.
bool CSpinePose::GetBoundingBox(int32_t* left, int32_t* top, int32_t* right, int32_t* bottom, int32_t f, float x,
                                float y, float xscale, float yscale, float angle) {
  if (bounds.Empty()) return false;
  Apply(f, x, y, xscale, yscale, angle);
  if (bounds.Empty()) return false;
  *left = int32_t(bounds.min_x + 0.5f);
  *top = int32_t(bounds.min_y + 0.5f);
  *right = int32_t(bounds.max_x + 0.5f);
  *bottom = int32_t(bounds.max_y + 0.5f);
  return true;
}
