// Readers of the skeleton JSON and the atlas text. Nothing in either is trusted: every count, index,
// reference and number is checked, and a reader that refuses its input says why.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "skeleton/skeleton_data.h"

namespace skel {

// Upper bounds that keep a damaged or hostile file from asking for unbounded work.
inline constexpr size_t kMaxItems = 65536;     // bones, slots, skins, attachments, animations, keys, regions
inline constexpr size_t kMaxVertices = 65535;  // per mesh or bounding box (triangle indices are 16-bit)
inline constexpr int32_t kMaxPageSide = 16384;

// The atlas text: pages, each a name line then "key: value" lines, then its regions, each a name line
// followed by indented "key: value" lines; a blank line starts the next page.
bool Atlas_Read(const char* text, size_t length, Atlas* atlas, std::string* error);

// The skeleton JSON. Region and mesh attachments find their regions in the atlas by path (or name); a
// missing region refuses the data. Without an atlas, attachments have no region.
std::unique_ptr<SkeletonData> SkeletonJson_Read(const char* text, size_t length, const Atlas* atlas,
                                                std::string* error);

}  // namespace skel
