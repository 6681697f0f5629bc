#include "tools/packgame/audio.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace packgame {
namespace {

constexpr int kRate = 44100;

uint32_t Seed(const std::string& s) {
  uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// A small repeatable noise source.
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / double(1 << 24) * 2 - 1;
  }
};

std::vector<int16_t> ToPcm(const std::vector<double>& v) {
  std::vector<int16_t> out(v.size());
  for (size_t i = 0; i < v.size(); ++i) out[i] = static_cast<int16_t>(std::lround(std::clamp(v[i], -1.0, 1.0) * 32767));
  return out;
}

struct Partial {
  double hertz, amplitude, phase;
};

// Whole-hertz partials between about 40 and 400 Hz, falling off as they rise, at seeded phases.
std::vector<Partial> HumPartials(Noise& noise, double pitch) {
  std::vector<Partial> out;
  for (int k = 0; k < 24; ++k) {
    double hertz = std::round((40 + 15 * k) * pitch + 6 * noise.Next());
    out.push_back({hertz, 1.0 / (1 + 0.35 * k), M_PI * (noise.Next() + 1)});
  }
  return out;
}

// Peak levels, as a fraction of full scale: effects a little under full scale, so two at once do
// not clip; the alarm under them; the engine bed far under everything, as it plays whenever the
// player is aboard.
double PeakFor(const std::string& recipe) {
  if (recipe == "hum") return std::pow(10.0, -28 / 20.0);
  if (recipe == "siren") return std::pow(10.0, -8 / 20.0);
  return std::pow(10.0, -4 / 20.0);
}

void ScaleToPeak(std::vector<double>& v, double peak) {
  double most = 0;
  for (double s : v) most = std::max(most, std::abs(s));
  if (most <= 0) return;
  for (double& s : v) s *= peak / most;
}

// Effect recipes: a few envelopes over tones and filtered noise.
std::vector<double> Effect(const std::string& recipe, uint32_t seed) {
  Noise noise{seed | 1};
  double pitch = 0.8 + (seed % 100) / 250.0;
  double seconds = recipe == "siren"    ? 1.6
                   : recipe == "rumble" ? 0.9
                   : recipe == "music"  ? 1.0
                   : recipe == "hum"    ? 1.0
                                        : 0.35;
  size_t n = static_cast<size_t>(seconds * kRate);
  std::vector<double> v(n);
  std::vector<Partial> partials;
  if (recipe == "hum") partials = HumPartials(noise, pitch);
  double low = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate, u = double(i) / n;
    double decay = std::exp(-6 * u);
    double s = 0;
    if (recipe == "shot") {
      low += 0.3 * (noise.Next() - low);
      s = (noise.Next() * 0.6 + low) * std::exp(-14 * u);
    } else if (recipe == "boom") {
      low += 0.05 * (noise.Next() - low);
      s = low * 4 * std::exp(-4 * u);
    } else if (recipe == "clank" || recipe == "thud") {
      double f = recipe == "clank" ? 900 * pitch : 120 * pitch;
      s = (std::sin(2 * M_PI * f * t) + 0.5 * std::sin(2 * M_PI * f * 2.7 * t)) * std::exp(-10 * u);
    } else if (recipe == "whoosh") {
      low += 0.1 * (noise.Next() - low);
      s = low * 3 * std::sin(M_PI * u);
    } else if (recipe == "rumble") {
      low += 0.02 * (noise.Next() - low);
      s = low * 6 * std::sin(M_PI * u);
    } else if (recipe == "hum") {
      // An engine bed aboard: a spread of low partials with a slow swell, not one tone, so the
      // effects over it stay clear. Whole periods in its one second, so the loop joins without a click.
      for (const Partial& p : partials) s += p.amplitude * std::sin(2 * M_PI * p.hertz * t + p.phase);
      s *= 1 + 0.25 * std::sin(2 * M_PI * 3 * t);
    } else if (recipe == "siren") {
      s = 0.6 * std::sin(2 * M_PI * (600 + 200 * std::sin(2 * M_PI * 1.5 * t)) * t);
    } else if (recipe == "sweep") {
      s = 0.6 * std::sin(2 * M_PI * (300 + 1500 * u) * t) * decay;
    } else if (recipe == "chime") {
      s = 0.5 * (std::sin(2 * M_PI * 880 * pitch * t) + std::sin(2 * M_PI * 1320 * pitch * t)) * decay;
    } else if (recipe == "tick") {
      s = i < 400 ? noise.Next() * std::exp(-double(i) / 60) : 0;
    } else {  // beep
      s = 0.5 * std::sin(2 * M_PI * 1000 * pitch * t) * (u < 0.9 ? 1 : (1 - u) * 10);
    }
    v[i] = s;
  }
  ScaleToPeak(v, PeakFor(recipe));
  return v;
}

