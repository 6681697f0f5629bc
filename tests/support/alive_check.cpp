// Counting the runner's made-and-freed things around every test (see alive_check.h).
#include "support/alive_check.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdlib>
#include <cstring>

#include "code/builtin_table.h"
#include "core/memory_manager.h"
#include "ds/ds_tables.h"
#include "io/buffer_table.h"
#include "io/load_save.h"
#include "object/js_object.h"
#include "object/property_map.h"
#include "object/script_object_table.h"
#include "audio/audio_engine.h"
#include "font/font.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/render_core.h"
#include "graphics/texture_slots.h"
#include "graphics/window_screen.h"
#include "object/pending_instances.h"
#include "particle/particle.h"
#include "physics/physics_world.h"
#include "platform/fs/fs.h"
#include "platform/sys/alive_count.h"
#include "platform/sys/sys.h"
#include "sprite/sprite.h"
#include "support/remove_when_process_ends.h"
#include "value/alive_counts.h"
#include "variable/builtin_variable_table.h"
#include "variable/variable_access.h"
#include "variable/variable_list.h"
#include "variable/variable_names.h"

namespace {
// These small functions take no arguments, so each can stand in a table as a plain function
// pointer. A relaxed load is whole but orders nothing against other threads, so a total read while
// another thread is making or freeing something can be a moment out of date.
int64_t Strings() { return g_AliveStrings.load(std::memory_order_relaxed); }
int64_t Arrays() { return g_AliveArrays.load(std::memory_order_relaxed); }
int64_t Objects() { return ObjectTable_Registered(); }
int64_t ValueNodes() { return ScriptValuePool_InUse(); }

int64_t HeapBlocks() { return MemoryManager_BlocksInUse(); }

// Every file, folder, pipe and socket the process holds open: a close the code forgot shows here,
// where no count of the runner's own sees it. The walk's own descriptor is there in every count.
// Only a program that asks counts them (see AliveCheck_CountsDescriptors).
int64_t OpenDescriptors() {
  // The hook is optional, so its pointer is tested before the call. A program that does not ask
  // gets 0 in both snapshots, and this kind then never shows as grown.
  if (!AliveCheck_CountsDescriptors || !AliveCheck_CountsDescriptors()) return 0;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return 0;
  // Names that begin with a dot are the folder's own "." and ".." entries; the others are one per
  // descriptor.
  int64_t n = 0;
  while (const dirent* e = readdir(dir)) n += e->d_name[0] != '.';
  closedir(dir);
  return n;
}
}  // namespace

// Gives each descriptor as text, its number and what it points at, such as "5 /tmp/a.txt", so that
// two lists taken at different times can be compared entry by entry.
std::vector<std::string> AliveCheck_OpenDescriptors() {
  std::vector<std::string> open;
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return open;
  while (const dirent* e = readdir(dir)) {
    // The descriptor opened for this walk is left out, unlike in the count, because it is closed
    // again before the list is used and would be told as one the test opened.
    if (e->d_name[0] == '.' || std::atoi(e->d_name) == dirfd(dir)) continue;
    char target[512];
    const std::string link = std::string("/proc/self/fd/") + e->d_name;
    // readlink writes no ending zero, so the string is built from the returned length. A target
    // longer than 511 bytes is cut, and one that cannot be read is listed as "?".
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    open.push_back(std::string(e->d_name) + " " + (n > 0 ? std::string(target, static_cast<size_t>(n)) : "?"));
  }
  closedir(dir);
  return open;
}

