// The Ogg streaming threads and their channels. A channel's decoder, buffers and open state
// belong to its thread alone; the command, the pending sound, the playing flag and the log are
// touched only under the thread's lock; the blocks consumed and the start seconds, which the
// main thread reads for a track position without the lock, are atomic.
// Four threads, each serving every fourth source with its own lock and a 16 ms cycle; also stream
// length and format, and whole decoding.
#include "audio/ogg_audio.h"
#include "audio/sync_group.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "core/console.h"
#include "core/timing.h"
#include "io/load_save.h"
#include "platform/audio/audio.h"
#include "platform/audio/ogg_decoder.h"
#include "platform/fs/fs.h"

namespace {

// Calls from the main thread do not touch a running decoder: they leave command bits and a pending
// sound on the source's channel. The serving thread collects these at the start of its next cycle,
// then opens, seeks or closes the stream and keeps two decoded blocks queued on the source.
// Results come back through the playing flag and the log, which OggAudio_Tick reads to release
// ended voices, print messages and free destroyed streams. OggAudio_Layout has to run first, as it
// makes the thread objects; a thread itself starts when one of its sources is first used. Reading
// stream information and whole decoding run on the caller with a local channel.
constexpr size_t kLogCapacity = 2048;
constexpr size_t kLogLineMax = 255;
// Whole decoding reserves at most this much on the data's word, and reads this much at a time.
constexpr int64_t kOggTrustedReserve = 64 << 20;
constexpr int64_t kOggReadChunk = 1 << 20;

// One streaming voice slot, also used on its own (stream information, whole decoding).
struct SOggChannel {
  OggDecoder* decoder = nullptr;
  int32_t channels = 0, rate = 0;
  std::unique_ptr<uint8_t[]> memory;  // two halves of kOggBlockBytes
  // The half of `memory` to fill next, 0 or 1; DecodeBlock flips it.
  int32_t currentBlock = 0;
  uint32_t buffers[2] = {0, 0};
  uint32_t source = 0;
  // Index into g_Audio.sources and g_Audio.voices. With four threads, slot i of thread k serves
  // source k + 4 * i.
  int32_t sourceIndex = -1;
  // Not owned. The thread takes it from `pending` under the lock, and OggAudio_Tick keeps a
  // destroyed stream alive while a playing channel points to it.
  CAudioSound* current = nullptr;
  OggMemoryCursor memoryCursor;
  // 0 is closed, 1 plays once, 2 loops, and 3 means the data has run out while the queued blocks
  // still sound.
  std::atomic<int32_t> openState{0};  // the thread's; atomic so tests may look
  bool buffersMade = false;
  // Set by OggAudio_PlaySound and cleared when the stream ends, fails or is stopped; once it is
  // false, OggAudio_Tick releases the voice.
  bool playing = false;            // under the lock
  // kOggCommand bits waiting for the thread; 0 when there is nothing to do.
  uint8_t command = 0;             // under the lock
  CAudioSound* pending = nullptr;  // under the lock
  // Blocks played out since the last start or seek. OggAudio_Position adds them to `seekSeconds`,
  // so the two must be reset together.
  std::atomic<int32_t> blocksConsumed{0};
  int32_t seekMilliseconds = 0;
  std::atomic<float> seekSeconds{0.0f};
  int64_t totalSamples = INT64_MAX;

  uint8_t* Block(int32_t which) { return memory.get() + which * kOggBlockBytes; }
};

// The channel list is built before the thread starts and cleared after it is joined, so the thread
// may walk it without the lock.
struct COggThread {
  std::mutex lock;
  std::condition_variable wake;  // cuts the cycle's sleep short when quitting
  std::string log;               // under the lock
  bool quit = false;             // under the lock
  bool started = false;          // main thread only
  std::vector<std::unique_ptr<SOggChannel>> channels;
  int32_t firstSource = 0;
  // The commands of one cycle, copied under the lock so that the slow decoding can run without it.
  std::vector<uint8_t> commandCopies;
  std::thread thread;
  std::atomic<uint32_t> cycles{0};  // cycles finished, for tests that wait on the thread

