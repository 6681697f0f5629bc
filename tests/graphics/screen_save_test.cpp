// The snapshot's screen save: the back buffer written as a PNG whose every pixel is opaque,
// and an empty name reported without writing anything. Surfaces and the screen as bitmaps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw_fixture.h"
#include "graphics/bitmap_grab.h"
#include "graphics/display_device.h"
#include "graphics/image_decode.h"
#include "graphics/screen_save.h"
#include "graphics/surfaces.h"
#include "io/load_save.h"
#include "platform/fs/fs.h"
#include "support/temp_folder.h"

namespace screen_save_test {

// Runs each test with the process inside a bundle folder while saves are directed to a separate
// save folder, so a relative name that resolved against the working directory would not be found
// where the tests look. SetUp makes both folders before it enters one and registers them. The
// tests then call the save and grab functions directly, and read results back from disk, from the
// returned bitmaps or from the recorded errors.
class ScreenSave : public DrawTest {
 protected:
  TempFolder root_{"screen_save"};
  // Declared after root_, because members initialise in declaration order and these paths are
  // built from it.
  std::string save_ = root_ / "save", bundle_ = root_ / "bundle", savedCwd_;

  void SetUp() override {
    DrawTest::SetUp();
    ASSERT_TRUE(Fs_CreateDirectories(save_.c_str()));
    ASSERT_TRUE(Fs_CreateDirectories(bundle_.c_str()));
    // Taken before the chdir, since TearDown returns here; otherwise later tests in this process
    // would start in the bundle folder.
    savedCwd_ = Fs_CurrentDirectory();
    ASSERT_EQ(0, chdir(bundle_.c_str()));
    LoadSave_SetFolders(save_.c_str(), bundle_.c_str());
  }
  void TearDown() override {
    (void)!chdir(savedCwd_.c_str());
    GR_Surface_FreeAll();
    DrawTest::TearDown();
  }
};

TEST_F(ScreenSave, WritesTheBackBufferWithAlphaForcedOpaque) {
  ASSERT_TRUE(Screen_Save("snap/shot.png"));
  std::vector<unsigned char> bytes;
  // SetUp never makes the snap folder, so the save itself has to create it.
  ASSERT_TRUE(Fs_ReadWhole((save_ + "/snap/shot.png").c_str(), &bytes));
  DecodedImage img;
  ASSERT_TRUE(PNG_Decode(bytes.data(), static_cast<uint32_t>(bytes.size()), &img));
  EXPECT_EQ(img.width, g_Display.backBufferWidth);
  EXPECT_EQ(img.height, g_Display.backBufferHeight);
  // Alpha is the top byte: 0xFF112233 >> 24 gives 0xFF.
  for (uint32_t p : img.pixels) ASSERT_EQ(p >> 24, 0xFFu);
  EXPECT_TRUE(errors.Empty());
}

TEST_F(ScreenSave, EmptyNameIsReportedAndWritesNothing) {
  for (const char* name : {"", static_cast<const char*>(nullptr)}) {
    // Without this the second round would find two messages and fail the exact comparison.
    errors.Clear();
    EXPECT_FALSE(Screen_Save(name));
    EXPECT_EQ(errors.Messages(), std::vector<std::string>{"Trying to save screen to empty image file name."});
    EXPECT_EQ(errors.Fatal(), std::vector<bool>{false});
  }
}

TEST_F(ScreenSave, SurfaceAndScreenRectanglesBecomeBitmaps) {
  const int32_t surface = GR_Surface_Create(8, 4, -1);
  std::unique_ptr<TBitmap> part = GR_Surface_ToBitmap(surface, 1, 1, 3, 2);
  ASSERT_TRUE(part);
  EXPECT_EQ(part->GetWidth(), 3);
  EXPECT_EQ(part->GetHeight(), 2);
  EXPECT_EQ(part->GetFormat(), BITMAP_FORMAT_32);
  EXPECT_EQ(GR_Surface_ToBitmap(surface + 100, 0, 0, 2, 2), nullptr);
  EXPECT_EQ(GR_Surface_ToBitmap(surface, 0, 0, 0, 2), nullptr);
  // The screen grab is cut to the back buffer; nothing is left past its corner.
  std::unique_ptr<TBitmap> screen = GR_ScreenGrab(-5, 0, 4, 100000);
  ASSERT_TRUE(screen);
  // The start of -5 does not shorten the width: columns -5 to -2 all lie off screen, yet 4 columns
  // come back. Only the height of 100000 shrinks.
  EXPECT_EQ(screen->GetWidth(), 4);
  EXPECT_EQ(screen->GetHeight(), g_Display.backBufferHeight);
  EXPECT_EQ(GR_ScreenGrab(g_Display.backBufferWidth, 0, 4, 4), nullptr);
}

}  // namespace screen_save_test
