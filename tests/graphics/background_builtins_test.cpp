// The background builtins called by name: colours and gradients, files, replacing, copying,
// deleting, saving and texture requests, with the messages of missing backgrounds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"
#include "gamedata/background_table.h"
#include "gamedata/game_data.h"
#include "gamedata/texture_page_entry.h"
#include "graphics/background_image.h"
#include "graphics/builtins_background.h"
#include "graphics/builtins_support.h"
#include "graphics/display_device.h"
#include "graphics/frame.h"
#include "graphics/image_decode.h"
#include "graphics/texture_slots.h"
#include "platform/video/recording/recording_device.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "value/script_value.h"
#include "support/image_encode.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "support/temp_folder.h"

namespace background_builtins_test {

// A 4 by 3 image, each pixel tagged with its place: red = x, green = y, opaque.
std::vector<uint32_t> Tagged() {
  // Pixels go in row by row, so pixel (x, y) sits at index y * 4 + x. The steps of 60 and 70 keep
  // both channels within a byte: the last pixel, (3, 2), has red 180 and green 140, which is
  // 0xFFB48C00.
  std::vector<uint32_t> px;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) px.push_back(0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 70) << 8);
  return px;
}

// Gives each test a 64 by 64 display on a recording device, an empty background table, a console
// whose text can be searched, and tagged.png in the save folder. Since the table starts empty, the
// tests can count on the first background made having index 0.
class BackgroundBuiltins : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    g_GameData.formatGeneration = 800;
    EnsureRegistered("background_exists", RegisterBackgroundBuiltins);
    // The device has to be in place before GR_D3D_Init runs. The exit hook is replaced by one that
    // does nothing, so calling it cannot end the test process.
    Video_SetDevice(&device_);
    GR_D3D_SetExitHook([](int) {});
    ASSERT_TRUE(GR_D3D_Init(nullptr, 64, 64, 0));
    Background_FreeAll();
    savedConsole_ = g_MainConsole;
    g_MainConsole = &log_;
    const Bytes png = TestPng_Rgba(Tagged(), 4, 3);
    // The string is built from a begin and end pair, so zero bytes inside the PNG are kept. The
    // tests then name the file as a script would, by "tagged.png" alone.
    ASSERT_TRUE(WriteTestFile(Save("tagged.png"), std::string(png.begin(), png.end())));
  }
  // Undoes SetUp while the members still exist. The global console pointer goes back first, the
  // backgrounds and their textures are deleted while graphics still runs, and the device is unset
  // only after the shutdown, before device_ itself is destroyed.
  void TearDown() override {
    g_MainConsole = savedConsole_;
    BackgroundTable_DeleteAllWithTextures();
    GR_Shutdown();
    Video_SetDevice(nullptr);
    IoFixture::TearDown();
  }
  // Holds the console text gathered since SetUp, so a search can find a message from an earlier
  // call in the same test. Script errors are separate: RunErrorCapture collects those.
  std::string Log() const { return log_.Text(); }

  RecordingDevice device_;
  TErrStreamConsole log_;
  tagIConsole* savedConsole_ = nullptr;
};

TEST_F(BackgroundBuiltins, ColourOfNoSizeKeepsAOnePixelBitmapAndItsGivenSize) {
  // Script colours hold red in the lowest byte, while bitmap pixels run alpha, red, green, blue
  // from the top byte down. So 0x0000FF here must be stored as 0xFFFF0000. The 0 by 0 size is
  // still what the width and height builtins report, although the bitmap has one pixel.
  const TestValue b = CallBuiltin("background_create_colour", {0, 0, 0x0000FF});
  EXPECT_EQ(b.Real(), 0.0);
  EXPECT_EQ(CallBuiltin("background_get_width", {b}).Real(), 0.0);
  EXPECT_EQ(CallBuiltin("background_get_height", {b}).Real(), 0.0);
  const CGameBackground* bg = BackgroundTable_Get(0);
  ASSERT_TRUE(bg && bg->bitmap);
  EXPECT_EQ(bg->bitmap->GetWidth(), 1);
  EXPECT_EQ(bg->bitmap->At(0, 0), 0xFFFF0000u) << "script red becomes opaque red";
  EXPECT_EQ(CallBuiltin("background_get_preload", {b}).Real(), 1.0);
}

