// Sync groups. Each group's thread owns its decoders, its mix memory and its source; the main
// thread posts requests and member sounds under the group's lock and reads the played frame
// count and the source's offset without it (both only ever grow or reset with the source).
// One thread and one source per group mix its Ogg members in step.
#include "audio/sync_group.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "audio/audio_engine.h"
#include "audio/audio_group.h"
#include "audio/ogg_audio.h"
#include "core/console.h"
#include "core/thread.h"
#include "core/timing.h"
#include "platform/audio/audio.h"
#include "platform/audio/ogg_decoder.h"

namespace {

// Longest log text held between two collections, counting one for a terminator, so at most 2047
// characters are kept.
constexpr size_t kSyncLogCapacity = 2048;
// A gain below this counts as silence, and a member that was and still is below it is not decoded
// at all.
constexpr float kSyncSilentGain = 0.01f;
constexpr int32_t kSyncSlotGrowth = 8;
constexpr int32_t kSyncDefaultRate = 44100;
// Counts 16-bit samples, not frames: a stereo frame takes two of them.
constexpr int32_t kSyncSamplesPerHalf = kSyncMixBytes / 2;

// Values of a member's `openState`. A member that runs out of data is marked ended and then closed
// in the same step, so it settles on closed.
enum : int32_t { kMemberClosed = 0, kMemberOpen = 1, kMemberLooping = 2, kMemberEnded = 3 };

// One sound of a group. The main thread writes `pending` and `command`; the group's thread copies
// `pending` to `current` and decodes only from that copy, so a newly posted sound can't change
// under a block being mixed. The decoder is opened on the address of `cursor`, so the record must
// stay where it is in memory while it is open.
struct SyncMember {
  OggDecoder* decoder = nullptr;
  OggMemoryCursor cursor;
  int32_t channels = 1, rate = 0;
  std::atomic<int64_t> totalSamples{0};  // written by the thread, shown by the debug view
  CAudioSound* current = nullptr;
  std::atomic<int32_t> openState{kMemberClosed};
  int32_t blocksConsumed = 0;
  // Gain at the end of the last mixed block, where the next block's ramp starts.
  float previousGain = 0.0f;
  std::unique_ptr<int16_t[]> decoded;  // one block
  // Under the group's lock.
  CAudioSound* pending = nullptr;
  uint8_t command = 0;
  bool playing = false;
};

// Everything one group owns. The thread works on this record by pointer, so it sits behind a
// `unique_ptr` and keeps its address when `g_Sync` grows. Fields without an atomic or a note about
// the lock belong to one side only, or are set up before the thread starts.
struct OggSyncThread {
  std::string log;  // under the lock
  bool finished = false;
  bool quit = false;
  bool started = false;
  std::vector<std::unique_ptr<SyncMember>> members;
  int32_t channelCount = 0;
  int32_t membersAdded = 0;
  int32_t slot = 0;
  // While a block is being refilled this already counts it, whereas `framesMixed` still holds the
  // block's first frame, the position the members decode from.
  std::atomic<int64_t> framesQueued{0};
  std::atomic<int64_t> framesPlayedBase{0};  // frames of the buffers already played and taken off
  std::atomic<int64_t> framesMixed{0};
  std::atomic<int32_t> restarts{0};
  std::vector<uint8_t> commandCopies;
  CMutex lock;
  CThread thread;
  // Set by the main thread and taken and cleared together at the top of a cycle. Repeated requests
  // of one kind between two cycles merge into one, and the order between kinds is not kept.
  bool requestStop = false, requestStart = false, requestPause = false, requestResume = false;
  bool loop = false;
  bool playing = false;  // under the lock
  std::unique_ptr<uint8_t[]> mixMemory;
  int16_t* halves[2] = {nullptr, nullptr};
  uint32_t buffers[2] = {0, 0};
  uint32_t source = 0;
  int32_t currentHalf = 0;
  int32_t membersInUse = 0;
  int32_t outChannels = 1, outRate = kSyncDefaultRate;
  std::atomic<uint32_t> cycles{0};

