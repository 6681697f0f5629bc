/*
 * Turns skeletons recorded as drawn into figures that can be drawn again, and supplies the art to
 * draw them with. Figures are copied out of live instances, so they stay usable after those
 * instances are gone. The art is built from the asset manifest and put through the same loading
 * path as packed data. Drawing then brings a pose kept by the caller into line with each figure,
 * changing what differs, and draws it with the torso or legs sprite.
 */
#include "people_art_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "game/generated/resources.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "sprite/sprite_skeleton_instance.h"
#include "tools/packgame/manifest.h"
#include "tools/packgame/skeletons.h"

namespace people_art {

namespace {

const char* const kSlots[] = {"HeadTop", "HeadSide", "HeadBack", "Firearm", "Wrench", "Backpack"};

// The manifest is loaded once, on first use, from the source tree: for /src/tests/game/x.cpp that
// is /src/assets/manifest. An unknown name gives a static empty sprite, so the returned reference
// stays valid.
const manifest::Sprite& ManifestSprite(const char* name) {
  static const manifest::Manifest m = [] {
    manifest::Manifest out;
    std::string error;
    const std::string here = __FILE__;
    if (!manifest::Load(here.substr(0, here.rfind("/tests/")) + "/assets/manifest", &out, &error)) ADD_FAILURE() << error;
    return out;
  }();
  static const manifest::Sprite none;
  const int32_t i = m.SpriteIndex(name);
  return i < 0 ? none : m.sprites[size_t(i)];
}

// Scrambling works in place, so it is done on a copy. The loader is given its JSON and atlas in
// this form; the page goes in as built.
std::vector<uint8_t> Scrambled(const std::string& text) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  packgame::ScrambleSkeletonText(bytes.data(), bytes.size());
  return bytes;
}

// Loaded as the runner loads a skeleton sprite from the container.
std::unique_ptr<CSpineSprite> LoadSkeleton(const char* name) {
  packgame::SkeletonAsset asset = packgame::BuildSkeleton(ManifestSprite(name));
  std::vector<uint8_t> json = Scrambled(asset.json), atlas = Scrambled(asset.atlas);
  auto spine = std::make_unique<CSpineSprite>();
  // A failed load fails the test but does not end it, and the sprite is still returned, so callers
  // check Loaded() before drawing.
  if (!spine->LoadFromChunkData(json.data(), uint32_t(json.size()), atlas.data(), uint32_t(atlas.size()),
                                asset.page.data(), uint32_t(asset.page.size()), asset.pageWidth, asset.pageHeight))
    ADD_FAILURE() << name << ": " << spine->error;
  return spine;
}

}  // namespace

// Place, frame, angle and alpha come from the draw record, but scale, skin, animation and
// attachments from the instance at the time of the call. Call it before the people are changed
// again. Records whose instance is gone, marked or without a skeleton are dropped, so there may be
// fewer figures than records.
std::vector<Figure> FiguresOf(const std::vector<PersonTest::Drawn>& drawn) {
  std::vector<Figure> out;
  for (const PersonTest::Drawn& d : drawn) {
    CInstance* in = InstanceTable_Lookup(d.id);
    CSpinePose* pose = in && !in->marked ? Instance_GetSkeleton(in) : nullptr;
    if (!pose) continue;
    Figure f{d.sprite == game::sTorsoSpine, static_cast<float>(d.frame), static_cast<float>(d.x),
             static_cast<float>(d.y), in->image_xscale, in->image_yscale, static_cast<float>(d.angle),
             static_cast<float>(d.alpha), pose->GetSkinName(), pose->GetAnimationName(0), {}};
    if (f.torso)
      for (const char* slot : kSlots) f.attachments.push_back({slot, pose->GetAttachmentName(slot)});
    out.push_back(f);
  }
  return out;
}

PeopleArt LoadPeopleArt() { return {LoadSkeleton("sTorsoSpine"), LoadSkeleton("sLegsSpine")}; }

std::unique_ptr<CSpineSprite> LoadSkeletonArt(const char* name) { return LoadSkeleton(name); }

void DrawFigure(const PeopleArt& art, const Figure& f, float enlarge, std::unique_ptr<CSpinePose>* kept) {
  CSpineSprite* sprite = f.torso ? art.torso.get() : art.legs.get();
  std::unique_ptr<CSpinePose>& pose = *kept;
  // A pose belongs to one skeleton and holds a plain pointer to its data, so the art must outlive
  // the kept poses.
  if (!pose || pose->data != sprite->data.get()) pose = std::make_unique<CSpinePose>(sprite->data.get());
  // A person's pose lives from frame to frame as the runner keeps an instance's: its skin and
  // head are set when they change and its animation runs on, rather than being set up afresh
  // and played from its start each frame, which the game never pays for.
  if (pose->GetSkinName() != f.skin) pose->SetSkin(f.skin);
  for (const auto& [slot, attachment] : f.attachments)
    if (!attachment.empty() && pose->GetAttachmentName(slot) != attachment) pose->SetAttachment(slot, attachment);
  if (pose->GetAnimationName(0) != f.animation) pose->SetAnimation(f.animation, 0);
  // The frame is cut to a whole number, 7.9 to 7. Enlarging scales the body but not its place, so
  // a figure at x 64 stays centred there.
  pose->Apply(static_cast<int32_t>(f.frame), f.x, f.y, f.xscale * enlarge, f.yscale * enlarge, f.angle);
  sprite->DrawSkeleton(pose->skeleton, 0xFFFFFF, f.alpha);
}

void DrawFigures(const PeopleArt& art, const std::vector<Figure>& figures, float enlarge,
                 std::vector<std::unique_ptr<CSpinePose>>* poses) {
  // Poses are matched to figures by index. The list grows with empty entries that DrawFigure
  // fills, and never shrinks: after 6 figures and then 5, the sixth pose waits for the next longer
  // list.
  if (poses->size() < figures.size()) poses->resize(figures.size());
  for (size_t i = 0; i < figures.size(); ++i) DrawFigure(art, figures[i], enlarge, &(*poses)[i]);
}

}  // namespace people_art
