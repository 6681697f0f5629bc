#include "tools/packgame/pages.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace packgame {

std::vector<container::TexturePageEntryDesc> PackPages(const std::vector<const Image*>& images,
                                                       std::vector<Image>* pages) {
  std::vector<size_t> order(images.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return images[a]->height > images[b]->height; });
  std::vector<container::TexturePageEntryDesc> entries(images.size());
  int page = -1, x = kPageSize, y = 0, shelf = 0;
  for (size_t i : order) {
    const Image& im = *images[i];
    if (x + im.width > kPageSize) {  // next shelf
      x = 0;
      y += shelf + 1;
      shelf = 0;
    }
    if (page < 0 || y + im.height > kPageSize) {  // next page
      ++page;
      pages->push_back({kPageSize, kPageSize, std::vector<uint8_t>(size_t(kPageSize) * kPageSize * 4, 0)});
      x = 0;
      y = 0;
      shelf = 0;
    }
    Image& p = (*pages)[page];
    for (int r = 0; r < im.height; ++r)
      std::memcpy(&p.rgba[(size_t(y + r) * kPageSize + x) * 4], &im.rgba[size_t(r) * im.width * 4],
                  size_t(im.width) * 4);
    container::TexturePageEntryDesc& e = entries[i];
    e.sourceX = static_cast<int16_t>(x);
    e.sourceY = static_cast<int16_t>(y);
    e.sourceWidth = e.targetWidth = e.boundWidth = static_cast<int16_t>(im.width);
    e.sourceHeight = e.targetHeight = e.boundHeight = static_cast<int16_t>(im.height);
    e.page = static_cast<int16_t>(page);
    x += im.width + 1;
    shelf = std::max(shelf, im.height);
  }
  // The last page only needs the rows in use.
  if (!pages->empty()) {
    Image& last = pages->back();
    int used = std::min(kPageSize, y + shelf + 1);
    last.height = used;
    last.rgba.resize(size_t(kPageSize) * used * 4);
  }
  return entries;
}

}  // namespace packgame