  // The text is formatted before the lock is taken and cut to 255 characters. What doesn't fit in
  // the log is dropped: with 2000 characters waiting, 47 more go in. It takes the lock itself, so
  // call it with the lock released.
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    lock.Lock();
    const size_t room = kSyncLogCapacity - 1 - std::min(log.size(), kSyncLogCapacity - 1);
    log.append(line, std::min(std::strlen(line), room));
    lock.Unlock();
  }
  // Frames in one mixed block at two bytes a sample: the block's bytes divided by 2 for mono, by 4
  // for stereo. The result holds for a whole run, since `outChannels` changes only in
  // `StartGroup`.
  int32_t FramesPerBlock() const { return kSyncMixBytes / (std::max(outChannels, 1) * 2); }
};

// The index is the group number handed to the game, and a null entry is a free slot.
std::vector<std::unique_ptr<OggSyncThread>> g_Sync;
// One past the highest slot handed out. Deleting a group doesn't lower it; `SyncGroup_Create`
// looks for gaps below it first.
int32_t g_SyncSlotsUsed = 0;

OggSyncThread* GroupAt(int32_t group) {
  if (group < 0 || group >= int32_t(g_Sync.size())) return nullptr;
  return g_Sync[group].get();
}

// --- The thread's side ---

void CloseMember(OggSyncThread& g, SyncMember& m) {
  if (m.decoder != nullptr) OggDec_Close(m.decoder);
  m.decoder = nullptr;
  m.openState = kMemberClosed;
  m.blocksConsumed = 0;
  g.lock.Lock();
  m.playing = false;
  g.lock.Unlock();
}

bool MemberPlaying(OggSyncThread& g, const SyncMember& m) {
  g.lock.Lock();
  const bool playing = m.playing;
  g.lock.Unlock();
  return playing;
}

// Decodes up to one block of the member at the group's position and adds it into `out` with a
// gain ramp from the member's previous gain to its sound's gain.
void MixMember(OggSyncThread& g, SyncMember& m, int16_t* out) {
  if (m.decoder == nullptr || m.current == nullptr) return;
  // Read once per block, so the ramp's end and the stored `previousGain` agree even if the game
  // changes the gain meanwhile. A change is heard from the next mixed block on.
  const float gain = m.current->gain;
  // Both gains must be low before the block is skipped: a sound just turned from 0.5 to 0 still
  // gets one block to fade out. A skipped member falls behind in its stream, which the seek below
  // makes up for.
  if ((m.previousGain < kSyncSilentGain && gain < kSyncSilentGain) || !MemberPlaying(g, m)) return;
  ++m.blocksConsumed;
  const int64_t mixed = g.framesMixed.load();
  // The group's frame count, not the decoder's own position, decides where a member reads; this is
  // what keeps members in step. In a looping group a stream of 100000 frames at group frame 250000
  // reads from 50000. With an unknown length (0 or less) the count is used as it is.
  int64_t expected = mixed;
  const int64_t total = m.totalSamples.load();
  if (total > 0) {
    if (g.loop) {
      expected = mixed % total;
    } else if (mixed >= total) {
      // A member that has played to its end stays silent while the group plays on.
      m.openState = kMemberEnded;
      CloseMember(g, m);
      return;
    }
  }
  // Normally the decoder already stands there after the previous block. It differs after silent
  // blocks or an early wrap, and only then is the cost of a seek paid.
  if (OggDec_PcmTell(m.decoder) != expected) OggDec_PcmSeek(m.decoder, expected);
  auto* bytes = reinterpret_cast<uint8_t*>(m.decoded.get());
  int32_t filled = 0;
  bool wrapped = false;
  // One read may return less than was asked for, so reading goes on until the block is full, the
  // stream ends or an error occurs. Data decoded before an error is still mixed.
  while (filled < kSyncMixBytes) {
    const long n = OggDec_Read(m.decoder, bytes + filled, kSyncMixBytes - filled);
    if (n < 0) {
      g.Log("ov_read error: %d\n", int(n));
      break;
    }
    if (n == 0) {
      if (!g.loop || wrapped) break;  // a stream with nothing in it would wrap for ever
      const int code = OggDec_RawSeek(m.decoder, 0);
      if (code != 0) {
        g.Log("ov_raw_seek error %d\n", code);
        break;
      }
      wrapped = true;
      continue;
    }
    wrapped = false;
    filled += static_cast<int32_t>(n);
  }
  // Nothing could be decoded, so the member is closed. Later blocks pass it by because its decoder
  // is null, and the other members play on.
  if (filled <= 0) {
    m.openState = kMemberEnded;
    CloseMember(g, m);
    return;
  }
  // A short block ramps over the samples it has, and the rest of `out` keeps what the other
  // members put there.
  const int32_t samples = filled / 2;
  const int16_t* in = m.decoded.get();
  // With gains 0 to 1 over four samples the factors are 0, 0.25, 0.5 and 0.75; the next block
  // begins at exactly 1, so there is no step between blocks. Samples are added index by index with
  // no conversion, so members line up only if their rate and channel count match.
  const float from = m.previousGain, step = (gain - from) / float(samples);
  for (int32_t i = 0; i < samples; ++i) {
    const float g1 = from + step * float(i);
    const int32_t v = static_cast<int32_t>(float(out[i]) + g1 * float(in[i]));
    // Clamped after each member, as the sum can leave the 16-bit range: 30000 plus 0.5 times 10000
    // gives 35000, stored as 32767.
    out[i] = static_cast<int16_t>(std::clamp(v, -32767, 32767));
  }
  m.previousGain = gain;
}