// A music track: soft chords over a bass note with a slow melody above them, in two-second bars
// that each start and end in silence, so a track loops cleanly from its last bar to its first. The
// seed picks the key and walks a chord progression and a melody bar by bar, so no two bars of a
// track need repeat and no two tracks are one another's copy: a station track loops for as long as
// the player stays aboard, and a loop of a few bars heard over and over is no music. A mood track is
// half a minute, as the next one follows it; a station track a minute, as it loops; the intro plays
// once over the whole fly-over and credit roll that ask for it, so it lasts as long as they do.
std::vector<double> Music(uint32_t seed, int bars, bool minor) {
  // Semitones of a major and a natural minor scale, and the triads on its degrees.
  const int major[] = {0, 2, 4, 5, 7, 9, 11}, natural[] = {0, 2, 3, 5, 7, 8, 10};
  const int* scale = minor ? natural : major;
  // Which degree may follow which: a walk that never stays put and drifts home.
  const int next[7][3] = {{3, 4, 5}, {4, 6, 0}, {5, 3, 1}, {4, 0, 1}, {5, 3, 1}, {3, 1, 4}, {0, 4, 2}};
  Noise noise{seed | 1};
  const double tonic = 98 * std::pow(2.0, (seed % 7) / 12.0);
  auto hertz = [&](int degree, int octave) {
    int d = ((degree % 7) + 7) % 7;
    int up = octave + (degree - d) / 7;
    return tonic * std::pow(2.0, (scale[d] + 12 * up) / 12.0);
  };
  size_t n = static_cast<size_t>(bars) * 2 * kRate;
  std::vector<double> v(n);
  const size_t bar = 2 * kRate, beat = bar / 4;
  int degree = 0;
  int tune = 4;  // the melody's scale step above the tonic
  for (int b = 0; b < bars; ++b) {
    if (b > 0) degree = next[degree][static_cast<int>((noise.Next() + 1) * 1.5) % 3];
    if (b == bars - 1) degree = 0;  // the last bar is home, so the loop's join sounds like one
    double root = hertz(degree, 0), third = hertz(degree + 2, 0), fifth = hertz(degree + 4, 0);
    double bass = hertz(degree, -1);
    int notes[4];
    for (int k = 0; k < 4; ++k) {
      tune += static_cast<int>(std::lround(noise.Next() * 2));
      tune = std::clamp(tune, degree + 2, degree + 9);
      notes[k] = noise.Next() > 0.6 ? -1 : tune;  // now and then a beat rests
    }
    for (size_t i = 0; i < bar; ++i) {
      double t = double(b * bar + i) / kRate, bt = double(i) / bar;
      double env = std::sin(M_PI * bt);
      double s = 0.5 * std::sin(2 * M_PI * bass * t) +
                 0.35 * (std::sin(2 * M_PI * root * t) + std::sin(2 * M_PI * third * t) + std::sin(2 * M_PI * fifth * t));
      s *= env;
      int k = static_cast<int>(i / beat);
      if (notes[k] >= 0) {
        double nt = double(i % beat) / beat;
        double melody = hertz(notes[k], 1);
        s += 0.45 * std::sin(M_PI * nt) * std::sin(2 * M_PI * melody * t);
      }
      v[b * bar + i] = s;
    }
  }
  ScaleToPeak(v, std::pow(10.0, -6 / 20.0));
  return v;
}

void Put32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

}  // namespace

std::vector<int16_t> SynthesiseSound(const manifest::Sound& sound) {
  uint32_t seed = Seed(sound.name);
  const bool minor = sound.name.rfind("mTension", 0) == 0;
  if (sound.recipe == "music") return ToPcm(Music(seed, 16, minor));
  if (sound.recipe == "station") return ToPcm(Music(seed, 30, minor));
  if (sound.recipe == "intro") return ToPcm(Music(seed, 50, minor));
  return ToPcm(Effect(sound.recipe, seed));
}

std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  b.insert(b.end(), {'R', 'I', 'F', 'F'});
  Put32(b, 36 + data);
  b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, kRate);
  Put32(b, kRate * 2);
  Put16(b, 2);
  Put16(b, 16);
  b.insert(b.end(), {'d', 'a', 't', 'a'});
  Put32(b, data);
  for (int16_t s : samples) Put16(b, static_cast<uint16_t>(s));
  return b;
}

bool EncodeOgg(const std::vector<int16_t>& samples, std::vector<uint8_t>* out, std::string* error) {
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, 1, kRate, 0.3f) != 0) {
    vorbis_info_clear(&info);
    *error = "the Vorbis encoder refused its settings";
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_comment_add_tag(&comment, "ENCODER", "packgame");
  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 1);
  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  auto append = [&](const ogg_page& p) {
    out->insert(out->end(), p.header, p.header + p.header_len);
    out->insert(out->end(), p.body, p.body + p.body_len);
  };
  while (ogg_stream_flush(&stream, &page)) append(page);

  const size_t chunk = 4096;
  size_t at = 0;
  bool done = false;
  while (!done) {
    size_t n = std::min(chunk, samples.size() - at);
    if (n == 0) {
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
      for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[at + i] / 32768.0f;
      vorbis_analysis_wrote(&dsp, static_cast<int>(n));
      at += n;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page)) {
          append(page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    if (n == 0) done = true;
  }
  while (ogg_stream_flush(&stream, &page)) append(page);
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return true;
}

}  // namespace packgame
