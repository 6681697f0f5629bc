// The engine's bookkeeping: ids, lookups, lengths, emitters, the listener, channel counts,
// fades and the switches that turn audio off.
#include <cmath>

#include "audio/audio_fixture.h"
#include "core/frame_clock.h"
#include "gamedata/asset_records.h"
#include "gamedata/game_data.h"
#include "platform/audio/audio.h"

TEST_F(AudioEngineTest, SoundIdsResolveOnlyInsideTheirTables) {
  struct Case {
    int32_t id;
    bool found;
  } cases[] = {{kTone, true},  {kEmptySlot, false}, {kCount - 1, true}, {kCount, false}, {99999, false},
               {100000, false}, {200000, false},     {300000, false},    {400000, false}, {-1, false}};
  for (const Case& c : cases) EXPECT_EQ(Audio_GetSound(c.id) != nullptr, c.found) << c.id;
  g_Audio.bufferSounds.resize(1);
  g_Audio.bufferSounds[0] = std::make_unique<CAudioSound>();
  EXPECT_EQ(Audio_GetSound(100000), g_Audio.bufferSounds[0].get());
  g_Audio.streams.resize(1);
  g_Audio.streams[0] = std::make_unique<CAudioSound>();
  g_Audio.streams[0]->destroyed = true;
  EXPECT_EQ(Audio_GetSound(300000), nullptr);
}

TEST_F(AudioEngineTest, NamesTypesAndGroupsComeFromTheContainer) {
  EXPECT_EQ(Audio_FindSound("aTone"), kTone);
  EXPECT_EQ(Audio_FindSound("nothing"), -1);
  EXPECT_EQ(Audio_GetSoundName(kEmptySlot), nullptr);
  EXPECT_STREQ(Audio_GetName(kMusic), "mTheme");
  EXPECT_STREQ(Audio_GetName(kCount), "<undefined>");
  EXPECT_EQ(Audio_GetType(kMusic), 1);
  EXPECT_EQ(Audio_GetType(kTone), 0);
  EXPECT_EQ(Audio_GetType(400001), -1);
  // No audio groups in the container: every sound is in group 0 whatever its record said.
  EXPECT_EQ(Audio_GetSound(kTone)->group, 0);
  // A streamed sound has no embedded data and no buffer.
  EXPECT_EQ(Audio_GetSound(kMusic)->embedded, nullptr);
  EXPECT_TRUE(Audio_GetSound(kMusic)->IsOgg());
  const int32_t voice = Audio_PlaySound(kTone, 1, false);
  EXPECT_STREQ(Audio_GetName(voice), "aTone");
}

TEST_F(AudioEngineTest, SameNameResolvesToTheLaterSound) {
  g_Audio.names[kHighTone] = "aTone";
  EXPECT_EQ(Audio_FindSound("aTone"), kHighTone);
}

TEST_F(AudioEngineTest, LengthOfAWavIsComputedOnceAndKept) {
  EXPECT_NEAR(Audio_GetLength(kQuietTone), 0.5, 1e-6);
  // Kept in the record: the buffer is not asked again.
  AudioOut_DeleteBuffer(static_cast<uint32_t>(Audio_GetSound(kQuietTone)->alBuffer));
  EXPECT_NEAR(Audio_GetLength(kQuietTone), 0.5, 1e-6);
  // A WAV image that cannot be read leaves the sound silent and without a length.
  EXPECT_EQ(Audio_GetSound(kBroken)->alBuffer, 0);
  EXPECT_EQ(Audio_GetLength(kBroken), -1.0);
  EXPECT_GT(Audio_PlaySound(kBroken, 1, false), 0);
  EXPECT_FALSE(Audio_IsPlaying(400001));
  EXPECT_EQ(Audio_GetLength(kEmptySlot), -1.0);
}