  // Appends a line to the log under the lock; the main thread prints it at its next update.
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[kLogLineMax + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // The mutex is not recursive: calling Log or ClearPlaying with it already held would hang the
    // thread.
    std::lock_guard<std::mutex> hold(lock);
    // The log holds at most 2047 characters until the main thread takes it. With 2000 in it, 47
    // more fit and the rest of the line is dropped.
    const size_t room = kLogCapacity - 1 - std::min(log.size(), kLogCapacity - 1);
    log.append(line, std::min(std::strlen(line), room));
  }
  void ClearPlaying(SOggChannel& c) {
    std::lock_guard<std::mutex> hold(lock);
    c.playing = false;
  }
};

struct COggAudio {
  std::vector<std::unique_ptr<COggThread>> threads;
  int32_t threadCount = kOggThreadCount;
  // Sources that have a channel: a multiple of the thread count, so it can be less than
  // sourceCount.
  int32_t totalChannels = 0;
  int32_t sourceCount = 0;
};
COggAudio g_Ogg;

// --- The memory data source: a sound's Ogg bytes read through a cursor ---

size_t MemoryRead(void* dst, size_t size, size_t count, void* user) {
  auto* m = static_cast<OggMemoryCursor*>(user);
  const uint32_t length = m->length;
  // The inner min keeps the unsigned subtraction from wrapping. With 100 bytes and the cursor at
  // 90, a request for 64 gets 10, and at the end it gets 0.
  const size_t n = std::min(size * count, size_t(length - std::min(m->position, length)));
  if (n > 0) std::memcpy(dst, m->data + m->position, n);
  m->position += static_cast<uint32_t>(n);
  return n;
}

int MemorySeek(void* user, int64_t offset, int whence) {
  auto* m = static_cast<OggMemoryCursor*>(user);
  const int64_t length = m->length;
  int64_t position;
  switch (whence) {
    case 0:
      position = int32_t(offset);
      break;
    case 1:
      position = int64_t(m->position) + int32_t(offset);
      break;
    case 2:
      position = length + int32_t(offset);
      break;
    default:
      return -1;
  }
  // A target before the start fails and leaves the cursor where it was.
  if (position < 0) return -1;
  // A target past the end also fails, but moves the cursor to the end, so the next read returns 0.
  if (position > length) {
    m->position = static_cast<uint32_t>(length);
    return -1;
  }
  m->position = static_cast<uint32_t>(position);
  return 0;
}

// Nothing to free: the bytes belong to the sound, not to the cursor.
int MemoryClose(void*) { return 0; }
long MemoryTell(void* user) { return static_cast<long>(static_cast<OggMemoryCursor*>(user)->position); }

const OggDataSource kMemorySource = {MemoryRead, MemorySeek, MemoryClose, MemoryTell};

// Opens the channel's decoder on its current sound: the file of a streamed sound, else its
// Ogg bytes. Streams of more than two channels are refused: the output takes mono or stereo.
// On failure `message` holds the line to log and `code` the decoder's code (0 when none).
bool OpenDecoder(SOggChannel& c, char (&message)[kLogLineMax + 1], int* code) {
  CAudioSound* s = c.current;
  message[0] = '\0';
  *code = 0;
  if (s->streamed) {
    c.decoder = OggDec_OpenFile(s->path.c_str(), code);
    if (c.decoder == nullptr) {
      // Code 0 means the file itself could not be opened; another value comes from the decoder
      // refusing its content.
      if (*code == 0)
        std::snprintf(message, sizeof message, "Could not open Ogg file %s\n", s->path.c_str());
      else
        std::snprintf(message, sizeof message, "ov_open error %d\n", *code);
      return false;
    }
  } else {
    // The decoder keeps a pointer to this cursor, so the channel must stay in place for as long as
    // the decoder is open.
    c.memoryCursor = {s->oggData, s->oggLength, 0};
    c.decoder = s->oggData != nullptr ? OggDec_OpenSource(&c.memoryCursor, kMemorySource, code) : nullptr;
    if (c.decoder == nullptr) {
      std::snprintf(message, sizeof message, "ov_open_callbacks error %d\n", *code);
      return false;
    }
  }
  c.channels = OggDec_Channels(c.decoder);
  c.rate = OggDec_Rate(c.decoder);
  // This refusal leaves `code` at 0, by which OggAudio_DecompressOgg tells it from a decoder
  // error.
  if (c.channels < 1 || c.channels > 2 || c.rate <= 0) {
    std::snprintf(message, sizeof message, "Ogg sound %s has %d channels at %d Hz: only mono and stereo are played\n",
                  s->fileName.c_str(), c.channels, c.rate);
    OggDec_Close(c.decoder);
    c.decoder = nullptr;
    return false;
  }
  c.totalSamples = OggDec_TotalSamples(c.decoder);
  return true;
}

// --- The thread's side of a channel ---

void CloseChannel(SOggChannel& c) {
  // Stopping comes first: it marks the queued buffers as processed, and only processed buffers can
  // be unqueued.
  AudioOut_Stop(c.source);
  int32_t queued = AudioOut_QueuedBuffers(c.source);
  while (queued-- > 0) {
    uint32_t b = 0;
    AudioOut_UnqueueBuffers(c.source, 1, &b);
  }
  if (c.decoder != nullptr) OggDec_Close(c.decoder);
  c.decoder = nullptr;
  // `playing` is left alone here, because a play command closes the old stream while the flag
  // already stands for the new one. Callers that end the voice clear it themselves.
  c.openState = 0;
  c.blocksConsumed = 0;
}

// Fills the current half with decoded bytes (wrapping to the start when looping) and hands
// them to `buffer`; returns the bytes decoded.
int32_t DecodeBlock(COggThread& t, SOggChannel& c, uint32_t buffer, bool loop) {
  // 0 means nothing more to queue, after a read error as well as at the end. An error also throws
  // away what this block had gathered so far.
  uint8_t* block = c.Block(c.currentBlock);
  int32_t filled = 0;
  bool wrapped = false;
  while (filled < kOggBlockBytes) {
    // The decoder may return fewer bytes than asked for, so reading goes on until the block is
    // full or the stream ends.
    const long n = OggDec_Read(c.decoder, block + filled, kOggBlockBytes - filled);
    if (n < 0) {
      t.Log("ov_read error: %ld\n", n);
      c.currentBlock ^= 1;
      return 0;
    }
    if (n == 0) {
      // A stream that yields nothing even from its start would wrap for ever.
      if (!loop || wrapped) break;
      const int code = OggDec_RawSeek(c.decoder, 0);
      if (code != 0) {
        t.Log("ov_raw_seek error %d\n", code);
        break;
      }
      wrapped = true;
      continue;
    }
    // Cleared once data arrives, so a loop shorter than a block can wrap several times while
    // filling it.
    wrapped = false;
    filled += static_cast<int32_t>(n);
  }
  // The last block of a stream that does not loop may be short; only the bytes really decoded are
  // handed over.
  if (filled > 0) AudioOut_FillBuffer(buffer, block, filled, c.channels == 1 ? 1 : 2, 16, c.rate);
  c.currentBlock ^= 1;
  return filled;
}

// Decodes the first two blocks and plays them; false (channel closed) when nothing decoded.
bool QueueFirstBlocks(COggThread& t, SOggChannel& c, bool loop) {
  // Expects a stopped source with an empty queue, as OpenAndStart and SeekChannel leave it.
  c.currentBlock = 0;
  if (DecodeBlock(t, c, c.buffers[0], loop) == 0) {
    CloseChannel(c);
    t.ClearPlaying(c);
    return false;
  }
  const int32_t second = DecodeBlock(t, c, c.buffers[1], loop);
  // A sound that fits in one block leaves the second buffer empty, so only the first is queued.
  AudioOut_QueueBuffers(c.source, second > 0 ? 2 : 1, c.buffers);
  AudioOut_Play(c.source);
  return true;
}

void OpenAndStart(COggThread& t, SOggChannel& c, bool loop, int32_t startMilliseconds) {
  char message[kLogLineMax + 1];
  int code = 0;
  if (!OpenDecoder(c, message, &code)) {
    t.Log("%s", message);
    // Without this the voice would count as playing for ever, as no stream exists whose end could
    // clear the flag.
    t.ClearPlaying(c);
    return;
  }
  c.openState = loop ? 2 : 1;
  c.blocksConsumed = 0;
  // Drops an older error, so the checks below report only their own calls.
  AudioOut_TakeError();
  // A source still holding a whole-sound buffer does not accept queued ones, so that buffer is
  // detached first.
  AudioOut_SetSourceBuffer(c.source, 0);
  if (const int32_t e = AudioOut_TakeError()) t.Log("AL Error %x detaching buffer\n", e);
  // Looping is done by DecodeBlock. If the source looped its own queue, blocks would never count
  // as processed and no new data would follow.
  AudioOut_SetSourceLooping(c.source, false);
  if (const int32_t e = AudioOut_TakeError()) t.Log("AL Error %x set looping to false\n", e);
  // Must come before the first block is decoded, else the sound would open with audio from its
  // start.
  if (startMilliseconds > 0) OggDec_TimeSeek(c.decoder, startMilliseconds);
  QueueFirstBlocks(t, c, loop);
}

void SeekChannel(COggThread& t, SOggChannel& c, int32_t milliseconds) {
  if (c.openState == 0) return;
  // Read before the stop below, which would lose the paused state.
  const bool paused = AudioOut_State(c.source) == AudioSourceState::kPaused;
  AudioOut_Stop(c.source);
  int32_t queued = AudioOut_QueuedBuffers(c.source);
  while (queued-- > 0) {
    uint32_t b = 0;
    AudioOut_UnqueueBuffers(c.source, 1, &b);
  }
  c.blocksConsumed = 0;
  OggDec_TimeSeek(c.decoder, milliseconds);
  if (!QueueFirstBlocks(t, c, c.openState == 2)) return;
  AudioOut_SetSource(c.source, AudioParam::kSecondsOffset, 0.0f);
  // QueueFirstBlocks has started the source, so a voice that was paused is paused again at its new
  // place.
  if (paused) AudioOut_Pause(c.source);
}

void Refill(COggThread& t, SOggChannel& c, bool loop) {
  // Takes back the blocks that have been played, refills each and queues it again behind the one
  // still sounding.
  int32_t processed = AudioOut_ProcessedBuffers(c.source);
  while (processed-- > 0) {
    uint32_t b = 0;
    AudioOut_UnqueueBuffers(c.source, 1, &b);
    // No buffer came back, so there is nothing to refill.
    if (b == 0) break;
    ++c.blocksConsumed;
    // An empty block marks the end of the data. The buffer stays out of the queue while the blocks
    // before it play out.
    if (DecodeBlock(t, c, b, loop) == 0)
      c.openState = 3;
    else
      AudioOut_QueueBuffers(c.source, 1, &b);
  }
  // The source stops by itself when its queue is empty, which means either the true end (state 3)
  // or decoding that came too late.
  if (AudioOut_State(c.source) != AudioSourceState::kStopped) return;
  if (c.openState == 3) {
    CloseChannel(c);  // the stream has played to its end
    t.ClearPlaying(c);
  } else {
    AudioOut_Play(c.source);  // it ran dry before the next block was ready
  }
}

void ThreadMain(COggThread* t) {
  for (;;) {
    const int64_t began = Timing_GetMicroseconds();
    bool quit;
    {
      // One short hold takes the commands of all channels; the file reading and decoding below
      // then never make the main thread wait.
      std::lock_guard<std::mutex> hold(t->lock);
      quit = t->quit;
      for (size_t i = 0; i < t->channels.size(); ++i) {
        SOggChannel& c = *t->channels[i];
        // Copied even when 0, else last cycle's command would run again.
        t->commandCopies[i] = c.command;
        if (c.command == 0) continue;
        c.current = c.pending;
        // The start time goes over in whole milliseconds: 1.5 s becomes 1500.
        c.seekMilliseconds = static_cast<int32_t>(c.seekSeconds.load() * 1000.0f);
        c.command = 0;
      }
    }
    // Leaves before the commands just taken are carried out; the code after the loop closes the
    // open channels.
    if (quit) break;
    for (size_t i = 0; i < t->channels.size(); ++i) {
      SOggChannel& c = *t->channels[i];
      const uint8_t command = t->commandCopies[i];
      if (command == 0 && c.openState == 0) continue;
      // A play on a channel that is still open closes the old stream first, whose decoder would
      // otherwise be lost.
      if (((command & kOggCommandPlay) != 0 || command == kOggCommandStop) && c.openState != 0) {
        CloseChannel(c);
        if (command == kOggCommandStop) t->ClearPlaying(c);
      } else if (command == kOggCommandStop) {
        // A stop that replaced a pending play finds nothing open: the voice must still end.
        t->ClearPlaying(c);
      }
      if ((command & kOggCommandPlay) != 0) {
        const bool seek = (command & kOggCommandSeek) != 0;
        // Without the seek bit the sound starts at 0, whatever time an earlier seek left behind.
        OpenAndStart(*t, c, (command & kOggCommandLoop) != 0, seek ? c.seekMilliseconds : 0);
      } else if ((command & kOggCommandSeek) != 0) {
        SeekChannel(*t, c, c.seekMilliseconds);
      }
      // Also runs in the cycle that opened the stream; state 2 makes DecodeBlock wrap.
      if (c.openState != 0) Refill(*t, c, c.openState == 2);
    }
    ++t->cycles;
    const int64_t spent = (Timing_GetMicroseconds() - began) / 1000;
    // A cycle aims at 16 ms in all: 5 ms of work leaves 11 ms of sleep, and work of 16 ms or more
    // leaves none.
    const int64_t wait = kOggCycleMilliseconds - spent;
    if (wait > 0) {
      std::unique_lock<std::mutex> hold(t->lock);
      // The condition is tested under the lock, before and after sleeping, so a quit set just
      // beforehand is not missed.
      t->wake.wait_for(hold, std::chrono::milliseconds(wait), [t] { return t->quit; });
    }
  }
  // The lock is held to the end, so `playing` is set directly; ClearPlaying would wait on the same
  // lock for ever.
  std::lock_guard<std::mutex> hold(t->lock);
  for (auto& c : t->channels) {
    if (c->openState != 0) CloseChannel(*c);
    c->playing = false;
  }
}

// --- The main thread's side ---

COggThread* ThreadOf(int32_t sourceIndex) {
  if (sourceIndex < 0 || g_Ogg.threads.empty()) return nullptr;
  // Source 6 with four threads belongs to thread 2, and ChannelOf finds it in slot 6 / 4 = 1.
  return g_Ogg.threads[sourceIndex % g_Ogg.threadCount].get();
}

// Call only when the thread has been joined or was never created, as it frees what the thread
// works on. Each source lets go of its buffer before the buffers are deleted, and the reset flags
// allow a later start.
void TearDown(COggThread& t) {
  for (auto& c : t.channels) {
    if (!c) continue;
    AudioOut_SetSourceBuffer(c->source, 0);
    for (uint32_t b : c->buffers) AudioOut_DeleteBuffer(b);
  }
  t.channels.clear();
  t.commandCopies.clear();
  t.log.clear();
  t.quit = false;
  t.started = false;
}

// Starts the thread serving the source when it does not run yet; false when it cannot.
bool StartThread(int32_t sourceIndex) {
  COggThread* t = ThreadOf(sourceIndex);
  if (t == nullptr) return false;
  if (t->started) return true;
  const int32_t index = sourceIndex % g_Ogg.threadCount;
  // Only whole rounds of sources are served: 30 sources on four threads give 7 each, and sources
  // 28 and 29 get no channel. Fewer than four sources give 0, and no thread starts.
  const int32_t perThread = g_Ogg.sourceCount / g_Ogg.threadCount;
  if (perThread <= 0 || index + g_Ogg.threadCount * (perThread - 1) >= g_Ogg.sourceCount) return false;
  t->firstSource = index;
  static const uint8_t kSilence[4] = {0, 0, 0, 0};
  for (int32_t i = 0; i < perThread; ++i) {
    auto c = std::make_unique<SOggChannel>();
    c->sourceIndex = index + g_Ogg.threadCount * i;
    c->source = g_Audio.sources[c->sourceIndex];
    Audio_CheckError("SOggChannel before alGenBuffers");
    for (uint32_t& b : c->buffers) b = AudioOut_CreateBuffer(kSilence, 0, 1, 16, 44100);
    Audio_CheckError("SOggChannel alGenBuffers");
    c->buffersMade = c->buffers[0] != 0 && c->buffers[1] != 0;
    c->memory.reset(new uint8_t[2 * kOggBlockBytes]);
    t->channels.push_back(std::move(c));
  }
  // Has to match the channel count before the thread runs, because its loop writes one entry per
  // channel.
  t->commandCopies.assign(t->channels.size(), 0);
  t->quit = false;
  try {
    // Started last: the thread reads the channels and the command copies at once.
    t->thread = std::thread(ThreadMain, t);
  } catch (const std::system_error& e) {
    MainLog("Error %d creating ogg thread\n", e.code().value());
    TearDown(*t);
    return false;
  }
  t->started = true;
  return true;
}

SOggChannel* ChannelOf(int32_t sourceIndex) {
  COggThread* t = ThreadOf(sourceIndex);
  if (t == nullptr || !t->started) return nullptr;
  // A source beyond the served ones gets a slot past the end, and so null, even while its thread
  // runs.
  const size_t i = size_t(sourceIndex / g_Ogg.threadCount);
  return i < t->channels.size() ? t->channels[i].get() : nullptr;
}

bool ResolvePath(CAudioSound* s) {
  // The lookup runs once per sound; after a failure it is tried again on the next call.
  if (s->hasPath) return true;
  char mapped[1024];
  LoadSave_MapToBundle(mapped, sizeof mapped, s->fileName.c_str());
  if (mapped[0] == '\0' || !Fs_IsFile(mapped)) return false;
  s->path = mapped;
  s->hasPath = true;
  return true;
}

}  // namespace

