// Game-data pages made on first use: the record matches one made at once from the same image,
// the device texture appears only when the page is first bound, it receives the same pixels,
// no decoded copy stays beside it, and a dropped device texture is made again from the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "recording_fixture.h"

#include "graphics/device_texture.h"
#include "graphics/png_pixels.h"
#include "graphics/builtins_3d.h"
#include "graphics/texture_slots.h"
#include "support/builtin_harness.h"
#include "tools/container/container_writer.h"

namespace {
using PageTextureTest = RecordingTest;

// An RGBA image whose every pixel differs, with alpha varying too.
std::vector<uint8_t> PagePng(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + 11);
  return container::EncodePng(width, height, rgba);
}

std::vector<uint8_t> DevicePixels(RecordingDevice& device, const CTexture* t) {
  std::vector<uint8_t> read(static_cast<size_t>(t->Width()) * t->Height() * 4);
  EXPECT_TRUE(device.ReadPixels(t->texture, 0, 0, t->Width(), t->Height(), read.data(), t->Width() * 4));
  return read;
}

struct PageCase {
  int width, height;
  int maxTexture;  // the device's largest texture side
};

// Each page against the same image made into a texture at once (the reference).
TEST_F(PageTextureTest, APageIsMadeOnFirstUseWithThePixelsOfOneMadeAtOnce) {
  const PageCase cases[] = {
      {16, 8, 8192},  // a power of two: the image fills the texture
      {5, 3, 8192},   // padded to 8 x 4, the rest clear
      {1, 1, 8192},
      {6, 9, 4},  // larger than the device allows: cut to 4 x 4
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " max " << c.maxTexture);
    device.caps.maxTextureWidth = device.caps.maxTextureHeight = c.maxTexture;
    const int64_t before = GR_D3D_PixelCopyBytes();
    const std::vector<uint8_t> png = PagePng(c.width, c.height);
    std::vector<uint8_t> copy = png;
    TextureImageInfo eagerInfo, pageInfo;
    CTexture* eager = GR_D3D_CreateTextureFromImage(copy.data(), static_cast<uint32_t>(copy.size()), &eagerInfo, 6);
    ASSERT_NE(eager, nullptr);
    const int created = device.Count("CreateTexture");
    const int64_t held = GR_D3D_PixelCopyBytes();

    CTexture* page = GR_D3D_CreatePageTexture(png.data(), static_cast<uint32_t>(png.size()), &pageInfo);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Width(), eager->Width());
    EXPECT_EQ(page->Height(), eager->Height());
    EXPECT_EQ(page->kind, eager->kind);
    EXPECT_EQ(page->flags, eager->flags);
    EXPECT_EQ(pageInfo.width, eagerInfo.width);
    EXPECT_EQ(pageInfo.height, eagerInfo.height);
    EXPECT_EQ(pageInfo.mipLevels, eagerInfo.mipLevels);
    EXPECT_EQ(pageInfo.format, eagerInfo.format);
    EXPECT_EQ(pageInfo.resourceType, eagerInfo.resourceType);
    EXPECT_EQ(page->texture, nullptr) << "made before it was used";
    EXPECT_EQ(device.Count("CreateTexture"), created);

    GR_D3D_SetTexture(0, page);
    ASSERT_NE(page->texture, nullptr);
    EXPECT_EQ(device.Count("CreateTexture"), created + 1);
    EXPECT_EQ(page->pixels, nullptr);
    EXPECT_EQ(GR_D3D_PixelCopyBytes(), held) << "a decoded copy stayed beside the texture";
    const auto uploads = device.Find("UpdateTexture");
    ASSERT_FALSE(uploads.empty());
    // The whole texture is uploaded, padding included, as the texture made at once is.
    EXPECT_EQ(uploads.back()->args,
              (std::vector<int64_t>{device.IdOf(page->texture), 0, 0, 0, page->Width(), page->Height()}));
    EXPECT_EQ(DevicePixels(device, page), DevicePixels(device, eager));
    // What the upload leaves known of the texels is worked out over the whole texture, padding
    // included, and handed to the device with it: the mask the page's quads are declared from.
    ASSERT_NE(page->texels, nullptr);
    EXPECT_TRUE(page->texels->Whole());
    EXPECT_EQ(uploads.back()->mask.get(), page->texels.get());

    // Binding it again makes nothing new.
    GR_D3D_SetTexture(0, page);
    EXPECT_EQ(device.Count("CreateTexture"), created + 1);
    GR_D3D_SetTexture(0, nullptr);
    GR_D3D_FreeTexture(page);
    GR_D3D_FreeTexture(eager);
    EXPECT_EQ(GR_D3D_PixelCopyBytes(), before);
  }
}