void MixAll(OggSyncThread& g, int16_t* out) {
  for (int32_t i = 0; i < g.membersInUse; ++i) MixMember(g, *g.members[i], out);
}

// Opens the member's stream and mixes its first block into the current half. `StartGroup` must
// therefore have cleared the halves and set `framesMixed` to 0 before. False means no sound or no
// decoder, which ends the whole group.
bool OpenMember(OggSyncThread& g, SyncMember& m) {
  CAudioSound* s = m.current;
  if (s == nullptr) return false;
  // Starting at the sound's own gain makes the first block play at full level instead of fading
  // in.
  m.previousGain = s->gain;
  int code = 0;
  if (s->streamed) {
    m.decoder = OggDec_OpenFile(s->path.c_str(), &code);
  } else {
    m.cursor = {s->oggData, s->oggLength, 0};
    m.decoder = OggAudio_OpenMemory(&m.cursor, &code);
  }
  if (m.decoder == nullptr) return false;
  m.openState = kMemberLooping;
  m.channels = OggDec_Channels(m.decoder);
  m.rate = OggDec_Rate(m.decoder);
  m.totalSamples = OggDec_TotalSamples(m.decoder);
  m.blocksConsumed = 0;
  // A silent member stays open without being decoded. Once its gain rises, `MixMember` seeks it to
  // the group's position, so it comes in at the right place.
  if (s->gain < kSyncSilentGain) return true;
  MixMember(g, m, g.halves[g.currentHalf]);
  return true;
}

// Stops first, so that the buffers still waiting can be taken off too, and leaves the queue empty
// for the next start.
void UnqueueAll(OggSyncThread& g) {
  AudioOut_Stop(g.source);
  int32_t queued = AudioOut_QueuedBuffers(g.source);
  while (queued-- > 0) {
    uint32_t b = 0;
    AudioOut_UnqueueBuffers(g.source, 1, &b);
  }
}

// Returns false when the group has failed and its thread must end.
bool StartGroup(OggSyncThread& g) {
  std::memset(g.halves[0], 0, kSyncMixBytes);
  std::memset(g.halves[1], 0, kSyncMixBytes);
  g.framesMixed = 0;
  g.framesPlayedBase = 0;
  g.currentHalf = 0;
  g.lock.Lock();
  // Ends one past the last member with a sound. Sounds added while the group plays lie beyond this
  // count and are first heard after the next start.
  g.membersInUse = 0;
  for (int32_t i = 0; i < int32_t(g.members.size()); ++i)
    if (g.members[i]->pending != nullptr) g.membersInUse = i + 1;
  for (int32_t i = 0; i < g.membersInUse; ++i) g.members[i]->current = g.members[i]->pending;
  g.lock.Unlock();
  for (int32_t i = 0; i < g.membersInUse; ++i) {
    SyncMember& m = *g.members[i];
    if (m.decoder != nullptr) CloseMember(g, m);
    g.lock.Lock();
    m.playing = m.current != nullptr;
    g.lock.Unlock();
    if (!OpenMember(g, m)) {
      g.Log("failed to open stream file!\n");
      g.lock.Lock();
      // The thread leaves at the top of its next cycle, and `SyncGroup_Tick` then prints the log
      // and deletes the group.
      g.finished = true;
      g.lock.Unlock();
      return false;
    }
  }
  // The first member sets the format of the whole mix. This must come before `FramesPerBlock` is
  // used below, which depends on `outChannels`.
  const SyncMember& first = *g.members[0];
  g.outChannels = first.channels == 1 ? 1 : 2;
  g.outRate = first.rate > 0 ? first.rate : kSyncDefaultRate;
  AudioOut_FillBuffer(g.buffers[0], g.halves[0], kSyncMixBytes, g.outChannels, 16, g.outRate);
  g.currentHalf = 1;
  // Must precede the second mix, or half 1 would repeat the first block. With 4096 frames a block,
  // the halves start at frames 0 and 4096 and the count ends at 8192.
  g.framesMixed += g.FramesPerBlock();
  g.framesQueued = g.framesMixed.load();
  MixAll(g, g.halves[1]);
  AudioOut_FillBuffer(g.buffers[1], g.halves[1], kSyncMixBytes, g.outChannels, 16, g.outRate);
  g.framesMixed += g.FramesPerBlock();
  AudioOut_QueueBuffers(g.source, 2, g.buffers);
  g.framesQueued = g.framesMixed.load();
  AudioOut_Play(g.source);
  // The source is created with gain 0; from here on loudness comes from the members' own gains in
  // the mix.
  AudioOut_SetSource(g.source, AudioParam::kGain, 1.0f);
  g.currentHalf = 0;
  return true;
}

