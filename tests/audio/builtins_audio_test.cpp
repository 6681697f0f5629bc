// The script face of the engine: the builtins reach the engine by name and give its defaults.
#include <vector>

#include "audio/audio_fixture.h"
#include "audio/builtins_audio.h"
#include "platform/audio/audio.h"
#include "ds/builtins_ds_group.h"
#include "support/builtin_harness.h"
#include "graphics/starting_values.h"

// Calls the audio functions by their script names through CallBuiltin and checks both what a
// script gets back and what the engine then holds: voices, emitters, the listener and the log. Ids
// returned by one call are passed on to the next as a script would do, and some tests follow them
// into g_Audio, Audio_FindVoice or the output's source to see where a figure landed. The ds
// builtins are registered beside the audio ones because the listener queries answer with a map id,
// which ds_map_find_value reads and ds_map_destroy releases.
class AudioBuiltinsTest : public AudioEngineTest {
 protected:
  // Overriding SetUp replaces the base fixture's, so it is called here by hand, ahead of the
  // registrations.
  void SetUp() override {
    AudioEngineTest::SetUp();
    // One name stands for the whole set: the tests go on to call many other audio builtins without
    // registering them. The same holds for the ds line below.
    EnsureRegistered("audio_play_sound", RegisterAudioBuiltins);
    EnsureRegistered("ds_map_find_value", InitDSFunctions);
  }
};

TEST_F(AudioBuiltinsTest, PlayStopAndAskByName) {
  // The arguments are sound, priority and loop. Looping keeps the voice going until it is stopped,
  // so the checks do not depend on how long the tone lasts.
  const TestValue voice = CallBuiltin("audio_play_sound", {kTone, 1, 1});
  // The id is exact, so this must stay the first sound the test plays.
  EXPECT_EQ(voice.Real(), 400001);
  EXPECT_EQ(CallBuiltin("audio_is_playing", {voice}).Real(), 1);
  // Asked by a voice id, the name is that of the sound being played.
  EXPECT_EQ(CallBuiltin("audio_get_name", {voice}).Text(), "aTone");
  EXPECT_NEAR(CallBuiltin("audio_sound_length", {kQuietTone}).Real(), 0.5, 1e-6);
  CallBuiltin("audio_stop_sound", {voice});
  // The id of a stopped voice may still be asked about; it answers 0.
  EXPECT_EQ(CallBuiltin("audio_is_playing", {voice}).Real(), 0);
  EXPECT_EQ(CallBuiltin("audio_exists", {kTone}).Real(), 1);
  EXPECT_EQ(CallBuiltin("audio_exists", {kEmptySlot}).Real(), 0);
}

TEST_F(AudioBuiltinsTest, EmitterGettersGiveDefaultsForUnknownEmitters) {
  struct Case {
    const char* name;
    double fallback;
  } cases[] = {{"audio_emitter_get_gain", 0}, {"audio_emitter_get_pitch", 1}, {"audio_emitter_get_x", 0},
               {"audio_emitter_get_vz", 0},  {"audio_emitter_get_listener_mask", 1}};
  // No emitter has been made yet, so id 5 names none. The fallbacks are not a new emitter's values
  // throughout: an unknown emitter has gain 0, while a new one starts at gain 1. Pitch and
  // listener mask give 1 in both cases.
  for (const Case& c : cases) EXPECT_EQ(CallBuiltin(c.name, {5}).Real(), c.fallback) << c.name;
  const TestValue e = CallBuiltin("audio_emitter_create", {});
  // Position and velocity use six different numbers, so a getter reading the wrong axis or the
  // wrong vector shows: y must give 4 and vz must give 8.
  CallBuiltin("audio_emitter_position", {e, 3, 4, 5});
  CallBuiltin("audio_emitter_velocity", {e, 6, 7, 8});
  EXPECT_EQ(CallBuiltin("audio_emitter_get_y", {e}).Real(), 4);
  EXPECT_EQ(CallBuiltin("audio_emitter_get_vz", {e}).Real(), 8);
  EXPECT_EQ(CallBuiltin("audio_emitter_exists", {e}).Real(), 1);
}