namespace {

// What a script makes by id: each table's occupied slots (the tables are a few dozen slots in a
// test, so a walk costs nothing).
template <int32_t kKind>
int64_t Structures() {
  // The kind is a template parameter so that each kind gets its own function without arguments. A
  // kind with no table counts as 0, as the loop tests the pointer before its bound.
  const DSIdTable* t = DSTable_Of(kKind);
  int64_t n = 0;
  for (int32_t i = 0; t && i < t->count; ++i) n += t->items[i] != nullptr;
  return n;
}
int64_t Buffers() {
  int64_t n = 0;
  for (int i = 0; i < Buffer_TableCapacity(); ++i) n += Buffer_Get(i) != nullptr;
  return n;
}
int64_t ParticleSystems() {
  int64_t n = 0;
  for (int32_t i = 0; i < ParticleSystem_Count(); ++i) n += ParticleSystem_Exists(i);
  return n;
}
int64_t ParticleTypes() {
  int64_t n = 0;
  for (int32_t i = 0; i < ParticleType_Count(); ++i) n += ParticleType_Exists(i);
  return n;
}

// The start snapshot is taken before the fixture is constructed and the end one after it is
// destroyed, so whatever the fixture makes has to be gone as well. What a suite's shared set-up
// makes before its first test is already in that test's start count and is not held against it.
class AliveCheck : public testing::EmptyTestEventListener {
  // The one owner exempt: the object runtime's table of the names nearly every object shares keeps
  // one string each for the process (no run's end frees them, as objects made later share them).
  // It is made before the first test rather than by whichever test first names a property.
  void OnTestProgramStart(const testing::UnitTest&) override { JS_PrepareSharedTexts(); }
  void OnTestStart(const testing::TestInfo&) override {
    before_ = AliveCheck_Snapshot();
    if (AliveCheck_CountsDescriptors && AliveCheck_CountsDescriptors()) descriptors_ = AliveCheck_OpenDescriptors();
    // This hook runs after the snapshot, so what it makes counts as made by the test unless it is
    // gone by the end.
    if (AliveCheck_TestStarts) AliveCheck_TestStarts();
  }
  // Called once the fixture is destroyed, with the test still current, so a failure added here
  // is the test's own.
  void OnTestEnd(const testing::TestInfo& test) override {
    // The end hook comes before the second count, so what it lets go is not told as left alive. It
    // also comes before the suite is looked up, so it runs for suites that are not checked too.
    if (AliveCheck_TestEnds) AliveCheck_TestEnds();
    if (AliveCheck_SuiteNotChecked && AliveCheck_SuiteNotChecked(test.test_suite_name())) return;
    std::string grown = AliveCheck_Grown(before_, AliveCheck_Snapshot());
    // A library's own thread (the sound device's, the renderer's) may hold a descriptor or a block
    // for an instant while the count is taken: what the test left alive is still there a moment
    // later, so a growth is counted again before it is told.
    for (int again = 0; !grown.empty() && again < 5; ++again) {
      // A test that left nothing never waits here. One that did is counted up to five more times,
      // about 100 ms in all, and the first count without growth ends the loop.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      grown = AliveCheck_Grown(before_, AliveCheck_Snapshot());
    }
    if (grown.empty()) return;
    std::string opened;
    // Entries are compared as whole text. If "5 /tmp/a" was open at the start and "5 /tmp/b" is
    // open now, the second is listed although the number is the same.
    for (const std::string& d : AliveCheck_OpenDescriptors())
      if (std::find(descriptors_.begin(), descriptors_.end(), d) == descriptors_.end()) opened += " [" + d + "]";
    ADD_FAILURE() << "the test left alive what it made and never let go (" << grown
                  << "): release each value, free each call's locals, end the game it started"
                  << (opened.empty() ? "" : "; descriptors opened and left open:") << opened;
  }
  std::vector<int64_t> before_;
  std::vector<std::string> descriptors_;
};
}  // namespace

