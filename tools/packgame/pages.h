// Texture pages: images packed in shelves onto square pages, with the page-entry record of each.
// Each sprite frame is cropped to the pixels it shows with one transparent pixel round it, its
// entry placing the crop where it lies in the frame, so that a frame with empty margins fills fewer
// pixels however it is drawn; fonts go whole, their glyph rectangles being measured from the sheet;
// bounding boxes and collision masks come from the whole frames.
#pragma once
#include <vector>

#include "tools/container/game_data_desc.h"
#include "tools/packgame/art.h"

namespace packgame {

constexpr int kPageSize = 4096;

// Where an image's pixels that can show lie: the smallest rectangle holding every pixel that is
// not fully transparent, grown by one pixel on each side that has one to spare (that pixel is
// transparent, so a filtered sample at the rectangle's edge reads what it read in the whole image).
// An image with nothing to show keeps one transparent pixel.
struct Crop {
  int x = 0, y = 0, width = 0, height = 0;
};
// The smallest rectangle holding every pixel whose alpha is above 0; false when there is none.
bool DrawnArea(const Image& image, Crop* area);
Crop VisibleCrop(const Image& image);

// Places every image on a page (tallest first, one transparent pixel apart) and returns one
// page-entry record per image, in the images' order; `pages` receives the pages' pixels. An image
// goes on the page cropped to its VisibleCrop, the entry's target rectangle placing the crop where
// it lies in the whole image (the bounding size stays the image's), so that every drawing of the
// entry covers the same pixels with fewer to fill; an image with `whole[i]` set (a font's glyph
// image, whose glyph rectangles are measured from its corner) goes on whole.
std::vector<container::TexturePageEntryDesc> PackPages(const std::vector<const Image*>& images,
                                                       std::vector<Image>* pages,
                                                       const std::vector<bool>& whole = {});

}  // namespace packgame