TEST_F(AudioEngineTest, PlayingAnUnknownSoundSaysSoAndGivesZero) {
  EXPECT_EQ(Audio_PlaySound(kEmptySlot, 1, false), 0);
  EXPECT_TRUE(Logged("Error: no sound exists for soundid 2"));
  EXPECT_EQ(Audio_PlaySoundOn(7, kTone, false, 1), -1);
  const int32_t e = Audio_EmitterCreate();
  Audio_EmitterFree(e);
  EXPECT_EQ(Audio_PlaySoundOn(e, kTone, false, 1), -1);
  EXPECT_TRUE(Logged("Attempting to play sound on inactive emitter 0"));
}

TEST_F(AudioEngineTest, EmittersAreReusedWithTheirSettings) {
  EXPECT_EQ(Audio_EmitterCreate(), 0);
  EXPECT_EQ(Audio_EmitterCreate(), 1);
  EXPECT_EQ(Audio_EmitterCreate(), 2);
  Audio_EmitterPosition(1, 5, 6, 7);
  Audio_EmitterFalloff(1, 10, 20, 3);
  Audio_EmitterGain(1, 0.5);
  Audio_EmitterPitch(1, 2);
  Audio_EmitterFree(1);
  EXPECT_FALSE(Audio_EmitterExists(1));
  EXPECT_EQ(Audio_EmitterCreate(), 1);
  const CAudioEmitter* e = Audio_GetEmitter(1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->x, 5);
  EXPECT_EQ(e->falloffRef, 10);
  EXPECT_EQ(e->falloffMax, 20);
  EXPECT_EQ(e->gain, 0.5f);
  EXPECT_EQ(e->pitch, 2.0f);
  for (int i = 3; i < 8; ++i) Audio_EmitterCreate();
  // The ninth emitter comes with a growth of eight slots and the defaults.
  EXPECT_EQ(Audio_EmitterCreate(), 8);
  EXPECT_EQ(g_Audio.emitters.size(), 16u);
  const CAudioEmitter* ninth = Audio_GetEmitter(8);
  EXPECT_EQ(ninth->falloffRef, 100.0f);
  EXPECT_EQ(ninth->falloffMax, 100000.0f);
  EXPECT_EQ(ninth->falloffFactor, 1.0f);
  EXPECT_EQ(ninth->gain, 1.0f);
  EXPECT_EQ(ninth->pitch, 1.0f);
}

TEST_F(AudioEngineTest, EmitterGainAndPitchRefuseNegativesAndReachTheSources) {
  const int32_t e = Audio_EmitterCreate();
  Audio_EmitterGain(e, -0.5);
  Audio_EmitterGain(e, std::nan(""));
  EXPECT_EQ(Audio_GetEmitter(e)->gain, 1.0f);
  EXPECT_EQ(Audio_GetEmitter(42), nullptr);
  Audio_SoundPitch(kTone, 1.5);
  const int32_t voice = Audio_PlaySoundOn(e, kTone, true, 1);
  Audio_EmitterPitch(e, 2.0);
  const CAudioVoice* v = g_Audio.voices[0].get();
  ASSERT_EQ(int64_t(v->voiceId), voice);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(Audio_VoiceSource(v), AudioParam::kPitch), 3.0f);
}

TEST_F(AudioEngineTest, FinishedEmitterVoiceLeavesTheListAtTheNextTick) {
  const int32_t e = Audio_EmitterCreate();
  Audio_PlaySoundOn(e, kQuietTone, false, 1);
  CAudioEmitter* emitter = Audio_GetEmitter(e);
  ASSERT_EQ(emitter->voices.size(), 1u);
  ASSERT_NE(emitter->voices[0], nullptr);
  Render(kRate);  // the half-second tone ends
  Audio_Tick();
  EXPECT_EQ(emitter->voices[0], nullptr);
  EXPECT_FALSE(g_Audio.voices[0]->active);
}