// Each buffer the source has finished is taken off, mixed anew and queued again, so two buffers
// are enough for any length of play.
void Refill(OggSyncThread& g) {
  int32_t processed = AudioOut_ProcessedBuffers(g.source);
  while (processed-- > 0) {
    uint32_t b = 0;
    AudioOut_UnqueueBuffers(g.source, 1, &b);
    if (b == 0) break;
    // Taking a buffer off removes its frames from the queue that the source's offset refers to;
    // adding them here keeps the sum in `SyncGroup_GetTrackPos` going forward.
    g.framesPlayedBase += g.FramesPerBlock();
    g.framesQueued = g.framesMixed.load() + g.FramesPerBlock();
    int16_t* half = g.halves[g.currentHalf];
    // Members add to what is there, so without clearing the block would still hold the sound of
    // two blocks ago. With no member left it goes out as silence.
    std::memset(half, 0, kSyncMixBytes);
    MixAll(g, half);
    AudioOut_FillBuffer(b, half, kSyncMixBytes, g.outChannels, 16, g.outRate);
    g.currentHalf ^= 1;
    // Moved on only after the mix, because `MixMember` takes it as the first frame of the block.
    g.framesMixed = g.framesQueued.load();
    AudioOut_QueueBuffers(g.source, 1, &b);
  }
}

// The thread of one group. Each cycle takes the posted requests under the lock, then does the slow
// work of opening, decoding and queueing without it, so the main thread seldom waits.
int SyncMain(CThread* thread) {
  auto* gp = static_cast<OggSyncThread*>(thread->User());
  OggSyncThread& g = *gp;
  for (;;) {
    const int64_t began = Timing_GetMicroseconds();
    g.lock.Lock();
    if (g.finished || g.quit) {
      g.lock.Unlock();
      break;
    }
    const bool start = g.requestStart, stop = g.requestStop, pause = g.requestPause, resume = g.requestResume;
    g.requestStart = g.requestStop = g.requestPause = g.requestResume = false;
    for (size_t i = 0; i < g.members.size(); ++i) {
      SyncMember& m = *g.members[i];
      g.commandCopies[i] = m.command;
      // `pending` is kept after the copy, so a stopped group can be started again with the same
      // sounds.
      if (m.command != 0) m.current = m.pending;
      m.command = 0;
    }
    g.lock.Unlock();

    AudioSourceState state = AudioOut_State(g.source);
    if (start) {
      if (state == AudioSourceState::kPlaying) {
        g.Log("OggSyncThread already playing, ignoring new play request\n");
        continue;
      }
      if (!StartGroup(g)) continue;
      // The source has just been started: this cycle neither refills nor counts a restart.
      state = AudioOut_State(g.source);
    }
    bool refill = state == AudioSourceState::kPlaying;
    bool restart = false;
    if (stop) {
      UnqueueAll(g);
      for (int32_t i = 0; i < g.membersInUse; ++i)
        if (g.members[i]->decoder != nullptr) CloseMember(g, *g.members[i]);
      g.membersInUse = 0;
      // Setting `membersInUse` to 0 also keeps later cycles from taking the stopped source for one
      // that ran dry and restarting it.
      refill = false;
    } else if (g.membersInUse > 0 && state == AudioSourceState::kStopped) {
      // The source played both buffers before they were refilled. They are filled first and the
      // source is started again after that. A paused source doesn't come here, since its state is
      // not stopped.
      refill = restart = true;
    }
    if (refill) Refill(g);
    if (restart) {
      AudioOut_Play(g.source);
      ++g.restarts;
    }
    const AudioSourceState now = AudioOut_State(g.source);
    if (pause && now == AudioSourceState::kPlaying) AudioOut_Pause(g.source);
    if (resume && now == AudioSourceState::kPaused) AudioOut_Play(g.source);
    ++g.cycles;
    const int64_t spent = (Timing_GetMicroseconds() - began) / 1000;
    // Keeps cycles about 16 ms apart: after 5 ms of work it sleeps 11, and after 16 or more it
    // goes on at once.
    if (spent < kOggCycleMilliseconds) Thread_Sleep(kOggCycleMilliseconds - spent);
  }
  // Decoders are closed here, by the thread that used them; the source and buffers are left to
  // `FreeResources`.
  UnqueueAll(g);
  for (auto& m : g.members)
    if (m->decoder != nullptr || m->openState != kMemberClosed) CloseMember(g, *m);
  return 0;
}

