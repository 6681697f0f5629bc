// The atlas text reader.
#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "skeleton/skeleton_read.h"

namespace skel {

namespace {

// Narrows the view without copying text. The casts matter because isspace is undefined for
// negative char values other than EOF.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// "a, b" or "a" into whole numbers within +-1e7; false on anything else.
bool ReadInts(std::string_view value, int32_t* out, int count) {
  int got = 0;
  while (got < count) {
    const size_t comma = value.find(',');
    std::string_view part = Trim(value.substr(0, comma));
    // Nine characters at most, sign included, keep the value at or below 999999999, so the sum
    // below cannot overflow int32_t.
    if (part.empty() || part.size() > 9) return false;
    size_t i = 0;
    bool neg = false;
    if (part[0] == '-') neg = true, i = 1;
    // A lone minus sign has no digits and is refused.
    if (i >= part.size()) return false;
    int32_t n = 0;
    for (; i < part.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(part[i]))) return false;
      n = n * 10 + (part[i] - '0');
    }
    out[got++] = neg ? -n : n;
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  // Too few numbers fail here, or above when a trailing comma leaves an empty part. Text after the
  // last number wanted is not looked at.
  return got == count;
}

}  // namespace

// Splits the text into lines, then walks them with two pieces of state: whether a page is open and
// which region is current. Inside a page, a line without a colon starts a region and one with a
// colon is a setting. Texture coordinates come last, from the finished pages and regions. A
// failure leaves the atlas empty and the error set.
bool Atlas_Read(const char* text, size_t length, Atlas* atlas, std::string* error) {
  *atlas = Atlas();
  std::vector<std::string_view> lines;
  std::string_view all(text, length);
  while (!all.empty()) {
    const size_t nl = all.find('\n');
    std::string_view line = all.substr(0, nl);
    // Drops the carriage return of a CRLF line end.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    all.remove_prefix(nl + 1);
  }
  // Line indexes count from 0, while the message counts from 1.
  auto fail = [&](size_t line, const std::string& why) {
    *error = "atlas line " + std::to_string(line + 1) + ": " + why;
    *atlas = Atlas();
    return false;
  };
  bool in_page = false;
  AtlasRegion* region = nullptr;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string_view raw = lines[i];
    const std::string_view line = Trim(raw);
    // A blank line closes the page, so the next line with text must name a new image.
    if (line.empty()) {
      in_page = false;
      region = nullptr;
      continue;
    }
    const size_t colon = line.find(':');
    // raw[0] exists, because the trimmed line is not empty.
    const bool indented = std::isspace(static_cast<unsigned char>(raw[0]));
    if (!in_page) {
      if (colon != std::string_view::npos) return fail(i, "a page starts with its image name");
      if (atlas->pages.size() >= kMaxItems) return fail(i, "too many pages");
      atlas->pages.push_back({std::string(line), 0, 0, -1});
      in_page = true;
      continue;
    }
    if (colon == std::string_view::npos) {
      if (atlas->regions.size() >= kMaxItems) return fail(i, "too many regions");
      atlas->regions.emplace_back();
      // Growing the vector may move the regions, so the pointer is taken afresh after each
      // addition.
      region = &atlas->regions.back();
      region->name = std::string(line);
      region->page = int32_t(atlas->pages.size() - 1);
      continue;
    }
    const std::string_view key = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    // Before the first region, settings belong to the page, indented or not. After it, only
    // indented ones are accepted, and they go to the region.
    if (!region || !indented) {
      if (region) return fail(i, "page settings come before the page's regions");
      AtlasPage& page = atlas->pages.back();
      if (key == "size") {
        int32_t wh[2];
        if (!ReadInts(value, wh, 2) || wh[0] <= 0 || wh[1] <= 0 || wh[0] > kMaxPageSide || wh[1] > kMaxPageSide)
          return fail(i, "bad page size");
        page.width = wh[0];
        page.height = wh[1];
      }
      continue;  // format, filter and repeat only concern the page image
    }
    int32_t v[4];
    if (key == "rotate") {
      if (value == "true" || value == "90")
        region->rotate = true;
      else if (value == "false")
        region->rotate = false;
      else
        return fail(i, "bad rotate");
    } else if (key == "xy" || key == "size" || key == "orig" || key == "offset") {
      if (!ReadInts(value, v, 2)) return fail(i, "bad " + std::string(key));
      // Only an offset may be negative.
      if (key != "offset" && (v[0] < 0 || v[1] < 0)) return fail(i, "negative " + std::string(key));
      if (key == "xy")
        region->x = v[0], region->y = v[1];
      else if (key == "size")
        region->width = v[0], region->height = v[1];
      else if (key == "orig")
        region->original_width = v[0], region->original_height = v[1];
      else
        region->offset_x = v[0], region->offset_y = v[1];
    } else if (key == "index") {
      if (!ReadInts(value, v, 1)) return fail(i, "bad index");
      region->index = v[0];
    }
    // Other keys (split, pad) are not used.
  }
  // Runs after all lines are read, since a region's rotate and size may come in either order. A
  // page's size is checked only through its regions, so a page without regions may lack one.
  for (AtlasRegion& r : atlas->regions) {
    const AtlasPage& page = atlas->pages[size_t(r.page)];
    // Without an orig entry the region counts as untrimmed, and its own size stands in.
    if (r.original_width == 0 && r.original_height == 0) r.original_width = r.width, r.original_height = r.height;
    // A rotated region lies on its page with width and height swapped.
    const int32_t w = r.rotate ? r.height : r.width, h = r.rotate ? r.width : r.height;
    if (page.width <= 0 || page.height <= 0) return fail(lines.size() - 1, "page " + page.name + " has no size");
    // A rotated region of 10 by 30 at x 100 covers 100 to 130 across the page, and u2 below uses
    // that same swapped width.
    if (int64_t(r.x) + w > page.width || int64_t(r.y) + h > page.height)
      return fail(lines.size() - 1, "region " + r.name + " lies outside its page");
    r.u = float(r.x) / float(page.width);
    r.v = float(r.y) / float(page.height);
    r.u2 = float(r.x + w) / float(page.width);
    r.v2 = float(r.y + h) / float(page.height);
  }
  error->clear();
  return true;
}

}  // namespace skel
