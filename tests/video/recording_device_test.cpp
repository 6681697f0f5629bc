// The recording device's pixels: a clear fills the whole target, an upload writes and records the
// pixels that land inside the texture, and a same-size StretchRect copies the pixels that lie
// inside both surfaces, in reading order, leaving every other one.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/video/recording/recording_device.h"
#include "platform/video/pass_through_device.h"

namespace {

// Pairs a texture with the size it was made at, so that helpers need not ask the device. Copying a
// Surface copies the pointer, and both copies then name the same texture.
struct Surface {
  VideoTexture* texture;
  int width, height;
};

// A surface whose pixels are all different (1, 2, 3 ... in reading order, plus `base`).
Surface NumberedSurface(RecordingDevice& device, int width, int height, uint32_t base) {
  // The texture takes 32-bit pixels, which the pitch of width * 4 bytes in the upload below relies
  // on.
  Surface s{device.CreateTexture(width, height, VFMT_A8R8G8B8, true), width, height};
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
  // The + 1 keeps zero out of the numbering, so a pixel that was never written cannot pass for the
  // first one. With bases 0 and 1000 an 8x6 source holds 1 to 48 and a 9x7 destination 1001 to
  // 1063: no value occurs in both, and a copied pixel can be told from a kept one.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = base + static_cast<uint32_t>(i) + 1;
  device.UpdateTexture(s.texture, 0, 0, 0, width, height, pixels.data(), width * 4);
  return s;
}

// Reads the whole surface into tightly packed rows, one uint32_t for each pixel whatever the
// texture's format. A failed read marks the test as failed but does not stop it; the caller then
// goes on with whatever the vector holds.
std::vector<uint32_t> PixelsOf(RecordingDevice& device, const Surface& s) {
  std::vector<uint32_t> pixels(static_cast<size_t>(s.width) * s.height);
  EXPECT_TRUE(device.ReadPixels(s.texture, 0, 0, s.width, s.height, pixels.data(), s.width * 4));
  return pixels;
}

// One row of the copy test. Rectangles are left, top, right, bottom, with right and bottom
// exclusive, and may reach outside their surface. In every row both rectangles have the same size,
// since the expected result is worked out without any scaling.
struct RectCopy {
  const char* what;
  // toWidth and toHeight are not read when sameSurface is set.
  int fromWidth, fromHeight, toWidth, toHeight;
  bool sameSurface;  // the copy stays within the first surface
  int from[4], to[4];
};

// Holds no state: each row builds its own device in the test body, so no pixels or calls carry
// over between rows.
class RecordingStretchRect : public ::testing::TestWithParam<RectCopy> {};

TEST_P(RecordingStretchRect, CopiesThePixelsInsideBothInReadingOrder) {
  const RectCopy& c = GetParam();
  RecordingDevice device;
  const Surface from = NumberedSurface(device, c.fromWidth, c.fromHeight, 0);
  // For a copy within one surface this is the same texture under a second name, so the copy reads
  // and writes the same pixels.
  const Surface to = c.sameSurface ? from : NumberedSurface(device, c.toWidth, c.toHeight, 1000);
  // Both snapshots must be taken before the StretchRect, as they are the starting point for the
  // expected pixels and the proof that the source is left alone.
  const std::vector<uint32_t> source = PixelsOf(device, from);
  std::vector<uint32_t> expected = PixelsOf(device, to);
  // Pixel by pixel, as the rule reads; a copy within one surface sees the pixels it wrote.
  const std::vector<uint32_t>& read = c.sameSurface ? expected : source;
  // The size comes from the source rectangle alone; the destination rectangle gives only its left
  // and top to the expectation.
  const int w = c.from[2] - c.from[0], h = c.from[3] - c.from[1];
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col) {
      // Clipping on one side drops the matching pixel on the other and does not shift the rest.
      // For SourceOffItsLeftAndTop, columns 0-1 and rows 0-2 fall off the source; the first pixel
      // copied is column 2, row 3, which takes source (0, 0), value 1, to destination (3, 4),
      // index 4 * 9 + 3 = 39.
      const int sx = c.from[0] + col, sy = c.from[1] + row, dx = c.to[0] + col, dy = c.to[1] + row;
      if (sx < 0 || sy < 0 || sx >= from.width || sy >= from.height || dx < 0 || dy < 0 || dx >= to.width ||
          dy >= to.height)
        continue;
      // Within one surface the order shows. For the overlap to the right, (0, 1) holds 9 and goes
      // to (1, 2); one row and column later (1, 2) is itself the source, so (2, 3) gets 9 too, not
      // the 18 that (1, 2) held at first. For the overlap to the left each pixel is read before it
      // is overwritten.
      expected[static_cast<size_t>(dy) * to.width + dx] = read[static_cast<size_t>(sy) * from.width + sx];
    }
  // Success is expected of every row, even OutsideBoth, where no pixel qualifies and the
  // destination must stay as it was.
  ASSERT_TRUE(device.StretchRect(from.texture, c.from, to.texture, c.to, false));
  EXPECT_EQ(PixelsOf(device, to), expected) << c.what;
  // Within one surface the source is also the destination and rightly changes, so this check is
  // for two surfaces only.
  if (!c.sameSurface) {
    EXPECT_EQ(PixelsOf(device, from), source) << c.what;
  }
}