void OggAudio_Layout(int32_t sources) {
  // Must come before the clear: destroying a std::thread that has not been joined ends the
  // program.
  OggAudio_Shutdown();
  g_Ogg.threads.clear();
  g_Ogg.sourceCount = sources;
  g_Ogg.totalChannels = g_Ogg.threadCount * (sources / g_Ogg.threadCount);
  for (int32_t i = 0; i < g_Ogg.threadCount; ++i) g_Ogg.threads.push_back(std::make_unique<COggThread>());
}

// Returns -1 without a sound or its file, 0 when the source cannot be served, else the slot within
// the thread, which is 0 for the first four sources too.
int32_t OggAudio_PlaySound(int32_t sourceIndex, CAudioSound* sound, bool loop, float startSeconds) {
  if (sound == nullptr) return -1;
  // The path is found here, before the sound is handed over, because the thread opens sound->path
  // as it stands.
  if (sound->streamed && !ResolvePath(sound)) {
    MainLog("COggAudio::PlaySound- could not find audio file for sound %s\n", sound->fileName.c_str());
    return -1;
  }
  if (!StartThread(sourceIndex)) return 0;
  COggThread* t = ThreadOf(sourceIndex);
  SOggChannel* c = ChannelOf(sourceIndex);
  if (c == nullptr) return 0;
  std::lock_guard<std::mutex> hold(t->lock);
  // Assigned, not added: a stop or seek the thread has not taken yet belonged to the earlier
  // sound.
  c->command = loop ? kOggCommandPlay | kOggCommandLoop : kOggCommandPlay;
  if (startSeconds > 0) {
    c->command |= kOggCommandSeek;
    c->seekSeconds = startSeconds;
  } else {
    // Reset even without a start time, since OggAudio_Position would otherwise add the previous
    // sound's start.
    c->seekSeconds = 0.0f;
  }
  c->pending = sound;
  // Set here and not by the thread, else a tick that comes before the thread's next cycle would
  // release the new voice.
  c->playing = true;
  c->blocksConsumed = 0;
  return sourceIndex / g_Ogg.threadCount;
}

