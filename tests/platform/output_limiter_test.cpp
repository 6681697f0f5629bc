// The sound output's last stage: under the ceiling the mix passes sample for sample; voices summing
// past full scale come out at the ceiling or under it, both channels turned down by one gain, and the
// gain comes back once the loud part has passed, with the lookahead the player's device uses and with
// none (a loopback output pulled by hand). The player's own device hears the limited mix: three
// loud voices started together come out of OpenAL Soft's wave file writer under the ceiling, fed on
// past the blocks queued at the start, and a 5.1 device hears the mix's two channels on its front
// pair alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/output_limiter.h"
#include "support/fresh_process.h"
#include "support/temp_folder.h"

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

// A tone of `amplitude` on the left and `right` times it on the right, frames [from, to).
void AddTone(std::vector<float>* stereo, int from, int to, double amplitude, double right, double hz) {
  for (int f = from; f < to; ++f) {
    const double v = amplitude * std::sin(2 * kPi * hz * f / kRate);
    (*stereo)[2 * f] += static_cast<float>(v);
    (*stereo)[2 * f + 1] += static_cast<float>(v * right);
  }
}

// Runs the stream through the limiter in blocks of a step's share of a second (735 frames), as the
// output pulls it, and gives back what comes out, moved back by the lookahead.
std::vector<float> Limited(const std::vector<float>& in, int lookahead) {
  OutputLimiter limiter(kOutputCeiling, lookahead, kRate / 10);
  std::vector<float> stream = in;
  stream.resize(in.size() + 2 * static_cast<size_t>(lookahead), 0.0f);
  const int frames = static_cast<int>(stream.size() / 2);
  for (int at = 0; at < frames; at += 735) limiter.Process(stream.data() + 2 * at, std::min(735, frames - at));
  return std::vector<float>(stream.begin() + 2 * lookahead, stream.end());
}

TEST(OutputLimiter, TheCeilingIsOneDecibelUnderFullScale) {
  EXPECT_NEAR(20 * std::log10(double(kOutputCeiling)), -1.0, 1e-6);
}

TEST(OutputLimiter, KeepsTheMixUnderTheCeilingAndUnchangedBelowIt) {
  for (int lookahead : {0, kRate / 500}) {
    SCOPED_TRACE("lookahead " + std::to_string(lookahead) + " frames");
    // A quiet tone throughout; three copies of one burst, as loud sounds started in one step, add up
    // to 1.1 over it for a fifth of a second; the right channel at half the left.
    const int frames = kRate * 3, burstFrom = kRate / 2, burstTo = burstFrom + kRate / 5;
    std::vector<float> in(2 * static_cast<size_t>(frames), 0.0f);
    AddTone(&in, 0, frames, 0.2, 0.5, 220);
    for (int copy = 0; copy < 3; ++copy) AddTone(&in, burstFrom, burstTo, 0.3, 0.5, 880);
    float loudestIn = 0;
    for (float v : in) loudestIn = std::max(loudestIn, std::fabs(v));
    ASSERT_GT(loudestIn, 1.0f) << "the burst must sum past full scale";
    const std::vector<float> out = Limited(in, lookahead);
    ASSERT_EQ(in.size(), out.size());
    float loudestOut = 0;
    for (float v : out) loudestOut = std::max(loudestOut, std::fabs(v));
    EXPECT_LE(loudestOut, kOutputCeiling);
    EXPECT_GT(loudestOut, 0.95f * kOutputCeiling) << "the burst is turned down no more than it needs";
    // Before the burst, the quiet tone passes sample for sample (the lookahead before it aside).
    for (int f = 0; f < burstFrom - lookahead - 1; ++f) {
      ASSERT_EQ(in[2 * f], out[2 * f]) << "frame " << f;
      ASSERT_EQ(in[2 * f + 1], out[2 * f + 1]) << "frame " << f;
    }
    // One gain for both channels: the right stays half the left.
    for (int f = burstFrom; f < burstTo; ++f) {
      if (std::fabs(out[2 * f]) <= 0.05f) continue;
      ASSERT_NEAR(0.5, out[2 * f + 1] / out[2 * f], 1e-3) << "frame " << f;
    }
    // A second and a half after the burst the gain is all the way back.
    for (int f = burstTo + kRate * 3 / 2; f < frames; ++f) ASSERT_EQ(in[2 * f], out[2 * f]) << "frame " << f;
  }
}