// --- The main thread's side ---

// Frees what the record holds on the output (its thread has ended or never ran).
void FreeResources(OggSyncThread& g) {
  AudioOut_SetSourceBuffer(g.source, 0);
  if (g.source != 0) AudioOut_DeleteSources(1, &g.source);
  for (uint32_t b : g.buffers)
    if (b != 0) AudioOut_DeleteBuffer(b);
  g.source = 0;
  g.buffers[0] = g.buffers[1] = 0;
  g.members.clear();
  g.commandCopies.clear();
  g.mixMemory.reset();
  g.lock.Destroy();
}

void PrintLog(OggSyncThread& g, bool labelled) {
  std::string log;
  g.lock.Lock();
  // Swapping empties the log under the lock, and printing happens after it, so the thread isn't
  // held up by output.
  log.swap(g.log);
  g.lock.Unlock();
  if (log.empty()) return;
  if (labelled) MainLog("(%d): %s", g.slot, log.c_str());
  else MainLog("%s", log.c_str());
}

void DeleteGroup(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return;
  if (g->started) {
    g->lock.Lock();
    g->quit = true;
    g->lock.Unlock();
    // The lock must be released by now, as the thread needs it to see `quit`. Waiting here can
    // take the rest of a cycle, and only then may its resources go. The log is printed after that
    // to include its last messages.
    g->thread.WaitForExit();
  }
  PrintLog(*g, false);
  FreeResources(*g);
  g_Sync[group].reset();
}

}  // namespace

