// Text drawn in two fonts (the built-in font and a face rasterised at run time), wrapped and
// aligned, painted from the recorded glyph quads by a small software painter and compared
// with a golden image. Each run also writes its picture to text_golden/ in the test pictures'
// folder (support/image_encode.h); DW_UPDATE_GOLDEN=1 rewrites the golden image from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/png_pixels.h"
#include "support/image_encode.h"
#include "support/fuzz_corpus.h"
#include "support/io_fixture.h"
#include "text_fixture.h"

namespace {

constexpr int kWidth = 320, kHeight = 200;

// Paints axis-aligned textured quads of the recorded batches onto an opaque canvas: nearest
// texel, texel times vertex colour, blended over what is there by its alpha.
class Painter {
 public:
  explicit Painter(uint32_t background) : canvas_(size_t(kWidth) * kHeight, background) {}
  void AddTexture(const RecordingDevice& device, const CTexture* texture) {
    if (texture && texture->texture) textures_[device.IdOf(texture->texture)] = texture;
  }
  void Paint(const RecordingDevice& device) {
    const CTexture* bound = nullptr;
    for (const RecordedCall& call : device.calls) {
      if (call.op == "SetTexture" && call.args[0] == 0) {
        auto it = textures_.find(call.args[1]);
        bound = it == textures_.end() ? nullptr : it->second;
      }
      if (call.op != "DrawUser" || call.args[2] != 24 || !bound) continue;
      const size_t count = call.data.size() / sizeof(Vertex24);
      std::vector<Vertex24> v(count);
      std::memcpy(v.data(), call.data.data(), count * sizeof(Vertex24));
      for (size_t i = 0; i + 6 <= count; i += 6) Quad(bound, v[i], v[i + 1], v[i + 2], v[i + 4]);
    }
  }
  const std::vector<uint32_t>& Canvas() const { return canvas_; }

 private:
  // Corner colours are blended across the quad, as the device would shade them.
  static uint32_t Shade(const Vertex24& tl, const Vertex24& tr, const Vertex24& br, const Vertex24& bl, float fx,
                        float fy) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8) {
      auto ch = [s](const Vertex24& v) { return float((v.colour >> s) & 0xFF); };
      const float top = ch(tl) + (ch(tr) - ch(tl)) * fx, bottom = ch(bl) + (ch(br) - ch(bl)) * fx;
      out |= uint32_t(std::lround(top + (bottom - top) * fy)) << s;
    }
    return out;
  }
  void Quad(const CTexture* t, const Vertex24& tl, const Vertex24& tr, const Vertex24& br, const Vertex24& bl) {
    const int w = t->Width(), h = t->Height();
    for (int y = std::max(0, int(std::ceil(tl.y - 0.5f))); y < kHeight && y + 0.5f < br.y; ++y)
      for (int x = std::max(0, int(std::ceil(tl.x - 0.5f))); x < kWidth && x + 0.5f < br.x; ++x) {
        const float fx = (x + 0.5f - tl.x) / (br.x - tl.x), fy = (y + 0.5f - tl.y) / (br.y - tl.y);
        const int tx = std::clamp(int(std::floor((tl.u + fx * (br.u - tl.u)) * w)), 0, w - 1);
        const int ty = std::clamp(int(std::floor((tl.v + fy * (br.v - tl.v)) * h)), 0, h - 1);
        Blend(&canvas_[size_t(y) * kWidth + x], t->pixels[size_t(ty) * w + tx], Shade(tl, tr, br, bl, fx, fy));
      }
  }
  static void Blend(uint32_t* dst, uint32_t texel, uint32_t colour) {
    auto ch = [](uint32_t p, int s) { return (p >> s) & 0xFF; };
    const uint32_t a = ch(texel, 24) * ch(colour, 24) / 255;
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
      const uint32_t src = ch(texel, s) * ch(colour, s) / 255;
      out |= ((src * a + ch(*dst, s) * (255 - a)) / 255) << s;
    }
    *dst = out;
  }
  std::vector<uint32_t> canvas_;
  std::map<int64_t, const CTexture*> textures_;
};