TEST_F(AudioEngineTest, FreeingAnEmitterStopsItsVoicesSilently) {
  const int32_t e = Audio_EmitterCreate();
  const int32_t voice = Audio_PlaySoundOn(e, kTone, true, 1);
  Audio_EmitterFree(e);
  EXPECT_FALSE(Audio_IsPlaying(voice));
  Audio_Tick();
  EXPECT_FALSE(g_Audio.voices[0]->active);
}

TEST_F(AudioEngineTest, ListenerAndDistanceModel) {
  EXPECT_EQ(AudioOut_GetDistanceModel(), AudioDistanceModel::kInverse);
  EXPECT_FALSE(Audio_FalloffSetModel(7));
  EXPECT_TRUE(Logged("Attempting to set audio falloff to unknown model"));
  EXPECT_EQ(AudioOut_GetDistanceModel(), AudioDistanceModel::kInverse);
  EXPECT_TRUE(Audio_FalloffSetModel(4));
  EXPECT_EQ(AudioOut_GetDistanceModel(), AudioDistanceModel::kLinearClamped);
  Audio_ListenerSet(0, 1, 2, 3);
  EXPECT_EQ(g_Audio.listener->x, 1);
  EXPECT_EQ(g_Audio.listener->z, 3);
  EXPECT_FLOAT_EQ(g_Audio.listener->orientation[2], 1.0f);  // facing +z
  Audio_SetMasterGain(-3);
  EXPECT_EQ(Audio_GetMasterGain(0), 0.0);
  EXPECT_EQ(Audio_GetMasterGain(1), 0.0);
  Audio_SetMasterGain(0.5);
  EXPECT_EQ(Audio_GetMasterGain(0), 0.5);
}

// Each value audio_falloff_set_model takes chooses its own distance rule: a voice 600 ahead of the
// listener, with reference 100, max 500 and factor 0.5, is heard at the gain that rule gives, in
// the distance model library's own formulas (the clamped ones take the distance as at most max).
TEST_F(AudioEngineTest, EachFalloffModelTurnsADistantVoiceDownByItsOwnRule) {
  const double r = 100, m = 500, f = 0.5, d = 600;
  const struct Case {
    int32_t model;
    double gain;
  } cases[] = {
      {0, 1.0},
      {1, r / (r + f * (d - r))},
      {2, r / (r + f * (m - r))},
      {3, 1 - f * (d - r) / (m - r)},
      {4, 1 - f * (m - r) / (m - r)},
      {5, std::pow(d / r, -f)},
      {6, std::pow(m / r, -f)},
  };
  auto level = [&](int32_t model) {
    EXPECT_TRUE(Audio_FalloffSetModel(model)) << model;
    const int32_t voice = Audio_PlaySoundAt(kTone, 0, 0, d, r, m, f, true, 1);
    EXPECT_GT(voice, 0) << model;
    Audio_Tick();
    const std::vector<float> mix = Render(4096, 2048);
    Audio_StopSound(voice);
    Audio_Tick();
    return Rms(mix, 0) + Rms(mix, 1);
  };
  const double whole = level(0);
  ASSERT_GT(whole, 0.1);
  for (const Case& c : cases) EXPECT_NEAR(level(c.model) / whole, c.gain, 0.02) << "model " << c.model;
}

