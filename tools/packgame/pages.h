// Texture pages: images packed in shelves onto square pages, with the page-entry record of each.
#pragma once
#include <vector>

#include "tools/container/game_data_desc.h"
#include "tools/packgame/art.h"

namespace packgame {

constexpr int kPageSize = 4096;

// Places every image on a page (largest first, one pixel apart) and returns one page-entry record
// per image, in the images' order; `pages` receives the pages' pixels.
std::vector<container::TexturePageEntryDesc> PackPages(const std::vector<const Image*>& images,
                                                       std::vector<Image>* pages);

}  // namespace packgame
