// Writes an Ogg Vorbis file of sine tones, one per channel (channel c sounds at (c + 1) times
// the base frequency, half of full scale), for the audio tests and the Ogg fuzz seeds.
// The encoder lives in its own program: the runner links the integer decoder, whose function
// names are the same as the encoder library's, so the two never share a process.
//
//   make_ogg_tone <out.ogg> <rate> <channels> <frames> [base Hz = 441] [quality = 0.6]
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

bool WritePages(FILE* out, ogg_stream_state* os, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(os, &page) : ogg_stream_pageout(os, &page)) {
    if (std::fwrite(page.header, 1, page.header_len, out) != size_t(page.header_len)) return false;
    if (std::fwrite(page.body, 1, page.body_len, out) != size_t(page.body_len)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s out.ogg rate channels frames [base Hz] [quality]\n", argv[0]);
    return 2;
  }
  const long rate = std::atol(argv[2]);
  const int channels = std::atoi(argv[3]);
  const long frames = std::atol(argv[4]);
  const double base = argc > 5 ? std::atof(argv[5]) : 441.0;
  const float quality = argc > 6 ? float(std::atof(argv[6])) : 0.6f;
  if (rate <= 0 || channels <= 0 || channels > 8 || frames < 0) return 2;

  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    std::fprintf(stderr, "the encoder refuses %d channels at %ld Hz\n", channels, rate);
    return 1;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  ogg_packet header, comments, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &code);

  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) return 1;
  bool ok = WritePages(out, &os, true);
  constexpr long kChunk = 1024;
  for (long at = 0; ok; at += kChunk) {
    const long n = at < frames ? std::min(kChunk, frames - at) : 0;
    if (n > 0) {
      float** in = vorbis_analysis_buffer(&vd, int(n));
      for (int c = 0; c < channels; ++c)
        for (long i = 0; i < n; ++i) in[c][i] = float(0.5 * std::sin(2 * M_PI * base * (c + 1) * (at + i) / rate));
    }
    vorbis_analysis_wrote(&vd, int(n));  // 0 marks the end of the stream
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet)) {
        ogg_stream_packetin(&os, &packet);
        ok = ok && WritePages(out, &os, false);
      }
    }
    if (n == 0) break;
  }
  ok = ok && WritePages(out, &os, true);
  ok = std::fclose(out) == 0 && ok;
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return ok ? 0 : 1;
}
