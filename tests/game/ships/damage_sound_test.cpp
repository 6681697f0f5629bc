// What the player hears, on the audio engine's loopback output: a lost module sounds near and far
// while the camera follows something aboard that ship, only far otherwise; a door sounds only for
// a player aboard its ship. The game's sounds are stood in for by tones of known loudness.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/audio_engine.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"
#include "gamedata/asset_records.h"
#include "platform/audio/audio.h"
#include "support/tone_wav.h"

using namespace game;

namespace {

class DamageSoundTest : public DamageTest {
 protected:
  DamageSoundTest() {
    HearSoundsForReal();
    Global(gv::TimeScale) = 1;
    // The near explosion loud, the distant one quiet, the doors in between.
    images_.push_back(MakeToneWav(441, 1.0, 0.5));
    images_.push_back(MakeToneWav(882, 1.0, 0.1));
    images_.push_back(MakeToneWav(441, 1.0, 0.3));
    AssetRecords_Clear();
    auto& records = g_AssetRecords.sounds;
    const int32_t used[] = {aExplosion, aDistantExplosion, aDoorOpen, aDoorClose};
    int32_t count = 0;
    for (int32_t s : used) count = std::max(count, s + 1);
    records.assign(count, SoundRecord());
    auto wav = [&](int32_t index, const char* name, int32_t audio) {
      records[index] = SoundRecord{true, name, 101, ".wav", name, 0, 1.0f, 1.0f, 3, audio};
    };
    wav(aExplosion, "aExplosion", 0);
    wav(aDistantExplosion, "aDistantExplosion", 1);
    wav(aDoorOpen, "aDoorOpen", 2);
    wav(aDoorClose, "aDoorClose", 2);
    for (const auto& image : images_)
      g_AssetRecords.audio.push_back({true, image.data(), static_cast<uint32_t>(image.size())});
    EXPECT_TRUE(Audio_Load());
    EXPECT_TRUE(Audio_WAVs(0));
    Sound_SetOutputChoice(AudioOutputChoice::kLoopback);
    Sound_InitHardware(false, true);
    EXPECT_TRUE(AudioOut_IsLoopback());
    Audio_Prepare();
  }
  ~DamageSoundTest() override {
    Sound_QuitHardware();
    AssetRecords_Clear();
  }
  // The loudness of the next 4096 frames of the mix, past the mixer's first ramps.
  static double Loudness() {
    std::vector<float> mix(2 * 1024);
    AudioOut_Render(mix.data(), 1024);
    mix.assign(2 * 4096, 0.0f);
    AudioOut_Render(mix.data(), 4096);
    double sum = 0;
    for (size_t i = 0; i < mix.size(); i += 2) sum += double(mix[i]) * mix[i];
    return std::sqrt(sum / 4096);
  }
  // Lets every voice started so far run out.
  static void Silence() {
    std::vector<float> mix(2 * 44100);
    AudioOut_Render(mix.data(), 44100 + 1024);
  }
  std::vector<std::vector<uint8_t>> images_;
};

TEST_F(DamageSoundTest, ALostModuleSoundsNearOnlyWhileTheCameraIsAboard) {
  CInstance* other = ShipFromText({"M"});
  CInstance* ship = ShipFromText({"BMMM"});
  On(oCamera, iv::Object) = Put(ship, oEnemy, 128, 128)->id;
  Silence();
  Run(qsl_Script_DestroyModule, {Cell(0, 3)->id, "missile"});
  const double near = Loudness();
  Silence();
  EXPECT_LT(Loudness(), 1e-4);
  On(oCamera, iv::Object) = Put(other, oEnemy, 128, 128)->id;
  Run(qsl_Script_DestroyModule, {Cell(0, 2)->id, "missile"});
  const double far = Loudness();
  EXPECT_GT(far, 0.02);
  // Both tones against the quiet one alone: about five times as loud.
  EXPECT_GT(near, 3 * far);
}

TEST_F(DamageSoundTest, ADoorSoundsOnlyForThePlayerAboard) {
  CInstance* other = ShipFromText({"M"});
  CInstance* ship = ShipFromText({"M", "M"});
  CInstance* door = Put(ship, oDoor, 256, 128);
  On(door->id, iv::Open) = 1;
  On(door->id, iv::JustCreated) = 0;
  On(door->id, iv::MyImageAngle) = 0;
  CInstance* player = Put(other, oPlayer, 128, 128);
  Global(gv::Player) = player->id;
  Silence();
  Run(qsl_Script_ToggleDoor, {door->id});
  EXPECT_LT(Loudness(), 1e-4);
  On(player->id, iv::Parent) = ship->id;
  Run(qsl_Script_ToggleDoor, {door->id});
  EXPECT_GT(Loudness(), 0.05);
}

}  // namespace
