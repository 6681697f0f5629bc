// The image savers name their files as every file builtin does: into the save area, never
// beside the process or outside the area, and through the atomic writer.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>
#include <cstdint>

#include "draw_fixture.h"
#include "graphics/builtins_graphics.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/shapes.h"
#include "graphics/png_pixels.h"
#include "graphics/surfaces.h"
#include "graphics/transform.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/builtins_buffer.h"
#include "io/load_save.h"
#include "main/runner_hooks.h"
#include "platform/fs/fs.h"
#include "support/builtin_harness.h"
#include "support/temp_folder.h"

namespace {

class SaveImageTest : public DrawTest {
 protected:
  TempFolder root_{"save_image"};
  std::string save_ = root_ / "save", bundle_ = root_ / "bundle", savedCwd_;
  int32_t surface_ = -1;

  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("surface_create", InitGraphicsFunctions);
    ASSERT_TRUE(Fs_CreateDirectories(save_.c_str()));
    ASSERT_TRUE(Fs_CreateDirectories(bundle_.c_str()));
    ASSERT_TRUE(Fs_CreateDirectories((root_ / "outside").c_str()));
    savedCwd_ = Fs_CurrentDirectory();
    ASSERT_EQ(0, chdir(bundle_.c_str()));  // the process runs in the game's folder
    LoadSave_SetFolders(save_.c_str(), bundle_.c_str());
    surface_ = GR_Surface_Create(8, 4, -1);
  }
  void TearDown() override {
    (void)!chdir(savedCwd_.c_str());
    GR_Surface_FreeAll();
    DrawTest::TearDown();
  }

  // Saves with one of the builtins; the size of the image it writes.
  void SaveWith(const std::string& builtin, const std::string& name, int* width, int* height) {
    if (builtin == "screen_save") {
      CallBuiltin("screen_save", {name});
      *width = g_Display.backBufferWidth, *height = g_Display.backBufferHeight;
    } else if (builtin == "screen_save_part") {
      CallBuiltin("screen_save_part", {name, 2, 1, 5, 3});
      *width = 5, *height = 3;
    } else if (builtin == "surface_save") {
      CallBuiltin("surface_save", {surface_, name});
      *width = 8, *height = 4;
    } else {
      CallBuiltin("surface_save_part", {surface_, name, 1, 1, 3, 2});
      *width = 3, *height = 2;
    }
  }

  // The size of the PNG image at the path; false when there is none.
  static bool ImageSize(const std::string& path, int* width, int* height) {
    std::vector<unsigned char> bytes;
    std::vector<uint32_t> pixels;
    return Fs_ReadWhole(path.c_str(), &bytes) &&
           Png_DecodeBGRA(bytes.data(), static_cast<uint32_t>(bytes.size()), &pixels, width, height);
  }

  // Every regular file below a folder, as paths relative to it, hidden ones too.
  static void FilesBelow(const std::string& folder, const std::string& prefix, std::vector<std::string>* out) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* d = readdir(dir)) {
      const std::string name = d->d_name;
      if (name == "." || name == "..") continue;
      if (Fs_IsDirectory((folder + "/" + name).c_str())) FilesBelow(folder + "/" + name, prefix + name + "/", out);
      else out->push_back(prefix + name);
    }
    closedir(dir);
  }
};