namespace {
int64_t IdTableBlocks() {
  int64_t n = 0;
  // The walk relies on the structure kinds being consecutive numbers from map to priority queue.
  // Each kind adds at most two blocks, its slots and its serials.
  for (int32_t kind = DS_TYPE_MAP; kind <= DS_TYPE_PRIORITY; ++kind) {
    const DSIdTable* t = DSTable_Of(kind);
    n += (t->items != nullptr) + (t->serials != nullptr);
  }
  return n;
}
int64_t WhiteTexturePixels() { return g_WhiteTexture != nullptr && g_WhiteTexture->pixelBlock != nullptr; }
// Asking for the slot's texture would make one from pixels still pending.
const CTexture* DefaultSheet() { return GR_Texture_Made(Font_DefaultSheetSlot()); }
int64_t DefaultSheetTextures() { return DefaultSheet() != nullptr; }
// The sheet can exist without a pixel copy, so the texture and its block are counted apart and
// taken off two different kinds.
int64_t DefaultSheetPixels() { return DefaultSheet() != nullptr && DefaultSheet()->pixelBlock != nullptr; }
int64_t PendingBlocks() {
  int64_t n = 0;
  // Each list has up to two blocks, its items and its index, so the three together hold at most
  // six.
  for (const PtrArray* a : {&g_PendingObjectChanges, &g_PendingDepthChanges, &g_PendingActivations})
    n += (a->items != nullptr) + (a->index != nullptr);
  return n;
}
int64_t BuiltinVariableNames() {
  int64_t n = 0;
  for (const BuiltinVariableEntry& e : g_BuiltinVariables) n += e.name != nullptr;
  return n;
}
}  // namespace

// Exemptions find their kind by comparing this text, so the kind's row and its exemptions share
// one constant. An exemption whose text matches no kind would be subtracted nowhere.
constexpr const char* kHeap = "runner heap blocks";

// Each entry names a kind, an owner, the reason and a function telling how much the owner holds at
// that moment. That function has to match what the owner really holds: too low a figure blames a
// test for the owner's growth, too high a one can hide something left alive.
const std::vector<AliveExempt>& AliveCheck_Exempt() {
  static const std::vector<AliveExempt> owners = {
      {kHeap, "the builtin function table", "one entry a builtin, registered once for the process and never removed",
       BuiltinTable_HeldBlocks},
      {kHeap, "the builtin variable table", "one name a builtin variable, registered once for the process",
       BuiltinVariableNames},
      {kHeap, "the script object table", "the slots of every object alive, grown and never shrunk", ObjectTable_HeldBlocks},
      {kHeap, "the freed objects' pool", "a freed object keeps its slot array for the next object made",
       ObjectPool_KeptSlotBlocks},
      {kHeap, "the variable lists' free nodes", "a node let go is kept for the next variable any list adds",
       VariableList_FreeNodes},
      {kHeap, "the data structures' id tables", "one slot an id ever handed out, so an old id is never reused",
       IdTableBlocks},
      {kHeap, "the buffer table", "one slot a buffer id ever handed out, grown and never shrunk",
       [] { return int64_t{Buffer_TableCapacity() > 0}; }},
      {kHeap, "the window's caption", "the one window's title, replaced by each caption set",
       [] { return int64_t{g_WindowSettings.caption != nullptr}; }},
      {kHeap, "the pending instance changes", "three lists emptied each step, their room kept for the next",
       PendingBlocks},
      {kHeap, "the paths the player picked", "an entry and its text a pick, readable for the process",
       [] { return 2 * PathList_Entries(); }},
      {kHeap, "the draw batch's vertex block", "one block for every draw, grown and kept", GR_Batch_HeldBlocks},
      {"textures", "the graphics' white texture", "bound for untextured shapes from the graphics' start to its end",
       [] { return int64_t{g_WhiteTexture != nullptr}; }},
      {kHeap, "the graphics' white texture", "its pixel copy", WhiteTexturePixels},
      {kHeap, "the variable names", "each name the game's data or code gave a variable, kept to the run's end",
       Code_Variable_HeldBlocks},
      {"fonts", "the built-in font", "made at the first text drawn without a font, kept to the text's end",
       [] { return int64_t{Font_GetDefault() != nullptr}; }},
      {"textures", "the built-in font's sheet", "its glyphs, kept with the font", DefaultSheetTextures},
      {kHeap, "the built-in font's sheet", "its pixel copy", DefaultSheetPixels},
      {"open descriptors", "the bus fault guard's copy of the main log",
       "kept to tell a fault of the driver's cache wherever it happens, replaced by the next run's",
       [] { return int64_t{Sys_GuardHoldsLogCopy()}; }},
      {"open descriptors", "the folders removed when the process ends",
       "each keeper's pipe stays open until the process ends, however it ends",
       [] { return int64_t{g_ProcessEndKeepers.load()}; }},
      {kHeap, "the variable flags", "one flag a variable id of the game loaded, kept while the process runs",
       [] { return int64_t{Variable_FlagCount() > 0}; }}};
  return owners;
}

