/*
 * Packs images onto square texture pages and returns, for each, the record that says where its
 * pixels went and where they belong in the whole image. PackPages first settles a crop per image,
 * either the whole image or what VisibleCrop finds through DrawnArea, then places the crops
 * tallest first in rows called shelves, opening a new shelf or page when one is full. Records are
 * filled by the image's own index, so the order of placing does not show in the result.
 */
#include "tools/packgame/pages.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace packgame {

namespace {

// An image may be a size alone, with no pixels to read.
bool HasPixels(const Image& im) { return im.rgba.size() >= size_t(im.width) * im.height * 4; }

}  // namespace

bool DrawnArea(const Image& im, Crop* area) {
  if (!HasPixels(im)) return false;
  // The bounds start inside out, so the first pixel found sets them, and a right edge still at -1
  // means that nothing shows.
  int left = im.width, top = im.height, right = -1, bottom = -1;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      if (im.rgba[(size_t(y) * im.width + x) * 4 + 3] != 0) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  if (right < 0) return false;
  *area = {left, top, right - left + 1, bottom - top + 1};
  return true;
}

Crop VisibleCrop(const Image& im) {
  // Without pixels to read the image is taken as all visible.
  if (!HasPixels(im)) return {0, 0, im.width, im.height};
  Crop drawn;
  if (!DrawnArea(im, &drawn)) return {0, 0, std::min(im.width, 1), std::min(im.height, 1)};
  const int left = std::max(0, drawn.x - 1), top = std::max(0, drawn.y - 1);
  // drawn.x + drawn.width is already one past the last shown column: pixels 5 to 7 (x 5, width 3)
  // give 4 to 8, a crop 5 wide.
  const int right = std::min(im.width - 1, drawn.x + drawn.width), bottom = std::min(im.height - 1, drawn.y + drawn.height);
  return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<container::TexturePageEntryDesc> PackPages(const std::vector<const Image*>& images,
                                                       std::vector<Image>* pages, const std::vector<bool>& whole) {
  std::vector<Crop> crops(images.size());
  for (size_t i = 0; i < images.size(); ++i)
    crops[i] = i < whole.size() && whole[i] ? Crop{0, 0, images[i]->width, images[i]->height} : VisibleCrop(*images[i]);
  std::vector<size_t> order(images.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return crops[a].height > crops[b].height; });
  std::vector<container::TexturePageEntryDesc> entries(images.size());
  // With x at the page's full width, the first image with any width opens a shelf, and page -1
  // makes it open a page, which resets the shelf's place.
  int page = -1, x = kPageSize, y = 0, shelf = 0;
  for (size_t i : order) {
    const Image& im = *images[i];
    const Crop& c = crops[i];
    if (x + c.width > kPageSize) {  // next shelf
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    if (page < 0 || y + c.height > kPageSize) {  // next page
      ++page;
      pages->push_back({kPageSize, kPageSize, std::vector<uint8_t>(size_t(kPageSize) * kPageSize * 4, 0)});
      x = 0;
      y = 0;
      shelf = 0;
    }
    Image& p = (*pages)[page];
    if (HasPixels(im))
      for (int r = 0; r < c.height; ++r)
        std::memcpy(&p.rgba[(size_t(y + r) * kPageSize + x) * 4], &im.rgba[(size_t(c.y + r) * im.width + c.x) * 4],
                    size_t(c.width) * 4);
    container::TexturePageEntryDesc& e = entries[i];
    e.sourceX = static_cast<int16_t>(x);
    e.sourceY = static_cast<int16_t>(y);
    e.sourceWidth = e.targetWidth = static_cast<int16_t>(c.width);
    e.sourceHeight = e.targetHeight = static_cast<int16_t>(c.height);
    e.targetX = static_cast<int16_t>(c.x);
    e.targetY = static_cast<int16_t>(c.y);
    e.boundWidth = static_cast<int16_t>(im.width);
    e.boundHeight = static_cast<int16_t>(im.height);
    e.page = static_cast<int16_t>(page);
    x += c.width + 1;
    shelf = std::max(shelf, c.height);
  }
  // The last page only needs the rows in use.
  if (!pages->empty()) {
    Image& last = pages->back();
    int used = std::min(kPageSize, y + shelf + 1);
    last.height = used;
    // Rows are stored whole and in order, so shortening the buffer drops rows below the last shelf
    // and moves no pixel.
    last.rgba.resize(size_t(kPageSize) * used * 4);
  }
  return entries;
}

}  // namespace packgame