void OggAudio_Stop(int32_t sourceIndex) {
  if (!StartThread(sourceIndex)) return;
  SOggChannel* c = ChannelOf(sourceIndex);
  if (c == nullptr) return;
  std::lock_guard<std::mutex> hold(ThreadOf(sourceIndex)->lock);
  // Replaces a play that is still waiting. `playing` stays true until the thread has carried out
  // the stop.
  c->command = kOggCommandStop;
}

void OggAudio_Seek(int32_t sourceIndex, float seconds) {
  if (!StartThread(sourceIndex)) return;
  SOggChannel* c = ChannelOf(sourceIndex);
  if (c == nullptr) return;
  std::lock_guard<std::mutex> hold(ThreadOf(sourceIndex)->lock);
  // Added to the waiting bits, so a play not yet taken keeps its command and starts at the new
  // time.
  c->command |= kOggCommandSeek;
  c->seekSeconds = seconds;
}

void OggAudio_PendingPause(int32_t sourceIndex, bool pause) {
  if (!StartThread(sourceIndex)) return;
  SOggChannel* c = ChannelOf(sourceIndex);
  if (c == nullptr) return;
  std::lock_guard<std::mutex> hold(ThreadOf(sourceIndex)->lock);
  // Works only on a play the thread has not taken yet; once it has, this changes nothing.
  if ((c->command & kOggCommandPlay) == 0) return;
  if (pause)
    c->command |= kOggCommandPause;
  else
    c->command &= static_cast<uint8_t>(~kOggCommandPause);
}