// The samples of a wave file the writer left, as floats at full scale 1 (16-bit or float data).
std::vector<float> ReadWave(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> samples;
  uint16_t format = 0, bits = 0;
  for (size_t at = 12; at + 8 <= data.size();) {
    uint32_t size = 0;
    std::memcpy(&size, data.data() + at + 4, 4);
    const std::string kind = data.substr(at, 4);
    if (kind == "fmt " && at + 24 <= data.size()) {
      std::memcpy(&format, data.data() + at + 8, 2);
      std::memcpy(&bits, data.data() + at + 22, 2);
      // An extensible format names the real one at the head of its sub-format.
      if (format == 0xFFFE && at + 34 <= data.size()) std::memcpy(&format, data.data() + at + 32, 2);
    } else if (kind == "data") {
      // A writer stopped before it closed the file leaves the size unset: read to the end.
      for (size_t p = at + 8; p + bits / 8 <= data.size(); p += bits / 8) {
        if (format == 3 && bits == 32) {
          float v;
          std::memcpy(&v, data.data() + p, 4);
          samples.push_back(v);
        } else if (format == 1 && bits == 16) {
          int16_t v;
          std::memcpy(&v, data.data() + p, 2);
          samples.push_back(v / 32768.0f);
        }
      }
      break;
    }
    at += 8 + size + (size & 1);
  }
  return samples;
}

// Opens the output on OpenAL Soft's wave file writer, mixing floats at 44.1 kHz into mix.wav in the
// folder, for a device of the given channels. False when the writer is not to be had.
bool OpenWaveWriter(const char* folder, const char* channels) {
  const std::string conf = std::string(folder) + "/alsoft.conf";
  std::ofstream(conf) << "[general]\nfrequency = 44100\nsample-type = float32\nchannels = " << channels
                      << "\nperiod_size = 768\n[wave]\nfile = " << folder << "/mix.wav\n";
  setenv("ALSOFT_DRIVERS", "wave", 1);
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_LOGLEVEL", "0", 1);
  return AudioOut_OpenDefault();
}

TEST(OutputLimiter, ThePlayersDeviceHearsThreeLoudVoicesUnderTheCeiling) {
  if (const char* folder = FreshProcessArgument()) {
    // The copy: OpenAL Soft reads its drivers and its configuration once, when it first starts.
    if (!OpenWaveWriter(folder, "stereo")) std::exit(3);
    // A tenth of a second of silence, then a third of a second of a low tone at 0.6 of full scale, three
    // times at once: the silence is longer than the blocks the output queues when it starts, so the tone is
    // heard only when the stream goes on being fed while it plays.
    const size_t silence = kRate / 10;
    std::vector<int16_t> tone(silence + kRate / 3, 0);
    for (size_t i = silence; i < tone.size(); ++i)
      tone[i] = static_cast<int16_t>(0.6 * 32767 * std::sin(2 * kPi * 110 * (i - silence) / kRate));
    const uint32_t buffer = AudioOut_CreateBuffer(tone.data(), static_cast<int32_t>(tone.size() * 2), 1, 16, kRate);
    uint32_t sources[3] = {};
    if (buffer == 0 || !AudioOut_CreateSources(3, sources)) std::exit(4);
    for (uint32_t s : sources) AudioOut_SetSourceBuffer(s, buffer);
    for (uint32_t s : sources) AudioOut_Play(s);
    // The writer mixes in real time: the tone has played out well before this.
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    AudioOut_DeleteSources(3, sources);
    AudioOut_DeleteBuffer(buffer);
    AudioOut_Close();
    std::exit(0);
  }
  TempFolder folder("output_limiter");
  const pid_t child = StartTestInFreshProcess(folder.Path());
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "OpenAL Soft has no wave file writer here";
  ASSERT_EQ(0, WEXITSTATUS(status));
  const std::vector<float> mix = ReadWave(folder.Path() + "/mix.wav");
  ASSERT_GT(mix.size(), static_cast<size_t>(kRate)) << "the writer left no mix";
  float loudest = 0;
  for (float v : mix) loudest = std::max(loudest, std::fabs(v));
  // Each of the three voices alone stays under the ceiling; together they would pass full scale.
  EXPECT_LE(loudest, kOutputCeiling + 1.0f / 32767);
  EXPECT_GT(loudest, 0.8f * kOutputCeiling) << "the voices were not heard";
  // The tone comes out once, as long as it played: the device's period (768 frames, a block and a half
  // of the output's 512) ends inside a block, and a stream started again while it plays would replay
  // the blocks queued and stretch it. A stall only adds silence between its parts. A 110 Hz tone is
  // over a twentieth of its height in 96 % of its frames.
  size_t loud = 0;
  for (size_t i = 0; i + 1 < mix.size(); i += 2) loud += std::fabs(mix[i]) > 0.05f * kOutputCeiling ? 1 : 0;
  const double toneFrames = kRate / 3.0;
  EXPECT_GT(loud, 0.85 * toneFrames) << "of " << mix.size() / 2 << " frames";
  EXPECT_LT(loud, 1.1 * toneFrames) << "of " << mix.size() / 2 << " frames";
}