// Every getter of an emitter the table holds: a new emitter stands still at the origin at gain and
// pitch 1 for the listeners of the default mask; one freed and made again comes back with the
// settings it had.
TEST_F(AudioBuiltinsTest, EveryEmitterGetterReadsANewEmittersStartAndAFreedOnesSettings) {
  StartingValues family;
  family.prefix = "audio_emitter_get_";
  // Each getter's name is paired with the value it must give. The same list is filled again
  // further down for the second pass.
  family.values = {{"audio_emitter_get_gain", {1}}, {"audio_emitter_get_pitch", {1}},
                   {"audio_emitter_get_listener_mask", {1}}, {"audio_emitter_get_x", {0}},
                   {"audio_emitter_get_y", {0}}, {"audio_emitter_get_z", {0}},
                   {"audio_emitter_get_vx", {0}}, {"audio_emitter_get_vy", {0}},
                   {"audio_emitter_get_vz", {0}}};
  const TestValue e = CallBuiltin("audio_emitter_create", {});
  {
    // Both passes go through the same helper, so the trace tells which one a failure belongs to.
    SCOPED_TRACE("new");
    ExpectEveryGetterReadsItsStart(family, {e});
  }
  // None of the values set from here on equals its starting value, and the six axis figures differ
  // from each other, so a setting lost on freeing or read from the wrong field cannot pass.
  CallBuiltin("audio_emitter_gain", {e, 0.5});
  CallBuiltin("audio_emitter_pitch", {e, 2});
  CallBuiltin("audio_emitter_set_listener_mask", {e, 6});
  CallBuiltin("audio_emitter_position", {e, 1, 2, 3});
  CallBuiltin("audio_emitter_velocity", {e, 4, 5, 6});
  CallBuiltin("audio_emitter_free", {e});
  const TestValue again = CallBuiltin("audio_emitter_create", {});
  // This stops the test on failure, because the values expected below belong to the freed slot and
  // mean nothing for an emitter in another one.
  ASSERT_EQ(e.Real(), again.Real()) << "the freed slot is taken first";
  family.values = {{"audio_emitter_get_gain", {0.5}}, {"audio_emitter_get_pitch", {2}},
                   {"audio_emitter_get_listener_mask", {6}}, {"audio_emitter_get_x", {1}},
                   {"audio_emitter_get_y", {2}}, {"audio_emitter_get_z", {3}},
                   {"audio_emitter_get_vx", {4}}, {"audio_emitter_get_vy", {5}},
                   {"audio_emitter_get_vz", {6}}};
  {
    SCOPED_TRACE("made again");
    ExpectEveryGetterReadsItsStart(family, {again});
  }
  CallBuiltin("audio_emitter_free", {again});
}

TEST_F(AudioBuiltinsTest, OnlyListenerZeroExists) {
  // Listener 1 does not exist, so the call must change nothing: x stays at 0 instead of becoming
  // 9.
  CallBuiltin("audio_listener_set_position", {1, 9, 9, 9});
  EXPECT_EQ(g_Audio.listener->x, 0);
  // For an unknown listener the answer is -1 where a map id would be, so a script can tell it from
  // a map, whose id is 0 or more.
  EXPECT_EQ(CallBuiltin("audio_listener_get_data", {1}).Real(), -1);
  EXPECT_EQ(CallBuiltin("audio_get_listener_info", {1}).Real(), -1);
  CallBuiltin("audio_listener_set_position", {0, 9, 8, 7});
  const TestValue data = CallBuiltin("audio_listener_get_data", {0});
  ASSERT_GE(data.Real(), 0);
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {data, "y"}).Real(), 8);
  // Only the position was set, so the orientation is still the starting one: looking along
  // positive z with y up.
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {data, "lookat_z"}).Real(), 1);
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {data, "up_y"}).Real(), 1);
  const TestValue info = CallBuiltin("audio_get_listener_info", {0});
  EXPECT_EQ(CallBuiltin("ds_map_find_value", {info, "name"}).Text(), "default");
  EXPECT_EQ(CallBuiltin("audio_get_listener_count", {}).Real(), 1);
  // Both maps are the script's to destroy.
  CallBuiltin("ds_map_destroy", {data});
  CallBuiltin("ds_map_destroy", {info});
}

