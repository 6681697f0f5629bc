#include "main/achievement_cache.h"

#include <cstring>

#include "core/memory_manager.h"
#include "core/thread.h"
#include "io/load_save.h"

namespace {

AchievementCacheEntry* g_Head = nullptr;
AchievementCacheEntry* g_Tail = nullptr;
int g_Count = 0;
AchievementCacheEntry* g_Posting = nullptr;
int32_t g_State = ACHIEVEMENT_IDLE;
int32_t g_Countdown = 0;
bool g_Available = false;
CMutex* g_Lock = nullptr;
std::vector<AchievementPost> g_Posts;

// The platform's user name; fixed on this system.
const char* CacheUserName() { return "player"; }

void CacheFreeAll() {
  while (g_Head) {
    AchievementCacheEntry* next = g_Head->next;
    delete g_Head;
    g_Head = next;
  }
  g_Tail = nullptr;
  g_Count = 0;
  g_Posting = nullptr;
}

uint32_t CacheReadU32(const unsigned char* at) {
  return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
         static_cast<uint32_t>(at[3]) << 24;
}
void CacheWriteU32(std::vector<unsigned char>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// Hands the post to the service; this system has none, so nothing answers.
void CachePost(const AchievementCacheEntry& e) { g_Posts.push_back({e.type, e.name, e.value}); }

}  // namespace

// Appended to a named string: gcc 12 at -O2 takes the concatenation of a temporary with a literal
// for a copy past the end of the temporary's inline buffer (-Warray-bounds) and warns.
std::string AchievementCache_FileName() {
  std::string name = CacheUserName();
  name.append("achievementcache.dat");
  return name;
}

void AchievementCache_Reset() {
  if (!g_Lock) g_Lock = CMutex::Create("comsachievementcache");
  CacheFreeAll();
  g_State = ACHIEVEMENT_IDLE;
  g_Countdown = 0;
  g_Posts.clear();
}

void AchievementCache_Add(int32_t type, const char* name, uint32_t value) {
  if (g_Count > kAchievementCacheLimit) return;
  auto* e = new AchievementCacheEntry;
  e->type = type;
  e->name = name ? name : "";
  e->value = value;
  AchievementCache_Append(e);
  AchievementCache_WriteFile();
}

std::vector<AchievementCacheEntry> AchievementCache_Parse(const unsigned char* bytes, int size) {
  std::vector<AchievementCacheEntry> out;
  int at = 0;
  while (at < size) {
    if (size - at < 4) break;
    AchievementCacheEntry e;
    e.type = static_cast<int32_t>(CacheReadU32(bytes + at));
    at += 4;
    const void* end = std::memchr(bytes + at, 0, static_cast<std::size_t>(size - at));
    if (!end) break;
    const int length = static_cast<int>(static_cast<const unsigned char*>(end) - (bytes + at));
    e.name.assign(reinterpret_cast<const char*>(bytes + at), static_cast<std::size_t>(length));
    at += length + 1;
    if (size - at < 4) break;
    e.value = CacheReadU32(bytes + at);
    at += 4;
    out.push_back(e);
  }
  return out;
}

void AchievementCache_Load() {
  if (g_Head || !CacheUserName()) return;
  int size = 0;
  unsigned char* bytes = LoadSave_ReadSaveFile(AchievementCache_FileName().c_str(), &size);
  if (!bytes) return;
  for (const AchievementCacheEntry& e : AchievementCache_Parse(bytes, size))
    AchievementCache_Add(e.type, e.name.c_str(), e.value);
  MemoryManager_Free(bytes);
}

std::vector<unsigned char> AchievementCache_Image() {
  std::vector<unsigned char> image;
  for (const AchievementCacheEntry* e = g_Head; e; e = e->next) {
    CacheWriteU32(&image, static_cast<uint32_t>(e->type));
    image.insert(image.end(), e->name.begin(), e->name.end());
    image.push_back(0);
    CacheWriteU32(&image, e->value);
  }
  return image;
}

void AchievementCache_WriteFile() {
  if (!g_Head) return;
  const std::vector<unsigned char> image = AchievementCache_Image();
  LoadSave_WriteSaveFile(AchievementCache_FileName().c_str(), image.data(), static_cast<int>(image.size()));
}

void AchievementCache_Save() { AchievementCache_WriteFile(); }

void AchievementCache_Unlink(AchievementCacheEntry* e) {
  if (e->previous)
    e->previous->next = e->next;
  else
    g_Head = e->next;
  if (e->next)
    e->next->previous = e->previous;
  else
    g_Tail = e->previous;
  e->next = e->previous = nullptr;
  --g_Count;
}

void AchievementCache_Append(AchievementCacheEntry* e) {
  e->next = nullptr;
  e->previous = g_Tail;
  if (g_Tail)
    g_Tail->next = e;
  else
    g_Head = e;
  g_Tail = e;
  ++g_Count;
}

void AchievementCache_Remove(AchievementCacheEntry* e) {
  AchievementCache_Unlink(e);
  if (g_Posting == e) g_Posting = nullptr;
  delete e;
  AchievementCache_WriteFile();
}

void AchievementCache_SetAvailable(bool available) { g_Available = available; }

void AchievementCache_Answer(bool accepted) {
  if (g_Lock) g_Lock->Lock();
  if (g_State == ACHIEVEMENT_POSTING) g_State = accepted ? ACHIEVEMENT_SUCCEEDED : ACHIEVEMENT_FAILED;
  if (g_Lock) g_Lock->Unlock();
}

void AchievementCache_Step() {
  if (!g_Available || !g_Head) return;
  if (g_Lock) g_Lock->Lock();
  switch (g_State) {
    case ACHIEVEMENT_IDLE: {
      AchievementCacheEntry* e = g_Head;
      g_Posting = e;
      g_State = ACHIEVEMENT_POSTING;
      if (e->type == 1 || e->type == 2 || e->type == 3) {
        CachePost(*e);
      } else {
        AchievementCache_Remove(e);
        g_Countdown = kAchievementRetrySteps;
        g_State = ACHIEVEMENT_WAITING;
      }
      break;
    }
    case ACHIEVEMENT_POSTING:
      break;
    case ACHIEVEMENT_SUCCEEDED:
      if (g_Posting) AchievementCache_Remove(g_Posting);
      g_State = ACHIEVEMENT_IDLE;
      break;
    case ACHIEVEMENT_FAILED:
      g_Countdown = kAchievementRetrySteps;
      g_State = ACHIEVEMENT_WAITING;
      if (g_Posting) {
        AchievementCache_Unlink(g_Posting);
        AchievementCache_Append(g_Posting);
        AchievementCache_WriteFile();
      }
      g_Posting = nullptr;
      break;
    case ACHIEVEMENT_WAITING:
      if (g_Countdown > 0)
        --g_Countdown;
      else
        g_State = ACHIEVEMENT_IDLE;
      break;
    default:
      break;
  }
  if (g_Lock) g_Lock->Unlock();
}

std::vector<const AchievementCacheEntry*> AchievementCache_Entries() {
  std::vector<const AchievementCacheEntry*> out;
  for (const AchievementCacheEntry* e = g_Head; e; e = e->next) out.push_back(e);
  return out;
}
int AchievementCache_Count() { return g_Count; }
int32_t AchievementCache_State() { return g_State; }
int32_t AchievementCache_Countdown() { return g_Countdown; }
const std::vector<AchievementPost>& AchievementCache_Posts() { return g_Posts; }
