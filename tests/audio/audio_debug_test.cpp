// The audio views of the debug overlay: the switches set the overlay's flags word whole, the
// source table lists every playing source with its queued buffers, and the default canvas draws
// them through the debug font and the shape batch on the recording device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/audio_debug.h"
#include "audio/audio_fixture.h"
#include "audio/builtins_audio.h"
#include "font/font.h"
#include "graphics/colour.h"
#include "graphics/draw_fixture.h"
#include "graphics/shapes.h"
#include "platform/audio/audio.h"
#include "support/builtin_harness.h"

namespace {

struct DebugPrint {
  float x, y;
  uint32_t outline, colour;
  std::string text;
};
struct DebugRect {
  float x, y, w, h;
  uint32_t colour;
};
std::vector<DebugPrint> g_debugPrints;
std::vector<DebugRect> g_debugRects;

// Every character of the debug font is 8 wide in this canvas: narrow 24, medium 40, wide 64.
AudioDebugCanvas DebugRecordingCanvas() {
  AudioDebugCanvas c;
  c.print = [](float x, float y, uint32_t outline, uint32_t colour, const char* text) {
    g_debugPrints.push_back({x, y, outline, colour, text});
  };
  c.rect = [](float x, float y, float w, float h, uint32_t colour) { g_debugRects.push_back({x, y, w, h, colour}); };
  c.textWidth = [](const char* text) { return 8.0f * float(std::string(text).size()); };
  c.lineHeight = 14.0f;
  return c;
}

class AudioDebugTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    g_debugPrints.clear();
    g_debugRects.clear();
    AudioDebug_SetCanvas(DebugRecordingCanvas());
    AudioDebug_SetOverlayFlagsWord(&flags_);
    EnsureRegistered("audio_play_sound", RegisterAudioBuiltins);
          }
  void TearDown() override {
    AudioDebug_ShowSyncGroup(-1);
    AudioDebug_SetOverlayFlagsWord(nullptr);
    AudioDebug_SetCanvas(AudioDebug_DefaultCanvas());
    AudioEngineTest::TearDown();
  }
  static const DebugPrint* PrintAt(float x, float y) {
    for (const DebugPrint& p : g_debugPrints)
      if (p.x == x && p.y == y) return &p;
    return nullptr;
  }
  int32_t flags_ = 0;
};

TEST_F(AudioDebugTest, TheSwitchesSetTheWholeFlagsWord) {
  flags_ = 2 | 64;
  CallBuiltin("audio_debug", {1});
  EXPECT_EQ(kAudioDebugSources, flags_);
  flags_ |= 2;
  CallBuiltin("audio_debug", {0});
  EXPECT_EQ(0, flags_);
  CallBuiltin("audio_sync_group_debug", {5});
  EXPECT_EQ(kAudioDebugSyncGroup, flags_);
  EXPECT_EQ(5, AudioDebug_ChosenSyncGroup());
  CallBuiltin("audio_sync_group_debug", {-1});
  EXPECT_EQ(0, flags_);
  EXPECT_EQ(-1, AudioDebug_ChosenSyncGroup());
}

TEST_F(AudioDebugTest, EachPlayingSourceGetsOneRowWithItsQueuedBuffers) {
  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  ASSERT_GT(voice, kAudioVoiceBase);
  Render(2048, 0);
  const CAudioVoice* v = Audio_FindVoice(voice);
  ASSERT_NE(nullptr, v);
  const uint32_t source = g_Audio.sources[v->sourceIndex];
  const int32_t offset = AudioOut_SampleOffset(source);
  flags_ = kAudioDebugSources;
  AudioDebug_DrawOverlay();

  struct Column {
    float x;
    std::string text;
  };
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08x", uint32_t(offset));
  const Column columns[] = {
      {10, std::to_string(source)},
      {10 + 64, std::to_string(Audio_GetSound(kTone)->alBuffer)},
      {10 + 128, "0"},             // processed
      {10 + 128 + 24, "1"},        // queued
      {10 + 128 + 48, "65536"},    // gain 1.0
      {10 + 128 + 48 + 40, hex}};  // sample offset
  for (const Column& c : columns) {
    const DebugPrint* p = PrintAt(c.x, 100);
    ASSERT_NE(nullptr, p) << c.text;
    EXPECT_EQ(c.text, p->text);
    EXPECT_EQ(kAudioDebugWhite, p->colour);
    EXPECT_EQ(kAudioDebugShadow, p->outline);
  }
  // One buffer box with its index in red, and the red play marker inside the first box.
  const float boxX = 10 + 128 + 48 + 40 + 64;
  ASSERT_EQ(2u, g_debugRects.size());
  EXPECT_EQ(boxX, g_debugRects[0].x);
  EXPECT_EQ(100.0f, g_debugRects[0].y);
  EXPECT_EQ(100.0f, g_debugRects[0].w);
  EXPECT_EQ(14.0f, g_debugRects[0].h);
  EXPECT_EQ(kAudioDebugWhite, g_debugRects[0].colour);
  const DebugPrint* label = PrintAt(boxX + 40, 100);
  ASSERT_NE(nullptr, label);
  EXPECT_EQ("0", label->text);
  EXPECT_EQ(kAudioDebugRed, label->colour);
  // The tone is 44100 frames of 16-bit mono: the marker sits at offset / 44100 of the box.
  EXPECT_NEAR(boxX + 100.0 * offset / 44100.0, g_debugRects[1].x, 1e-3);
  EXPECT_EQ(1.0f, g_debugRects[1].w);
  EXPECT_EQ(kAudioDebugRed, g_debugRects[1].colour);

  // A second voice takes the next row; a paused one is not listed.
  const int32_t second = Audio_PlaySound(kHighTone, 1, true);
  Render(256, 0);
  g_debugPrints.clear();
  AudioDebug_DrawOverlay();
  EXPECT_NE(nullptr, PrintAt(10, 100));
  EXPECT_NE(nullptr, PrintAt(10, 114));
  Audio_PauseSound(voice, true);
  Audio_PauseSound(second, true);
  g_debugPrints.clear();
  g_debugRects.clear();
  AudioDebug_DrawOverlay();
  EXPECT_TRUE(g_debugPrints.empty());
  EXPECT_TRUE(g_debugRects.empty());
}