TEST_F(SaveImageTest, ImagesLandInTheSaveAreaAndNamesLeadingOutAreRefused) {
  for (const char* builtin : {"screen_save", "screen_save_part", "surface_save", "surface_save_part"}) {
    SCOPED_TRACE(builtin);
    Fs_DeleteTree(save_.c_str());
    ASSERT_TRUE(Fs_CreateDirectories(save_.c_str()));
    int w = 0, h = 0, readW = 0, readH = 0;
    // A plain name, a name with folders, and a path already inside the area.
    const struct {
      std::string name, lands;
    } kept[] = {{"shot.png", "shot.png"}, {"Shots\\deep\\shot.png", "Shots/deep/shot.png"},
                {save_ + "/abs.png", "abs.png"}};
    for (const auto& k : kept) {
      SaveWith(builtin, k.name, &w, &h);
      ASSERT_TRUE(ImageSize(save_ + "/" + k.lands, &readW, &readH)) << k.name;
      EXPECT_EQ(w, readW);
      EXPECT_EQ(h, readH);
    }
    // Names that lead out of the area write nothing anywhere.
    for (const std::string& name : {std::string("../x.png"), root_ / "outside/x.png"}) SaveWith(builtin, name, &w, &h);
    EXPECT_FALSE(Fs_Exists((root_ / "x.png").c_str()));
    EXPECT_FALSE(Fs_Exists((root_ / "outside/x.png").c_str()));
    std::vector<std::string> files;
    FilesBelow(root_.Path(), "", &files);
    std::sort(files.begin(), files.end());
    // Nothing beside the process, and no temporary file of the writer left behind.
    EXPECT_EQ((std::vector<std::string>{"save/Shots/deep/shot.png", "save/abs.png", "save/shot.png"}), files);
  }
}

// What a save writes is the surface's own pixels, red, green and blue in their places and the
// alpha kept; a part reaching past the surface is the size asked, clear where there is no
// surface. The pixel readers give the same colour in script order.
TEST_F(SaveImageTest, ASavedSurfaceKeepsEachChannelInItsPlace) {
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(GR_Surface_SetTarget(0, surface_));
  GR_Draw_ClearAlpha(0x332212, 0.8);  // red 0x12, green 0x22, blue 0x33
  ASSERT_TRUE(GR_Surface_ResetTarget());
  End_Frame(false);
  const uint32_t pixel = static_cast<uint32_t>(CallBuiltin("surface_getpixel_ext", {surface_, 3, 2}).Real());
  EXPECT_EQ(0x332212u, pixel & 0xFFFFFFu);
  const uint32_t alpha = pixel >> 24;
  EXPECT_EQ(204u, alpha);
  EXPECT_EQ(0x332212, CallBuiltin("surface_getpixel", {surface_, 7, 3}).Real());

  auto read = [](const std::string& path, int* w, int* h) {
    std::vector<unsigned char> bytes;
    std::vector<uint32_t> pixels;
    if (!Fs_ReadWhole(path.c_str(), &bytes) ||
        !Png_DecodeBGRA(bytes.data(), static_cast<uint32_t>(bytes.size()), &pixels, w, h))
      pixels.clear();
    return pixels;
  };
  // Blue, green, red, alpha from the lowest byte.
  const uint32_t bgra = (alpha << 24) | 0x122233u;
  CallBuiltin("surface_save", {surface_, "whole.png"});
  int w = 0, h = 0;
  const std::vector<uint32_t> whole = read(save_ + "/whole.png", &w, &h);
  ASSERT_EQ(8, w);
  ASSERT_EQ(4, h);
  ASSERT_EQ(32u, whole.size());
  for (uint32_t p : whole) ASSERT_EQ(bgra, p);

  CallBuiltin("surface_save_part", {surface_, "part.png", 6, 2, 4, 3});
  const std::vector<uint32_t> part = read(save_ + "/part.png", &w, &h);
  ASSERT_EQ(4, w);
  ASSERT_EQ(3, h);
  ASSERT_EQ(12u, part.size());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(x < 2 && y < 2 ? bgra : 0u, part[static_cast<size_t>(y * 4 + x)]) << x << "," << y;

  CallBuiltin("surface_save_part", {surface_, "one.png", 7, 3, 1, 1});
  EXPECT_EQ((std::vector<uint32_t>{bgra}), read(save_ + "/one.png", &w, &h));
  // A part of no size writes nothing.
  for (auto [pw, ph] : {std::pair{0, 3}, std::pair{3, 0}}) {
    CallBuiltin("surface_save_part", {surface_, "none.png", 0, 0, pw, ph});
    EXPECT_FALSE(Fs_Exists((save_ + "/none.png").c_str())) << pw << "x" << ph;
  }
}