bool OggAudio_Finished(int32_t sourceIndex) {
  SOggChannel* c = ChannelOf(sourceIndex);
  // A source without a channel counts as finished, so nobody waits for it.
  if (c == nullptr) return true;
  std::lock_guard<std::mutex> hold(ThreadOf(sourceIndex)->lock);
  return !c->playing;
}

float OggAudio_Position(int32_t sourceIndex, CAudioSound* sound, bool loop) {
  if (sound == nullptr) return 0.0f;
  // A rate of 0 means the stream's details have not been read yet; without a rate, samples cannot
  // become seconds.
  if (sound->rate == 0) OggAudio_ReadInfo(sound);
  if (sourceIndex < 0 || size_t(sourceIndex) >= g_Audio.sources.size()) return 0.0f;
  const int32_t offset = AudioOut_SampleOffset(g_Audio.sources[sourceIndex]);
  Audio_CheckError("Audio_GetTrackPos");
  SOggChannel* c = ChannelOf(sourceIndex);
  if (c == nullptr || sound->rate <= 0) return 0.0f;
  // Samples take two bytes, so a stereo frame has 4 bytes and a mono frame 2.
  const int32_t framesPerBlock = kOggBlockBytes / (std::max(sound->channels, 1) * 2);
  const double played = double(c->blocksConsumed.load()) * framesPerBlock + offset;
  double seconds = played / sound->rate + c->seekSeconds.load();
  // For a sound of 10 s, a count of 23 s gives 3 s when looping and 10 s otherwise. A length of 0
  // means unknown and sets no limit.
  if (sound->length > 0 && seconds > sound->length)
    seconds = loop ? std::fmod(seconds, double(sound->length)) : sound->length;
  return static_cast<float>(seconds);
}

