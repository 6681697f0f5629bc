// The game's person skeletons for tests: built from the manifest as packgame builds them (poses,
// not pixels), put into the sprite table at a sprite's index, so that people made by their creation
// find their skins, heads and animations.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace manifest {
struct Manifest;
}

// A skeleton's texts, kept scrambled as the container keeps them, for as long as the program runs:
// the sprite table points into them.
struct StoredSkeleton {
  std::vector<uint8_t> json, atlas;
};

std::vector<uint8_t> PersonScrambled(const std::string& text);
// The game's manifest, read once.
const manifest::Manifest& PersonManifest();
// The game's skeleton of the named sprite; empty texts for a name the manifest does not hold.
const StoredSkeleton& GameSkeleton(const char* name);
// Makes the sprite at `index` a skeleton sprite of that size and origin.
void FillSkeletonSprite(int32_t index, const StoredSkeleton& stored, int32_t width, int32_t height, int32_t originX,
                        int32_t originY);
// Puts the torso and legs skeletons of people at their sprites' indexes, making empty sprites up to
// them when the table is shorter.
void InstallPersonSkeletons();
// Gives the name lists a few names, as the start script reads them from their files, so that people
// made by their creation draw a name without a report.
void InstallPeopleNames();