// The distances each way of playing gives the voice's source: a plain voice reaches 100000 away
// (and keeps the reference and factor the source had), one played at a place or on an emitter
// takes the falloff it was given.
TEST_F(AudioEngineTest, EachWayOfPlayingGivesItsSourceItsDistances) {
  const int32_t at = Audio_PlaySoundAt(kTone, 1, 2, 3, 50, 700, 2, false, 1);
  const uint32_t atSource = Audio_VoiceSource(Audio_FindVoice(at));
  EXPECT_FLOAT_EQ(AudioOut_GetSource(atSource, AudioParam::kMaxDistance), 700.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(atSource, AudioParam::kReferenceDistance), 50.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(atSource, AudioParam::kRolloff), 2.0f);
  // The same source again, played plainly.
  Audio_ChannelNum(4);
  const int32_t atAgain = Audio_PlaySoundAt(kTone, 1, 2, 3, 50, 700, 2, false, 1);
  const uint32_t source = Audio_VoiceSource(Audio_FindVoice(atAgain));
  Audio_StopSound(atAgain);
  Audio_Tick();
  const int32_t plain = Audio_PlaySound(kTone, 1, false);
  ASSERT_EQ(Audio_VoiceSource(Audio_FindVoice(plain)), source) << "the freed source is taken again";
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kMaxDistance), 100000.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kReferenceDistance), 50.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kRolloff), 2.0f);
  const int32_t e = Audio_EmitterCreate();
  Audio_EmitterFalloff(e, 60, 800, 3);
  const int32_t on = Audio_PlaySoundOn(e, kTone, false, 1);
  const uint32_t onSource = Audio_VoiceSource(Audio_FindVoice(on));
  EXPECT_FLOAT_EQ(AudioOut_GetSource(onSource, AudioParam::kMaxDistance), 800.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(onSource, AudioParam::kReferenceDistance), 60.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(onSource, AudioParam::kRolloff), 3.0f);
}

// A falloff set on an emitter reaches the sources of the voices already playing on it, and only theirs;
// a voice that ended leaves its place on the emitter to the next one.
TEST_F(AudioEngineTest, AnEmittersFalloffReachesItsPlayingVoicesAndItsPlacesAreReused) {
  const int32_t e = Audio_EmitterCreate();
  const int32_t first = Audio_PlaySoundOn(e, kTone, true, 1);
  const int32_t second = Audio_PlaySoundOn(e, kTone, true, 1);
  const int32_t apart = Audio_PlaySoundAt(kTone, 1, 2, 3, 50, 700, 2, true, 1);
  Audio_EmitterFalloff(e, 61, 801, 3.5);
  for (int32_t voice : {first, second}) {
    const uint32_t source = Audio_VoiceSource(Audio_FindVoice(voice));
    EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kMaxDistance), 801.0f) << voice;
    EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kReferenceDistance), 61.0f) << voice;
    EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kRolloff), 3.5f) << voice;
  }
  const uint32_t other = Audio_VoiceSource(Audio_FindVoice(apart));
  EXPECT_FLOAT_EQ(AudioOut_GetSource(other, AudioParam::kMaxDistance), 700.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(other, AudioParam::kReferenceDistance), 50.0f);

  CAudioEmitter* emitter = Audio_GetEmitter(e);
  ASSERT_NE(emitter, nullptr);
  const size_t places = emitter->voices.size();
  Audio_StopSound(first);
  Audio_Tick();
  Audio_Tick();
  const int32_t third = Audio_PlaySoundOn(e, kTone, true, 1);
  EXPECT_EQ(emitter->voices.size(), places) << "the ended voice's place is taken again";
  EXPECT_NE(std::find(emitter->voices.begin(), emitter->voices.end(), Audio_FindVoice(third)), emitter->voices.end());
  EXPECT_NE(std::find(emitter->voices.begin(), emitter->voices.end(), Audio_FindVoice(second)), emitter->voices.end());
  Audio_EmitterFalloff(e, 62, 802, 1.5);
  const uint32_t thirdSource = Audio_VoiceSource(Audio_FindVoice(third));
  EXPECT_FLOAT_EQ(AudioOut_GetSource(thirdSource, AudioParam::kReferenceDistance), 62.0f);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(Audio_VoiceSource(Audio_FindVoice(second)), AudioParam::kRolloff), 1.5f);
  // An empty place is passed over.
  Audio_StopSound(second);
  Audio_Tick();
  Audio_Tick();
  ASSERT_NE(std::find(emitter->voices.begin(), emitter->voices.end(), nullptr), emitter->voices.end());
  Audio_EmitterFalloff(e, 63, 803, 2.5);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(thirdSource, AudioParam::kMaxDistance), 803.0f);
  EXPECT_FALSE(Logged("Error updating emitter"));
}

