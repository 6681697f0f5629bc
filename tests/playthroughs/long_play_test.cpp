// Memory over a long play (the soak only, `make soak`): an hour of game time played as a player
// plays it, every step as fast as the machine takes it, steered live from a plan as the steering
// tool steers (plan_file.h), its sound mixed. From the galaxy a first start left, life after life:
// a character chosen at the home station's seats, the strategy map opened and left, the shop
// browsed, the pod taken out of the bay (in the first lives to a passing traffic ship, docked at
// its airlock, the character out of the pod into the airlock and back), flown home and docked in
// the station's bay, then out again and the pilot ejected, dead for want of oxygen while the time
// runs fast; the death zoom, and character select again, until the hour is up (the run stops
// there, mid-life).
//
// The resident memory is read every game minute, with the bytes of what the game has loaded then
// by its own counts: the device textures (and their mip levels) with their system pixel copies, and
// the mixer's buffers of its sounds. Over the second half, what the process holds may not pass the
// second quarter's highest reading by more than what those grew by and a margin for the heap's
// slack. Each reading is printed, with the textures and surfaces held, the live instances and the
// data structures beside it, so a growth shows where it lies.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "audio/audio_engine.h"
#include "ds/ds_tables.h"
#include "graphics/device_texture.h"
#include "graphics/surfaces.h"
#include "graphics/texture_slots.h"
#include "object/instance_id_map.h"
#include "plan_file.h"
#include "platform/audio/audio.h"
#include "playthrough_run.h"
#include "support/image_encode.h"
#include "support/soak.h"
#include "support/temp_folder.h"

namespace playthrough {
namespace {

constexpr long kHour = 60L * 60 * 60;    // steps of game time
constexpr long kEveryMinute = 60L * 60;  // between readings
constexpr int64_t kMiB = 1024 * 1024;
// What the heap and the driver may hold beyond the loaded assets from one reading to another:
// freed blocks kept for reuse, a grown batch, caches of glyphs drawn once.
constexpr int64_t kSlack = 48 * kMiB;
// More lives than an hour holds (each takes about a game minute): the run stops at the hour.
constexpr int kLives = 90;
// The lives that board a traffic ship. The steering's flight to a ship fails now and then (a ship
// that spawned behind the pod on its way back outruns it: among ships the time runs at its own
// pace), which would end the run: the later lives fly out and back without one.
constexpr int kBoardingLives = 8;

// Where the run begins: the galaxy a first start left, on the ship_home playthrough's window, the
// sound mixed as a player hears it (the game loads and plays its sounds).
constexpr const char* kSetUp = R"(
save ../saves/home
display 1024x600
sound loopback
wait 300
)";

// Each life from character select on: a seated character chosen.
constexpr const char* kChoose = R"(
until menu == "Character Select" within 1800
wait 60
aim oPlayer where State == "CharacterSelect"
wait 30
click left
until menu == "Game" and player.State == "Free" within 300
now: player.Status == "Active"
wait 60
)";

// Every life's first round of the station.
constexpr const char* kStation = R"(
# The strategy map: the galaxy's liberation screen opened, then left (Menu Back).
walk to oStrategyMap within 900
wait 20
tap e
until menu == "Liberation" within 120
now: menu == "Liberation"
wait 200
tap backspace
until menu == "Game" and player.State == "Free" within 300
# The shop's counter: its goods browsed on the inventory screen, which Tab closes.
walk to oShopMisc within 900
wait 20
tap e
until menu == "Inventory" within 60
now: menu == "Inventory"
wait 60
tap tab
until menu == "Game" within 60
)";

// Down the home station's lift into the pod, until it leaves the bay with the character at its
// controls.
constexpr const char* kOutOfTheBay = R"(walk to oStationDockLift within 900
wait 20
tap e
until pod.State == 0 and player.State == "Controlling" within 300
)";

// Up and away from the station and back again, braking to a stop after each way.
constexpr const char* kUpAndBack = R"(move 1000 60
down space
wait 120
up space
down ctrl
wait 60
up ctrl
move 24 540
down space
wait 120
up space
down ctrl
wait 60
up ctrl
)";

