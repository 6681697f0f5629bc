// The session of a binding-file fuzz program, made with the default bindings as the build ships
// them.
#pragma once
#include <string>

#include "support/fuzz_corpus.h"
#include "tests/fuzz/controls_file_fuzz_body.h"
#include "tests/fuzz/game_fuzz_session.h"
#include "tools/packgame/manifest.h"

namespace controls_file_fuzz {

inline void StartFuzzSession() {
  const std::string root = TestSourcePath(__FILE__).parent_path().parent_path().parent_path().string();
  manifest::Manifest m;
  std::string error;
  if (!manifest::Load(root + "/assets/manifest", &m, &error)) __builtin_trap();
  fuzz::StartGameSession<Session>(manifest::DefaultControlsText(m));
}

inline Session& FuzzSession() { return fuzz::GameSession<Session>(); }

}  // namespace controls_file_fuzz