TEST_F(PageTextureTest, ADroppedPageIsMadeAgainFromItsImage) {
  const std::vector<uint8_t> png = PagePng(8, 8);
  const int live = device.LiveTextures();
  CTexture* page = GR_D3D_CreatePageTexture(png.data(), static_cast<uint32_t>(png.size()), nullptr);
  ASSERT_NE(page, nullptr);
  GR_D3D_SetTexture(0, page);
  ASSERT_NE(page->texture, nullptr);
  const std::vector<uint8_t> first = DevicePixels(device, page);
  EXPECT_NE(page->texels, nullptr) << "its texels known from the upload";
  GR_D3D_SetTexture(0, nullptr);

  GR_D3D_ReleaseTexture(page);
  EXPECT_EQ(page->texture, nullptr);
  EXPECT_EQ(page->texels, nullptr) << "what its texels were went with its device texture";
  EXPECT_EQ(device.LiveTextures(), live);
  GR_D3D_SetTexture(0, page);
  ASSERT_NE(page->texture, nullptr);
  EXPECT_EQ(DevicePixels(device, page), first);
  EXPECT_NE(page->texels, nullptr) << "known again from the new upload";
  EXPECT_EQ(page->pixels, nullptr);
  GR_D3D_SetTexture(0, nullptr);
  GR_D3D_FreeTexture(page);
}

// Flushing the textures gives every page's device texture back at once, each made again from its
// image when next used, the same pixels as before; the slots stay.
TEST_F(PageTextureTest, FlushingTheTexturesGivesEveryPageBackToBeMadeAgain) {
  EnsureRegistered("draw_texture_flush", Register3DMatrixFunctions);
  const std::vector<uint8_t> a = PagePng(8, 8), b = PagePng(4, 16);
  const int first = GR_Texture_CreateFromPage(a.data(), static_cast<uint32_t>(a.size()), 0, 0);
  const int second = GR_Texture_CreateFromPage(b.data(), static_cast<uint32_t>(b.size()), 0, 0);
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  std::vector<std::vector<uint8_t>> before;
  for (int slot : {first, second}) {
    GR_D3D_SetTexture(0, GR_Texture_Get(slot));
    ASSERT_NE(nullptr, GR_Texture_Get(slot)->texture);
    before.push_back(DevicePixels(device, GR_Texture_Get(slot)));
  }
  GR_D3D_SetTexture(0, nullptr);
  const int live = device.LiveTextures(), destroyed = device.Count("DestroyTexture");
  EXPECT_EQ(0, CallBuiltin("draw_texture_flush", {}).Real());
  EXPECT_EQ(destroyed + 2, device.Count("DestroyTexture"));
  EXPECT_EQ(live - 2, device.LiveTextures());
  size_t i = 0;
  for (int slot : {first, second}) {
    ASSERT_TRUE(GR_Texture_Exists(slot));
    EXPECT_EQ(nullptr, GR_Texture_Get(slot)->texture);
    GR_D3D_SetTexture(0, GR_Texture_Get(slot));
    ASSERT_NE(nullptr, GR_Texture_Get(slot)->texture);
    EXPECT_EQ(before[i++], DevicePixels(device, GR_Texture_Get(slot)));
  }
  GR_D3D_SetTexture(0, nullptr);
  GR_Texture_Free(first);
  GR_Texture_Free(second);
}

// A page given while there is no device; the device is stood up later by the test.
class PageWithoutDevice : public ::testing::Test {
 protected:
  RecordingDevice device;
  void SetUp() override {
    Video_SetDevice(nullptr);
    ASSERT_FALSE(GR_D3D_HasDevice());
    TextureSlots_Clear();
  }
  // The page's slot (or -1), made while there is no device.
  int WaitingPage(const std::vector<uint8_t>& png) {
    return GR_Texture_CreateFromPage(png.data(), static_cast<uint32_t>(png.size()), 0, 0);
  }
  void StandTheDevice() {
    Video_SetDevice(&device);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
  }
  void TearDown() override {
    GR_Texture_FreeAll();
    GR_Shutdown();
    Video_SetDevice(nullptr);
  }
};