// A snapshot holds one number per row in this order, and growth is named by the row's position, so
// the table is built once and stays fixed for the process.
const std::vector<AliveKind>& AliveCheck_Kinds() {
  static const std::vector<AliveKind> kinds = {
      {"strings", Strings},
      {"arrays", Arrays},
      {"script objects", Objects},
      {"property nodes", ValueNodes},
      {kHeap, HeapBlocks},
      {"maps", Structures<DS_TYPE_MAP>},
      {"lists", Structures<DS_TYPE_LIST>},
      {"stacks", Structures<DS_TYPE_STACK>},
      {"queues", Structures<DS_TYPE_QUEUE>},
      {"grids", Structures<DS_TYPE_GRID>},
      {"priority queues", Structures<DS_TYPE_PRIORITY>},
      {"buffers", Buffers},
      {"particle systems", ParticleSystems},
      {"particle types", ParticleTypes},
      {"sprites", AliveCount<CSprite>::Alive},
      {"textures", AliveCount<CTexture>::Alive},
      {"fonts", AliveCount<CFontQF>::Alive},
      {"sounds", AliveCount<CAudioSound>::Alive},
      {"voices", AliveCount<CAudioVoice>::Alive},
      {"emitters", AliveCount<CAudioEmitter>::Alive},
      {"physics worlds", AliveCount<CPhysicsWorld>::Alive},
      {"physics bodies", AliveCount<CPhysicsBody>::Alive},
      {"files being written", AliveCount<FsAtomicFile>::Alive},
      {"open descriptors", OpenDescriptors}};
  return kinds;
}

std::vector<int64_t> AliveCheck_Snapshot() {
  std::vector<int64_t> now;
  for (const AliveKind& k : AliveCheck_Kinds()) {
    int64_t n = k.count();
    // Holdings are asked for afresh in each snapshot, so an exempt owner may grow during a test.
    // With 100 blocks of which 10 are exempt, the result is 90; after the owner takes 3 more it is
    // 103 less 13, still 90.
    for (const AliveExempt& owner : AliveCheck_Exempt())
      if (std::strcmp(owner.kind, k.name) == 0) n -= owner.held();
    // A test program can add exemptions of its own through this optional hook; they are subtracted
    // in the same way.
    if (AliveCheck_ProgramExempt)
      for (const AliveExempt& owner : AliveCheck_ProgramExempt())
        if (std::strcmp(owner.kind, k.name) == 0) n -= owner.held();
    now.push_back(n);
  }
  return now;
}

// Only growth is told, and a drop in one kind does not make up for a rise in another. From strings
// 2 and arrays 5 to strings 3 and arrays 4, the text is "strings: +1". An empty text means nothing
// grew.
std::string AliveCheck_Grown(const std::vector<int64_t>& before, const std::vector<int64_t>& after) {
  std::string text;
  for (size_t i = 0; i < AliveCheck_Kinds().size() && i < before.size() && i < after.size(); ++i) {
    if (after[i] <= before[i]) continue;
    if (!text.empty()) text += ", ";
    text += std::string(AliveCheck_Kinds()[i].name) + ": +" + std::to_string(after[i] - before[i]);
  }
  return text;
}

// The listener list takes ownership and deletes the object. Call this once, before the tests are
// run: a later call would miss the program start event, and a second one would check each test
// twice. End events reach listeners in reverse order, so a failure added here is recorded before
// the standard printer gives the test's result.
void AliveCheck_Install() {
  testing::UnitTest::GetInstance()->listeners().Append(new AliveCheck);
}
