// The built-in media device behind the command strings. Media files are decoded whole when
// opened (RIFF WAVE directly, Ogg Vorbis through the engine's decoder) and each plays on a
// source of its own. There is no CD drive: every command to "cdaudio" fails.
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/mci.h"
#include "audio/ogg_audio.h"
#include "audio/wav_reader.h"
#include "core/memory_manager.h"
#include "io/load_save.h"
#include "platform/audio/audio.h"

namespace {

// A command string enters through Mci_SendString, which passes it to the installed sender or else
// to the built-in device. The built-in device splits it into words, gives "open" to Open and hands
// other verbs to OnMedia, which finds its target by alias. Both work on g_media, where an entry
// owns one source and one buffer from a successful open until "close" or Mci_BuiltinCloseAll. No
// lock guards that list, so commands must not run at the same time on two threads.
enum MciError : int32_t {
  kMciOk = 0,
  kMciNoDrive = 1,
  kMciNotOpen = 2,
  kMciUnknownCommand = 3,
  kMciBadFile = 4,
  kMciNoOutput = 5,
  kMciAliasInUse = 6,
  kMciBadParameter = 7,
};

struct Media {
  std::string alias;
  uint32_t source = 0;
  uint32_t buffer = 0;
};

// FindMedia returns pointers into this vector, so one is good only until the next open or close.
std::vector<Media> g_media;
// Null means the built-in device answers.
MciSender g_sender = nullptr;

// Words of a command; a quoted word keeps its blanks.
std::vector<std::string> Words(const char* command) {
  // For example, `open "a b.ogg" alias M1` gives four words: open, a b.ogg, alias, M1. A quote
  // that is never closed runs to the end of the command, and "" gives an empty word.
  std::vector<std::string> words;
  const char* p = command;
  while (*p != '\0') {
    while (*p == ' ' || *p == '\t') ++p;
    // Without this test, blanks at the end of a command would add an empty word and upset the word
    // counts checked in OnMedia.
    if (*p == '\0') break;
    std::string word;
    if (*p == '"') {
      ++p;
      while (*p != '\0' && *p != '"') word += *p++;
      if (*p == '"') ++p;
    } else {
      while (*p != '\0' && *p != ' ' && *p != '\t') word += *p++;
    }
    words.push_back(word);
  }
  return words;
}

bool SameText(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Aliases match without regard to case, so M1 and m1 are one file.
Media* FindMedia(const std::string& alias) {
  for (Media& m : g_media)
    if (SameText(m.alias, alias.c_str())) return &m;
  return nullptr;
}

// The source lets go of the buffer before either is deleted. The entry itself stays in g_media, so
// the caller has to remove it afterwards.
void Release(Media& m) {
  AudioOut_Stop(m.source);
  AudioOut_SetSourceBuffer(m.source, 0);
  AudioOut_DeleteSources(1, &m.source);
  AudioOut_DeleteBuffer(m.buffer);
}

// Decodes a whole file into one output buffer; 0 when it is neither WAVE nor Ogg Vorbis audio.
uint32_t DecodeFile(const std::string& path) {
  int size = 0;
  unsigned char* bytes = LoadSave_ReadWholeFile(path.c_str(), &size);
  if (bytes == nullptr) return 0;
  uint32_t buffer = 0;
  // The first four bytes choose the decoder and the file name plays no part: a file named .mp3
  // that holds Ogg Vorbis data still plays.
  if (size >= 4 && std::memcmp(bytes, "RIFF", 4) == 0) {
    WavPcm pcm;
    if (Wav_Read(bytes, uint32_t(size), &pcm))
      buffer = AudioOut_CreateBuffer(pcm.samples, int32_t(pcm.bytes), pcm.channels, pcm.bits, pcm.rate);
  } else if (size >= 4 && std::memcmp(bytes, "OggS", 4) == 0) {
    CAudioSound sound;
    sound.fileName = path;
    sound.oggData = bytes;
    sound.oggLength = uint32_t(size);
    buffer = OggAudio_DecompressOgg(&sound);
  }
  MemoryManager_Free(bytes);
  return buffer;
}

// The word after "open" is the file and also the alias when none is given. What follows is read in
// pairs, and the value of "type" is accepted without being looked at.
int32_t Open(const std::vector<std::string>& w) {
  if (w.size() < 2) return kMciBadParameter;
  std::string alias = w[1];
  for (size_t i = 2; i + 1 < w.size(); i += 2) {
    if (SameText(w[i], "alias")) alias = w[i + 1];
    else if (!SameText(w[i], "type")) return kMciBadParameter;
  }
  // The cheap refusals come before DecodeFile, which reads and decodes the whole file.
  if (FindMedia(alias) != nullptr) return kMciAliasInUse;
  if (!AudioOut_IsOpen()) return kMciNoOutput;
  Media m;
  m.alias = alias;
  m.buffer = DecodeFile(w[1]);
  if (m.buffer == 0) return kMciBadFile;
  if (!AudioOut_CreateSources(1, &m.source)) {
    // No Media entry owns the buffer yet, so it has to be deleted here.
    AudioOut_DeleteBuffer(m.buffer);
    return kMciNoOutput;
  }
  // Music is heard as it is, wherever the listener stands.
  AudioOut_SetSourceRelative(m.source, true);
  AudioOut_SetSourceVector(m.source, AudioVector::kPosition, 0, 0, 0);
  AudioOut_SetSourceBuffer(m.source, m.buffer);
  g_media.push_back(m);
  return kMciOk;
}

// Needs at least two words, which Mci_BuiltinSend has checked. Only "status" writes a reply; the
// other verbs leave it empty.
int32_t OnMedia(const std::vector<std::string>& w, char* reply, int32_t capacity) {
  Media* m = FindMedia(w[1]);
  if (m == nullptr) return kMciNotOpen;
  const std::string& verb = w[0];
  const size_t n = w.size();
  if (SameText(verb, "set")) {
    // Both settings are only acknowledged: nothing is stored, and a wrong wording is an error.
    const bool timeFormat = n == 5 && SameText(w[2], "time") && SameText(w[3], "format") &&
                            (SameText(w[4], "milliseconds") || SameText(w[4], "ms"));
    const bool seekExactly = n == 5 && SameText(w[2], "seek") && SameText(w[3], "exactly");
    return timeFormat || seekExactly ? kMciOk : kMciBadParameter;
  }
  if (SameText(verb, "play")) {
    if (n > 3 || (n == 3 && !SameText(w[2], "repeat"))) return kMciBadParameter;
    // Looping is set on each play, so a plain "play" after "play ... repeat" turns it off again.
    AudioOut_SetSourceLooping(m->source, n == 3);
    AudioOut_Play(m->source);
    return kMciOk;
  }
  if (SameText(verb, "status")) {
    if (n != 3 || !SameText(w[2], "mode")) return kMciBadParameter;
    const AudioSourceState state = AudioOut_State(m->source);
    const char* mode = state == AudioSourceState::kPlaying ? "playing"
                       : state == AudioSourceState::kPaused ? "paused"
                                                            : "stopped";
    std::snprintf(reply, size_t(capacity), "%s", mode);
    return kMciOk;
  }
  if (SameText(verb, "seek")) {
    if (n != 4 || !SameText(w[2], "to") || !SameText(w[3], "start")) return kMciBadParameter;
    // Seeking also stops the source, so sound returns only with the next "play".
    AudioOut_Stop(m->source);
    AudioOut_SetSource(m->source, AudioParam::kSecondsOffset, 0.0f);
    return kMciOk;
  }
  if (SameText(verb, "stop")) {
    AudioOut_Stop(m->source);
    return kMciOk;
  }
  if (SameText(verb, "close")) {
    Release(*m);
    // The index comes from the pointer's distance to the start of the vector. Release must run
    // first, because after the erase `m` no longer points at this entry.
    g_media.erase(g_media.begin() + (m - g_media.data()));
    return kMciOk;
  }
  if (SameText(verb, "setaudio")) {
    if (n != 5 || !SameText(w[2], "volume") || !SameText(w[3], "to")) return kMciBadParameter;
    const double volume = std::atof(w[4].c_str());
    // The command counts in thousandths: 500 becomes gain 0.5, a negative number becomes 0, and
    // text that is no number reads as 0.
    AudioOut_SetSource(m->source, AudioParam::kGain, static_cast<float>(volume < 0 ? 0 : volume / 1000.0));
    return kMciOk;
  }
  return kMciUnknownCommand;
}

}  // namespace

int32_t Mci_BuiltinSend(const char* command, char* reply, int32_t capacity) {
  // Cleared before anything can fail, so an error never leaves an older reply behind.
  if (reply != nullptr && capacity > 0) reply[0] = '\0';
  char scratch[kMciReplyBytes];
  // A caller without a reply area gets a local one, so "status" has somewhere to write.
  if (reply == nullptr || capacity <= 0) {
    reply = scratch;
    capacity = sizeof scratch;
  }
  const std::vector<std::string> w = Words(command != nullptr ? command : "");
  if (w.size() < 2) return kMciUnknownCommand;
  // Tested before "open", else "open cdaudio" would be taken for a file of that name.
  if (SameText(w[1], "cdaudio")) return kMciNoDrive;
  if (SameText(w[0], "open")) return Open(w);
  return OnMedia(w, reply, capacity);
}

void Mci_BuiltinCloseAll() {
  for (Media& m : g_media) Release(m);
  g_media.clear();
}

int32_t Mci_SendString(const char* command, char* reply, int32_t capacity) {
  return g_sender != nullptr ? g_sender(command, reply, capacity) : Mci_BuiltinSend(command, reply, capacity);
}

// The result can be passed back later to restore the former device; it is null when that was the
// built-in one.
MciSender Mci_SetSender(MciSender sender) {
  const MciSender old = g_sender;
  g_sender = sender;
  return old;
}

void Mci_ErrorText(int32_t code, char* out, int32_t capacity) {
  if (out == nullptr || capacity <= 0) return;
  const char* text = "unknown error";
  switch (code) {
    case kMciOk: text = ""; break;
    case kMciNoDrive: text = "no drive"; break;
    case kMciNotOpen: text = "the device is not open"; break;
    case kMciUnknownCommand: text = "unrecognized command"; break;
    case kMciBadFile: text = "the file cannot be read as WAVE or Ogg Vorbis audio"; break;
    case kMciNoOutput: text = "no sound output is open"; break;
    case kMciAliasInUse: text = "the alias is already in use"; break;
    case kMciBadParameter: text = "unrecognized keyword"; break;
    default: break;
  }
  // A text longer than the area is cut and still ends in a zero byte.
  std::snprintf(out, size_t(capacity), "%s", text);
}