TEST_F(AudioBuiltinsTest, TheEngineIsInUse) { EXPECT_EQ(CallBuiltin("audio_system", {}).Real(), 1); }

TEST_F(AudioBuiltinsTest, RetiredMusicCallsOnlySaySo) {
  const char* names[] = {"audio_play_music", "audio_stop_music", "audio_pause_music", "audio_resume_music",
                         "audio_music_gain"};
  for (const char* name : names) {
    // The result stays undefined and the log line carries the called name, which ties each message
    // to its own builtin.
    EXPECT_TRUE(CallBuiltin(name, {kTone, 1}).IsUndefined()) << name;
    EXPECT_TRUE(Logged(std::string(name) + " :: deprecated function")) << name;
  }
  // Kept out of the loop because this one does answer, with 0, as well as logging its message.
  EXPECT_EQ(CallBuiltin("audio_music_is_playing", {}).Real(), 0);
  EXPECT_TRUE(Logged("audio_music_is_playing :: deprecated function"));
  // The loop passed kTone to audio_play_music; the retired call must not have started it.
  EXPECT_FALSE(Audio_IsPlaying(kTone));
}

TEST_F(AudioBuiltinsTest, WithAudioOffResultsAreLeftAsTheCallerSetThem) {
  // The flag lives in the global engine, so it is put back at the end of the test, before the
  // fixture is torn down.
  g_Audio.off = true;
  EXPECT_TRUE(CallBuiltin("audio_play_sound", {kTone, 1, 0}).IsUndefined());
  const char* oneArgument[] = {"audio_exists", "audio_sound_length", "audio_get_name", "audio_create_stream",
                               "audio_get_type", "audio_free_play_queue", "audio_get_listener_info"};
  // kTone is passed to all of them, even to audio_create_stream, which otherwise takes a file
  // name: with audio off the result stays undefined.
  for (const char* name : oneArgument) EXPECT_TRUE(CallBuiltin(name, {kTone}).IsUndefined()) << name;
  EXPECT_TRUE(CallBuiltin("audio_system", {}).IsUndefined());
  // The one exception still answers.
  EXPECT_EQ(CallBuiltin("audio_stop_recording", {0}).Real(), -1);
  EXPECT_TRUE(Logged("audio_stop_recording : recorder 0 is not currently recording"));
  g_Audio.off = false;
}