// The lambda turns `what` into part of the test's name, so each must be unique and free of spaces
// and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Rects, RecordingStretchRect,
    ::testing::Values(
        RectCopy{"Inside", 8, 6, 9, 7, false, {1, 1, 5, 4}, {3, 2, 7, 5}},
        RectCopy{"SourceOffItsLeftAndTop", 8, 6, 9, 7, false, {-2, -3, 4, 3}, {1, 1, 7, 7}},
        RectCopy{"DestinationOffItsRightAndBottom", 8, 6, 5, 4, false, {0, 0, 6, 5}, {2, 1, 8, 6}},
        RectCopy{"DestinationOffItsLeftSourceOffItsRight", 8, 6, 9, 7, false, {4, 0, 10, 3}, {-3, 2, 3, 5}},
        RectCopy{"OutsideBoth", 8, 6, 9, 7, false, {20, 0, 24, 3}, {0, 0, 4, 3}},
        RectCopy{"WithinOneSurfaceOverlappingToTheRight", 8, 6, 8, 6, true, {0, 1, 5, 4}, {1, 2, 6, 5}},
        RectCopy{"WithinOneSurfaceOverlappingToTheLeft", 8, 6, 8, 6, true, {2, 0, 8, 3}, {0, 0, 6, 3}}),
    [](const ::testing::TestParamInfo<RectCopy>& info) { return std::string(info.param.what); });

// One upload into the 6x5 texture of the test below. x and y place its top left corner and may be
// negative; width and height are those of the source, before any clipping.
struct Upload {
  const char* what;
  VideoFormat format;
  int x, y, width, height;
};

class RecordingUpload : public ::testing::TestWithParam<Upload> {};