// Returns the group's number, or -1 without live audio or when the thread can't start. The record
// must be complete before the thread starts, because `SyncMain` uses the lock, members and source
// at once. The member list isn't resized while the thread runs.
int32_t SyncGroup_Create(bool loop) {
  if (!Audio_Live()) return -1;
  int32_t slot = -1;
  for (int32_t i = 0; i < g_SyncSlotsUsed; ++i)
    if (!g_Sync[i]) {
      slot = i;
      break;
    }
  if (slot < 0) {
    slot = g_SyncSlotsUsed;
    if (slot >= int32_t(g_Sync.size())) g_Sync.resize(g_Sync.size() + kSyncSlotGrowth);
    ++g_SyncSlotsUsed;
  }
  auto g = std::make_unique<OggSyncThread>();
  g->loop = loop;
  g->slot = slot;
  // A quarter of the output's sources, rounded down: 128 sources allow 32 sounds in a group.
  g->channelCount = int32_t(g_Audio.sources.size()) / kOggThreadCount;
  g->mixMemory.reset(new uint8_t[2 * kSyncMixBytes + 127]);
  // Rounds up to the next multiple of 128, for which the 127 spare bytes make room: address 1000
  // becomes 1024. `mixMemory` keeps the original pointer for freeing.
  auto* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(g->mixMemory.get()) + 127) & ~uintptr_t(127));
  g->halves[0] = reinterpret_cast<int16_t*>(aligned);
  g->halves[1] = reinterpret_cast<int16_t*>(aligned + kSyncMixBytes);
  std::memset(aligned, 0, 2 * kSyncMixBytes);
  AudioOut_CreateSources(1, &g->source);
  AudioOut_SetSource(g->source, AudioParam::kGain, 0.0f);
  static const uint8_t kSilence[4] = {0, 0, 0, 0};
  // Created without data just to have their ids; `StartGroup` fills them with the real format.
  for (uint32_t& b : g->buffers) b = AudioOut_CreateBuffer(kSilence, 0, 1, 16, kSyncDefaultRate);
  for (int32_t i = 0; i < g->channelCount; ++i) {
    auto m = std::make_unique<SyncMember>();
    m->decoded.reset(new int16_t[kSyncSamplesPerHalf]);
    g->members.push_back(std::move(m));
  }
  g->commandCopies.assign(g->members.size(), 0);
  g->lock.Init("OggMutex");
  // `g` is null after the move below, so the record is reached through this pointer.
  OggSyncThread* record = g.get();
  g_Sync[slot] = std::move(g);
  if (!record->thread.Start(SyncMain, record, 0)) {
    MainLog("Error %d creating ogg thread\n", record->thread.LastError());
    FreeResources(*record);
    g_Sync[slot].reset();
    Audio_CheckError("Audio_CreateSyncGroup");
    return -1;
  }
  record->started = true;
  Audio_CheckError("Audio_CreateSyncGroup");
  return slot;
}

// Only adds the sound to the group; nothing is heard until `SyncGroup_Start`. The checks come
// before a place is used up, so a refused sound leaves the group unchanged. The result is the
// member's index, or -1 for a refused sound.
int32_t SyncGroup_Play(int32_t group, int32_t soundId) {
  if (!Audio_Live()) return -1;
  CAudioSound* sound = Audio_GetSound(soundId);
  if (sound == nullptr) {
    MainLog("Error: no sound exists for soundid %d\n", soundId);
    return -1;
  }
  if (!sound->IsOgg()) {
    MainLog("Error: cannot play uncompressed sounds in a sync group\n");
    return -1;
  }
  if (!AudioGroup_CheckLoaded(sound->group)) {
    MainLog("%s: Audio Group %d is not loaded\n", Audio_GetName(soundId), sound->group);
    return -1;
  }
  if (sound->streamed && !OggAudio_ResolvePath(sound)) {
    MainLog("COggAudio::PlaySound- could not find audio file for sound %s\n", sound->fileName.c_str());
    return -1;
  }
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return 0;
  // Places are given out in order and not returned, so sounds fill the list without gaps, as
  // `StartGroup` needs. A full group hands back an index equal to `channelCount`, which has no
  // member behind it.
  const int32_t index = g->membersAdded;
  if (index >= g->channelCount) {
    MainLog("Too many sounds added to sync group, not adding this one.\n");
    return index;
  }
  ++g->membersAdded;
  SyncMember& m = *g->members[index];
  g->lock.Lock();
  m.command = kOggCommandPlay;
  m.pending = sound;
  m.playing = true;
  m.blocksConsumed = 0;
  g->lock.Unlock();
  return index;
}

void SyncGroup_Start(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return;
  g->lock.Lock();
  if (g->membersAdded > 0) {
    g->requestStart = true;
    // Set with the request, so `SyncGroup_IsPlaying` is true right after this call, before the
    // thread has acted on it.
    g->playing = true;
  }
  g->lock.Unlock();
}

void SyncGroup_Stop(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return;
  g->lock.Lock();
  g->requestStop = true;
  g->playing = false;
  g->lock.Unlock();
}

void SyncGroup_Pause(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return;
  g->lock.Lock();
  g->requestPause = true;
  g->lock.Unlock();
}

void SyncGroup_Resume(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return;
  g->lock.Lock();
  g->requestResume = true;
  g->lock.Unlock();
}

// Tells whether the group was last started or stopped, not what the source is doing; a paused
// group still counts as playing.
bool SyncGroup_IsPlaying(int32_t group) {
  if (!Audio_Live()) return false;
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return false;
  g->lock.Lock();
  const bool playing = g->playing;
  g->lock.Unlock();
  return playing;
}