void OggAudio_ReadInfo(CAudioSound* sound) {
  if (sound == nullptr) return;
  if (sound->streamed && !sound->hasPath && !ResolvePath(sound)) {
    char mapped[1024];
    LoadSave_MapToBundle(mapped, sizeof mapped, sound->fileName.c_str());
    MainLog("can't find file for %s at %s\n", sound->fileName.c_str(), mapped);
    return;
  }
  SOggChannel c;
  c.current = sound;
  // An open failure is silent here: playing the sound reports it.
  char message[kLogLineMax + 1];
  int code = 0;
  // On failure the sound's fields keep their old values, so a rate of 0 lets OggAudio_Position try
  // again.
  if (!OpenDecoder(c, message, &code)) return;
  sound->length = c.totalSamples == kOggInvalidArgument || c.rate <= 0 ? 0.0f : float(double(c.totalSamples) / c.rate);
  sound->rate = c.rate;
  sound->channels = c.channels;
  sound->totalSamples = c.totalSamples;
  OggDec_Close(c.decoder);
}

uint32_t OggAudio_DecompressOgg(CAudioSound* sound) {
  if (sound == nullptr || sound->oggData == nullptr) return 0;
  MainLog("Decoding ogg %s ...\n", sound->fileName.c_str());
  SOggChannel c;
  c.current = sound;
  const bool streamed = sound->streamed;
  // OpenDecoder chooses its source by this flag, so it is switched for that one call and put back
  // whether or not the open works.
  sound->streamed = false;  // whole decoding always reads the bytes in memory
  char message[kLogLineMax + 1];
  int code = 0;
  const bool open = OpenDecoder(c, message, &code);
  sound->streamed = streamed;
  if (!open) {
    if (code == 0) MainLog("%s", message);  // opened, but not a stream the output can play
    MainLog("Error %d opening ogg stream for %s\n", code, sound->fileName.c_str());
    return 0;
  }
  // The samples are 16-bit: 2 bytes a frame for mono, 4 for stereo.
  const int32_t frameBytes = c.channels == 1 ? 2 : 4;
  const int64_t expected = c.totalSamples > 0 ? c.totalSamples * frameBytes : 0;
  // The total comes from the data's last page and is not trusted for the allocation: the
  // block grows as samples are really decoded, up to what the output takes in one buffer.
  const int64_t limit = std::min<int64_t>(expected, INT32_MAX & ~3);
  std::vector<uint8_t> pcm;
  int64_t got = 0;
  try {
    pcm.reserve(size_t(std::clamp<int64_t>(expected, 0, kOggTrustedReserve)));
    while (got < limit) {
      const int64_t want = std::min<int64_t>(limit - got, kOggReadChunk);
      // Grown one piece ahead of the decoder. The unused tail does no harm, since only `got` bytes
      // go to the output.
      pcm.resize(size_t(got + want));
      const long n = OggDec_Read(c.decoder, pcm.data() + got, int(want));
      if (n < 0) {
        MainLog("ov_read error: %ld\n", n);
        // What was decoded before the error is kept and still becomes a buffer.
        break;
      }
      if (n == 0) break;
      got += n;
    }
  } catch (const std::bad_alloc&) {
    MainLog("ERROR: failed to allocate buffer of %d bytes for sound %s\n", int32_t(limit), sound->fileName.c_str());
    // The channel does not close its decoder when it goes out of scope, so each way out after the
    // open has to.
    OggDec_Close(c.decoder);
    return 0;
  }
  if (got != expected)
    MainLog("Ogg unexpected decompressed size: %d (expected: %d)\n", int32_t(got), int32_t(expected));
  OggDec_Close(c.decoder);
  AudioOut_TakeError();
  const uint32_t buffer = AudioOut_CreateBuffer(pcm.data(), int32_t(got), c.channels, 16, c.rate);
  Audio_CheckError("DecompressOgg: alBufferData");
  return buffer;
}

