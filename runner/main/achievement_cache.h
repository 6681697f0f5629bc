// The queue of achievement and score posts for an achievement service that may be out of
// reach: every pending post is held in a list and in the file "<user>achievementcache.dat" of
// the save area, posted one at a time by the per-step worker, removed once the service takes
// it and moved to the back, after a pause, when it refuses. No service is reachable on this
// system, so the queue is loaded, written back and never posted.
// Its worker runs in Lumo_StepUpdate.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct AchievementCacheEntry {
  AchievementCacheEntry* next = nullptr;
  AchievementCacheEntry* previous = nullptr;
  int32_t type = 0;     // 1 achievement, 2 and 3 scores; others are dropped by the worker
  std::string name;
  uint32_t value = 0;   // a float's bits for scores
};

enum AchievementCacheState : int32_t {
  ACHIEVEMENT_IDLE = 0,
  ACHIEVEMENT_POSTING = 1,
  ACHIEVEMENT_SUCCEEDED = 2,
  ACHIEVEMENT_FAILED = 3,
  ACHIEVEMENT_WAITING = 4,
};

constexpr int kAchievementCacheLimit = 2048;
constexpr int kAchievementRetrySteps = 600;

// The cache file's name for the platform's user.
std::string AchievementCache_FileName();
// Creates the lock and empties the list (the registration of the platform group).
void AchievementCache_Reset();
void AchievementCache_Add(int32_t type, const char* name, uint32_t value);
// Reads the file into the list; nothing when the list is not empty.
void AchievementCache_Load();
// Parses a file image into entries: a name without its zero byte before the end, or a value
// past the end, ends the reading; the entries before it are kept.
std::vector<AchievementCacheEntry> AchievementCache_Parse(const unsigned char* bytes, int size);
// The file image of the list in order.
std::vector<unsigned char> AchievementCache_Image();
void AchievementCache_WriteFile();
// At shutdown.
void AchievementCache_Save();
void AchievementCache_Unlink(AchievementCacheEntry* entry);
void AchievementCache_Append(AchievementCacheEntry* entry);
void AchievementCache_Remove(AchievementCacheEntry* entry);
void AchievementCache_SetAvailable(bool available);
// The worker, once per step.
void AchievementCache_Step();
// The service's answer to the post under way (a platform that has a service calls this).
void AchievementCache_Answer(bool accepted);

// For tests: the list in order, the count, the worker's state and countdown.
std::vector<const AchievementCacheEntry*> AchievementCache_Entries();
int AchievementCache_Count();
int32_t AchievementCache_State();
int32_t AchievementCache_Countdown();
// The posts handed to the service: (type, name, value) in order.
struct AchievementPost {
  int32_t type;
  std::string name;
  uint32_t value;
};
const std::vector<AchievementPost>& AchievementCache_Posts();
