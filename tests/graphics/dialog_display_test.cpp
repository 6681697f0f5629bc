// What the device does around a dialog: a full-screen game leaves full screen for it and goes back
// once it closes, and the dialog's text reaches the host's box with its line breaks as LF.
#include <gtest/gtest.h>

#include <string>

#include "recording_fixture.h"

namespace {
using DialogDisplayTest = RecordingTest;

TEST_F(DialogDisplayTest, AFullScreenGameGoesBackToFullScreenAfterTheDialog) {
  g_Display.fullScreen = true;
  device.ClearCalls();
  ASSERT_TRUE(GR_D3D_CheckReset());
  EXPECT_FALSE(g_Display.fullScreen);
  ASSERT_EQ(device.Count("Reset"), 1);
  EXPECT_EQ(device.Find("Reset")[0]->args[2], 0) << "the dialog shows over a window";
  GR_D3D_EndDialog(true);
  EXPECT_TRUE(g_Display.fullScreen);
  ASSERT_EQ(device.Count("Reset"), 2);
  EXPECT_EQ(device.Find("Reset")[1]->args[2], 1);
  // A windowed game stays as it is, without a reset either way.
  g_Display.fullScreen = false;
  device.ClearCalls();
  EXPECT_FALSE(GR_D3D_CheckReset());
  GR_D3D_EndDialog(false);
  EXPECT_FALSE(g_Display.fullScreen);
  EXPECT_EQ(device.Count("Reset"), 0);
}

TEST(DialogLineBreaks, EveryBreakBecomesOneLineFeed) {
  const struct {
    const char* text;
    const char* shown;
  } kCases[] = {
      {"Version: it broke\rThis message has been copied to your clipboard.",
       "Version: it broke\nThis message has been copied to your clipboard."},
      {"\r\n___\r\nline\r\n", "\n___\nline\n"},
      {"a\n\nb", "a\n\nb"},
      {"a\r\rb", "a\n\nb"},
      {"a\n\rb", "a\n\nb"},
      {"", ""},
  };
  for (const auto& c : kCases) EXPECT_EQ(GR_DialogLineBreaks(c.text), c.shown) << c.text;
  EXPECT_EQ(GR_DialogLineBreaks(nullptr), "");
}
}  // namespace
