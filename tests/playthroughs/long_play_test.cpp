// Memory over a long play (the soak only, `make soak`): the ship_home playthrough (a life begun at
// the home station's seats, the pod flown out and docked at a mission ship, the ship boarded and its
// guards downed, the ship flown home and docked, the captive brought in) and then the game played
// on at the station to an hour of game time, every step as fast as the machine takes it. The
// resident memory is read every game minute, with what the device textures the game holds then
// account for; from the first quarter on, what the process holds may not grow past what those
// textures grew by and a margin for the heap's own slack. Each reading is printed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/device_texture.h"
#include "graphics/texture_slots.h"
#include "playthrough_run.h"
#include "support/soak.h"
#include "support/temp_folder.h"

namespace playthrough {
namespace {

constexpr long kHour = 60L * 60 * 60;       // steps of game time
constexpr long kEveryMinute = 60L * 60;     // between readings
constexpr int64_t kMiB = 1024 * 1024;
// What the heap and the driver may hold beyond the textures from one reading to another: freed
// blocks kept for reuse, a grown batch, caches of glyphs drawn once.
constexpr int64_t kSlack = 48 * kMiB;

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

struct Reading {
  long step = 0;
  int64_t resident = 0, textures = 0;
};

TEST(LongPlay, ResidentMemoryGrowsNoFurtherThanTheTexturesOverAnHourOfGameTime) {
  if (!SoakRun()) GTEST_SKIP() << "an hour of game time: the soak plays it";
  Playthrough p;
  std::string error;
  ASSERT_TRUE(LoadPlaythrough(std::string(DW_PLAYTHROUGH_FOLDER) + "/ship_home", &p, &error)) << error;
  long scripted = 0;
  for (std::istringstream in(p.script); ;) {
    std::string command;
    long n = 0;
    if (!(in >> command)) break;
    if (command == "wait" && in >> n) scripted += n;
    else scripted += command == "tap" || command == "click" ? 2 : 1;
    in.ignore(1 << 20, '\n');
  }
  // On at the station to the hour; the limit is the run's guard against a hang only.
  p.script += "\nwait " + std::to_string(kHour - scripted) + "\n";
  p.limitSeconds = 3 * 3600;
  TempFolder folder("long_play");
  const std::string readings = folder / "readings.txt";
  RunOptions options;
  // In the game's process: each reading appended as it is made, so a run cut short still tells.
  options.afterStep = [readings](long step) {
    if (step % kEveryMinute != 0) return;
    std::ofstream out(readings, std::ios::app);
    out << step << " " << ResidentNow() << " " << TextureBytesNow() << "\n";
  };
  const Report r = Play(p, options);
  for (const std::string& failure : r.failures) ADD_FAILURE() << failure;
  std::vector<Reading> seen;
  std::ifstream in(readings);
  for (Reading x; in >> x.step >> x.resident >> x.textures;) seen.push_back(x);
  for (const Reading& x : seen)
    std::printf("step %ld (%ld min): resident %.1f MiB, device textures and copies %.1f MiB\n", x.step,
                x.step / kEveryMinute, static_cast<double>(x.resident) / kMiB, static_cast<double>(x.textures) / kMiB);
  std::fflush(stdout);
  ASSERT_GE(seen.size(), 40u) << "the run ended before the hour";
  const Reading& base = seen[seen.size() / 4];
  for (size_t i = seen.size() / 4; i < seen.size(); ++i) {
    const int64_t grew = seen[i].resident - base.resident;
    const int64_t textures = seen[i].textures > base.textures ? seen[i].textures - base.textures : 0;
    EXPECT_LE(grew, textures + kSlack) << "at step " << seen[i].step << " the process holds "
                                       << (grew - textures) / kMiB << " MiB more than at step " << base.step
                                       << " beyond its textures' growth";
  }
}

}  // namespace
}  // namespace playthrough