// Puts pixels (each the device's word: alpha, red, green, blue from the top byte) on the back buffer
// with its top left corner at (x, y).
void PutOnScreen(RecordingDevice& device, int x, int y, int w, int h, const std::vector<uint32_t>& pixels) {
  VideoTexture* t = device.CreateTexture(w, h, VFMT_A8R8G8B8, false);
  ASSERT_NE(nullptr, t);
  ASSERT_TRUE(device.UpdateTexture(t, 0, 0, 0, w, h, pixels.data(), w * 4));
  const int from[4] = {0, 0, w, h}, to[4] = {x, y, x + w, y + h};
  device.StretchRect(t, from, nullptr, to, false);
  device.DestroyTexture(t);
}

// The pixel readers take a room position through the view onto its port, whole pixels by flooring,
// and give the colour in script order (red in the low byte), the extended one with its alpha.
TEST_F(SaveImageTest, ThePixelReadersTakeARoomPositionThroughTheViewToItsPortsPixel) {
  const std::vector<uint32_t> block = {0x10112233, 0x20445566, 0x30778899, 0x40AABBCC,
                                       0x50DDEEF0, 0x60012345, 0x70678901, 0x80234567};
  PutOnScreen(device, 100, 50, 4, 2, block);
  auto script = [](uint32_t word) { return (word & 0xFF00FF00u) | (word & 0xFF) << 16 | (word >> 16 & 0xFF); };
  const struct {
    int port[4];
    float view[4];
    double x, y;
    int pixel;
  } cases[] = {
      {{0, 0, 640, 480}, {0, 0, 640, 480}, 100, 50, 0},
      {{0, 0, 640, 480}, {0, 0, 640, 480}, 103.99, 51.5, 7},
      {{0, 0, 640, 480}, {0, 0, 320, 240}, 50, 25, 0},
      {{0, 0, 640, 480}, {0, 0, 320, 240}, 51.9, 25.6, 7},
      {{100, 50, 320, 240}, {10, 20, 320, 240}, 10, 20, 0},
      {{100, 50, 320, 240}, {10, 20, 320, 240}, 12.5, 21, 6},
      {{100, 50, 160, 480}, {10, 20, 320, 240}, 13, 20.5, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "port at " << c.port[0] << "," << c.port[1] << " " << c.port[2] << "x"
                                      << c.port[3] << ", view " << c.view[2] << "x" << c.view[3] << ", at " << c.x
                                      << "," << c.y);
    GR_SetViewportRect(c.port[0], c.port[1], c.port[2], c.port[3]);
    GR_SetView(c.view[0], c.view[1], c.view[2], c.view[3], 0);
    const uint32_t want = script(block[c.pixel]);
    EXPECT_EQ(want & 0xFFFFFFu, CallBuiltin("draw_getpixel", {c.x, c.y}).Real());
    EXPECT_EQ(want, CallBuiltin("draw_getpixel_ext", {c.x, c.y}).Real());
  }
  GR_SetViewportRect(0, 0, 640, 480);
  GR_SetView(0, 0, 640, 480, 0);
}