// A life's flight out and the ship it boards.
const std::string kBoarding = std::string(R"(
# Out of the bay, the time running fast, up and away and back again near the station, braking to
# a stop after each way, until a traffic ship bound for a station comes (the traffic comes only near
# stations, ahead of a moving pod); flown to its airlock, where the pod docks.
)") + kOutOfTheBay + "now: pod.State == 0\ndown alt\nrepeat at most 30\n" + kUpAndBack + R"(again unless some oShip.Intent == "Deliver" within 30
up alt
dock oShip where Intent == "Deliver" within 6000
now: pod.State == 1
# Aboard: out of the pod into the ship's airlock, then back to the pod (a middle click on it, which
# may take the character in by itself, and the use key until it sits at the controls); the pod
# leaves the airlock.
wait 30
down s
wait 40
up s
wait 70
now: player.Parent != 48
aim oPlayerShip
click middle
wait 60
repeat at most 8
tap e
again unless player.State == "Controlling" within 60
down space
wait 40
up space
)";

// A life's flight out without a ship to board: up and away and back again near the station.
const std::string kFlight = std::string("\n") + kOutOfTheBay + "now: pod.State == 0\ndown alt\n" + kUpAndBack + "up alt\n";

// The end of every life: home, and out again to its death.
const std::string kHomeAndDeath = std::string(R"(
# Home: flown to the home station and slowed onto it, the pod docks in its bay and the character
# comes aboard.
approach global.HomeStation until pod.State == 2 within 4000
now: pod.State == 2
until player.State == "Free" within 900
now: player.State == "Free"
# Out again (the lift takes a moment after the character comes up it), the pilot ejected, and the
# oxygen run out while the time runs fast; the death zoom to the memorial.
wait 120
)") + kOutOfTheBay + R"(move 512 20
down space
wait 120
up space
wait 30
tap x
wait 30
down alt
until player.Dead == 1 within 3000
up alt
now: player.Dead == 1
)";

int64_t ResidentNow() {
  std::ifstream statm("/proc/self/statm");
  long long size = 0, resident = 0;
  statm >> size >> resident;
  return static_cast<int64_t>(resident) * sysconf(_SC_PAGESIZE);
}

// The bytes of the device textures (and their mip levels) and the system pixel copies held now.
int64_t TextureBytesNow() {
  int64_t bytes = GR_D3D_PixelCopyBytes();
  for (int slot = 0; slot < GR_Texture_Count(); ++slot) {
    const CTexture* t = GR_Texture_Get(slot);
    if (t == nullptr || t->texture == nullptr) continue;
    bytes += int64_t{t->Width()} * t->Height() * 4 * (t->MipCount() > 1 ? 4 : 3) / 3;
  }
  return bytes;
}

// The bytes of the mixer's buffers the game's sounds hold now: the assets and the sounds it made
// (buffer sounds, play queues, streams), each buffer once.
int64_t SoundBytesNow() {
  int64_t bytes = 0;
  for (const auto* list : {&g_Audio.assets, &g_Audio.bufferSounds, &g_Audio.playQueues, &g_Audio.streams})
    for (const std::unique_ptr<CAudioSound>& s : *list) {
      AudioBufferInfo info;
      if (s && s->alBuffer > 0 && AudioOut_GetBufferInfo(static_cast<uint32_t>(s->alBuffer), &info)) bytes += info.bytes;
    }
  return bytes;
}

int64_t TexturesHeldNow() {
  int64_t held = 0;
  for (int slot = 0; slot < GR_Texture_Count(); ++slot) {
    const CTexture* t = GR_Texture_Get(slot);
    held += t != nullptr && t->texture != nullptr;
  }
  return held;
}

int64_t DataStructuresNow() {
  int64_t live = 0;
  for (int32_t kind = DS_TYPE_MAP; kind <= DS_TYPE_PRIORITY; ++kind) {
    const DSIdTable* table = DSTable_Of(kind);
    for (int32_t i = 0; table != nullptr && i < table->count; ++i) live += DSTable_Lookup(table, i) != nullptr;
  }
  return live;
}

struct Reading {
  long step = 0;
  int64_t resident = 0, textures = 0, sounds = 0, instances = 0, structures = 0, texturesHeld = 0, surfaces = 0;
  int64_t Loaded() const { return textures + sounds; }
};