bool OggAudio_ResolvePath(CAudioSound* sound) { return ResolvePath(sound); }

OggDecoder* OggAudio_OpenMemory(OggMemoryCursor* cursor, int* code) {
  *code = 0;
  if (cursor->data == nullptr) return nullptr;
  // Reading starts at the first byte even with a cursor used before. The cursor must outlive the
  // decoder, which reads through it.
  cursor->position = 0;
  return OggDec_OpenSource(cursor, kMemorySource, code);
}

void OggAudio_Tick() {
  SyncGroup_Tick();
  const size_t voices = g_Audio.voices.size();
  for (auto& tp : g_Ogg.threads) {
    COggThread& t = *tp;
    if (!t.started) continue;
    std::string log;
    {
      std::lock_guard<std::mutex> hold(t.lock);
      // Swapped out so that the lock is held only for a moment and the printing happens without
      // it.
      log.swap(t.log);
    }
    if (!log.empty()) MainLog("(%d): %s", t.firstSource, log.c_str());
    for (auto& c : t.channels) {
      // Source indices rise along the channel list, so the first one without a voice ends the
      // search.
      if (size_t(c->sourceIndex) >= voices) break;
      CAudioVoice* v = g_Audio.voices[c->sourceIndex].get();
      if (!v->active || !v->isOgg) continue;
      bool playing;
      {
        std::lock_guard<std::mutex> hold(t.lock);
        playing = c->playing;
      }
      // The lock is already let go here, so the release is free to call functions of this layer
      // that take it.
      if (!playing) Audio_ReleaseVoice(v);
    }
  }
  // Destroyed streams wait until no channel plays them any more.
  for (size_t i = g_Audio.streams.size(); i-- > 0;) {
    CAudioSound* s = g_Audio.streams[i].get();
    if (s == nullptr || !s->destroyed) continue;
    bool inUse = false;
    for (auto& tp : g_Ogg.threads) {
      if (!tp->started) continue;
      std::lock_guard<std::mutex> hold(tp->lock);
      // Play sets `pending` and `playing` under this same lock, so a sound waiting for its thread
      // is seen as in use too.
      for (auto& c : tp->channels)
        if ((c->current == s || c->pending == s) && c->playing) inUse = true;
    }
    // Only the object goes: its slot stays as null, and the other streams keep their indices.
    if (!inUse) g_Audio.streams[i].reset();
  }
}