// Seconds played since the last start, -1 without a group. The value runs on past a loop instead
// of wrapping: at 44100 Hz, 40000 frames taken off plus an offset of 4100 gives 1.0.
double SyncGroup_GetTrackPos(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return -1.0;
  int32_t rate = kSyncDefaultRate;
  g->lock.Lock();
  CAudioSound* first = g->members.empty() ? nullptr : g->members[0]->pending;
  g->lock.Unlock();
  if (first != nullptr) {
    // A rate of 0 means the stream's format hasn't been read yet. This is done after the lock is
    // released.
    if (first->rate == 0) OggAudio_ReadInfo(first);
    if (first->rate > 0) rate = first->rate;
  }
  const int32_t offset = AudioOut_SampleOffset(g->source);
  return double(g->framesPlayedBase.load() + offset) / rate;
}

void SyncGroup_Destroy(int32_t group) { DeleteGroup(group); }

bool SyncGroup_Exists(int32_t group) { return GroupAt(group) != nullptr; }

void SyncGroup_Tick() {
  for (int32_t i = 0; i < int32_t(g_Sync.size()); ++i) {
    OggSyncThread* g = g_Sync[i].get();
    if (g == nullptr) continue;
    PrintLog(*g, true);
    g->lock.Lock();
    const bool finished = g->finished;
    g->lock.Unlock();
    // Called with the lock released, since deleting waits for the thread and destroys the lock.
    // The slot becomes null but the vector keeps its size, so the loop can go on.
    if (finished) DeleteGroup(i);
  }
}

void SyncGroup_DestroyAll() {
  // Each call waits for its thread to end, so no thread is left using a record when the vector is
  // cleared.
  for (int32_t i = 0; i < int32_t(g_Sync.size()); ++i) DeleteGroup(i);
  g_Sync.clear();
  g_SyncSlotsUsed = 0;
}

SyncGroupDebugInfo SyncGroup_DebugInfo(int32_t group) {
  SyncGroupDebugInfo info;
  info.slotsUsed = g_SyncSlotsUsed;
  OggSyncThread* g = GroupAt(group);
  if (g == nullptr) return info;
  info.exists = true;
  info.membersAdded = g->membersAdded;
  info.restarts = g->restarts.load();
  info.queuedBuffers = AudioOut_QueuedBuffers(g->source);
  info.sampleOffset = AudioOut_SampleOffset(g->source);
  const AudioSourceState state = AudioOut_State(g->source);
  info.sourceState = static_cast<int32_t>(state);
  const bool initial = state == AudioSourceState::kInitial;
  const int64_t mixed = g->framesMixed.load();
  std::vector<CAudioSound*> sounds;
  // Only the pointers are copied under the lock; reading stream formats below happens outside it,
  // so the thread can go on mixing.
  g->lock.Lock();
  for (int32_t i = 0; i < g->membersAdded && i < int32_t(g->members.size()); ++i)
    sounds.push_back(g->members[i]->pending);
  g->lock.Unlock();
  info.channels = !sounds.empty() && sounds[0] != nullptr ? sounds[0]->channels : 1;
  for (size_t i = 0; i < sounds.size(); ++i) {
    CAudioSound* s = sounds[i];
    if (s != nullptr && s->rate == 0) OggAudio_ReadInfo(s);
    SyncGroupMemberInfo mi;
    mi.fileName = s != nullptr ? s->fileName : "NULL";
    mi.storedSamples = g->members[i]->totalSamples.load();
    mi.streamSamples = initial ? 0 : mi.storedSamples;
    mi.channels = s != nullptr ? s->channels : 1;
    mi.rate = s != nullptr ? s->rate : kSyncDefaultRate;
    // The place in the stream where the next block will be mixed, ahead of what is heard by the
    // buffers still queued.
    mi.position = mi.storedSamples > 0 ? mixed % mi.storedSamples : 0;
    mi.gain = s != nullptr ? s->gain.load() : 0.0f;
    info.members.push_back(std::move(mi));
  }
  return info;
}

uint32_t SyncGroup_Source(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  return g != nullptr ? g->source : 0;
}

// Grows by one for each finished cycle, so two differing readings show that the thread is running;
// 0 without a group.
uint32_t SyncGroup_Cycles(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  return g != nullptr ? g->cycles.load() : 0;
}

int64_t SyncGroup_FramesMixed(int32_t group) {
  OggSyncThread* g = GroupAt(group);
  return g != nullptr ? g->framesMixed.load() : 0;
}