TEST_P(RecordingUpload, WritesAndRecordsThePixelsInsideTheTexture) {
  const Upload& u = GetParam();
  // Bytes per pixel: the one two-byte format used here is told apart, and any other is taken to
  // have four.
  const int bpp = u.format == VFMT_A4R4G4B4 ? 2 : 4, tw = 6, th = 5;
  RecordingDevice device;
  const Surface s{device.CreateTexture(tw, th, u.format, false), tw, th};
  // All bytes are equal, so the fill is the same whether the device takes two or four bytes for a
  // pixel. For two-byte pixels the pitch of tw * 4 merely leaves half of each row unused.
  const std::vector<uint32_t> before(static_cast<size_t>(tw) * th, 0x5A5A5A5Au);
  ASSERT_TRUE(device.UpdateTexture(s.texture, 0, 0, 0, tw, th, before.data(), tw * 4));
  // Read back, not copied from `before`, because a two-byte pixel does not hold the whole 32-bit
  // word.
  std::vector<uint32_t> expected = PixelsOf(device, s);
  // A wider pitch than the row, so row starts are told apart from packed rows.
  const int pitch = u.width * bpp + 3;
  std::vector<uint8_t> source(static_cast<size_t>(pitch) * u.height);
  // 7 is odd, so the values repeat only after 256 bytes. The largest source here is 23 * 4 = 92
  // bytes, so each byte is unique and a read from a wrong offset shows.
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 7 + 1);
  std::vector<uint8_t> recorded;
  for (int row = 0; row < u.height; ++row)
    for (int col = 0; col < u.width; ++col) {
      const int tx = u.x + col, ty = u.y + row;
      // For OffTheLeftAndTop, columns 2-4 and rows 1-3 remain: nine pixels, 36 bytes. The first
      // comes from source byte 1 * 23 + 2 * 4 = 31 and lands on texel (0, 0).
      if (tx < 0 || ty < 0 || tx >= tw || ty >= th) continue;
      const uint8_t* from = source.data() + static_cast<size_t>(row) * pitch + col * bpp;
      // Starts at zero because a two-byte pixel fills only part of it. The memcpy is needed as the
      // odd pitch leaves some rows at addresses not aligned for a uint32_t.
      uint32_t pixel = 0;
      std::memcpy(&pixel, from, bpp);
      expected[static_cast<size_t>(ty) * tw + tx] = pixel;
      // The record is expected packed: only the pixels that land, with neither the clipped ones
      // nor the three padding bytes of each row.
      recorded.insert(recorded.end(), from, from + bpp);
    }
  // Drops the record of the fill above, so that the count of one below is for the tested upload
  // alone.
  device.ClearCalls();
  ASSERT_TRUE(device.UpdateTexture(s.texture, 0, u.x, u.y, u.width, u.height, source.data(), pitch));
  EXPECT_EQ(PixelsOf(device, s), expected) << u.what;
  // An upload that lands nowhere is still one recorded call, with empty data.
  ASSERT_EQ(device.Find("UpdateTexture").size(), 1u);
  EXPECT_EQ(device.Find("UpdateTexture")[0]->data, recorded) << u.what;
}

INSTANTIATE_TEST_SUITE_P(
    Uploads, RecordingUpload,
    ::testing::Values(Upload{"Inside", VFMT_A8R8G8B8, 1, 1, 3, 2},
                      Upload{"OffTheLeftAndTop", VFMT_A8R8G8B8, -2, -1, 5, 4},
                      Upload{"OffTheRightAndBottom", VFMT_A8R8G8B8, 4, 3, 5, 4},
                      Upload{"Outside", VFMT_A8R8G8B8, 7, 0, 2, 2},
                      Upload{"TwoBytePixelsOffTheLeft", VFMT_A4R4G4B4, -1, 2, 4, 3},
                      Upload{"TwoBytePixelsOffTheRight", VFMT_A4R4G4B4, 3, -2, 5, 4}),
    [](const ::testing::TestParamInfo<Upload>& info) { return std::string(info.param.what); });

// An upload to no texture or to one destroyed fails and changes nothing; one to a level past the
// first of a live texture is taken (and recorded) though only the first level's pixels are kept.
TEST(RecordingUploadRefusal, NoTextureOrADestroyedOneFailsAndOtherLevelsAreTaken) {
  RecordingDevice device;
  const uint32_t pixel = 0x11223344u;
  EXPECT_FALSE(device.UpdateTexture(nullptr, 0, 0, 0, 1, 1, &pixel, 4));
  VideoTexture* live = device.CreateTexture(2, 2, VFMT_A8R8G8B8, false);
  const Surface s{live, 2, 2};
  // The baseline is read from the device, so the test assumes nothing about what a new texture
  // holds.
  const std::vector<uint32_t> before = PixelsOf(device, s);
  EXPECT_TRUE(device.UpdateTexture(live, 1, 0, 0, 1, 1, &pixel, 4));
  EXPECT_EQ(PixelsOf(device, s), before) << "only the first level is kept";
  VideoTexture* gone = device.CreateTexture(2, 2, VFMT_A8R8G8B8, false);
  device.DestroyTexture(gone);
  EXPECT_FALSE(device.UpdateTexture(gone, 0, 0, 0, 1, 1, &pixel, 4));
  // The same level was accepted for the live texture above, so this shows that being destroyed
  // outweighs the leniency about levels.
  EXPECT_FALSE(device.UpdateTexture(gone, 1, 0, 0, 1, 1, &pixel, 4));
  // The record is never cleared in this test: the null one, the second level of the live one, and
  // two for the destroyed one make four.
  EXPECT_EQ(device.Find("UpdateTexture").size(), 4u) << "every asking is recorded";
}

