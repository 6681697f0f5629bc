// Streams: Ogg files from the save area or the game's folder, played like streamed sounds and
// freed once destroyed and no longer played.
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "audio/audio_fixture.h"
#include "audio/audio_runtime.h"
#include "audio/builtins_audio.h"
#include "io/load_save.h"
#include "platform/fs/fs.h"
#include "support/builtin_harness.h"
#include "support/temp_folder.h"

namespace {

// Writes an Ogg tone of `frames` mono frames at 44100 Hz to `path`.
void StreamTestWriteOgg(const std::string& path, int32_t frames) {
  std::string command = DW_OGG_TONE_PROGRAM;
  command += " '";
  command += path;
  command += "' 44100 1 ";
  command += std::to_string(frames);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

bool StreamTestWait(const std::function<bool()>& done) {
  for (int i = 0; i < 400; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace

class AudioStreamTest : public AudioEngineTest {
 protected:
  void SetUp() override {
    AudioEngineTest::SetUp();
    StreamTestWriteOgg(save_ / "inSave.ogg", 22050);
    StreamTestWriteOgg(bundle_ / "inBundle.ogg", 44100);
    StreamTestWriteOgg(save_ / "both.ogg", 11025);
    StreamTestWriteOgg(bundle_ / "both.ogg", 44100);
    LoadSave_SetFolders(save_.Path().c_str(), bundle_.Path().c_str());
  }
  TempFolder save_{"stream_save"};
  TempFolder bundle_{"stream_bundle"};
};

TEST_F(AudioStreamTest, FilesAreFoundInTheSaveAreaFirstThenTheGamesFolder) {
  const int32_t a = Audio_CreateStream("inSave.ogg");
  const int32_t b = Audio_CreateStream("inBundle.ogg");
  const int32_t c = Audio_CreateStream("both.ogg");
  EXPECT_EQ(a, 300000);
  EXPECT_EQ(b, 300001);
  EXPECT_EQ(c, 300002);
  EXPECT_TRUE(Logged("create stream 300001"));
  EXPECT_EQ(Audio_GetSound(a)->path, save_ / "inSave.ogg");
  EXPECT_EQ(Audio_GetSound(b)->path, bundle_ / "inBundle.ogg");
  EXPECT_EQ(Audio_GetSound(c)->path, save_ / "both.ogg");
  EXPECT_EQ(Audio_GetType(a), 1);
  // The length is the file's own, read when first asked.
  EXPECT_NEAR(Audio_GetLength(a), 0.5, 1e-6);
  EXPECT_NEAR(Audio_GetLength(b), 1.0, 1e-6);
  EXPECT_NEAR(Audio_GetLength(c), 0.25, 1e-6);

  EXPECT_EQ(Audio_CreateStream("nowhere.ogg"), -1);
  EXPECT_TRUE(Logged("audio_create_stream : could not file file 'nowhere.ogg'"));
}

// Streams take the ids from 300000, 100000 of them: once every one is in use a new stream is
// refused with its message rather than given a voice's id.
TEST_F(AudioStreamTest, AFullIdRangeRefusesTheNextStream) {
  g_Audio.streams.resize(99999);
  for (auto& slot : g_Audio.streams) slot = std::make_unique<CAudioSound>();
  EXPECT_EQ(Audio_CreateStream("inSave.ogg"), 399999);
  EXPECT_EQ(Audio_CreateStream("inSave.ogg"), -1);
  EXPECT_TRUE(Logged("audio_create_stream : every stream id is in use"));
  EXPECT_EQ(g_Audio.streams.size(), size_t(100000));
  g_Audio.streams.clear();
}

TEST_F(AudioStreamTest, DestroyingStopsItsVoicesAndTheSlotIsFreedLater) {
  const int32_t s = Audio_CreateStream("inBundle.ogg");
  const int32_t voice = Audio_PlaySound(s, 1, true);
  ASSERT_GT(voice, kAudioVoiceBase);
  CAudioVoice* record = Audio_FindVoice(voice);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(Audio_IsPlaying(voice));
  EXPECT_EQ(Audio_DestroyStream(s), 1);
  EXPECT_EQ(Audio_GetSound(s), nullptr);
  EXPECT_FALSE(Audio_IsPlaying(voice));
  ASSERT_TRUE(StreamTestWait([&] {
    Audio_Tick();
    return !g_Audio.streams[0];
  }));
  EXPECT_FALSE(record->active);
  EXPECT_EQ(Audio_DestroyStream(s), -1);
  // A new stream takes the freed slot.
  EXPECT_EQ(Audio_CreateStream("inSave.ogg"), s);
}

TEST_F(AudioStreamTest, DestroyChecksTheId) {
  struct Case {
    int32_t id, result;
    bool invalid;
  } cases[] = {{299999, -1, true}, {400000, -1, true}, {300000, -1, false}, {300050, -1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(Audio_DestroyStream(c.id), c.result) << c.id;
    EXPECT_EQ(Logged("audio_destroy_stream : Invalid stream id: " + std::to_string(c.id)), c.invalid) << c.id;
  }
}

TEST_F(AudioStreamTest, BuiltinsMakeAndDestroyStreams) {
  EnsureRegistered("audio_create_stream", RegisterAudioBuiltins);
  const TestValue s = CallBuiltin("audio_create_stream", {"inSave.ogg"});
  EXPECT_EQ(s.Real(), 300000);
  EXPECT_EQ(CallBuiltin("audio_destroy_stream", {s}).Real(), 1);
}
