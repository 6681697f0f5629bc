// Reading vector sprite data. Nothing in it is trusted: every count is checked against the bytes left
// before anything is allocated for it, and every index against what it points into.
#include <cmath>
#include <cstring>

#include "graphics/image_decode.h"
#include "graphics/texture_slots.h"
#include "io/byte_stream.h"
#include "sprite/sprite_vector.h"

namespace {

// Words from a block of little-endian data; any read past the end fails the cursor for good.
class VectorCursor {
 public:
  VectorCursor(const uint8_t* data, size_t length) : data_(data), length_(length) {}
  bool ok() const { return ok_; }
  // A failed cursor reports nothing left, so size checks made after a failure refuse any further
  // records.
  size_t Left() const { return ok_ ? length_ - at_ : 0; }
  int32_t I32() {
    if (!Need(4)) return 0;
    int32_t v;
    // Copied byte by byte because the position need not be aligned for a word. The bytes are taken
    // in the machine's own order, which must be little-endian to match the data.
    std::memcpy(&v, data_ + at_, 4);
    at_ += 4;
    return v;
  }
  float F32() {
    if (!Need(4)) return 0;
    float v;
    std::memcpy(&v, data_ + at_, 4);
    at_ += 4;
    // Infinities and values that are not numbers become 0, so the geometry read through here is
    // finite.
    return std::isfinite(v) ? v : 0.0f;
  }
  // A count of records of `wordsEach` words that must fit in what is left.
  int32_t Count(size_t wordsEach) {
    const int32_t n = I32();
    // Divides what is left instead of multiplying the count, so a huge count cannot overflow the
    // test. With 40 bytes left and 5 words a record, at most 2 records pass. A failure returns 0,
    // so the caller then sizes its vectors to nothing.
    if (n < 0 || (wordsEach > 0 && size_t(n) > Left() / (wordsEach * 4))) ok_ = false;
    return ok_ ? n : 0;
  }
  // A block of n bytes, then padding to a multiple of 4.
  const uint8_t* Bytes(int64_t n) {
    // Takes 64 bits so that a caller can pass the sum of several lengths. A block of 5 bytes is
    // followed by 3 of padding, which must be there too or the result is null. A length of 0
    // succeeds and gives a pointer that must not be read.
    if (n < 0 || !Need(size_t(n))) {
      ok_ = false;
      return nullptr;
    }
    const uint8_t* p = data_ + at_;
    at_ += size_t(n);
    const size_t pad = (4 - (size_t(n) & 3)) & 3;
    if (pad && !Need(pad)) return nullptr;
    at_ += pad;
    return p;
  }
  void Fail() { ok_ = false; }

