// The one session of a fuzz program that runs game code: a game host and what the target keeps
// across inputs, made before the first input and deleted at exit, before the leak check (the
// host's objects live in the runner's own tables, which that check does not read).
#pragma once
#include <cstdlib>
#include <utility>

#include "tests/fuzz/fuzz_quiet.h"

namespace fuzz {

template <class Session>
Session*& GameSessionSlot() {
  static Session* session = nullptr;
  return session;
}

template <class Session, class... Args>
void StartGameSession(Args&&... args) {
  QuietConsoles();
  GameSessionSlot<Session>() = new Session(std::forward<Args>(args)...);
  std::atexit([] { delete GameSessionSlot<Session>(); });
}

template <class Session>
Session& GameSession() {
  return *GameSessionSlot<Session>();
}

}  // namespace fuzz