// Each setter reaches the engine by its name: the getter of the same value reads back what it set.
TEST_F(AudioBuiltinsTest, EachSetterIsReadBackByItsGetter) {
  // The ids are turned into plain integers so that they can stand in the argument lists of the
  // table below.
  const int32_t voice = int32_t(CallBuiltin("audio_play_sound", {kTone, 1, 1}).Real());
  const int32_t e = int32_t(CallBuiltin("audio_emitter_create", {}).Real());
  // A row holds a setter with its arguments, a getter with its own, and the value expected back. A
  // setter of three figures appears once for each figure, since a row reads back only one.
  const struct {
    const char* set;
    std::vector<TestValue> args;
    const char* get;
    std::vector<TestValue> getArgs;
    double value;
  } rows[] = {
      {"audio_sound_set_track_position", {kTone, 0.25}, "audio_sound_get_track_position", {kTone}, 0.25},
      {"audio_sound_set_track_position", {voice, 0.5}, "audio_sound_get_track_position", {voice}, 0.5},
      {"audio_sound_gain", {kTone, 0.5, 0}, "audio_sound_get_gain", {kTone}, 0.5},
      {"audio_sound_gain", {voice, 0.25, 0}, "audio_sound_get_gain", {voice}, 0.25},
      {"audio_sound_pitch", {kTone, 2}, "audio_sound_get_pitch", {kTone}, 2},
      {"audio_sound_set_listener_mask", {voice, 6}, "audio_sound_get_listener_mask", {voice}, 6},
      {"audio_emitter_gain", {e, 0.75}, "audio_emitter_get_gain", {e}, 0.75},
      {"audio_emitter_pitch", {e, 1.5}, "audio_emitter_get_pitch", {e}, 1.5},
      {"audio_emitter_position", {e, 1, 2, 3}, "audio_emitter_get_x", {e}, 1},
      {"audio_emitter_position", {e, 1, 2, 3}, "audio_emitter_get_y", {e}, 2},
      {"audio_emitter_position", {e, 1, 2, 3}, "audio_emitter_get_z", {e}, 3},
      {"audio_emitter_velocity", {e, 4, 5, 6}, "audio_emitter_get_vx", {e}, 4},
      {"audio_emitter_velocity", {e, 4, 5, 6}, "audio_emitter_get_vy", {e}, 5},
      {"audio_emitter_velocity", {e, 4, 5, 6}, "audio_emitter_get_vz", {e}, 6},
      {"audio_emitter_set_listener_mask", {e, 5}, "audio_emitter_get_listener_mask", {e}, 5},
      {"audio_set_listener_mask", {3}, "audio_get_listener_mask", {}, 3},
      {"audio_master_gain", {0.5}, "audio_get_master_gain", {0}, 0.5},
      {"audio_set_master_gain", {0, 0.25}, "audio_get_master_gain", {0}, 0.25},
  };
  // The rows run in order on the same sound, voice and emitter, so earlier settings stay in force.
  // The voice's gain must read 0.25 even though its sound was set to 0.5 just before: the getter
  // gives the voice's own gain, not the product 0.125.
  for (const auto& r : rows) {
    CallBuiltin(r.set, r.args);
    // The tolerance leaves room for rounding yet is far smaller than the gap between values set in
    // turn, such as master gain 0.5 and then 0.25.
    EXPECT_NEAR(CallBuiltin(r.get, r.getArgs).Real(), r.value, 0.01) << r.set << " then " << r.get;
  }
}