 private:
  bool Need(size_t n) {
    // The position is never past the length, so the subtraction cannot wrap, whereas adding n to
    // the position could.
    if (!ok_ || n > length_ - at_) ok_ = false;
    return ok_;
  }
  const uint8_t* data_;
  size_t length_;
  size_t at_ = 0;
  bool ok_ = true;
};

// A colour word: bytes red, green, blue, alpha.
uint32_t ColourWord(VectorCursor& c) {
  const uint32_t w = uint32_t(c.I32());
  // Bytes 11 22 33 FF arrive as the word FF332211 and leave as FF112233, the 0xAARRGGBB order used
  // for pixels.
  const uint32_t r = w & 0xFF, g = (w >> 8) & 0xFF, b = (w >> 16) & 0xFF, a = w >> 24;
  return a << 24 | r << 16 | g << 8 | b;
}

// Six floats (a, b, tx, c, d, ty) as a 4 × 4 matrix for row vectors: x' = a x + b y + tx, y' = c x + d y + ty.
void SixFloatMatrix(VectorCursor& c, float* m) {
  // Declarations in one statement are evaluated from left to right, so the words are taken in the
  // order written. The same calls as arguments of one function would have no fixed order.
  const float a = c.F32(), b = c.F32(), tx = c.F32(), cc = c.F32(), d = c.F32(), ty = c.F32();
  const float rows[16] = {a, cc, 0, 0, b, d, 0, 0, 0, 0, 1, 0, tx, ty, 0, 1};
  std::memcpy(m, rows, sizeof(rows));
}

void ReadIndices(VectorCursor& c, int32_t count, std::vector<uint16_t>* out) {
  out->resize(size_t(count));
  // Each index fills a whole word of which the low 16 bits are kept, so 65537 becomes 1.
  // IndicesBelow looks at the stored values, so what is checked is what will be used. The caller
  // must have checked the count, since the vector is sized before anything is read.
  for (int32_t i = 0; i < count; ++i) (*out)[size_t(i)] = uint16_t(uint32_t(c.I32()) & 0xFFFF);
}

void ReadFloats(VectorCursor& c, int32_t count, std::vector<float>* out) {
  out->resize(size_t(count));
  for (int32_t i = 0; i < count; ++i) (*out)[size_t(i)] = c.F32();
}

bool IndicesBelow(const std::vector<uint16_t>& indices, size_t limit) {
  for (uint16_t i : indices)
    if (i >= limit) return false;
  return true;
}

bool ReadMesh(VectorCursor& c, int32_t version, VectorMesh* m) {
  c.I32();
  m->fillStyle = c.I32();
  m->lineStyle = c.I32();
  const int32_t fillPoints = c.I32(), pairs = c.I32(), fillTriangles = c.I32(), linePoints = c.I32(),
                lineTriangles = c.I32();
  int32_t fillEdges = 0, fillOffsets = 0, lineEdges = 0, lineOffsets = 0;
  // Older versions lack these words, and their counts stay 0, so the same reading code below
  // yields empty fringes.
  if (version >= 5) {
    fillEdges = c.I32();
    fillOffsets = c.I32();
  }
  if (version >= 6) {
    lineEdges = c.I32();
    lineOffsets = c.I32();
  }
  const int32_t counts[9] = {fillPoints, pairs, fillTriangles, linePoints, lineTriangles,
                             fillEdges,  fillOffsets, lineEdges, lineOffsets};
  // Words per record, in the order of the counts: 2 for a point, pair, edge or offset, 3 for a
  // triangle. A mesh of 4 fill points and 2 triangles needs 8 + 6 = 14 words, or 56 bytes. The
  // total of all nine is compared with what is left before any vector is sized.
  static const int kWords[9] = {2, 2, 3, 2, 3, 2, 2, 2, 2};
  uint64_t words = 0;
  for (int i = 0; i < 9; ++i) {
    if (counts[i] < 0) return false;
    words += uint64_t(counts[i]) * uint64_t(kWords[i]);
  }
  if (!c.ok() || words > c.Left() / 4) return false;
  ReadFloats(c, fillPoints * 2, &m->fillPoints);
  ReadIndices(c, pairs * 2, &m->pairs);
  ReadIndices(c, fillTriangles * 3, &m->fillTriangles);
  ReadFloats(c, linePoints * 2, &m->linePoints);
  ReadIndices(c, lineTriangles * 3, &m->lineTriangles);
  ReadIndices(c, fillEdges * 2, &m->fillFringeEdges);
  ReadFloats(c, fillOffsets * 2, &m->fillFringeOffsets);
  ReadIndices(c, lineEdges * 2, &m->lineFringeEdges);
  ReadFloats(c, lineOffsets * 2, &m->lineFringeOffsets);
  // Triangles and fringe edges must name points that exist; fringe points need an offset per point.
  const size_t nFill = size_t(fillPoints), nLine = size_t(linePoints);
  if (!IndicesBelow(m->fillTriangles, nFill) || !IndicesBelow(m->lineTriangles, nLine)) return false;
  // Offsets and points both hold two floats per point, so their lengths compare directly: 4 points
  // need at least 8 offset floats. Without fringe edges the offsets are not used, and any number
  // passes.
  if (!m->fillFringeEdges.empty() &&
      (!IndicesBelow(m->fillFringeEdges, nFill) || m->fillFringeOffsets.size() < m->fillPoints.size()))
    return false;
  if (!m->lineFringeEdges.empty() &&
      (!IndicesBelow(m->lineFringeEdges, nLine) || m->lineFringeOffsets.size() < m->linePoints.size()))
    return false;
  return c.ok();
}

bool ReadShape(VectorCursor& c, int32_t version, const std::vector<VectorItem>& before, VectorItem* item) {
  for (int32_t& k : item->kept) k = c.I32();
  const int32_t subShapes = c.Count(3);
  item->subShapes.resize(size_t(subShapes));
  for (VectorSubShape& sub : item->subShapes) {
    // The numbers are the fewest words one record can take: one for a fill's kind, one for a line
    // colour, eight for a mesh's fixed head. Each count is checked alone, then fills and lines
    // together, as they share the same remaining bytes.
    const int32_t fills = c.Count(1), lines = c.Count(1), meshes = c.Count(8);
    if (!c.ok() || size_t(fills) + size_t(lines) > c.Left() / 4) return false;
    for (int32_t f = 0; f < fills && c.ok(); ++f) {
      const int32_t kind = c.I32();
      std::unique_ptr<VectorFill> fill;
      if (kind == VECTOR_FILL_SOLID) {
        fill = std::make_unique<VectorFill>();
        fill->colour = ColourWord(c);
      } else if (kind == VECTOR_FILL_GRADIENT) {
        fill = std::make_unique<VectorFill>();
        fill->gradientKind = c.I32();
        SixFloatMatrix(c, fill->matrix);
        for (int i = 0; i < 3; ++i) c.I32();
        const int32_t stops = c.Count(2);
        fill->stops.resize(size_t(stops));
        for (VectorGradientStop& s : fill->stops) {
          s.ratio = c.I32();
          s.colour = ColourWord(c);
        }
      } else if (kind == VECTOR_FILL_BITMAP) {
        fill = std::make_unique<VectorFill>();
        fill->bitmapFillKind = c.I32();
        fill->bitmapId = c.I32();
        SixFloatMatrix(c, fill->matrix);
        for (int i = 0; i < 3; ++i) c.I32();
        // The first earlier item with that id.
        for (size_t i = 0; i < before.size(); ++i)
          if (before[i].id == fill->bitmapId) {
            // An index rather than a pointer, since the list of items is still growing. Only items
            // read before this shape are searched, and with no match it stays -1.
            fill->bitmapItem = int32_t(i);
            break;
          }
      }
      if (fill) fill->kind = kind;
      // A kind that is not known still adds a null entry, so the fills after it keep the numbers
      // the meshes use. Only its kind word has been consumed.
      sub.fills.push_back(std::move(fill));
    }
    for (int32_t l = 0; l < lines; ++l) sub.lineColours.push_back(ColourWord(c));
    // Checked again because the fills and lines have used up bytes since the count was read. 32
    // bytes are the eight words of the smallest mesh.
    if (!c.ok() || size_t(meshes) > c.Left() / 32) return false;
    sub.meshes.resize(size_t(meshes));
    for (VectorMesh& m : sub.meshes)
      if (!ReadMesh(c, version, &m)) return false;
  }
  return c.ok();
}

bool ReadBitmap(VectorCursor& c, const std::vector<uint8_t>& jpegTables, VectorItem* item) {
  const int32_t type = c.I32(), width = c.I32(), height = c.I32();
  const int32_t dataLength = c.I32(), alphaLength = c.I32(), paletteLength = c.I32();
  if (!c.ok() || dataLength < 0 || alphaLength < 0 || paletteLength < 0) return false;
  // Three lengths that each fit 32 bits may not do so when added, hence the 64-bit sum. The parts
  // lie one after another without padding between them: pixel data, alpha, palette.
  const int64_t total = int64_t(dataLength) + alphaLength + paletteLength;
  const uint8_t* block = c.Bytes(total);
  if (!block) return false;
  int32_t w = 0, h = 0;
  // A bitmap that does not decode leaves its item without a texture.
  if (VectorBitmap_Decode(type, block, size_t(dataLength), block + dataLength, size_t(alphaLength),
                          block + dataLength + alphaLength, size_t(paletteLength), width, height, jpegTables,
                          &item->pixels, &w, &h)) {
    item->width = w;
    item->height = h;
  } else {
    item->pixels.clear();
  }
  // Only data that ends too soon fails the read. An undecodable bitmap keeps its place in the
  // list, since display items and fills refer to items by index.
  return true;
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

}  // namespace

VectorFill::~VectorFill() {
  // A fill owns its texture. Fills are held through unique_ptr, so moving the list that holds them
  // does not run this and the slot is freed once.
  if (texture >= 0) GR_Texture_Free(texture);
}

VectorItem::VectorItem(VectorItem&& o) noexcept
    : kind(o.kind), id(o.id), subShapes(std::move(o.subShapes)), texture(o.texture), width(o.width),
      height(o.height), pixels(std::move(o.pixels)) {
  std::memcpy(kept, o.kept, sizeof(kept));
  // The slot now belongs to the new item; without this the old one's destructor would free a
  // texture still in use.
  o.texture = -1;
}

VectorItem::~VectorItem() {
  if (texture >= 0) GR_Texture_Free(texture);
}

bool VectorData_Read(const uint8_t* data, size_t length, VectorData* out) {
  *out = VectorData();
  if (!data || length < 4) return false;
  VectorCursor c(data, length);
  // Everything is read into a local and moved out only at the end, so any early return leaves *out
  // empty.
  VectorData d;
  int32_t header = c.I32();
  // The top bit of the first word tells that a version word follows; the other bits are the length
  // of the JPEG tables. 0x80000010 means 16 bytes of tables with the version in the next word.
  // Without the bit the version stays at its default of 4.
  if (header < 0) {
    header = int32_t(uint32_t(header) & 0x7FFFFFFFu);
    d.version = c.I32();
  }
  const uint8_t* tables = c.Bytes(header);
  if (!c.ok()) return false;
  std::vector<uint8_t> jpegTables(tables, tables + header);

  const int32_t items = c.Count(2);
  d.items.reserve(size_t(items));
  for (int32_t i = 0; i < items && c.ok(); ++i) {
    VectorItem item;
    item.kind = c.I32();
    item.id = c.I32();
    if (item.kind == VECTOR_ITEM_SHAPE) {
      if (!ReadShape(c, d.version, d.items, &item)) return false;
    } else if (item.kind == VECTOR_ITEM_BITMAP) {
      if (!ReadBitmap(c, jpegTables, &item)) return false;
    } else {
      item.kind = VECTOR_ITEM_EMPTY;
    }
    d.items.push_back(std::move(item));
  }

  d.timelineKept = c.I32();
  // A frame takes at least 5 words: its item count and four bounds. The count is read here, ahead
  // of the overall bounds and mask header, but the frames themselves come after those.
  const int32_t frames = c.Count(5);
  // Twentieths of a pixel become pixels: 200 is stored as 10.
  d.left = c.F32() * 0.05f;
  d.right = c.F32() * 0.05f;
  d.top = c.F32() * 0.05f;
  d.bottom = c.F32() * 0.05f;
  const int32_t masks = c.I32();
  d.maskWidth = c.I32();
  d.maskHeight = c.I32();
  if (!c.ok() || masks < 0) return false;
  d.frames.resize(size_t(frames));
  for (VectorFrame& f : d.frames) {
    // 25 words make one display item: 4 numbers, 8 colour values, 4 kept floats, 6 matrix floats
    // and 3 words that are skipped. Changing what is read per item means changing this number too.
    const int32_t n = c.Count(25);
    f.left = c.F32() * 0.05f;
    f.right = c.F32() * 0.05f;
    f.top = c.F32() * 0.05f;
    f.bottom = c.F32() * 0.05f;
    if (!c.ok()) return false;
    f.items.resize(size_t(n));
    for (VectorDisplayItem& di : f.items) {
      di.flag = c.I32();
      di.item = c.I32();
      di.depth = c.I32();
      di.clipDepth = c.I32();
      const int32_t mr = c.I32(), mg = c.I32(), mb = c.I32(), ma = c.I32();
      const int32_t ar = c.I32(), ag = c.I32(), ab = c.I32(), aa = c.I32();
      // The data gives red, green, blue, alpha; the stored order swaps red and blue.
      const int32_t mul[4] = {mb, mg, mr, ma}, add[4] = {ab, ag, ar, aa};
      std::memcpy(di.mul, mul, sizeof(mul));
      std::memcpy(di.add, add, sizeof(add));
      // The fringe's outer colour: no blue added; green, red and alpha as inside.
      const int32_t outer[4] = {0, ag, ar, aa};
      std::memcpy(di.outerAdd, outer, sizeof(outer));
      for (float& k : di.kept) k = c.F32() * 0.05f;
      SixFloatMatrix(c, di.matrix);
      for (int i = 0; i < 3; ++i) c.I32();
      if (di.item < 0 || size_t(di.item) >= d.items.size()) di.flag = 0;  // names no item: nothing drawn
    }
  }
  if (!c.ok()) return false;
  if (masks > 0) {
    // Decoding a mask allocates width × height bytes, so the product, taken in 64 bits, is
    // limited: 16384 × 16384 is the largest square allowed. Each mask also needs at least its
    // length word, which bounds their number by the bytes left.
    if (d.maskWidth <= 0 || d.maskHeight <= 0 || int64_t(d.maskWidth) * d.maskHeight > (int64_t(1) << 28) ||
        size_t(masks) > c.Left() / 4)
      return false;
    for (int32_t m = 0; m < masks; ++m) {
      const int32_t n = c.I32();
      // A negative length fails the cursor here, so the check below also covers it before the
      // bytes are copied.
      const uint8_t* code = c.Bytes(n);
      if (!c.ok()) return false;
      d.maskCode.emplace_back(code, code + n);
    }
  }
  *out = std::move(d);
  return true;
}

uint32_t VectorGradient_ColourAt(const VectorFill& g, int32_t ratio) {
  if (g.stops.empty()) return 0;
  ratio = ratio < 0 ? 0 : ratio > 255 ? 255 : ratio;
  if (ratio < g.stops[0].ratio) return g.stops[0].colour;
  // Looks for the first stop at or above the ratio and blends it with the one before. Ratios below
  // the first stop or above the last take that stop's colour, and so does any ratio when there is
  // a single stop.
  size_t i = 1;
  while (i < g.stops.size() && g.stops[i].ratio < ratio) ++i;
  if (i >= g.stops.size()) return g.stops.back().colour;
  const int32_t r0 = g.stops[i - 1].ratio, r1 = g.stops[i].ratio;
  // The weight of the upper stop in 256ths: between stops at 0 and 200, ratio 50 gives 50 * 256 /
  // 200 = 64, a quarter. A ratio on the upper stop gives 256 and exactly its colour. Two stops at
  // one ratio would divide by zero, so the lower one's colour is taken.
  const uint32_t d = r0 == r1 ? 0u : uint32_t((ratio - r0) * 256 / (r1 - r0));
  const uint32_t c0 = g.stops[i - 1].colour, c1 = g.stops[i].colour;
  uint32_t out = 0;
  // Channels are blended one at a time and each product is rounded down, so a sum stays within 255
  // and cannot carry into the next channel.
  for (int shift = 0; shift < 32; shift += 8)
    out |= (((Channel(c0, shift) * (256 - d)) >> 8) + ((Channel(c1, shift) * d) >> 8)) << shift;
  return out;
}

std::vector<uint32_t> VectorGradient_Pixels(const VectorFill& g, int32_t* width, int32_t* height) {
  std::vector<uint32_t> pixels;
  *width = *height = 0;
  if (g.kind != VECTOR_FILL_GRADIENT) return pixels;
  if (g.gradientKind == 0) {
    *width = 256;
    *height = 1;
    pixels.resize(256);
    for (int i = 0; i < 256; ++i) pixels[size_t(i)] = VectorGradient_ColourAt(g, i);
  } else if (g.gradientKind == 1) {
    *width = *height = 64;
    pixels.resize(64 * 64);
    for (int i = 0; i < 64; ++i)
      for (int j = 0; j < 64; ++j) {
        // The centre is pixel (31, 31), and a distance of 31 reaches ratio 255. The corner (63,
        // 63) lies about 45.3 away, which gives 372; ColourAt clamps that to 255, so the corners
        // take the outermost colour.
        const double dist = std::sqrt(double((j - 31) * (j - 31) + (i - 31) * (i - 31)));
        pixels[size_t(i) * 64 + size_t(j)] = VectorGradient_ColourAt(g, int32_t(dist / 31.0 * 255.0));
      }
  }
  return pixels;
}

std::vector<uint8_t> VectorMask_Decode(const uint8_t* code, size_t length, int32_t width, int32_t height) {
  std::vector<uint8_t> mask(size_t(width) * size_t(height), 0);
  size_t at = 0;
  for (size_t i = 0; i < length && at < mask.size(); ++i) {
    // The byte 0x83 sets 3 + 1 = 4 pixels to 1, and 0x03 sets four to 0. Runs go on across row
    // ends, and code that stops early leaves the remaining pixels 0.
    const uint8_t value = code[i] >> 7;
    const size_t run = size_t(code[i] & 0x7F) + 1;
    for (size_t k = 0; k < run && at < mask.size(); ++k) mask[at++] = value;
  }
  return mask;
}

bool VectorBitmap_Decode(int32_t type, const uint8_t* data, size_t dataLength, const uint8_t* alpha,
                         size_t alphaLength, const uint8_t* palette, size_t paletteLength, int32_t width,
                         int32_t height, const std::vector<uint8_t>& jpegTables, std::vector<uint32_t>* pixels,
                         int32_t* outWidth, int32_t* outHeight) {
  DecodedImage image;
  // Hands over a decoded image only when decoding succeeded and the image is valid. Otherwise the
  // outputs are not written.
  auto take = [&](bool decoded) {
    if (!decoded || !image.Valid()) return false;
    *pixels = std::move(image.pixels);
    *outWidth = image.width;
    *outHeight = image.height;
    return true;
  };
  switch (type) {
    case 0: {
      // The shared tables go in front of the item's own bytes, and the two are decoded as one
      // stream.
      std::vector<uint8_t> joined(jpegTables);
      joined.insert(joined.end(), data, data + dataLength);
      return take(JPEG_Decode(joined.data(), uint32_t(joined.size()), &image));
    }
    case 1: return take(JPEG_Decode(data, uint32_t(dataLength), &image));
    case 2: {
      if (!JPEG_Decode(data, uint32_t(dataLength), &image) || !image.Valid()) return false;
      // The first 4 bytes of the alpha block are passed over and the rest is inflated to one byte
      // per pixel. If that fails, the picture is still used with the alpha it decoded with; if it
      // gives too few bytes, only the first pixels are changed.
      if (alphaLength > 4) {
        CByteStream source, inflated;
        source.Write(alpha + 4, int64_t(alphaLength - 4));
        source.SetPosition(0);
        if (CByteStream_Inflate(&source, &inflated) == 0) {
          const size_t n = std::min(size_t(inflated.GetSize()), image.pixels.size());
          const uint8_t* a = inflated.GetData();
          for (size_t i = 0; i < n; ++i) image.pixels[i] = (image.pixels[i] & 0x00FFFFFFu) | uint32_t(a[i]) << 24;
        }
      }
      return take(true);
    }
    case 3: return take(PNG_Decode(data, uint32_t(dataLength), &image));
    case 4: return take(GIF_Decode(data, uint32_t(dataLength), &image));
    case 5:
    case 8: {
      if (width <= 0 || height <= 0 || int64_t(width) * height > (int64_t(1) << 26)) return false;
      // Rows of indices are padded to a multiple of 4 bytes: a width of 5 takes 8 per row. The
      // output has no padding, so the two are addressed with different row lengths.
      const size_t row = (size_t(width) + 3) & ~size_t(3);
      if (dataLength < row * size_t(height)) return false;
      const size_t entries = paletteLength / 4;
      pixels->assign(size_t(width) * size_t(height), 0);
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
          const size_t index = data[size_t(y) * row + size_t(x)];
          if (index >= entries) continue;  // outside the palette: transparent
          const uint8_t* p = palette + index * 4;
          (*pixels)[size_t(y) * size_t(width) + size_t(x)] =
              uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        }
      *outWidth = width;
      *outHeight = height;
      return true;
    }
    case 6:
    case 7:
    case 9: {
      if (width <= 0 || height <= 0) return false;
      const size_t n = dataLength / 4;
      // Four bytes per pixel must be present for the whole picture before the output is allocated,
      // so its size is bounded by the data. Extra bytes at the end are ignored.
      if (n < size_t(width) * size_t(height)) return false;
      pixels->assign(size_t(width) * size_t(height), 0);
      for (size_t i = 0; i < pixels->size(); ++i) {
        const uint8_t* p = data + i * 4;
        (*pixels)[i] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
      }
      *outWidth = width;
      *outHeight = height;
      return true;
    }
    default: return false;
  }
}

