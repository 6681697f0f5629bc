#include "input/input_recording.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/console.h"
#include "platform/fs/fs.h"
#include "input/input_state.h"
#include "io/load_save.h"

namespace {

struct RecordingState {
  bool record = false, playback = false;
  std::string fileName;
  FILE* file = nullptr;
  bool endReported = false;
};
RecordingState g_Recording;

class Writer {
 public:
  explicit Writer(uint8_t* out) : at_(out) {}
  void U16(uint16_t v) {
    *at_++ = static_cast<uint8_t>(v);
    *at_++ = static_cast<uint8_t>(v >> 8);
  }
  void I32(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) *at_++ = static_cast<uint8_t>(u >> (8 * i));
  }
  void Flag(uint8_t v) { *at_++ = v ? 1 : 0; }
  uint8_t* At() const { return at_; }

 private:
  uint8_t* at_;
};

class Reader {
 public:
  explicit Reader(const uint8_t* in) : at_(in) {}
  uint16_t U16() {
    const uint16_t v = static_cast<uint16_t>(at_[0] | (at_[1] << 8));
    at_ += 2;
    return v;
  }
  int32_t I32() {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(at_[i]) << (8 * i);
    at_ += 4;
    return static_cast<int32_t>(u);
  }
  uint8_t Flag() { return *at_++ ? 1 : 0; }
  const uint8_t* At() const { return at_; }

 private:
  const uint8_t* at_;
};

// The three per-device button arrays of one kind, devices 0 to 9, left, right, middle each.
template <typename Field>
void WriteButtons(Writer* w, const InputState& s, Field field) {
  for (const InputMouseState& m : s.mouse)
    for (int b = 0; b < 3; ++b) w->Flag((m.*field)[b]);
}
template <typename Field>
void ReadButtons(Reader* r, InputState* s, Field field) {
  for (InputMouseState& m : s->mouse)
    for (int b = 0; b < 3; ++b) (m.*field)[b] = r->Flag();
}

}  // namespace

void InputRecord_Encode(const InputState& s, uint8_t out[INPUT_RECORD_SIZE]) {
  Writer w(out);
  const InputKeyboardState& k = s.keyboard;
  w.U16(k.lastChar);
  for (uint16_t unit : k.text) w.U16(unit);
  w.I32(k.lastKey);
  w.I32(k.key);
  for (uint8_t f : k.down) w.Flag(f);
  for (uint8_t f : k.released) w.Flag(f);
  for (uint8_t f : k.pressed) w.Flag(f);
  for (const InputMouseState& m : s.mouse) w.I32(m.lastButton);
  for (const InputMouseState& m : s.mouse) w.I32(m.button);
  WriteButtons(&w, s, &InputMouseState::down);
  WriteButtons(&w, s, &InputMouseState::released);
  WriteButtons(&w, s, &InputMouseState::pressed);
  for (const InputMouseState& m : s.mouse) w.Flag(m.wheelUp);
  for (const InputMouseState& m : s.mouse) w.Flag(m.wheelDown);
  w.I32(s.cursorScreenX);
  w.I32(s.cursorScreenY);
  w.I32(s.recordMouseX);
  w.I32(s.recordMouseY);
}

void InputRecord_Decode(const uint8_t in[INPUT_RECORD_SIZE], InputState* s) {
  Reader r(in);
  InputKeyboardState& k = s->keyboard;
  k.lastChar = r.U16();
  for (uint16_t& unit : k.text) unit = r.U16();
  k.text[INPUT_KEYBOARD_STRING_UNITS - 1] = 0;
  k.lastKey = r.I32();
  k.key = r.I32();
  for (uint8_t& f : k.down) f = r.Flag();
  for (uint8_t& f : k.released) f = r.Flag();
  for (uint8_t& f : k.pressed) f = r.Flag();
  for (InputMouseState& m : s->mouse) m.lastButton = r.I32();
  for (InputMouseState& m : s->mouse) m.button = r.I32();
  ReadButtons(&r, s, &InputMouseState::down);
  ReadButtons(&r, s, &InputMouseState::released);
  ReadButtons(&r, s, &InputMouseState::pressed);
  for (InputMouseState& m : s->mouse) m.wheelUp = r.Flag();
  for (InputMouseState& m : s->mouse) m.wheelDown = r.Flag();
  s->cursorScreenX = r.I32();
  s->cursorScreenY = r.I32();
  s->mouse[0].x = s->recordMouseX = r.I32();
  s->mouse[0].y = s->recordMouseY = r.I32();
}