TEST_F(BackgroundBuiltins, GradientIsAppendedAfterTheOthers) {
  CallBuiltin("background_create_color", {2, 2, 0});
  CallBuiltin("background_create_color", {2, 2, 0});
  // The final 0 gives a blend from left to right, from black to white over 8 columns.
  const TestValue g = CallBuiltin("background_create_gradient", {8, 2, 0x000000, 0xFFFFFF, 0});
  EXPECT_EQ(g.Real(), 2.0);
  EXPECT_EQ(BackgroundTable_Count(), 3);
  const CBitmap32& p = *BackgroundTable_Get(2)->bitmap;
  EXPECT_EQ(p.At(0, 0) & 0xFFFFFFu, 0u);
  // The last column need not reach full white. A blend that steps by eighths gives 7/8 of 255,
  // about 223, there, and one that ends on the second colour gives 255; both pass the bound of
  // 192.
  EXPECT_GT(p.At(7, 0) & 0xFFu, 0xC0u) << "the right edge nears the second colour";
}

TEST_F(BackgroundBuiltins, FilesAddAndReplaceOrAnswerTheirFailures) {
  // A file that cannot be found answers -1 and must not leave a half-made background in the table.
  EXPECT_EQ(CallBuiltin("background_add", {"missing.png", 0, 0}).Real(), -1.0);
  EXPECT_EQ(BackgroundTable_Count(), 0);
  const TestValue b = CallBuiltin("background_add", {"tagged.png", 1, 0});
  ASSERT_EQ(b.Real(), 0.0);
  EXPECT_EQ(CallBuiltin("background_get_width", {b}).Real(), 4.0);
  EXPECT_EQ(CallBuiltin("background_get_height", {b}).Real(), 3.0);
  EXPECT_EQ(CallBuiltin("background_get_transparent", {b}).Real(), 1.0);

  RunErrorCapture errors;
  // Replacing needs an existing index: 7 is not in the table, so the call answers 0 and raises a
  // script error even though the file itself is there.
  EXPECT_EQ(CallBuiltin("background_replace", {7, "tagged.png", 0, 0}).Real(), 0.0);
  EXPECT_EQ(errors.Last(), "Trying to replace non-existing background.");
  // Starting at 9 by 9 shows that the later width of 4 comes from the file. The flags arrive in
  // the order transparent, smooth, so 0, 1 must set only smooth.
  CallBuiltin("background_create_colour", {9, 9, 0});
  EXPECT_EQ(CallBuiltin("background_replace", {1, "tagged.png", 0, 1}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("background_get_width", {1}).Real(), 4.0);
  EXPECT_EQ(CallBuiltin("background_get_smooth", {1}).Real(), 1.0);
}

TEST_F(BackgroundBuiltins, MissingBackgroundsAnswerTheirDefaultsAndMessages) {
  RunErrorCapture errors;
  // A null message means that the call must raise no script error: the queries answer quietly,
  // while delete and duplicate complain as well. The table is empty here, so index 3 is missing in
  // each row.
  const struct {
    const char* name;
    double answer;
    const char* message;
  } cases[] = {
      {"background_delete", 0, "Trying to delete non-existing background."},
      {"background_duplicate", -1, "Trying to duplicate non-existing background."},
      {"background_get_transparent", -1, nullptr},
      {"background_get_width", -1, nullptr},
      {"background_exists", 0, nullptr},
  };
  for (const auto& c : cases) {
    // Without this, a message left by an earlier row could satisfy this row's check or spoil a row
    // that expects none.
    errors.Clear();
    EXPECT_EQ(CallBuiltin(c.name, {3}).Real(), c.answer) << c.name;
    if (c.message)
      EXPECT_EQ(errors.Last(), c.message);
    else
      EXPECT_TRUE(errors.Empty()) << c.name;
  }
  EXPECT_EQ(CallBuiltin("background_name", {3}).Text(), "<undefined>");
  CallBuiltin("background_assign", {0, 3});
  EXPECT_EQ(errors.Last(), "Error assigning a background.");
  CallBuiltin("background_save", {3, "x.png"});
  EXPECT_EQ(errors.Last(), "Trying to save non-existing background bitmap.");
}

TEST_F(BackgroundBuiltins, DuplicateOwnsItsPixelsAndAssignToItselfChangesNothing) {
  const TestValue b = CallBuiltin("background_add", {"tagged.png", 0, 0});
  const TestValue copy = CallBuiltin("background_duplicate", {b});
  EXPECT_EQ(copy.Real(), 1.0);
  const CGameBackground* original = BackgroundTable_Get(0);
  const CGameBackground* duplicate = BackgroundTable_Get(1);
  ASSERT_TRUE(duplicate->bitmap);
  // Different bitmap pointers and different texture slots show that nothing is shared, so deleting
  // the copy cannot take the original's picture with it. Equal pixels at the far corner show that
  // the contents did come across.
  EXPECT_NE(duplicate->bitmap.get(), original->bitmap.get());
  EXPECT_EQ(duplicate->bitmap->At(3, 2), original->bitmap->At(3, 2));
  EXPECT_NE(duplicate->texture, original->texture);

  RunErrorCapture errors;
  // The address is compared, not the pixels: assigning a background to itself must leave the very
  // same bitmap in place, since freeing the target's pixels first would destroy the source.
  const CBitmap32* before = original->bitmap.get();
  CallBuiltin("background_assign", {b, b});
  EXPECT_EQ(BackgroundTable_Get(0)->bitmap.get(), before);
  EXPECT_TRUE(errors.Empty());
  EXPECT_EQ(CallBuiltin("background_delete", {copy}).Real(), 1.0);
  EXPECT_EQ(CallBuiltin("background_exists", {copy}).Real(), 0.0);
}

// A game's background copied (duplicate, assign) keeps every figure of it and the same picture on
// the same texture page and tile table: each field read back from a source whose figures all differ.
TEST_F(BackgroundBuiltins, ACopyOfAGamesBackgroundKeepsEveryFigureAndItsPage) {
  // The copy must hold these same addresses rather than clones of the data. Being static, the
  // entry and the table outlive both backgrounds that point at them.
  static TexturePageEntry entry{};
  static const uint8_t tiles[8] = {1, 0, 0, 0, 2, 0, 0, 0};
  CGameBackground source;
  source.width = 40, source.height = 30;
  source.transparent = true, source.smooth = true, source.preload = true;
  source.pageEntry = &entry;
  source.tileWidth = 8, source.tileHeight = 6, source.borderX = 2, source.borderY = 3, source.columns = 5;
  source.framesPerTile = 1, source.tileCount = 2, source.frameLength = 77;
  source.tileIndexTable = tiles;
  CGameBackground copy;
  Background_CopyFrom(&copy, source);
  EXPECT_EQ(40, copy.width);
  EXPECT_EQ(30, copy.height);
  EXPECT_TRUE(copy.transparent);
  EXPECT_TRUE(copy.smooth);
  EXPECT_TRUE(copy.preload);
  EXPECT_EQ(&entry, copy.pageEntry);
  EXPECT_EQ(8, copy.tileWidth);
  EXPECT_EQ(6, copy.tileHeight);
  EXPECT_EQ(2, copy.borderX);
  EXPECT_EQ(3, copy.borderY);
  EXPECT_EQ(5, copy.columns);
  EXPECT_EQ(1, copy.framesPerTile);
  EXPECT_EQ(2, copy.tileCount);
  EXPECT_EQ(77, copy.frameLength);
  EXPECT_EQ(tiles, copy.tileIndexTable);
  EXPECT_FALSE(copy.bitmap);
  // Each flag alone, the others off.
  for (int flag = 0; flag < 3; ++flag) {
    // The source above has all three flags on, so it could not reveal two flags being swapped.
    // Here one flag is on in each round.
    CGameBackground one;
    one.transparent = flag == 0, one.smooth = flag == 1, one.preload = flag == 2;
    CGameBackground made;
    // The target starts with every flag on, so a flag the copy forgets to write stays true and
    // fails in the rounds where it should be off.
    made.transparent = made.smooth = made.preload = true;
    Background_CopyFrom(&made, one);
    EXPECT_EQ(flag == 0, made.transparent) << flag;
    EXPECT_EQ(flag == 1, made.smooth) << flag;
    EXPECT_EQ(flag == 2, made.preload) << flag;
  }
}

// A background made from the screen takes the rectangle grabbed and the flags given; a rectangle
// wholly off the screen still makes the background, of no size.
TEST_F(BackgroundBuiltins, FromTheScreenTakesTheRectangleGrabbedOrNothing) {
  // The arguments are left, top, width, height, transparent and smooth. The two later calls set
  // just one flag each, in opposite ways, so swapped flags would show.
  const TestValue grabbed = CallBuiltin("background_create_from_screen", {2, 3, 10, 6, 1, 1});
  ASSERT_GE(grabbed.Real(), 0);
  EXPECT_EQ(10, CallBuiltin("background_get_width", {grabbed}).Real());
  EXPECT_EQ(6, CallBuiltin("background_get_height", {grabbed}).Real());
  EXPECT_EQ(1, CallBuiltin("background_get_transparent", {grabbed}).Real());
  EXPECT_EQ(1, CallBuiltin("background_get_smooth", {grabbed}).Real());
  const TestValue plain = CallBuiltin("background_create_from_screen", {0, 0, 5, 4, 0, 1});
  EXPECT_EQ(5, CallBuiltin("background_get_width", {plain}).Real());
  EXPECT_EQ(0, CallBuiltin("background_get_transparent", {plain}).Real());
  EXPECT_EQ(1, CallBuiltin("background_get_smooth", {plain}).Real());
  const TestValue clear = CallBuiltin("background_create_from_screen", {0, 0, 5, 4, 1, 0});
  EXPECT_EQ(1, CallBuiltin("background_get_transparent", {clear}).Real());
  EXPECT_EQ(0, CallBuiltin("background_get_smooth", {clear}).Real());
  const int before = BackgroundTable_Count();
  // The screen is 64 by 64, so nothing at (5000, 5000) can be grabbed. The new background is still
  // appended, which is why its index equals the count taken before the call.
  const TestValue off = CallBuiltin("background_create_from_screen", {5000, 5000, 10, 6, 1, 1});
  EXPECT_EQ(before, off.Real());
  EXPECT_EQ(before + 1, BackgroundTable_Count());
  EXPECT_EQ(1, CallBuiltin("background_exists", {off}).Real());
  EXPECT_EQ(0, CallBuiltin("background_get_width", {off}).Real());
  EXPECT_EQ(0, CallBuiltin("background_get_height", {off}).Real());
}

TEST_F(BackgroundBuiltins, SaveWritesThePixelsAsAPng) {
  CallBuiltin("background_add", {"tagged.png", 0, 0});
  CallBuiltin("background_save", {0, "out.png"});
  const std::string bytes = ReadTestFile(Save("out.png"));
  DecodedImage image;
  // The saved file is decoded and its pixels compared, not its bytes, so the test does not depend
  // on how the encoder compresses them.
  ASSERT_TRUE(PNG_Decode(reinterpret_cast<const uint8_t*>(bytes.data()), uint32_t(bytes.size()), &image));
  ASSERT_EQ(image.width, 4);
  ASSERT_EQ(image.height, 3);
  EXPECT_EQ(image.pixels, Tagged());

  // An empty background exists in the table but has no bitmap. Saving it therefore passes the
  // existence check and fails later, with a console line instead of the script error a missing
  // index raises.
  BackgroundTable_AddEmpty();
  CallBuiltin("background_save", {1, "none.png"});
  EXPECT_NE(Log().find("background_save() failed - no bitmap data available\n"), std::string::npos);
}

TEST_F(BackgroundBuiltins, FlushSharesThePrefetchBody) {
  CallBuiltin("background_create_colour", {4, 4, 0});
  EXPECT_EQ(CallBuiltin("background_flush", {0}).Real(), 0.0);
  // A missing background still answers 0; only the console line tells it apart from success. The
  // line names background_prefetch because flush runs the same body. The multi form does answer -1
  // when its argument is not an array.
  EXPECT_EQ(CallBuiltin("background_flush", {5}).Real(), 0.0);
  EXPECT_NE(Log().find("background_prefetch: Background id 5 not found\n"), std::string::npos);
  EXPECT_EQ(CallBuiltin("background_flush_multi", {0}).Real(), -1.0);
  EXPECT_NE(Log().find("background_prefetch_multi: parameter should be array of sprite indices\n"),
            std::string::npos);
}

// Each entry of the one row is fetched in turn: one that names no background, and one of another
// kind, are each told by their place and passed over.
TEST_F(BackgroundBuiltins, PrefetchMultiFetchesEachEntryOfItsRow) {
  CallBuiltin("background_create_colour", {4, 4, 0});
  const double ids[] = {0, 5, 0};
  TestValue list;
  ScriptValue_SetRealArray(&list.v, 3, ids);
  // Entry 2 is overwritten with a string inside the array, giving one good entry, one unknown id
  // and one wrong type. The messages differ in what they name: 5 is the id that was looked up, 2
  // is the place in the row.
  ScriptValue_SetString(&list.v.arr->rows[0].items[2], "sky");
  EXPECT_EQ(CallBuiltin("background_prefetch_multi", {list}).Real(), 0.0);
  EXPECT_NE(Log().find("background_prefetch_multi: Background id 5 not found\n"), std::string::npos) << Log();
  EXPECT_NE(Log().find("background_prefetch_multi: array entry 2 has wrong type\n"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("array parameter invalid"), std::string::npos) << Log();
}

TEST_F(BackgroundBuiltins, AlphaFromAnotherNeedsBothBitmaps) {
  CallBuiltin("background_create_colour", {2, 2, 0xFFFFFF});
  // Background 1 exists without a bitmap, so the first call can only log its refusal. The black
  // one made next takes index 2 and serves as a usable source.
  BackgroundTable_AddEmpty();
  CallBuiltin("background_set_alpha_from_background", {0, 1});
  EXPECT_NE(Log().find("Both bitmaps need to be duplicated first\n"), std::string::npos);
  CallBuiltin("background_create_colour", {2, 2, 0x000000});
  CallBuiltin("background_set_alpha_from_background", {0, 2});
  // The source's colour becomes the target's alpha, so black must leave the top byte, which the
  // shift by 24 isolates, at 0.
  EXPECT_EQ(BackgroundTable_Get(0)->bitmap->At(1, 1) >> 24, 0u) << "black gives no alpha";
}

// A background given a game's background (assigned over it) takes that one's picture on its page
// and lets go of the pixels it had made: saving it then has no pixels to write, and its alpha cannot
// be set from another until it is duplicated.
TEST_F(BackgroundBuiltins, AssigningAGamesBackgroundOverAMadeOneLetsGoOfItsPixels) {
  static TexturePageEntry entry{};
  const TestValue made = CallBuiltin("background_create_colour", {4, 4, 0x00FF00});
  ASSERT_TRUE(BackgroundTable_Get(int(made.Real()))->bitmap);
  // An empty entry is filled in by hand to look like a background loaded with a game: a size and a
  // page entry, but no bitmap of its own.
  const int game = BackgroundTable_AddEmpty();
  CGameBackground* g = BackgroundTable_Get(game);
  g->width = 16, g->height = 8;
  g->pageEntry = &entry;
  const TestValue other = CallBuiltin("background_create_colour", {4, 4, 0xFFFFFF});
  CallBuiltin("background_assign", {made, double(game)});
  const CGameBackground* b = BackgroundTable_Get(int(made.Real()));
  EXPECT_FALSE(b->bitmap);
  EXPECT_EQ(&entry, b->pageEntry);
  EXPECT_EQ(16, CallBuiltin("background_get_width", {made}).Real());
  CallBuiltin("background_save", {made, "assigned.png"});
  EXPECT_NE(Log().find("background_save() failed - no bitmap data available\n"), std::string::npos);
  // ReadTestFile answers "<missing>" when there is no such file, so this shows that the failed
  // save did not leave an empty file behind.
  EXPECT_EQ(ReadTestFile(Save("assigned.png")), "<missing>");
  CallBuiltin("background_set_alpha_from_background", {made, other});
  EXPECT_NE(Log().find("Both bitmaps need to be duplicated first\n"), std::string::npos);
  BackgroundTable_Get(game)->pageEntry = nullptr;
}

// A background whose pixels are made again (its alpha taken from another) gives back the texture it
// had before it takes the new one: as many textures stand afterwards as before.
TEST_F(BackgroundBuiltins, NewPixelsGiveBackTheTextureTheBackgroundHad) {
  // Counts the slots that hold a texture rather than trusting GR_Texture_Count alone, because a
  // slot can remain after its texture is freed. Exists adds 1 for a slot in use and 0 for a free
  // one.
  const auto standing = [] {
    int n = 0;
    for (int i = 0; i < GR_Texture_Count(); ++i) n += GR_Texture_Exists(i);
    return n;
  };
  const TestValue made = CallBuiltin("background_create_colour", {4, 4, 0xFFFFFF});
  const TestValue other = CallBuiltin("background_create_colour", {4, 4, 0x808080});
  ASSERT_GE(BackgroundTable_Get(int(made.Real()))->texture, 0);
  const int before = standing();
  // Repeating the call makes a leak plain: if the old texture were kept each time, the count would
  // rise by one per round.
  for (int i = 0; i < 3; ++i) {
    CallBuiltin("background_set_alpha_from_background", {made, other});
    ASSERT_GE(BackgroundTable_Get(int(made.Real()))->texture, 0);
    EXPECT_EQ(standing(), before) << "after " << i + 1;
  }
}

// An image wider or taller than the largest texture the device takes is cut to that size and shown
// in blue, and the log says why; one exactly at the largest size is kept as it is.
TEST_F(BackgroundBuiltins, AnImagePastTheLargestTextureIsCutToItAndShownBlue) {
  const VideoDeviceCaps saved = device_.caps;
  // The limit applied to both sides is the smaller of the two maximums. Here that is 3, so the 4
  // by 3 image is cut to 3 by 3. With 4 and 8 it is 4 and the image fits. With 4 and 2 it is 2, so
  // the width is cut to 2 as well as the height.
  device_.caps.maxTextureWidth = 3, device_.caps.maxTextureHeight = 8;
  const TestValue cut = CallBuiltin("background_add", {"tagged.png", 0, 0});
  device_.caps.maxTextureWidth = 4;
  const TestValue kept = CallBuiltin("background_add", {"tagged.png", 0, 0});
  device_.caps.maxTextureHeight = 2;
  const TestValue lower = CallBuiltin("background_add", {"tagged.png", 0, 0});
  // The device's own limits come back before the checks, since a failing ASSERT returns from the
  // test at once.
  device_.caps = saved;
  const CGameBackground* l = BackgroundTable_Get(int(lower.Real()));
  ASSERT_TRUE(l && l->bitmap);
  EXPECT_EQ(2, l->width);
  EXPECT_EQ(2, l->height);
  EXPECT_EQ(2, l->bitmap->GetHeight());
  const CGameBackground* c = BackgroundTable_Get(int(cut.Real()));
  ASSERT_TRUE(c && c->bitmap);
  EXPECT_EQ(3, c->width);
  EXPECT_EQ(3, c->height);
  EXPECT_EQ(3, c->bitmap->GetWidth());
  // Every pixel must be opaque blue: the cut image is a marker for the failure and keeps nothing
  // of the original picture.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(c->bitmap->At(x, y), 0xFF0000FFu) << x << "," << y;
  EXPECT_NE(Log().find("Error creating background: image width or height exceeds maximum texture size of 3\n"),
            std::string::npos);
  const CGameBackground* k = BackgroundTable_Get(int(kept.Real()));
  ASSERT_TRUE(k && k->bitmap);
  EXPECT_EQ(4, k->width);
  // Index 2 * 4 + 3 is 11, the last pixel of the image, so its being unchanged shows that the
  // image was neither cut nor painted over.
  EXPECT_EQ(k->bitmap->At(3, 2), Tagged()[2 * 4 + 3]);
  EXPECT_EQ(Log().find("maximum texture size of 4"), std::string::npos);
}

// A duplicate of a game's background takes its own pixels from the page: each pixel of the entry's
// source rectangle lands at the entry's target offset within its bounds, the rest transparent; a
// pixel the bounds leave out is dropped; an entry reaching past its page gives no pixels, and the
// duplicate keeps the page instead.
TEST_F(BackgroundBuiltins, ADuplicateOfAGamesBackgroundTakesItsPixelsFromThePage) {
  // Each page pixel has a colour of its own, taken from its column and row in steps of 30, so a
  // pixel copied from the wrong place cannot pass. The largest value, 7 * 30, is 210 and fits in a
  // byte.
  std::vector<uint32_t> page(8 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) page[size_t(y) * 8 + x] = 0xFF000000u | uint32_t(x * 30) << 16 | uint32_t(y * 30) << 8;
  const int slot = GR_Texture_CreateFromPixels(8, 8, reinterpret_cast<const uint8_t*>(page.data()),
                                               uint32_t(page.size() * 4));
  ASSERT_GE(slot, 0);
  static TexturePageEntry entries[3];
  // Each entry lists the source position and size, the target position and size, the bounds and
  // the page's texture slot. This one fits: page pixel (2, 3) lands at (1, 2) of the 5 by 5
  // duplicate, and (4, 4) lands at (3, 3).
  entries[0] = TexturePageEntry{2, 3, 3, 2, 1, 2, 3, 2, 5, 5, static_cast<int16_t>(slot)};
  // Page columns 2 and 3 land at columns 3 and 4; page column 4 would land at 5, outside the
  // bounds, and is dropped.
  entries[1] = TexturePageEntry{2, 3, 3, 2, 3, 0, 3, 2, 5, 5, static_cast<int16_t>(slot)};  // two columns past
  // Starting at column 6 with a width of 3, the source ends at 9 on a page only 8 wide.
  entries[2] = TexturePageEntry{6, 3, 3, 2, 0, 0, 3, 2, 5, 5, static_cast<int16_t>(slot)};  // past the page
  for (int e = 0; e < 3; ++e) {
    SCOPED_TRACE(e);
    // Earlier rounds leave their backgrounds in the table, so both indices are taken from the
    // calls instead of being assumed.
    const int game = BackgroundTable_AddEmpty();
    CGameBackground* g = BackgroundTable_Get(game);
    g->width = g->height = 5;
    g->pageEntry = &entries[e];
    const int copy = BackgroundTable_Duplicate(game);
    const CGameBackground* d = BackgroundTable_Get(copy);
    ASSERT_NE(d, nullptr);
    const TexturePageEntry& en = entries[e];
    if (e == 2) {
      EXPECT_FALSE(d->bitmap);
      EXPECT_EQ(d->pageEntry, &en);
    } else {
      ASSERT_TRUE(d->bitmap);
      // With pixels of its own the duplicate no longer refers to the page; it holds either a
      // bitmap or a page entry, not both.
      EXPECT_EQ(d->pageEntry, nullptr);
      EXPECT_EQ(d->bitmap->GetWidth(), 5);
      EXPECT_EQ(d->bitmap->GetHeight(), 5);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
          // Works back from the duplicate to the page: taking away the target offset gives the
          // place within the source rectangle. For the first entry, (1, 2) becomes (0, 0), which
          // reads page pixel (2, 3). Places outside the rectangle expect 0, fully transparent.
          const int sx = x - en.targetX, sy = y - en.targetY;
          const bool inside = sx >= 0 && sy >= 0 && sx < en.sourceWidth && sy < en.sourceHeight;
          const uint32_t want = inside ? page[size_t(en.sourceY + sy) * 8 + en.sourceX + sx] : 0u;
          EXPECT_EQ(d->bitmap->At(x, y), want) << x << "," << y;
        }
    }
    g->pageEntry = nullptr;
  }
  // The page texture was created directly by this test and belongs to no background, so it is
  // freed here by its slot.
  GR_Texture_Free(slot);
}

}  // namespace background_builtins_test