// A part of the screen reaching past an edge is cut to the screen; one left with nothing writes no
// file. What is written is the screen's own pixels, opaque.
TEST_F(SaveImageTest, AScreenPartIsCutToTheScreenAndHoldsItsPixels) {
  const std::vector<uint32_t> block = {0x10112233, 0x20445566, 0x30778899, 0x40AABBCC};
  PutOnScreen(device, 0, 0, 2, 2, block);
  PutOnScreen(device, 638, 478, 2, 2, block);
  auto read = [&](const std::string& name, int* w, int* h, std::vector<uint32_t>* pixels) {
    std::vector<unsigned char> bytes;
    return Fs_ReadWhole((save_ + "/" + name).c_str(), &bytes) &&
           Png_DecodeBGRA(bytes.data(), static_cast<uint32_t>(bytes.size()), pixels, w, h);
  };
  const struct {
    const char* name;
    int x, y, w, h;
    int wantW, wantH;
    int blockAt[2];  // where the block's first pixel lands in the image
  } cases[] = {
      {"left.png", -3, -1, 5, 4, 2, 3, {0, 0}},
      {"inside.png", 1, 1, 1, 1, 1, 1, {-1, -1}},
      {"right.png", 637, 477, 10, 10, 3, 3, {1, 1}},
      {"whole.png", -1, -1, 642, 482, 640, 480, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CallBuiltin("screen_save_part", {c.name, c.x, c.y, c.w, c.h});
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(read(c.name, &w, &h, &pixels));
    EXPECT_EQ(c.wantW, w);
    EXPECT_EQ(c.wantH, h);
    if (c.blockAt[0] < 0) {
      EXPECT_EQ(block[3] | 0xFF000000u, pixels.at(0));
      continue;
    }
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(block[i] | 0xFF000000u, pixels.at(static_cast<size_t>((c.blockAt[1] + i / 2) * w + c.blockAt[0] + i % 2)))
          << i;
  }
  for (const auto& none : {std::vector<int>{640, 0, 5, 5}, std::vector<int>{0, 480, 5, 5}, std::vector<int>{-5, 0, 5, 5},
                           std::vector<int>{0, -5, 5, 5}, std::vector<int>{0, 0, 0, 5}}) {
    CallBuiltin("screen_save_part", {"none.png", none[0], none[1], none[2], none[3]});
    EXPECT_FALSE(Fs_Exists((save_ + "/none.png").c_str())) << none[0] << "," << none[1] << " " << none[2] << "x" << none[3];
  }
}

}  // namespace

namespace {

// A buffer takes a surface's pixels at an offset (blue, green, red, alpha in each pixel's four
// bytes) and gives a surface new ones from the buffer.
TEST_F(SaveImageTest, ABufferTakesASurfacesPixelsAndGivesThemBack) {
  Runner_InstallHooks();  // as the runner does at start
  EnsureRegistered("buffer_create", RegisterBufferBuiltins);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(GR_Surface_SetTarget(0, surface_));
  GR_Draw_ClearAlpha(0x332212, 0.8);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  End_Frame(false);
  const int buffer = Buffer_Create(8 + 8 * 4 * 4, BUFFER_FIXED, 1);
  CallBuiltin("buffer_get_surface", {buffer, surface_, 0, 8, 0});
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  const uint8_t* bytes = Buffer_Get(buffer)->data;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(0, bytes[i]) << "before the offset, byte " << i;
  for (int pixel : {0, 3 * 8 + 2, 31}) {
    SCOPED_TRACE(pixel);
    const uint8_t* p = bytes + 8 + pixel * 4;
    EXPECT_EQ(0x33, p[0]);
    EXPECT_EQ(0x22, p[1]);
    EXPECT_EQ(0x12, p[2]);
    EXPECT_EQ(204, p[3]);
  }
  // Pixel (5, 1) made red 0x40, green 0x50, blue 0x60, opaque, and the whole given back.
  uint8_t* p = Buffer_Get(buffer)->data + 8 + (1 * 8 + 5) * 4;
  p[0] = 0x60;
  p[1] = 0x50;
  p[2] = 0x40;
  p[3] = 0xFF;
  CallBuiltin("buffer_set_surface", {buffer, surface_, 0, 8, 0});
  EXPECT_TRUE(errors.Empty()) << errors.Last();
  EXPECT_EQ(0xFF605040u, static_cast<uint32_t>(CallBuiltin("surface_getpixel_ext", {surface_, 5, 1}).Real()));
  EXPECT_EQ(0x332212, CallBuiltin("surface_getpixel", {surface_, 4, 1}).Real());
  // A surface that does not exist is told, the buffer left as it was.
  const std::vector<uint8_t> before(bytes, bytes + 8 + 8 * 4 * 4);
  CallBuiltin("buffer_get_surface", {buffer, 98765, 0, 0, 0});
  ASSERT_FALSE(errors.Empty());
  EXPECT_EQ("Error in buffer_get_surface(): surface does not exist", errors.Last());
  EXPECT_EQ(before, std::vector<uint8_t>(bytes, bytes + before.size()));
  Buffer_Delete(buffer);
}

}  // namespace