bool InputRecord_Next(const uint8_t* data, size_t size, size_t* offset, InputState* state) {
  if (*offset > size || size - *offset < INPUT_RECORD_SIZE) return false;
  InputRecord_Decode(data + *offset, state);
  *offset += INPUT_RECORD_SIZE;
  return true;
}

void InputRecording_Configure(bool record, const char* recordFile, bool playback, const char* playbackFile) {
  InputRecording_Close();
  // Both named: playback wins and nothing is recorded.
  g_Recording.playback = playback;
  g_Recording.record = record && !playback;
  const char* name = playback ? playbackFile : recordFile;
  g_Recording.fileName = name ? name : "";
}

void InputRecording_Open() {
  InputRecording_Close();
  g_Recording.endReported = false;
  if (!g_Recording.record && !g_Recording.playback) return;
  const char* what = g_Recording.playback ? "playback" : "record";
  if (g_Recording.fileName.empty()) {
    MainLog("Input %s: no file named, nothing is %s\n", what, g_Recording.playback ? "played back" : "recorded");
    return;
  }
  // A folder opens for reading too, and then reads nothing, so it is refused; a pipe is played
  // back as a file is (the tools feed the game a step at a time through one).
  const bool usable = !g_Recording.playback || !Fs_IsDirectory(g_Recording.fileName.c_str());
  // A pipe is opened without waiting for its writer, so that a stop asked for before the first
  // record ends the run too.
  const char* file = g_Recording.fileName.c_str();
  g_Recording.file =
      !usable ? nullptr : g_Recording.playback ? Fs_OpenStreamForReading(file) : File_OpenUtf8(file, "w+b");
  if (!g_Recording.file) {
    // The switch named the file: the player is told, not only the log.
    MainTell("-%s: cannot open \"%s\"; nothing is %s\n", what, g_Recording.fileName.c_str(),
             g_Recording.playback ? "played back" : "recorded");
    return;
  }
  std::setvbuf(g_Recording.file, nullptr, _IONBF, 0);
}

void InputRecording_Close() {
  if (g_Recording.file) std::fclose(g_Recording.file);
  g_Recording.file = nullptr;
}

bool InputRecording_Recording() { return g_Recording.record; }
bool InputRecording_FileOpen() { return g_Recording.file != nullptr; }
bool InputRecording_PlayingBack() { return g_Recording.playback; }

void Input_RecordStep() {
  if (!g_Recording.file) return;
  uint8_t record[INPUT_RECORD_SIZE];
  InputRecord_Encode(g_Input, record);
  if (std::fwrite(record, 1, sizeof record, g_Recording.file) != sizeof record && !g_Recording.endReported) {
    g_Recording.endReported = true;
    MainLog("Input record: writing \"%s\" failed; the recording is incomplete\n", g_Recording.fileName.c_str());
  }
  std::fflush(g_Recording.file);
}

void Input_PlaybackStep() {
  if (!g_Recording.file || g_Recording.endReported) return;
  uint8_t record[INPUT_RECORD_SIZE];
  // A pipe's writer may take its time over the next record; a stop asked for meanwhile ends the
  // wait, and the run then ends as it would at any other step.
  FsReadEnd end = FsReadEnd::kWhole;
  const size_t got = Fs_ReadStoppable(g_Recording.file, record, sizeof record, &end);
  if (end == FsReadEnd::kStopped) return;
  if (got == sizeof record) {
    InputRecord_Decode(record, &g_Input);
    return;
  }
  // The end: a partial tail is not a step, and nothing is read after it.
  g_Recording.endReported = true;
  if (got > 0)
    MainLog("Input playback: \"%s\" ends inside a step record; its last %zu bytes are ignored\n",
            g_Recording.fileName.c_str(), got);
  else if (end == FsReadEnd::kFailed)
    MainLog("Input playback: reading \"%s\" failed\n", g_Recording.fileName.c_str());
}