std::vector<uint8_t> ToRgba(const std::vector<uint32_t>& argb) {
  std::vector<uint8_t> out;
  for (uint32_t p : argb) out.insert(out.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)});
  return out;
}

class TextGolden : public IoFixture {
 protected:
  RecordingDevice device;
  void SetUp() override {
    IoFixture::SetUp();
    TextGraphics_Start(&device);
  }
  void TearDown() override {
    TextGraphics_Stop();
    IoFixture::TearDown();
  }
};

TEST_F(TextGolden, TwoFontsWrappedAndAligned) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  const std::string face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (face.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  ASSERT_TRUE(WriteTestFile(Bundle("sans.ttf"), face));
  const int sans = static_cast<int>(CallBuiltin("font_add", {"sans.ttf", 11, 0, 0, 32, 127}).Real());

  // The built-in font, left-aligned, wrapped at 140 pixels, then right-aligned at 310.
  CallBuiltin("draw_set_font", {-1});
  CallBuiltin("draw_set_colour", {0xFFFFFF});
  CallBuiltin("draw_text_ext", {8.0, 8.0, "Built-in font, wrapped at a width of 140 pixels.", -1.0, 140.0});
  CallBuiltin("draw_set_halign", {2});
  CallBuiltin("draw_text", {312.0, 8.0, "Right#aligned\\#1"});
  // The rasterised face, centred and wrapped, then bottom-right with a four-colour gradient.
  CallBuiltin("draw_set_font", {sans});
  CallBuiltin("draw_set_halign", {1});
  CallBuiltin("draw_set_colour", {0x40E0FF});
  CallBuiltin("draw_text_ext",
              {160.0, 80.0, "DejaVu Sans rasterised at run time, centred and wrapped: \xC3\xA9\xC3\xB1\xE2\x82\xAC",
               16.0, 200.0});
  CallBuiltin("draw_set_halign", {2});
  CallBuiltin("draw_set_valign", {2});
  CallBuiltin("draw_text_colour", {312.0, 192.0, "Bottom right#gradient", 0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF, 1.0});
  GraphicsFlush();

  Painter painter(0xFF202830u);
  CFontQF* debug = Font_GetDefault();
  ASSERT_NE(nullptr, debug);
  painter.AddTexture(device, GR_Texture_Get(debug->pageEntry->texture));
  painter.AddTexture(device, FontTable_Get(sans)->cache->texture);
  painter.Paint(device);
  const std::vector<uint8_t> rgba = ToRgba(painter.Canvas());

  const std::string outFolder = TestPictureFolder() + "/text_golden";
  std::filesystem::create_directories(outFolder);
  ASSERT_TRUE(write_png_file((outFolder + "/two_fonts.png").c_str(), rgba.data(), kWidth, kHeight));
  const std::string golden = (TestSourcePath(__FILE__).parent_path() / "golden" / "two_fonts.png").string();
  if (std::getenv("DW_UPDATE_GOLDEN"))
    std::filesystem::copy_file(outFolder + "/two_fonts.png", golden, std::filesystem::copy_options::overwrite_existing);
  std::ifstream goldenIn(golden, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(goldenIn)), std::istreambuf_iterator<char>());
  std::vector<uint32_t> expected;
  int w = 0, h = 0;
  ASSERT_TRUE(Png_DecodeBGRA(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &expected, &w, &h))
      << "no golden image at " << golden;
  ASSERT_EQ(kWidth, w);
  ASSERT_EQ(kHeight, h);
  // A rasteriser of another version may shade a few edge pixels differently; a layout or
  // alignment fault moves whole glyphs and changes far more.
  int differing = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const uint32_t a = expected[i], b = painter.Canvas()[i];
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > 24) {
        ++differing;
        break;
      }
  }
  EXPECT_LE(differing, kWidth * kHeight / 400) << "see " << outFolder << "/two_fonts.png";
}

}  // namespace