// A page given before there is a device is kept decoded, its size and texel scale known at once,
// and becomes a texture of its pixels when first asked for once the device stands.
TEST_F(PageWithoutDevice, WaitsDecodedAndBecomesATextureWhenTheDeviceStands) {
  const std::vector<uint8_t> png = PagePng(5, 3);
  const int slot = WaitingPage(png);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(-1, GR_Texture_CreateFromPage(png.data(), 20, 0, 0));
  TextureSlot* s = GR_Texture_Slot(slot);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(5, s->width);
  EXPECT_EQ(3, s->height);
  EXPECT_FLOAT_EQ(1.0f / 5, s->uScale);
  EXPECT_FLOAT_EQ(1.0f / 3, s->vScale);
  EXPECT_EQ(nullptr, GR_Texture_Get(slot));
  std::vector<uint32_t> decoded;
  int w = 0, h = 0;
  ASSERT_TRUE(Png_DecodeBGRA(png.data(), static_cast<uint32_t>(png.size()), &decoded, &w, &h));
  ASSERT_NO_FATAL_FAILURE(StandTheDevice());
  CTexture* t = GR_Texture_Get(slot);
  ASSERT_NE(nullptr, t);
  GR_D3D_SetTexture(0, t);
  ASSERT_NE(nullptr, t->texture);
  std::vector<uint32_t> read(static_cast<size_t>(t->Width()) * t->Height());
  ASSERT_TRUE(device.ReadPixels(t->texture, 0, 0, t->Width(), t->Height(), read.data(), t->Width() * 4));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(decoded[static_cast<size_t>(y * 5 + x)], read[static_cast<size_t>(y * t->Width() + x)]) << x << "," << y;
  GR_D3D_SetTexture(0, nullptr);
}

// The drawing paths reach a page through its slot (quads, fonts, skeletons): a page that waited
// for the device becomes its texture there too, the first time the slot is asked for.
TEST_F(PageWithoutDevice, BecomesATextureWhenItsSlotIsFirstAskedFor) {
  const std::vector<uint8_t> png = PagePng(4, 6);
  const int slot = WaitingPage(png);
  ASSERT_GE(slot, 0);
  ASSERT_NO_FATAL_FAILURE(StandTheDevice());
  const TextureSlot* s = GR_Texture_Slot(slot);
  ASSERT_NE(nullptr, s);
  ASSERT_NE(nullptr, s->texture);
  EXPECT_TRUE(s->pending.empty());
  EXPECT_EQ(4, s->width);
  EXPECT_EQ(6, s->height);
  EXPECT_EQ(s->texture, GR_Texture_Get(slot));
}

TEST_F(PageTextureTest, ABrokenPageIsRefusedWhenItIsMade) {
  std::vector<uint8_t> png = PagePng(8, 8);
  const int64_t held = GR_D3D_PixelCopyBytes();
  // Cut inside the image data: the header still reads, the pixels do not.
  EXPECT_EQ(GR_D3D_CreatePageTexture(png.data(), static_cast<uint32_t>(png.size()) - 20, nullptr), nullptr);
  png[png.size() / 2] ^= 0xFF;  // a damaged byte inside the compressed data
  EXPECT_EQ(GR_D3D_CreatePageTexture(png.data(), static_cast<uint32_t>(png.size()), nullptr), nullptr);
  const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
  EXPECT_EQ(GR_D3D_CreatePageTexture(gif, sizeof gif, nullptr), nullptr);
  EXPECT_EQ(GR_D3D_PixelCopyBytes(), held);
}