void OggAudio_Shutdown() {
  SyncGroup_DestroyAll();
  for (auto& tp : g_Ogg.threads) {
    COggThread& t = *tp;
    if (!t.started) continue;
    {
      std::lock_guard<std::mutex> hold(t.lock);
      // Set under the lock, so the thread cannot test the flag, miss the notification and sleep
      // on.
      t.quit = true;
    }
    t.wake.notify_all();
    // The thread closes its open decoders on the way out, so TearDown may free channels and
    // buffers only after the join.
    t.thread.join();
    TearDown(t);
  }
}

void OggAudio_Install() {
  g_AudioStreams.layout = OggAudio_Layout;
  g_AudioStreams.play = OggAudio_PlaySound;
  g_AudioStreams.stop = OggAudio_Stop;
  g_AudioStreams.finished = OggAudio_Finished;
  g_AudioStreams.seek = OggAudio_Seek;
  g_AudioStreams.position = OggAudio_Position;
  g_AudioStreams.readInfo = OggAudio_ReadInfo;
  g_AudioStreams.decodeWhole = OggAudio_DecompressOgg;
  g_AudioStreams.tick = OggAudio_Tick;
  g_AudioStreams.shutdown = OggAudio_Shutdown;
}

bool OggAudio_ThreadStarted(int32_t sourceIndex) {
  const COggThread* t = ThreadOf(sourceIndex);
  return t != nullptr && t->started;
}

int32_t OggAudio_ChannelOf(int32_t sourceIndex) {
  // Gives -1 until the thread has started, and for sources that have no slot.
  return ChannelOf(sourceIndex) != nullptr ? sourceIndex / g_Ogg.threadCount : -1;
}

uint8_t OggAudio_PendingCommand(int32_t sourceIndex) {
  SOggChannel* c = ChannelOf(sourceIndex);
  if (c == nullptr) return 0;
  std::lock_guard<std::mutex> hold(ThreadOf(sourceIndex)->lock);
  // Falls back to 0 once the thread has taken the command, which does not yet mean that it has
  // been carried out.
  return c->command;
}

int32_t OggAudio_BlocksConsumed(int32_t sourceIndex) {
  SOggChannel* c = ChannelOf(sourceIndex);
  return c != nullptr ? c->blocksConsumed.load() : 0;
}

uint32_t OggAudio_Cycles(int32_t sourceIndex) {
  const COggThread* t = ThreadOf(sourceIndex);
  // Keeps its count when the thread is stopped and started again; only a new layout begins at 0.
  return t != nullptr ? t->cycles.load() : 0;
}

int32_t OggAudio_OpenState(int32_t sourceIndex) {
  SOggChannel* c = ChannelOf(sourceIndex);
  return c != nullptr ? c->openState.load() : 0;
}