void VectorData_MakeTextures(VectorData* d) {
  if (d->texturesMade) return;
  // Set before the work, so a texture that could not be made is not tried again on each later
  // call.
  d->texturesMade = true;
  for (VectorItem& item : d->items) {
    if (item.kind == VECTOR_ITEM_BITMAP && !item.pixels.empty()) {
      item.texture = GR_Texture_CreateFromPixels(item.width, item.height,
                                                 reinterpret_cast<const uint8_t*>(item.pixels.data()),
                                                 uint32_t(item.pixels.size() * 4));
      // Bitmap items have no sub-shapes to go through. Their pixels stay in the item after the
      // texture is made.
      continue;
    }
    for (VectorSubShape& sub : item.subShapes)
      for (auto& fill : sub.fills) {
        // Fills of an unknown kind are null in the list. Solid and bitmap fills own no texture: a
        // bitmap fill names its item by index.
        if (!fill || fill->kind != VECTOR_FILL_GRADIENT) continue;
        int32_t w, h;
        const std::vector<uint32_t> pixels = VectorGradient_Pixels(*fill, &w, &h);
        if (!pixels.empty())
          fill->texture = GR_Texture_CreateFromPixels(w, h, reinterpret_cast<const uint8_t*>(pixels.data()),
                                                      uint32_t(pixels.size() * 4));
      }
  }
}