TEST(LongPlay, ResidentMemoryGrowsNoFurtherThanWhatTheGameLoadsOverAnHourOfLives) {
  if (!SoakRun()) GTEST_SKIP() << "an hour of game time: the soak plays it";
  std::string text = kSetUp;
  for (int life = 1; life <= kLives; ++life)
    text += std::string(kChoose) + kStation + (life <= kBoardingLives ? kBoarding : kFlight) + kHomeAndDeath;
  Plan plan;
  std::string error;
  ASSERT_TRUE(ParsePlan(text, "long_play", std::string(DW_PLAYTHROUGH_FOLDER) + "/long_play", &plan, &error)) << error;
  // The limit is the run's guard against a hang only: the sanitized build plays an hour of game
  // time in well under three hours of a free core.
  plan.setUp.limitSeconds = 4 * 3600;
  TempFolder folder("long_play");
  const std::string readings = folder / "readings.txt";
  RunOptions options;
  options.plan = &plan;
  // The milestones' frames and the script steered go where a person can look at them
  // (DW_TEST_PICTURES): a run that fails midway is replayed from that script to see why.
  options.pictureFolder = TestPictureFolder() + "/playthroughs/long_play";
  std::filesystem::remove_all(options.pictureFolder);
  options.stopAt = kHour;
  // In the game's process: each reading appended as it is made, so a run cut short still tells.
  options.afterStep = [readings](long step) {
    if (step % kEveryMinute != 0) return;
    std::ofstream out(readings, std::ios::app);
    out << step << " " << ResidentNow() << " " << TextureBytesNow() << " " << SoundBytesNow() << " "
        << g_InstanceIdMap.Count() << " " << DataStructuresNow() << " " << TexturesHeldNow() << " "
        << GR_Surface_Ids().size() << "\n";
  };
  const Report r = Play(plan.setUp, options);
  std::ofstream(options.pictureFolder + "/script.txt") << r.steeredScript;
  std::ofstream(options.pictureFolder + "/milestones.txt") << r.steeredMilestones;
  for (const std::string& failure : r.failures) ADD_FAILURE() << failure;
  long deaths = 0;
  for (const MilestoneOutcome& m : r.milestones) deaths += m.met && m.check == "player.Dead == 1";
  std::printf("%ld steps played, %ld lives ended in death\n", r.steps, deaths);
  std::vector<Reading> seen;
  std::ifstream in(readings);
  for (Reading x; in >> x.step >> x.resident >> x.textures >> x.sounds >> x.instances >> x.structures >> x.texturesHeld >> x.surfaces;) seen.push_back(x);
  for (const Reading& x : seen)
    std::printf("step %ld (%ld min): resident %.1f MiB, %lld textures and copies %.1f MiB, %lld surfaces, sounds %.1f MiB, "
                "%lld instances, %lld data structures\n",
                x.step, x.step / kEveryMinute, static_cast<double>(x.resident) / kMiB, static_cast<long long>(x.texturesHeld),
                static_cast<double>(x.textures) / kMiB, static_cast<long long>(x.surfaces), static_cast<double>(x.sounds) / kMiB,
                static_cast<long long>(x.instances), static_cast<long long>(x.structures));
  std::fflush(stdout);
  EXPECT_GE(deaths, 5) << "the hour held too few lives to tell what dying leaves behind";
  ASSERT_GE(seen.size(), 40u) << "the run ended before the hour";
  // From one reading to the next the resident memory swings with what the heap has freed but kept
  // (the sanitized build's quarantine at its default size by a hundred MiB: the soak runs this with
  // a small one), so the reference is the highest reading of the second quarter, once the first
  // lives have loaded what they show; every reading after it may not pass that by more than what
  // was loaded since and the slack. A leak raises the highest readings with the lowest.
  size_t base = seen.size() / 4;
  for (size_t i = base; i < seen.size() / 2; ++i)
    if (seen[i].resident > seen[base].resident) base = i;
  for (size_t i = seen.size() / 2; i < seen.size(); ++i) {
    const int64_t grew = seen[i].resident - seen[base].resident;
    const int64_t loaded = seen[i].Loaded() > seen[base].Loaded() ? seen[i].Loaded() - seen[base].Loaded() : 0;
    EXPECT_LE(grew, loaded + kSlack) << "at step " << seen[i].step << " the process holds " << (grew - loaded) / kMiB
                                     << " MiB more than at step " << seen[base].step << " beyond what it loaded since";
  }
}

}  // namespace
}  // namespace playthrough
