// Replays the saved-game fuzzer's seeds under the sanitizers, and a whole save made here.
#include <string>
#include <vector>

#include "object/global_object.h"
#include "object/instance.h"
#include "room/game_room.h"
#include "room/run_state.h"
#include "support/fuzz_corpus.h"
#include "tests/fuzz/saved_game_fuzz_body.h"

namespace {

TEST(SavedGameCorpus, DamagedSeedsLoadNothingAndAWholeSaveLoadsTwice) {
  const int32_t savedCount = g_InstanceVariableCount;
  const bool hadGlobal = g_pGlobal != nullptr;
  // A whole save brings the run's captions; the run's own are put back at the end.
  RefString* const captions[] = {g_Run.captionScore, g_Run.captionLives, g_Run.captionHealth};
  for (RefString* c : captions)
    if (c) ++c->refCount;
  saved_game_fuzz::Session();
  g_InstanceVariableCount = 8;
  // A seed named "loads ..." is a whole save that once broke the save after its load (a view at
  // the largest whole number, read back as the float above it); the others are damaged.
  for (const CorpusSeed& seed : FuzzCorpus_Read("saved_game")) {
    SCOPED_TRACE(seed.name);
    EXPECT_EQ(saved_game_fuzz::FuzzOne(seed.bytes.data(), seed.bytes.size()), seed.name.rfind("loads", 0) == 0);
  }
  auto* room = new CGameRoom();
  for (int i = 0; i < 3; ++i) {
    auto* in = new CInstance(static_cast<float>(i), 2.0f, 100001 + i, 0, false);
    ScriptValue_SetString(in->GetSlot(1), "kept");
    room->active.Insert(in);
  }
  g_Run.roomStates.assign(2, nullptr);
  g_Run.roomStates[1] = room;
  const std::vector<uint8_t> whole = saved_game_fuzz::SaveNow();
  saved_game_fuzz::Reset();
  EXPECT_TRUE(saved_game_fuzz::FuzzOne(whole.data(), whole.size()));
  // Every cut of it is refused and changes nothing.
  for (size_t cut = 0; cut < whole.size(); cut += 97)
    EXPECT_FALSE(saved_game_fuzz::FuzzOne(whole.data(), cut)) << cut;
  saved_game_fuzz::Reset();
  // The globals the loads wrote go with the global object the session made.
  if (!hadGlobal) GlobalObject_Free();
  RefString** const slots[] = {&g_Run.captionScore, &g_Run.captionLives, &g_Run.captionHealth};
  for (int i = 0; i < 3; ++i) {
    RefString_Unref(*slots[i]);
    *slots[i] = captions[i];
  }
  g_InstanceVariableCount = savedCount;
}

}  // namespace