// The channels of a wave file the writer left, one list of samples each.
std::vector<std::vector<float>> WaveChannels(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  uint16_t channels = 0;
  for (size_t at = 12; at + 8 <= data.size();) {
    uint32_t size = 0;
    std::memcpy(&size, data.data() + at + 4, 4);
    if (data.compare(at, 4, "fmt ") == 0 && at + 12 <= data.size()) {
      std::memcpy(&channels, data.data() + at + 10, 2);
      break;
    }
    at += 8 + size + (size & 1);
  }
  const std::vector<float> samples = ReadWave(path);
  std::vector<std::vector<float>> out(channels);
  for (size_t i = 0; channels > 0 && i + channels <= samples.size(); i += channels)
    for (uint16_t c = 0; c < channels; ++c) out[c].push_back(samples[i + c]);
  return out;
}

// The stream the output feeds the player's device is the mix's two channels as they are: on a 5.1
// device the left goes to the front left speaker at its own level, and nothing reaches the right,
// the centre, the low-frequency or the rear speakers. Placed as two speakers instead, a stream would
// spread over the front and the rear ones, the front quieter.
TEST(OutputLimiter, AFiveOneDeviceHearsTheMixOnItsFrontPairAlone) {
  if (const char* folder = FreshProcessArgument()) {
    if (!OpenWaveWriter(folder, "surround51")) std::exit(3);
    // A tenth of a second of silence, then a third of a second of a tone at half of full scale on the
    // left channel of a stereo sound, the right one silent.
    const size_t silence = kRate / 10;
    std::vector<int16_t> tone(2 * (silence + kRate / 3), 0);
    for (size_t f = silence; 2 * f < tone.size(); ++f)
      tone[2 * f] = static_cast<int16_t>(0.5 * 32767 * std::sin(2 * kPi * 220 * (f - silence) / kRate));
    const uint32_t buffer = AudioOut_CreateBuffer(tone.data(), static_cast<int32_t>(tone.size() * 2), 2, 16, kRate);
    uint32_t source = 0;
    if (buffer == 0 || !AudioOut_CreateSources(1, &source)) std::exit(4);
    AudioOut_SetSourceBuffer(source, buffer);
    AudioOut_Play(source);
    // The writer mixes in real time: wait until it has written the tone and a tenth of a second after
    // it, in six channels of 32-bit floats (five seconds at most).
    const std::string mix = std::string(folder) + "/mix.wav";
    const uintmax_t enough = 6 * 4 * (tone.size() / 2 + kRate / 10);
    for (int waited = 0; waited < 5000; waited += 10) {
      std::error_code error;
      if (std::filesystem::file_size(mix, error) >= enough && !error) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    AudioOut_DeleteSources(1, &source);
    AudioOut_DeleteBuffer(buffer);
    AudioOut_Close();
    std::exit(0);
  }
  TempFolder folder("output_five_one");
  const pid_t child = StartTestInFreshProcess(folder.Path());
  ASSERT_GT(child, 0);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "OpenAL Soft has no wave file writer here";
  ASSERT_EQ(0, WEXITSTATUS(status));
  const auto channels = WaveChannels(folder.Path() + "/mix.wav");
  ASSERT_EQ(channels.size(), 6u) << "the writer did not make a 5.1 file";
  std::vector<float> loudest;
  for (const auto& samples : channels) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    loudest.push_back(peak);
  }
  ASSERT_GT(channels[0].size(), static_cast<size_t>(kRate / 3)) << "the writer left no mix";
  // The tone at its own level on the front left (16-bit steps apart)...
  EXPECT_NEAR(loudest[0], 0.5f, 0.01f);
  // ...and nowhere else.
  for (size_t c = 1; c < channels.size(); ++c) EXPECT_LT(loudest[c], 0.002f) << "channel " << c;
}

}  // namespace