TEST_F(AudioEngineTest, ChannelCountRoundsUpToWholeStreamingQuarters) {
  struct Case {
    int32_t asked, got;
  } cases[] = {{5, 8}, {1, 4}, {130, 132}, {128, 128}, {-3, 4}};
  for (const Case& c : cases) {
    Audio_ChannelNum(c.asked);
    EXPECT_EQ(g_Audio.channelCount, c.got) << c.asked;
    EXPECT_EQ(g_Audio.sources.size(), size_t(c.got)) << c.asked;
  }
  EXPECT_TRUE(Logged("Audio setting channel count to 132"));
}

// More sources than the output can make is told with the output's error; a count it can make is not.
TEST_F(AudioEngineTest, SourcesTheOutputCannotMakeAreToldAndThoseItCanAreNot) {
  AudioTest_CaptureLines();
  Audio_ChannelNum(16);
  EXPECT_FALSE(AudioTest_Logged("Error creating audio sources"));
  Audio_ChannelNum(100000);
  // The library's code for a limit passed (out of memory), not 0: the refusal was read once to answer.
  EXPECT_TRUE(AudioTest_Logged("Error creating audio sources 40965\n"));
  AudioTest_CaptureLines();
  Audio_ChannelNum(8);
  EXPECT_FALSE(AudioTest_Logged("Error creating audio sources"));
  const int32_t voice = Audio_PlaySound(kTone, 1, false);
  EXPECT_NE(Audio_FindVoice(voice), nullptr) << "the count it can make plays again";
}

TEST_F(AudioEngineTest, PitchIsClampedAndGainFadesCountFrames) {
  Audio_SoundPitch(kTone, 1000);
  EXPECT_FLOAT_EQ(static_cast<float>(Audio_SoundGetPitch(kTone)), 256.0f);
  Audio_SoundPitch(kTone, 0);
  EXPECT_FLOAT_EQ(static_cast<float>(Audio_SoundGetPitch(kTone)), 0.0039f);
  EXPECT_EQ(Audio_SoundGetPitch(400999), 1.0);

  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  Audio_SoundGain(voice, 0.5, 0);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(Audio_VoiceSource(g_Audio.voices[0].get()), AudioParam::kGain), 0.5f);
  // New-format data counts the game clock: 1000 ms at 60 a second is 62 frames of 16 ms.
  const bool wasNew = g_GameData.newFormat;
  const double fps = g_GameClock.fps;
  g_GameData.newFormat = true;
  g_GameClock.SetFps(60);
  Audio_SoundGain(voice, 1, 1000);
  EXPECT_EQ(g_Audio.voices[0]->fadeFrames, 62);
  g_GameData.newFormat = wasNew;
  g_GameClock.SetFps(fps);
}

TEST_F(AudioEngineTest, SoundFadeReachesItsTargetAndStops) {
  Audio_SoundGain(kTone, 0, 0);
  Audio_SoundGain(kTone, 1, 330);  // ten frames at 30 a second
  for (int i = 0; i < 10; ++i) Audio_Tick();
  EXPECT_FLOAT_EQ(Audio_GetSound(kTone)->gain, 1.0f);
  EXPECT_EQ(Audio_GetSound(kTone)->fadeFrames, 0);
  Audio_Tick();
  EXPECT_FLOAT_EQ(Audio_GetSound(kTone)->gain, 1.0f);
}