TEST(RecordingClear, FillsEveryPixelOfTheTargetWithTheColour) {
  RecordingDevice device;
  // Sizes run from a single pixel to odd widths and heights, so a fill that works in blocks or
  // confuses width with height would leave pixels behind.
  for (const auto& [width, height] : std::vector<std::pair<int, int>>{{1, 1}, {7, 5}, {64, 3}, {33, 17}}) {
    const Surface s = NumberedSurface(device, width, height, 0);
    ASSERT_TRUE(device.SetRenderTarget(0, s.texture));
    device.Clear(VCLEAR_TARGET, 0x80C0FFEEu, 1, 0);
    EXPECT_EQ(PixelsOf(device, s), std::vector<uint32_t>(static_cast<size_t>(width) * height, 0x80C0FFEEu))
        << width << "x" << height;
    // Without the target flag the pixels stay.
    device.Clear(VCLEAR_ZBUFFER, 0x11223344u, 1, 0);
    EXPECT_EQ(PixelsOf(device, s), std::vector<uint32_t>(static_cast<size_t>(width) * height, 0x80C0FFEEu));
  }
  // With no texture as target the clear goes to the back buffer, which ReadPixels also reaches
  // through a null texture.
  ASSERT_TRUE(device.SetRenderTarget(0, nullptr));
  device.Clear(VCLEAR_TARGET, 0x01020304u, 1, 0);
  int w = 0, h = 0;
  device.GetBackBufferSize(&w, &h);
  std::vector<uint32_t> back(static_cast<size_t>(w) * h);
  ASSERT_TRUE(device.ReadPixels(nullptr, 0, 0, w, h, back.data(), w * 4));
  EXPECT_EQ(back, std::vector<uint32_t>(back.size(), 0x01020304u));
}

}  // namespace

