// The one session of a fuzz program that runs game code: a game host and what the target keeps
// across inputs, made before the first input and deleted at exit, before the leak check (the
// host's objects live in the runner's own tables, which that check does not read).
#pragma once
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

#include "game/script/value.h"
#include "object/instance.h"
#include "object/instance_id_map.h"

#include "tests/fuzz/fuzz_quiet.h"

namespace fuzz {

template <class Session>
Session*& GameSessionSlot() {
  static Session* session = nullptr;
  return session;
}

// The host's save area and program folder go to memory when the machine offers it and no folder
// was asked for: the game's saves are written through the atomic writer, whose two syncs to a
// disk cost more than some inputs' whole run.
inline void PreferMemoryTempFolder() {
  if (!std::getenv("TEST_TMPDIR") && access("/dev/shm", W_OK | X_OK) == 0) setenv("TEST_TMPDIR", "/dev/shm", 0);
}

template <class Session, class... Args>
void StartGameSession(Args&&... args) {
  QuietConsoles();
  PreferMemoryTempFolder();
  GameSessionSlot<Session>() = new Session(std::forward<Args>(args)...);
  std::atexit([] { delete GameSessionSlot<Session>(); });
}

template <class Session>
Session& GameSession() {
  return *GameSessionSlot<Session>();
}

// The texts an input made, let go of when it ends. The game shares the holder of a text written in
// its code between the values made of it, and keeps the holder for the next; an input that ends
// with new holders kept has made more allocations than it freed, which makes the fuzzer run it
// again and scan the whole heap for a leak. Holders kept from before the session's first input
// stay (they may be of a world that is gone); a value still holding a text keeps it.
class InputTexts {
 public:
  InputTexts() : mark_(game::MarkRecentTexts()) {}
  void LetGo() {
    game::ForgetRecentTextsSince(mark_);
    mark_ = game::MarkRecentTexts();
  }

 private:
  uint64_t mark_;
};

// The live instances of a host whose ids run to `lastId`, counted by object ("12:3 40:1"): what an
// input left in the world, whatever ids the instances were given.
inline std::string LiveInstancesByObject(int32_t lastId) {
  std::map<int32_t, int> counts;
  for (int32_t id = 100001; id <= lastId; ++id)
    if (CInstance* in = InstanceTable_Lookup(id); in && in->IsLive()) counts[in->object_index] += 1;
  std::string said;
  for (const auto& [object, count] : counts) said += std::to_string(object) + ":" + std::to_string(count) + " ";
  return said;
}

}  // namespace fuzz