// The listener's builtins, each figure from its own argument and read back from the listener;
// the forms that name a listener act on listener 0 alone.
TEST_F(AudioBuiltinsTest, ListenerBuiltinsSetEachFigureFromItsOwnArgument) {
  // A reference to the live listener, so each check below reads what the call before it has just
  // written.
  const CAudioListener& l = *g_Audio.listener;
  CallBuiltin("audio_listener_position", {1.5, 2.5, 3.5});
  // The figures used in this test are sums of powers of two, which a float holds exactly, so plain
  // equality is enough.
  EXPECT_EQ(1.5f, l.x);
  EXPECT_EQ(2.5f, l.y);
  EXPECT_EQ(3.5f, l.z);
  CallBuiltin("audio_listener_velocity", {4.5, 5.5, 6.5});
  EXPECT_EQ(4.5f, l.vx);
  EXPECT_EQ(5.5f, l.vy);
  EXPECT_EQ(6.5f, l.vz);
  CallBuiltin("audio_listener_orientation", {0.5, 0.25, 0.125, 0.75, 0.625, 0.375});
  const float orientation[6] = {0.5f, 0.25f, 0.125f, 0.75f, 0.625f, 0.375f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(orientation[i], l.orientation[i]) << "figure " << i;
  // The form that names a listener takes its index first. Index 1 is ignored and vx keeps 4.5 from
  // the call above.
  CallBuiltin("audio_listener_set_velocity", {1, 9, 9, 9});
  EXPECT_EQ(4.5f, l.vx);
  // With index 0 the figures start at the second argument; were the index taken as a figure, vx
  // would be 0 and not 7.5.
  CallBuiltin("audio_listener_set_velocity", {0, 7.5, 8.5, 9.5});
  EXPECT_EQ(7.5f, l.vx);
  EXPECT_EQ(8.5f, l.vy);
  EXPECT_EQ(9.5f, l.vz);
  CallBuiltin("audio_listener_set_orientation", {1, 9, 9, 9, 9, 9, 9});
  EXPECT_EQ(0.5f, l.orientation[0]);
  CallBuiltin("audio_listener_set_orientation", {0, 0.0625, 0.1875, 0.3125, 0.4375, 0.5625, 0.6875});
  const float second[6] = {0.0625f, 0.1875f, 0.3125f, 0.4375f, 0.5625f, 0.6875f};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(second[i], l.orientation[i]) << "figure " << i;
}

// An emitter's falloff from its three arguments, and an emitter freed by name is gone.
TEST_F(AudioBuiltinsTest, EmitterFalloffAndFree) {
  const TestValue e = CallBuiltin("audio_emitter_create", {});
  // A second emitter, there to show that freeing the first leaves its neighbour in place.
  const TestValue kept = CallBuiltin("audio_emitter_create", {});
  CallBuiltin("audio_emitter_falloff", {e, 50, 900, 2.5});
  const CAudioEmitter* emitter = Audio_GetEmitter(int32_t(e.Real()));
  ASSERT_NE(emitter, nullptr);
  // The arguments are, in order, the reference distance, the maximum distance and the factor.
  EXPECT_EQ(50.0f, emitter->falloffRef);
  EXPECT_EQ(900.0f, emitter->falloffMax);
  EXPECT_EQ(2.5f, emitter->falloffFactor);
  CallBuiltin("audio_emitter_free", {e});
  EXPECT_EQ(CallBuiltin("audio_emitter_exists", {e}).Real(), 0);
  EXPECT_EQ(CallBuiltin("audio_emitter_exists", {kept}).Real(), 1);
}

// Pausing and resuming by a voice, by a sound and all at once, told by audio_is_paused.
TEST_F(AudioBuiltinsTest, PauseAndResumeByVoiceBySoundAndAll) {
  // Two different sounds with one voice each, so that pausing one can be seen to leave the other
  // running.
  const TestValue a = CallBuiltin("audio_play_sound", {kTone, 1, 1});
  const TestValue b = CallBuiltin("audio_play_sound", {kHighTone, 1, 1});
  EXPECT_EQ(CallBuiltin("audio_is_paused", {a}).Real(), 0);
  CallBuiltin("audio_pause_sound", {a});
  EXPECT_EQ(CallBuiltin("audio_is_paused", {a}).Real(), 1);
  EXPECT_EQ(CallBuiltin("audio_is_paused", {b}).Real(), 0);
  CallBuiltin("audio_resume_sound", {a});
  EXPECT_EQ(CallBuiltin("audio_is_paused", {a}).Real(), 0);
  // Pausing by the sound reaches its voice b, and asking by the sound then says paused too, while
  // kTone does not.
  CallBuiltin("audio_pause_sound", {kHighTone});
  EXPECT_EQ(CallBuiltin("audio_is_paused", {b}).Real(), 1);
  EXPECT_EQ(CallBuiltin("audio_is_paused", {kHighTone}).Real(), 1);
  EXPECT_EQ(CallBuiltin("audio_is_paused", {kTone}).Real(), 0);
  CallBuiltin("audio_resume_sound", {kHighTone});
  EXPECT_EQ(CallBuiltin("audio_is_paused", {b}).Real(), 0);
  CallBuiltin("audio_pause_all", {});
  EXPECT_EQ(CallBuiltin("audio_is_paused", {a}).Real(), 1);
  EXPECT_EQ(CallBuiltin("audio_is_paused", {b}).Real(), 1);
  CallBuiltin("audio_resume_all", {});
  EXPECT_EQ(CallBuiltin("audio_is_paused", {a}).Real(), 0);
  EXPECT_EQ(CallBuiltin("audio_is_paused", {b}).Real(), 0);
  CallBuiltin("audio_stop_all", {});
  EXPECT_EQ(CallBuiltin("audio_is_playing", {a}).Real(), 0);
  EXPECT_EQ(CallBuiltin("audio_is_playing", {b}).Real(), 0);
}

// A sound played on an emitter is a voice of that sound; the type tells a streamed sound from one
// held whole.
TEST_F(AudioBuiltinsTest, PlayOnAnEmitterAndTheTypeOfASound) {
  const TestValue e = CallBuiltin("audio_emitter_create", {});
  // Here loop comes before priority, the reverse of audio_play_sound: this is a voice that does
  // not loop, at priority 1.
  const TestValue voice = CallBuiltin("audio_play_sound_on", {e, kTone, 0, 1});
  EXPECT_GT(voice.Real(), 400000);
  EXPECT_EQ(CallBuiltin("audio_is_playing", {voice}).Real(), 1);
  EXPECT_EQ(CallBuiltin("audio_get_name", {voice}).Text(), "aTone");
  // Only one emitter has been made, so an id seven further on names none and the call gives -1 in
  // place of a voice id.
  EXPECT_EQ(CallBuiltin("audio_play_sound_on", {e.Real() + 7, kTone, 0, 1}).Real(), -1);
  EXPECT_EQ(CallBuiltin("audio_get_type", {kTone}).Real(), 0);
  EXPECT_EQ(CallBuiltin("audio_get_type", {kMusic}).Real(), 1);
  // A slot with no sound in it has type -1, apart from 0 for a sound held whole and 1 for a
  // streamed one.
  EXPECT_EQ(CallBuiltin("audio_get_type", {kEmptySlot}).Real(), -1);
}

// Each way of playing takes each figure from its own argument: a place, the falloff, looping and
// the priority, each given a value no other argument has.
TEST_F(AudioBuiltinsTest, EachPlayBuiltinTakesEachFigureFromItsOwnArgument) {
  // In order: sound, x, y, z, reference distance, maximum distance, falloff factor, loop,
  // priority.
  const TestValue at = CallBuiltin("audio_play_sound_at", {kTone, 11, 12, 13, 40, 900, 2.5, 1, 7});
  const CAudioVoice* atVoice = Audio_FindVoice(static_cast<int32_t>(at.Real()));
  ASSERT_NE(atVoice, nullptr);
  // The place and falloff are read from the output's source, which shows they got past the engine;
  // loop and priority are read from the voice record.
  const uint32_t source = Audio_VoiceSource(atVoice);
  float position[3] = {};
  AudioOut_GetSourceVector(source, AudioVector::kPosition, position);
  EXPECT_FLOAT_EQ(position[0], 11);
  EXPECT_FLOAT_EQ(position[1], 12);
  EXPECT_FLOAT_EQ(position[2], 13);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kReferenceDistance), 40);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kMaxDistance), 900);
  EXPECT_FLOAT_EQ(AudioOut_GetSource(source, AudioParam::kRolloff), 2.5f);
  EXPECT_TRUE(atVoice->loop);
  EXPECT_FLOAT_EQ(atVoice->priority, 7);

  const TestValue e = CallBuiltin("audio_emitter_create", {});
  const TestValue on = CallBuiltin("audio_play_sound_on", {e, kTone, 1, 6});
  const CAudioVoice* onVoice = Audio_FindVoice(static_cast<int32_t>(on.Real()));
  ASSERT_NE(onVoice, nullptr);
  EXPECT_TRUE(onVoice->loop);
  // The priority is what reveals a swap with loop: 6 taken as the loop flag would still count as
  // true, but the priority would then be 1.
  EXPECT_FLOAT_EQ(onVoice->priority, 6);

  const TestValue plain = CallBuiltin("audio_play_sound", {kTone, 5, 1});
  const CAudioVoice* plainVoice = Audio_FindVoice(static_cast<int32_t>(plain.Real()));
  ASSERT_NE(plainVoice, nullptr);
  EXPECT_TRUE(plainVoice->loop);
  EXPECT_FLOAT_EQ(plainVoice->priority, 5);

  // Not looping, with a priority above zero beside it.
  const TestValue calls[] = {CallBuiltin("audio_play_sound_at", {kTone, 1, 2, 3, 40, 900, 1, 0, 4}),
                             CallBuiltin("audio_play_sound_on", {e, kTone, 0, 4}),
                             CallBuiltin("audio_play_sound", {kTone, 4, 0})};
  // The reverse case: were the two swapped, 4 would turn looping on and the priority would be 0,
  // so both checks would fail.
  for (const TestValue& voice : calls) {
    const CAudioVoice* v = Audio_FindVoice(static_cast<int32_t>(voice.Real()));
    ASSERT_NE(v, nullptr);
    EXPECT_FALSE(v->loop);
    EXPECT_FLOAT_EQ(v->priority, 4);
  }
}