TEST_F(AudioEngineTest, TrackPositionOfSoundsAndVoices) {
  Audio_SetTrackPos(kTone, 0.25);
  EXPECT_NEAR(Audio_GetTrackPos(kTone), 0.25, 1e-6);
  Audio_SetTrackPos(kTone, 5);  // past the end: kept as it was
  EXPECT_NEAR(Audio_GetTrackPos(kTone), 0.25, 1e-6);
  const int32_t voice = Audio_PlaySound(kTone, 1, true);
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.25, 0.01);
  Audio_SetTrackPos(voice, 0.75);
  EXPECT_NEAR(Audio_GetTrackPos(voice), 0.75, 0.01);
  Audio_SetTrackPos(200000, 1);
  EXPECT_TRUE(Logged("not supported on sound queues"));
}

TEST_F(AudioEngineTest, StreamedSoundWithoutAStreamerStartsNothing) {
  // The streaming tests install a streamer that stays for the rest of the process.
  const AudioStreamOps installed = g_AudioStreams;
  g_AudioStreams = AudioStreamOps();
  const int32_t voice = Audio_PlaySound(kMusic, 1, true);
  EXPECT_GT(voice, 0);
  EXPECT_FALSE(Audio_IsPlaying(voice));
  g_AudioStreams = installed;
}

TEST_F(AudioEngineTest, ShutdownAndAudioOffLeaveEveryOperationAtItsDefault) {
  Sound_QuitHardware();
  Sound_InitHardware(true, true);
  EXPECT_FALSE(AudioOut_IsOpen());
  EXPECT_EQ(Audio_PlaySound(kTone, 1, false), -1);
  EXPECT_EQ(Audio_EmitterCreate(), -1);
  EXPECT_EQ(Audio_GetLength(kTone), -1.0);
  EXPECT_EQ(Audio_GetType(kTone), -1);
  EXPECT_FALSE(Audio_Exists(kTone));
  SoundTick();  // does nothing, and must not fail
  Sound_QuitHardware();
  // The game's options may ask for the older layer: the engine then stays out of use.
  Sound_InitHardware(false, false);
  EXPECT_TRUE(AudioOut_IsOpen());
  EXPECT_FALSE(Audio_Live());
  EXPECT_EQ(Audio_PlaySound(kTone, 1, false), -1);
  EXPECT_STREQ(Audio_GetName(kTone), "<undefined>");
}

// A start with the audio off forgets that the engine was in use before, shut down or not.
TEST_F(AudioEngineTest, AStartWithAudioOffLeavesTheEngineOutOfUseWithoutAShutdownFirst) {
  ASSERT_TRUE(Audio_Live());
  EXPECT_STRNE(Audio_GetName(kTone), "<undefined>");
  Sound_InitHardware(true, true);
  EXPECT_FALSE(Audio_Live());
  EXPECT_STREQ(Audio_GetName(kTone), "<undefined>");
  Sound_InitHardware(false, true);  // as the fixture's tear-down expects
  EXPECT_TRUE(Audio_Live());
}

// A sound played at a place with figures the output refuses says which setting it was refused at,
// once, and still plays: a negative farthest distance while the distances are set, a negative
// nearest distance or roll-off while the place is.
TEST_F(AudioEngineTest, APlaceTheOutputRefusesIsToldAtTheSettingItCameIn) {
  const struct {
    double ref, max, factor;
    const char* told;
  } rows[] = {{50, -5, 1, "Error playing sample\n"},
              {-5, 700, 1, "Error updating sample position\n"},
              {50, 700, -1, "Error updating sample position\n"}};
  for (const auto& row : rows) {
    AudioTest_CaptureLines();
    const int32_t voice = Audio_PlaySoundAt(kTone, 1, 2, 3, row.ref, row.max, row.factor, false, 1);
    EXPECT_GT(voice, 0) << row.told;
    int told = 0;
    for (const char* line : {"Error playing sample\n", "Error updating sample position\n",
                             "Error setting sample buffer\n", "Error prior to playing sample\n"})
      if (AudioTest_Logged(line)) {
        EXPECT_STREQ(row.told, line) << row.ref << " " << row.max << " " << row.factor;
        ++told;
      }
    EXPECT_EQ(1, told) << row.told;
    Audio_StopAll(true);
  }
}
