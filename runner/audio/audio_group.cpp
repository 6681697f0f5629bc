// Audio groups and their loader threads. A group's file is read on the main thread, checked
// chunk by chunk, and its sounds are pointed at their entries; the loader thread then prepares
// them (buffers, whole decoding) and counts its progress under its own lock. The main thread
// sees the loader's end once a frame, joins it and raises the load event.
// "audiogroup%d.dat" files are prepared on one loader CThread per group, joined before the groups
// are freed.
#include "audio/audio_group.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "core/console.h"
#include "core/memory_manager.h"
#include "core/thread.h"
#include "ds/ds_access.h"
#include "ds/ds_calls.h"
#include "gamedata/asset_records.h"
#include "gamedata/container_view.h"
#include "io/async_event.h"
#include "io/load_save.h"
#include "platform/audio/audio.h"

namespace {

struct CAudioGroup {
  int32_t state = kAudioGroupUnloaded;
  int32_t index = 0;
  int32_t soundCount = 0;
  int32_t soundsListed = 0;
  int32_t soundsPrepared = 0;  // under the loader's lock
  int32_t percent = 0;         // under the loader's lock
  unsigned char* fileData = nullptr;
  int fileSize = 0;
  std::string name;
  std::unique_ptr<CThread> loader;
  std::vector<CAudioSound*> sounds;
  std::vector<AudioDataRecord> entries;  // the group file's data entries, pointing into fileData
};

std::vector<std::unique_ptr<CAudioGroup>> g_Groups;

const char* const kStateNames[] = {"Unloaded", "Loading...", "Loaded", "Unloading..."};

void SetState(CAudioGroup& g, int32_t state) {
  g.state = state;
  MainLog("Audio group %d -> %s\n", g.index, kStateNames[state]);
}

CAudioGroup* GroupAt(int32_t group) {
  if (group < 0 || group >= int32_t(g_Groups.size())) return nullptr;
  return g_Groups[group].get();
}

// Whether any active voice plays a sound of the group.
bool GroupSounding(int32_t group) {
  for (auto& v : g_Audio.voices) {
    if (!v->active) continue;
    const CAudioSound* s = Audio_GetSound(v->soundId);
    if (s != nullptr && s->group == group) return true;
  }
  return false;
}

void SilenceGroup(int32_t group) {
  for (auto& v : g_Audio.voices) {
    if (!v->active) continue;
    const CAudioSound* s = Audio_GetSound(v->soundId);
    if (s != nullptr && s->group == group) Audio_StopVoice(v.get(), false);
  }
}

// Forgets every pointer into the group's file data, then frees it.
void DropFileData(CAudioGroup& g) {
  for (CAudioSound* s : g.sounds) {
    if (s == nullptr) continue;
    if (s->embedded != nullptr || s->oggData != nullptr) {
      s->embedded = nullptr;
      s->embeddedLength = 0;
      s->oggData = nullptr;
      s->oggLength = 0;
    }
  }
  g.entries.clear();
  MemoryManager_Free(g.fileData);
  g.fileData = nullptr;
  g.fileSize = 0;
}

int LoaderMain(CThread* thread) {
  auto* g = static_cast<CAudioGroup*>(thread->User());
  for (auto& s : g_Audio.assets) {
    if (!s || s->group != g->index) continue;
    if (thread->TerminateRequested()) break;
    Audio_PrepareSound(s.get(), g->index);
    CMutex* lock = thread->TermLock();
    lock->Lock();
    ++g->soundsPrepared;
    g->percent = g->soundCount > 0 ? g->soundsPrepared * 100 / g->soundCount : 100;
    lock->Unlock();
  }
  return 0;
}

// Waits for a loader that may still run: it is asked to stop after the sound it is preparing.
void StopLoader(CAudioGroup& g) {
  if (!g.loader) return;
  g.loader->RequestTerminate();
  g.loader->WaitForExit();
}

}  // namespace

bool AudioGroup_ReadEntries(uint8_t* data, uint32_t size, std::vector<AudioDataRecord>* out) {
  ContainerView c{data, size};
  uint32_t chunkSize = 0;
  if (!c.Has(0, 16) || std::memcmp(c.At(0), "FORM", 4) != 0 || std::memcmp(c.At(8), "AUDO", 4) != 0 ||
      !c.U32(12, &chunkSize) || chunkSize == 0 || !c.Has(16, chunkSize))
    return false;
  uint32_t count = 0;
  if (!c.List(16, chunkSize, &count)) return false;
  std::vector<AudioDataRecord> entries(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t entry = ReadU32At(c.At(16 + 4 + 4 * uint64_t(i)));
    if (entry == 0) continue;
    uint32_t length = 0;
    if (!c.U32(entry, &length) || !c.Has(uint64_t(entry) + 4, length)) return false;
    entries[i] = {true, c.At(uint64_t(entry) + 4), length};
  }
  *out = std::move(entries);
  return true;
}

bool AudioGroup_Load() {
  MainLog("AudioGroup_Load()\n");
  // Records left from an earlier game: their sound lists may name assets that are gone.
  for (auto& g : g_Groups) {
    StopLoader(*g);
    g->sounds.clear();
  }
  AudioGroup_Shutdown();
  const auto& records = g_AssetRecords.audioGroups;
  for (size_t i = 0; i < records.size(); ++i) {
    auto g = std::make_unique<CAudioGroup>();
    g->index = static_cast<int32_t>(i);
    g->name = records[i].name != nullptr ? records[i].name : "";
    g_Groups.push_back(std::move(g));
  }
  return true;
}

