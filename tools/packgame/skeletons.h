// The game's skeleton sprites: the people's torso and legs, the player's pods and the stations' bay
// door, written as the
// skeleton runtime reads them (docs/skeleton.md): a skeleton JSON, an atlas text and one PNG page,
// which the container stores with the texts scrambled.
// Sprites whose recipe is skeleton-torso, skeleton-legs or skeleton-pod[-<faction>] go into the
// container as skeleton sprites with the animations, skins, slots and attachments the game names; a
// person's legs and torso share one page, which the runner loads as one texture.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/packgame/manifest.h"

namespace packgame {

struct SkeletonAsset {
  std::string json, atlas;    // plain text
  std::vector<uint8_t> page;  // the atlas page, PNG
  int32_t pageWidth = 0, pageHeight = 0;
};

// Whether a sprite's recipe names a skeleton ("skeleton-torso", "skeleton-legs", "skeleton-door",
// "skeleton-pod", "skeleton-pod-<faction>").
bool IsSkeletonRecipe(const std::string& recipe);

// The skeleton of a sprite with a skeleton recipe. The same sprite always gives the same bytes.
SkeletonAsset BuildSkeleton(const manifest::Sprite& sprite);

// The container's scrambling of skeleton texts: each byte exclusive-or a running key that starts at
// 0x5D and becomes key * 13 + 7 after every byte. Scrambling twice gives the bytes back.
void ScrambleSkeletonText(uint8_t* bytes, size_t count);

}  // namespace packgame
