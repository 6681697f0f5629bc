// The audio views of the runner's debug overlay: a table of every playing output source with
// its queued buffers (flag bit 16), and one sync group's buffers and members (flag bit 32).
// The overlay draws them after its own items; everything here runs on the main thread.
#pragma once
#include <cstdint>

constexpr int32_t kAudioDebugSources = 16;
constexpr int32_t kAudioDebugSyncGroup = 32;

// Colour words: alpha, blue, green, red from the top byte down.
constexpr uint32_t kAudioDebugWhite = 0xFFFFFFFFu;
constexpr uint32_t kAudioDebugBlack = 0xFF000000u;
constexpr uint32_t kAudioDebugRed = 0xFF0000FFu;
constexpr uint32_t kAudioDebugGreen = 0xFF00FF00u;
constexpr uint32_t kAudioDebugYellow = 0xFF00FFFFu;
constexpr uint32_t kAudioDebugBlue = 0xFFFF0000u;
constexpr uint32_t kAudioDebugMagenta = 0xFFFF00FFu;
constexpr uint32_t kAudioDebugShadow = 0x0FF00000u;

// How the views draw: outlined text, filled boxes and the debug font's measures. The default
// draws with the built-in debug font and the shape batch.
struct AudioDebugCanvas {
  void (*print)(float x, float y, uint32_t outline, uint32_t colour, const char* text) = nullptr;
  void (*rect)(float x, float y, float width, float height, uint32_t colour) = nullptr;
  float (*textWidth)(const char* text) = nullptr;
  float lineHeight = 14.0f;
};
AudioDebugCanvas AudioDebug_DefaultCanvas();
void AudioDebug_SetCanvas(const AudioDebugCanvas& canvas);

// The overlay's flags word, which the audio builtins set whole; the runner points it at its own.
void AudioDebug_SetOverlayFlagsWord(int32_t* word);
int32_t AudioDebug_OverlayFlags();

// audio_debug: the flags word becomes 16 when on, else 0.
void AudioDebug_Enable(bool on);
// audio_sync_group_debug: the flags word becomes 0 for -1, else 32, and the group is the one shown.
void AudioDebug_ShowSyncGroup(int32_t group);
int32_t AudioDebug_ChosenSyncGroup();

void Audio_DrawDebug();
void Audio_DebugDump();
// The overlay's call after its own items: the views its flags word selects.
void AudioDebug_DrawOverlay();