void AudioGroup_AssignSounds() {
  if (g_Groups.empty()) return;
  for (auto& g : g_Groups) {
    g->soundCount = 0;
    g->soundsListed = 0;
    g->sounds.clear();
  }
  for (auto& s : g_Audio.assets)
    if (s && GroupAt(s->group) != nullptr) ++g_Groups[s->group]->soundCount;
  for (auto& s : g_Audio.assets) {
    if (!s || GroupAt(s->group) == nullptr) continue;
    CAudioGroup& g = *g_Groups[s->group];
    if (g.sounds.empty()) g.sounds.reserve(size_t(g.soundCount));
    g.sounds.push_back(s.get());
    ++g.soundsListed;
  }
}

int32_t AudioGroup_Count() { return int32_t(g_Groups.size()); }

int32_t AudioGroup_State(int32_t group) {
  const CAudioGroup* g = group > 0 ? GroupAt(group) : nullptr;
  return g != nullptr ? g->state : -1;
}

bool AudioGroup_LoadGroup(int32_t group) {
  CAudioGroup* g = group > 0 ? GroupAt(group) : nullptr;
  if (g == nullptr || g->soundCount == 0 || g->state != kAudioGroupUnloaded) return false;
  char fileName[128];
  std::snprintf(fileName, sizeof fileName, "audiogroup%d.dat", group);
  int size = 0;
  unsigned char* data = LoadSave_ReadBundleFile(fileName, &size);
  if (data == nullptr) {
    MainLog("Failed to load %s\n", fileName);
    return false;
  }
  g->fileData = data;
  g->fileSize = size;
  if (!AudioGroup_ReadEntries(g->fileData, static_cast<uint32_t>(g->fileSize), &g->entries)) {
    MainLog("Format error loading %s\n", fileName);
    DropFileData(*g);
    return false;
  }
  SetState(*g, kAudioGroupLoading);
  g->soundsPrepared = 0;
  g->percent = 0;
  Audio_WAVsFrom(group, g->entries.data(), g->entries.size());
  if (!g->loader) g->loader = std::make_unique<CThread>();
  if (!g->loader->Start(LoaderMain, g, 1)) {
    // Without a thread the sounds are prepared here, so the load still completes.
    MainLog("Error %d creating audio group loader\n", g->loader->LastError());
    LoaderMain(g->loader.get());
  }
  return true;
}

bool AudioGroup_Unload(int32_t group) {
  CAudioGroup* g = group > 0 ? GroupAt(group) : nullptr;
  if (g == nullptr || g->state != kAudioGroupLoaded) return false;
  SetState(*g, kAudioGroupUnloading);
  SilenceGroup(group);
  return true;
}

bool AudioGroup_IsLoaded(int32_t group) {
  if (group == 0) return true;
  const CAudioGroup* g = group > 0 ? GroupAt(group) : nullptr;
  return g != nullptr && g->state == kAudioGroupLoaded;
}

bool AudioGroup_CheckLoaded(int32_t group) { return AudioGroup_IsLoaded(group); }

int32_t AudioGroup_LoadProgress(int32_t group) {
  if (group == 0) return 100;
  CAudioGroup* g = group > 0 ? GroupAt(group) : nullptr;
  if (g == nullptr) return 0;
  if (g->state == kAudioGroupLoaded) return 100;
  if (g->state != kAudioGroupLoading || !g->loader) return 0;
  CMutex* lock = g->loader->TermLock();
  lock->Lock();
  const int32_t percent = g->percent;
  lock->Unlock();
  return percent;
}

const char* AudioGroup_Name(int32_t group) {
  const CAudioGroup* g = GroupAt(group);
  return g != nullptr ? g->name.c_str() : "<undefined>";
}

void AudioGroup_StopAll(int32_t group) { SilenceGroup(group); }

void AudioGroup_SetGain(int32_t group, double gain, double milliseconds) {
  for (size_t i = 0; i < g_Audio.assets.size(); ++i) {
    const CAudioSound* s = g_Audio.assets[i].get();
    if (s != nullptr && s->group == group) Audio_SoundGain(int32_t(i), gain, milliseconds);
  }
}

void AudioGroup_Tick() {
  for (size_t i = 1; i < g_Groups.size(); ++i) {
    CAudioGroup& g = *g_Groups[i];
    if (g.state == kAudioGroupUnloading) {
      if (GroupSounding(g.index)) continue;
      for (CAudioSound* s : g.sounds) {
        if (s->alBuffer > 0 && AudioOut_BufferExists(static_cast<uint32_t>(s->alBuffer)))
          AudioOut_DeleteBuffer(static_cast<uint32_t>(s->alBuffer));
        s->alBuffer = -1;
      }
      DropFileData(g);
      SetState(g, kAudioGroupUnloaded);
    } else if (g.state == kAudioGroupLoading) {
      if (!g.loader || g.loader->Running()) continue;
      g.loader->WaitForExit();
      SetState(g, kAudioGroupLoaded);
      const int32_t map = DS_Map_Create();
      DS_Map_AddString(map, "type", "audiogroup_load");
      DS_Map_AddReal(map, "group_id", g.index);
      Async_PostEvent(map, kAudioGroupLoadEventSubtype);
    }
  }
}

void AudioGroup_Shutdown() {
  // A loader still preparing sounds reads the group's records and file data: it is stopped and
  // waited for before anything it reads is freed.
  for (auto& g : g_Groups) StopLoader(*g);
  for (auto& g : g_Groups) {
    DropFileData(*g);
    g->loader.reset();
    g->sounds.clear();
  }
  g_Groups.clear();
}