TEST_F(AudioDebugTest, NothingIsDrawnWithoutItsFlag) {
  Audio_PlaySound(kTone, 1, true);
  Render(256, 0);
  flags_ = 2;
  AudioDebug_DrawOverlay();
  EXPECT_TRUE(g_debugPrints.empty());
  // The sync view with a group index that names no group shows only the count of slots.
  CallBuiltin("audio_sync_group_debug", {4});
  AudioDebug_DrawOverlay();
  ASSERT_EQ(1u, g_debugPrints.size());
  EXPECT_EQ("Audio Sync Count 0", g_debugPrints[0].text);
  EXPECT_EQ(10.0f, g_debugPrints[0].x);
  EXPECT_EQ(100.0f, g_debugPrints[0].y);
  EXPECT_EQ(kAudioDebugBlack, g_debugPrints[0].outline);
  EXPECT_TRUE(g_debugRects.empty());
}

// The default canvas on the recording device: boxes go through the shape batch in white and
// red, and text through the debug font with its outline.
class AudioDebugDeviceTest : public DrawTest {
 protected:
  // The debug font's sheet lives on the device it was made on: each test makes its own.
  void SetUp() override {
    DrawTest::SetUp();
    Font_DeleteDefault();
    AudioDebug_SetCanvas(AudioDebug_DefaultCanvas());
  }
  void TearDown() override {
    GraphicsFlush();
    Font_DeleteDefault();
    DrawTest::TearDown();
  }
};

TEST_F(AudioDebugDeviceTest, TheDefaultCanvasDrawsBoxesAndOutlinedText) {
  const AudioDebugCanvas canvas = AudioDebug_DefaultCanvas();
  EXPECT_EQ(14.0f, canvas.lineHeight);
  EXPECT_GT(canvas.textWidth("MMMMMMMM"), canvas.textWidth("MMM"));
  canvas.rect(290, 100, 100, 14, kAudioDebugWhite);
  auto draws = Draws();
  ASSERT_EQ(1u, draws.size());
  const auto box = Vertices(draws[0]);
  auto vertexColour = [](uint32_t word) { return Colour_ToVertex(word & 0xFFFFFFu, word >> 24); };
  ASSERT_EQ(5u, box.size());
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const Vertex24& v : box) {
    left = std::min(left, v.x), right = std::max(right, v.x);
    top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    EXPECT_EQ(vertexColour(kAudioDebugWhite), v.colour);
  }
  EXPECT_NEAR(290, left, 0.5);
  EXPECT_NEAR(390, right, 1.0);
  EXPECT_NEAR(100, top, 0.5);
  EXPECT_NEAR(114, bottom, 1.0);

  device.ClearCalls();
  canvas.print(10, 100, kAudioDebugShadow, kAudioDebugRed, "17");
  draws = Draws();
  ASSERT_FALSE(draws.empty());
  int outlined = 0, red = 0;
  for (const RecordedCall* call : draws)
    for (const Vertex24& v : Vertices(call)) {
      if (v.colour == vertexColour(kAudioDebugShadow)) ++outlined;
      if (v.colour == vertexColour(kAudioDebugRed)) ++red;
    }
  // Four outline copies for every vertex of the text itself.
  EXPECT_GT(red, 0);
  EXPECT_EQ(4 * red, outlined);
}

TEST_F(AudioDebugDeviceTest, TheSyncViewPrintsItsCountLineThroughTheDebugFont) {
  int32_t flags = 0;
  AudioDebug_SetOverlayFlagsWord(&flags);
  AudioDebug_ShowSyncGroup(3);  // names no group: only the count line
  AudioDebug_DrawOverlay();
  auto vertexColour = [](uint32_t word) { return Colour_ToVertex(word & 0xFFFFFFu, word >> 24); };
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  int white = 0, black = 0;
  for (const RecordedCall* call : Draws())
    for (const Vertex24& v : Vertices(call)) {
      if (v.colour == vertexColour(kAudioDebugBlack)) ++black;
      if (v.colour != vertexColour(kAudioDebugWhite)) continue;
      ++white;
      left = std::min(left, v.x), right = std::max(right, v.x);
      top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
  ASSERT_GT(white, 0);
  EXPECT_EQ(4 * white, black);
  // The white text starts at (10, 100) and is as wide as the debug font makes it.
  const float width = AudioDebug_DefaultCanvas().textWidth("Audio Sync Count 0");
  EXPECT_NEAR(10, left, 1.5);
  EXPECT_GE(top, 99.0f);
  EXPECT_LE(bottom, 100.0f + 16.0f);
  EXPECT_NEAR(10 + width, right, 2.0);
  AudioDebug_ShowSyncGroup(-1);
  AudioDebug_SetOverlayFlagsWord(nullptr);
}

}  // namespace