// The load-time check stands in for a full decode: over every cut and every damaged byte of a
// small page it must refuse exactly what the decoder refuses.
TEST(PageCheck, RefusesExactlyWhatTheDecoderRefuses) {
  const std::vector<uint8_t> png = PagePng(5, 3);
  int w = 0, h = 0;
  ASSERT_TRUE(Png_CheckChunks(png.data(), static_cast<uint32_t>(png.size()), &w, &h));
  EXPECT_EQ(w, 5);
  EXPECT_EQ(h, 3);
  std::vector<uint32_t> pixels;
  int dw = 0, dh = 0;
  for (uint32_t cut = 0; cut < png.size(); ++cut) {
    SCOPED_TRACE(testing::Message() << "cut at " << cut);
    const bool decodes = Png_DecodeBGRA(png.data(), cut, &pixels, &dw, &dh);
    EXPECT_EQ(Png_CheckChunks(png.data(), cut, &w, &h), decodes);
  }
  for (const uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
    for (size_t at = 0; at < png.size(); ++at) {
      SCOPED_TRACE(testing::Message() << "byte " << at << " ^ " << int{flip});
      std::vector<uint8_t> damaged = png;
      damaged[at] ^= flip;
      const uint32_t size = static_cast<uint32_t>(damaged.size());
      const bool decodes = Png_DecodeBGRA(damaged.data(), size, &pixels, &dw, &dh);
      EXPECT_EQ(Png_CheckChunks(damaged.data(), size, &w, &h), decodes);
    }
  }
}

}  // namespace

namespace {
// The device goes while textures are still held (the end of the run, or a test's device): their
// device objects go with it, on it, so no later device is ever handed a handle of this one.
TEST_F(PageTextureTest, ShuttingTheDeviceDownDestroysTheTexturesOnIt) {
  const int slots[] = {GR_Texture_CreateTarget(16, 16, false, false, 4), GR_Texture_CreateTarget(8, 8, true, true, 4)};
  for (const int slot : slots) {
    ASSERT_GE(slot, 0);
    ASSERT_NE(GR_Texture_Get(slot), nullptr);
    GR_D3D_SetTexture(0, GR_Texture_Get(slot));
    ASSERT_NE(GR_Texture_Get(slot)->texture, nullptr);
  }
  std::vector<int64_t> ids;
  for (const int slot : slots) ids.push_back(device.IdOf(GR_Texture_Get(slot)->texture));
  device.ClearCalls();
  GR_Shutdown();
  std::vector<int64_t> destroyed;
  for (const RecordedCall* call : device.Find("DestroyTexture")) destroyed.push_back(call->args[0]);
  for (const int64_t id : ids) EXPECT_NE(std::find(destroyed.begin(), destroyed.end(), id), destroyed.end()) << id;
  for (const int slot : slots) {
    const CTexture* t = GR_Texture_Get(slot);
    ASSERT_NE(t, nullptr) << "the record stays";
    EXPECT_EQ(t->texture, nullptr);
    EXPECT_EQ(t->surface, nullptr);
    EXPECT_EQ(t->depthSurface, nullptr);
  }
  Video_SetDevice(&device);
  ASSERT_TRUE(GR_D3D_Init(nullptr, 640, 480, 0));
  for (const int slot : slots) GR_Texture_Free(slot);
}
}  // namespace

namespace {
// The frames an image's band textures wait, drawn or not, with the game's frame end between.
void RunFrames(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) End_Frame(false);
}