// A draw made within rectangles is recorded as a draw with them; a device that draws no part
// apart from the whole (here a device in front that hands every call on) hands it on as the whole draw.
TEST(RecordingDrawWithin, RecordsTheRectanglesWithTheDrawAndADeviceInFrontDrawsItWhole) {
  RecordingDevice device;
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  const float vertices[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
  const int rects[2][4] = {{0, 0, 64, 64}, {64, 128, 192, 192}};
  ASSERT_TRUE(device.DrawUserWithin(VPT_TRIANGLELIST, 1, vertices, layout, rects, 2));
  // The draw goes into the record under DrawUser, not under its own name, so whoever counts draws
  // finds both kinds together.
  ASSERT_EQ(1, device.Count("DrawUser"));
  const RecordedCall* call = device.Find("DrawUser")[0];
  EXPECT_EQ((std::vector<std::array<int, 4>>{{0, 0, 64, 64}, {64, 128, 192, 192}}), call->rects);
  EXPECT_EQ(0, std::memcmp(call->data.data(), vertices, sizeof vertices));
  PassThroughDevice reuse(&device);
  ASSERT_TRUE(reuse.DrawUserWithin(VPT_TRIANGLELIST, 1, vertices, layout, rects, 2));
  // The wrapper makes its draw on the same device, so this is the second entry in one record.
  ASSERT_EQ(2, device.Count("DrawUser"));
  EXPECT_TRUE(device.Find("DrawUser")[1]->rects.empty());
  EXPECT_EQ(0, std::memcmp(device.Find("DrawUser")[1]->data.data(), vertices, sizeof vertices));
}

// Tests of the graphics code read what a call was given from its record: every call that keeps
// arguments keeps each of them, in the order of the call, handles as their ids. Each row gives
// every argument a value of its own, so that one left out or two swapped shows.
TEST(RecordingCalls, EachCallKeepsEveryArgumentInOrder) {
  RecordingDevice device;
  // Ids count up over textures, buffers and shaders alike, in order of creation. Moving or adding
  // a creation here changes the ids expected in the table.
  VideoTexture* first = device.CreateTexture(8, 8, VFMT_A8R8G8B8, true);    // id 1
  VideoTexture* second = device.CreateTexture(8, 8, VFMT_A8R8G8B8, false);  // id 2
  VideoVertexBuffer* buffer = device.CreateVertexBuffer(256, true);         // id 3
  VideoShader* shader = device.CreateShader("void main() {}", "void main() {}", nullptr, nullptr);  // id 4
  ASSERT_TRUE(first && second && buffer && shader);
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  const float vertices[9] = {0, 0, 0, 10, 0, 0, 0, 10, 0};
  float matrix[16];
  for (int i = 0; i < 16; ++i) matrix[i] = 0.5f + i;
  VideoLight light;
  light.type = 3;
  // In the order the record is expected to keep: diffuse 0-3, position 4-6, direction 7-9, range
  // 10, attenuation 11-13.
  const float lightFloats[14] = {0.1f, 0.2f, 0.3f, 0.4f, 5, 6, 7, 8, 9, 10, 11, 0.01f, 0.02f, 0.03f};
  std::memcpy(light.diffuse, lightFloats, 4 * sizeof(float));
  std::memcpy(light.position, lightFloats + 4, 3 * sizeof(float));
  std::memcpy(light.direction, lightFloats + 7, 3 * sizeof(float));
  light.range = lightFloats[10];
  std::memcpy(light.attenuation, lightFloats + 11, 3 * sizeof(float));
  VideoMaterial material;
  const float materialFloats[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
  // Part 0 takes floats 0-3, part 3 takes 12-15, and the power follows as the last, at index 16.
  for (int part = 0; part < 4; ++part) {
    float* to[4] = {material.diffuse, material.ambient, material.specular, material.emissive};
    std::memcpy(to[part], materialFloats + part * 4, 4 * sizeof(float));
  }
  material.power = materialFloats[16];
  VideoShaderConstant constant;
  constant.registerIndex = 6;
  constant.valueKind = 2;
  const float registers[12] = {};
  const int sourceRect[4] = {1, 2, 5, 7}, destRect[4] = {3, 4, 7, 9};
  // Large enough for the biggest use in the table, the 4x5 read at a pitch of 16 bytes, which
  // needs 80 of these 128 bytes.
  uint32_t pixels[32] = {};
  VideoPresentParams params;
  params.width = 320, params.height = 200, params.fullScreen = true, params.vsync = false, params.multisample = 4;
  // Building the table calls nothing on the device: the lambdas capture by reference and run only
  // in the loop below, so the locals above must keep their values until then.
  const struct {
    const char* op;
    std::function<void()> call;
    // 64 bits wide, so that a full uint32_t colour and a negative int both keep their value.
    std::vector<int64_t> args;
    std::vector<float> floats;
  } cases[] = {
      {"Reset", [&] { device.Reset(params); }, {320, 200, 1, 0, 4}, {}},
      {"SetRenderTarget", [&] { device.SetRenderTarget(2, first); }, {2, 1}, {}},
      {"SetDepthStencil", [&] { device.SetDepthStencil(second); }, {2}, {}},
      {"SetViewport", [&] { device.SetViewport(3, 4, 50, 60, 0.25f, 0.75f); }, {3, 4, 50, 60}, {0.25f, 0.75f}},
      {"Clear", [&] { device.Clear(VCLEAR_ZBUFFER, 0x11223344u, 0.5f, 9); }, {VCLEAR_ZBUFFER, 0x11223344, 9}, {0.5f}},
      {"CreateTexture", [&] { device.DestroyTexture(device.CreateTexture(5, 6, VFMT_A4R4G4B4, true)); },
       {5, 6, VFMT_A4R4G4B4, 1}, {}},
      {"UpdateTexture", [&] { device.UpdateTexture(second, 0, 3, 4, 5, 1, pixels, 20); }, {2, 0, 3, 4, 5, 1}, {}},
      {"ReadPixels", [&] { device.ReadPixels(second, 1, 3, 4, 5, pixels, 16); }, {2, 1, 3, 4, 5}, {}},
      {"StretchRect", [&] { device.StretchRect(first, sourceRect, second, destRect, true); },
       {1, 1, 2, 5, 7, 2, 3, 4, 7, 9, 1}, {}},
      {"SetTexture", [&] { device.SetTexture(3, second); }, {3, 2}, {}},
      {"SetRenderState", [&] { device.SetRenderState(VRS_CULLMODE, VCULL_CW); }, {VRS_CULLMODE, VCULL_CW}, {}},
      {"SetSamplerState", [&] { device.SetSamplerState(1, VSS_MAGFILTER, VTEXF_LINEAR); },
       {1, VSS_MAGFILTER, VTEXF_LINEAR}, {}},
      {"SetStageModulate", [&] { device.SetStageModulate(true); }, {1}, {}},
      {"SetTransform", [&] { device.SetTransform(VTS_VIEW, matrix); }, {VTS_VIEW},
       std::vector<float>(matrix, matrix + 16)},
      {"SetLight", [&] { device.SetLight(5, light); }, {5, 3}, std::vector<float>(lightFloats, lightFloats + 14)},
      {"EnableLight", [&] { device.EnableLight(6, true); }, {6, 1}, {}},
      {"SetMaterial", [&] { device.SetMaterial(material); }, {}, std::vector<float>(materialFloats, materialFloats + 17)},
      {"DrawUser", [&] { device.DrawUser(VPT_TRIANGLELIST, 1, vertices, layout); },
       {VPT_TRIANGLELIST, 1, layout.stride, 3}, {}},
      {"UploadVertexBuffer", [&] { device.UploadVertexBuffer(buffer, 16, vertices, 36); }, {3, 16, 36}, {}},
      {"DrawVertexBuffer", [&] { device.DrawVertexBuffer(VPT_TRIANGLESTRIP, 2, buffer, 24, layout); },
       {VPT_TRIANGLESTRIP, 2, 3, 24, layout.stride}, {}},
      {"SetShader", [&] { device.SetShader(shader); }, {4}, {}},
      {"SetShaderConstant", [&] { device.SetShaderConstant(shader, constant, registers, 3); }, {4, 6, 3, 2}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.op);
    // Without this an earlier row's calls could be counted. Other calls a row makes, such as the
    // DestroyTexture in the CreateTexture row, are left out by the search by name.
    device.ClearCalls();
    c.call();
    const std::vector<const RecordedCall*> found = device.Find(c.op);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(c.args, found[0]->args);
    EXPECT_EQ(c.floats, found[0]->floats);
  }
  device.DestroyShader(shader);
  device.DestroyVertexBuffer(buffer);
  device.DestroyTexture(second);
  device.DestroyTexture(first);
}

// A texture with no pixels is refused, as the real device refuses it, so a caller that meets the
// failure under the recording device meets it on screen too; the asking is recorded either way.
TEST(RecordingCreateTexture, ATextureWithoutPixelsIsRefusedAndTheAskingIsRecorded) {
  RecordingDevice device;
  const std::pair<int, int> empty[] = {{0, 4}, {4, 0}, {0, 0}, {-1, 4}, {4, -1}};
  for (const auto& [width, height] : empty) {
    device.ClearCalls();
    EXPECT_EQ(device.CreateTexture(width, height, VFMT_A8R8G8B8, false), nullptr) << width << "x" << height;
    // Looks at the whole record, not only at calls of this name, so the refusal must leave no
    // other trace.
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].op, "CreateTexture");
    // The sizes are kept as they were asked for: -1 stays -1 and is not clamped to zero.
    EXPECT_EQ(device.calls[0].args, (std::vector<int64_t>{width, height, VFMT_A8R8G8B8, 0}));
  }
  // The other side of the limit: one pixel is enough to be accepted.
  VideoTexture* smallest = device.CreateTexture(1, 1, VFMT_A8R8G8B8, false);
  ASSERT_NE(smallest, nullptr);
  device.DestroyTexture(smallest);
}
