// The audio views of the debug overlay, drawn through a canvas so that the overlay's drawing
// (the debug font and the shape batch) stays in one place.
#include "audio/audio_debug.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "audio/audio_engine.h"
#include "audio/sync_group.h"
#include "font/debug_overlay.h"
#include "graphics/shapes.h"
#include "platform/audio/audio.h"

namespace {

// Fallback word that keeps g_Flags from ever being null, since its users dereference it without a
// test.
int32_t g_OwnFlags = 0;
int32_t* g_Flags = &g_OwnFlags;
int32_t g_ChosenGroup = -1;

// Each function pointer in a canvas may be null; the three helpers below then draw nothing or
// measure 0.
AudioDebugCanvas g_Canvas = AudioDebug_DefaultCanvas();

// Declared apart from its body to carry the format attribute, which lets the compiler check the
// arguments from the sixth on against the fifth, the format string.
void Print(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
void Print(float x, float y, uint32_t outline, uint32_t colour, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 511 characters and a terminator, so a long file name cannot overrun the
  // buffer.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (g_Canvas.print) g_Canvas.print(x, y, outline, colour, text);
}

void Rect(float x, float y, float width, float height, uint32_t colour) {
  if (g_Canvas.rect) g_Canvas.rect(x, y, width, height, colour);
}

float Width(const char* text) { return g_Canvas.textWidth ? g_Canvas.textWidth(text) : 0.0f; }

}  // namespace

AudioDebugCanvas AudioDebug_DefaultCanvas() {
  AudioDebugCanvas c;
  c.print = [](float x, float y, uint32_t outline, uint32_t colour, const char* text) {
    DebugOverlay_PrintOutlined(x, y, outline, colour, text);
  };
  c.rect = DebugOverlay_DrawRect;
  c.textWidth = DebugOverlay_TextWidth;
  c.lineHeight = 14.0f;
  return c;
}

void AudioDebug_SetCanvas(const AudioDebugCanvas& canvas) { g_Canvas = canvas; }

// Flags already set in the old word are not carried over to the new one. The word is read and
// written through this pointer later, so it must stay alive until it is replaced; null goes back
// to the private word.
void AudioDebug_SetOverlayFlagsWord(int32_t* word) { g_Flags = word != nullptr ? word : &g_OwnFlags; }
int32_t AudioDebug_OverlayFlags() { return *g_Flags; }

// Overwrites the whole word, so switching this view on also switches the sync group view off. The
// chosen group is left as it was.
void AudioDebug_Enable(bool on) { *g_Flags = on ? kAudioDebugSources : 0; }

void AudioDebug_ShowSyncGroup(int32_t group) {
  *g_Flags = group == -1 ? 0 : kAudioDebugSyncGroup;
  g_ChosenGroup = group;
}

int32_t AudioDebug_ChosenSyncGroup() { return g_ChosenGroup; }

// Draws one row per playing source, from y = 100 down: source, buffer, processed count, queued
// count, gain and sample offset, then a box for each queued buffer. Column widths come from the
// font, so they follow whatever canvas is set.
void Audio_DrawDebug() {
  const float narrow = Width("MMM"), medium = Width("MMMMM"), wide = Width("MMMMMMMM");
  const float line = g_Canvas.lineHeight;
  float y = 100.0f;
  for (uint32_t source : g_Audio.sources) {
    if (AudioOut_State(source) != AudioSourceState::kPlaying) continue;
    const uint32_t buffer = AudioOut_SourceBuffer(source);
    const int32_t processed = AudioOut_ProcessedBuffers(source);
    const int32_t queued = AudioOut_QueuedBuffers(source);
    const float gain = AudioOut_GetSource(source, AudioParam::kGain);
    const int32_t offset = AudioOut_SampleOffset(source);
    float x = 10.0f;
    Print(x, y, kAudioDebugShadow, kAudioDebugWhite, "%d", int32_t(source));
    x += wide;
    Print(x, y, kAudioDebugShadow, kAudioDebugWhite, "%d", int32_t(buffer));
    x += wide;
    Print(x, y, kAudioDebugShadow, kAudioDebugWhite, "%d", processed);
    x += narrow;
    Print(x, y, kAudioDebugShadow, kAudioDebugWhite, "%d", queued);
    x += narrow;
    // Gain is shown as a whole number with 65536 for 1.0, so a gain of 0.5 prints 32768.
    Print(x, y, kAudioDebugShadow, kAudioDebugWhite, "%d", int32_t(gain * 65536.0f));
    x += medium;
    Print(x, y, kAudioDebugShadow, kAudioDebugWhite, "%08x", uint32_t(offset));
    x += wide;
    AudioBufferInfo info;
    // Guards the division below: without a buffer, its info or a positive byte count, the boxes
    // are drawn but the position marker is left out.
    const bool known = buffer != 0 && AudioOut_GetBufferInfo(buffer, &info) && info.bytes > 0;
    AudioOut_TakeError();
    for (int32_t k = 0; k < queued; ++k) {
      // Boxes are 100 wide and start 105 apart, which leaves a gap of 5.
      const float bx = x + 105.0f * float(k);
      Rect(bx, y, 100.0f, line, kAudioDebugWhite);
      Print(bx + 40.0f, y, kAudioDebugShadow, kAudioDebugRed, "%d", k);
      if (k == 0 && known) {
        // Turns the offset in sample frames into a fraction of the buffer's bytes. For 16-bit
        // stereo, offset 11025 in 176400 bytes gives 11025 * 2 * 2 / 176400 = 0.25, so the marker
        // stands 25 into the box. Starting from a double keeps the product out of integer range
        // limits.
        const double played = double(offset) * (info.bits / 8) * info.channels / info.bytes;
        Rect(bx + float(100.0 * played), y, 1.0f, line, kAudioDebugRed);
      }
    }
    y += line;
  }
}

void Audio_DebugDump() {
  if (g_ChosenGroup == -1) return;
  const SyncGroupDebugInfo info = SyncGroup_DebugInfo(g_ChosenGroup);
  const float line = g_Canvas.lineHeight;
  // A chosen group may not exist; only the count of slots in use is shown then.
  if (!info.exists) {
    Print(10, 100, kAudioDebugBlack, kAudioDebugWhite, "Audio Sync Count %d", info.slotsUsed);
    return;
  }
  Print(10, 100, kAudioDebugBlack, kAudioDebugWhite, "Audio Sync Count %d Debug %d, %d channels, %d fails",
        info.slotsUsed, g_ChosenGroup, info.membersAdded, info.restarts);
  // With the default line height of 14 the heading is at 100, the boxes at 128 and the first
  // member at 156.
  float y = 100.0f + 2.0f * line;
  for (int32_t k = 0; k < info.queuedBuffers; ++k) {
    const float bx = 10.0f + 105.0f * float(k);
    Rect(bx, y, 100.0f, line, kAudioDebugWhite);
    if (k == 0) {
      // The same fraction as in the source view, but with 2 bytes per sample and the fixed size of
      // a mix buffer as the whole.
      const double played = double(info.sampleOffset) * 2 * info.channels / kSyncMixBytes;
      Rect(bx + float(100.0 * played), y, 1.0f, line, kAudioDebugRed);
    }
  }
  Print(10, y, kAudioDebugBlack, kAudioDebugWhite, "%d buffers queued", info.queuedBuffers);
  y += 2.0f * line;
  for (size_t i = 0; i < info.members.size(); ++i) {
    const SyncGroupMemberInfo& m = info.members[i];
    // Gain picks green or red per member, but the group's single source state overrides it below
    // for all members alike; the gain colours show only in a state other than those three.
    uint32_t colour = m.gain > 0.01f ? kAudioDebugGreen : kAudioDebugRed;
    switch (static_cast<AudioSourceState>(info.sourceState)) {
      case AudioSourceState::kInitial: colour = kAudioDebugYellow; break;
      case AudioSourceState::kPaused: colour = kAudioDebugBlue; break;
      case AudioSourceState::kStopped: colour = kAudioDebugMagenta; break;
      default: break;
    }
    Print(10, y, kAudioDebugBlack, colour, "Channel %d : %s : %" PRId64 " bytes %d channels %d hz synclen %" PRId64
          " (%" PRId64 ")", int32_t(i), m.fileName.c_str(), m.streamSamples, m.channels, m.rate, m.storedSamples,
          m.position);
    y += line;
  }
}

// The bits are tested separately, so a word set from elsewhere can select both views; the setters
// above select at most one.
void AudioDebug_DrawOverlay() {
  if ((*g_Flags & kAudioDebugSources) != 0) Audio_DrawDebug();
  if ((*g_Flags & kAudioDebugSyncGroup) != 0) Audio_DebugDump();
}