// Art loaded with a preload has its device texture made at once. Nothing that is never drawn
// keeps it for long: it goes, and the first draw after that makes it again from the image with
// the same pixels. Art that has been drawn keeps its device texture.
TEST_F(PageTextureTest, APreloadedFrameNeverDrawnGivesItsDeviceTextureBackAndComesBackTheSame) {
  const std::vector<uint8_t> png = PagePng(12, 5);  // two frames of 6 x 5, padded to 8 x 8
  const uint32_t size = static_cast<uint32_t>(png.size());
  const int idle = GR_Texture_CreateFromImageColumns(png.data(), size, 6, 6, 5);
  const int drawn = GR_Texture_CreateFromImageColumns(png.data(), size, 0, 6, 5);
  ASSERT_GE(idle, 0);
  ASSERT_GE(drawn, 0);
  const int live = device.LiveTextures();
  // Made well after the first frame, so its wait counts from when it was made.
  RunFrames(kUnusedTextureFrames + 7);
  GR_Texture_Preload(idle);
  GR_Texture_Preload(drawn);
  CTexture* idleTexture = GR_Texture_Get(idle);
  CTexture* drawnTexture = GR_Texture_Get(drawn);
  ASSERT_NE(idleTexture->texture, nullptr) << "a preload makes the device texture now";
  ASSERT_NE(drawnTexture->texture, nullptr);
  EXPECT_EQ(device.LiveTextures(), live + 2);
  const std::vector<uint8_t> first = DevicePixels(device, idleTexture);
  GR_D3D_SetTexture(0, drawnTexture);
  GR_D3D_SetTexture(0, nullptr);

  // Five seconds of frames at 60 a second, looked at once a second: held through 299 frame ends,
  // let go by the first look at or past 300, within a second more.
  RunFrames(299);
  EXPECT_NE(idleTexture->texture, nullptr) << "let go before its time";
  RunFrames(60);
  EXPECT_EQ(idleTexture->texture, nullptr) << "a texture nothing drew is still held after five seconds";
  EXPECT_NE(drawnTexture->texture, nullptr) << "a texture a draw bound was let go";
  EXPECT_EQ(device.LiveTextures(), live + 1);

  GR_D3D_SetTexture(0, idleTexture);
  ASSERT_NE(idleTexture->texture, nullptr);
  EXPECT_EQ(DevicePixels(device, idleTexture), first);
  EXPECT_EQ(idleTexture->pixels, nullptr);
  GR_D3D_SetTexture(0, nullptr);
  // Drawn once, it stays from then on.
  RunFrames(2 * kUnusedTextureFrames);
  EXPECT_NE(idleTexture->texture, nullptr);
  GR_Texture_Free(idle);
  GR_Texture_Free(drawn);
}

// Only what can be made again from an image goes: a texture with a system copy, a target, a
// page that has been bound, and a page given other pixels since (its image no longer makes it)
// all keep theirs however long nothing draws them.
TEST_F(PageTextureTest, TexturesThatCannotBeMadeAgainKeepTheirDeviceTextures) {
  const std::vector<uint8_t> png = PagePng(8, 8);
  std::vector<uint8_t> copy = png;
  CTexture* eager = GR_D3D_CreateTextureFromImage(copy.data(), static_cast<uint32_t>(copy.size()), nullptr, 6);
  const int target = GR_Texture_CreateTarget(16, 16, true, false, 0);
  const int plain = GR_Texture_CreateTarget(16, 16, false, false, 0);
  CTexture* page = GR_D3D_CreatePageTexture(png.data(), static_cast<uint32_t>(png.size()), nullptr);
  ASSERT_NE(eager, nullptr);
  ASSERT_NE(page, nullptr);
  ASSERT_GE(target, 0);
  ASSERT_GE(plain, 0);
  CTexture* repainted = GR_D3D_CreatePageTexture(png.data(), static_cast<uint32_t>(png.size()), nullptr);
  ASSERT_NE(repainted, nullptr);
  GR_D3D_EnsureTexture(repainted);
  const std::vector<uint32_t> other(64, 0x80402010u);
  ASSERT_TRUE(GR_D3D_UploadPixels(repainted, 0, 8, 8, other.data()));
  // Made on demand, a target holds no system copy either.
  g_CreateTexturesOnDemand = true;
  const int bare = GR_Texture_CreateTarget(16, 16, true, false, 0);
  g_CreateTexturesOnDemand = false;
  ASSERT_GE(bare, 0);
  ASSERT_EQ(GR_Texture_Get(bare)->pixels, nullptr);
  GR_D3D_EnsureTexture(GR_Texture_Get(bare));
  GR_D3D_EnsureTexture(GR_Texture_Get(target));
  GR_D3D_SetTexture(0, page);
  GR_D3D_SetTexture(0, nullptr);
  const CTexture* held[] = {eager, GR_Texture_Get(target), GR_Texture_Get(plain), GR_Texture_Get(bare), page, repainted};
  for (const CTexture* t : held) ASSERT_NE(t->texture, nullptr);
  RunFrames(2 * kUnusedTextureFrames);
  for (const CTexture* t : held) EXPECT_NE(t->texture, nullptr);
  GR_D3D_FreeTexture(repainted);
  GR_D3D_FreeTexture(page);
  GR_D3D_FreeTexture(eager);
  GR_Texture_Free(target);
  GR_Texture_Free(plain);
  GR_Texture_Free(bare);
}
}  // namespace
