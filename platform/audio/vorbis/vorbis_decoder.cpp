// The Ogg Vorbis decoder over the integer decoder library (Tremor) and libogg.
#include <cstdio>
#include <new>

#include "platform/audio/ogg_decoder.h"

#include <tremor/ivorbisfile.h>

// One record serves both ways of opening. For a path, the library reads the FILE directly and
// source and user stay unused; for a caller's source, it calls the four functions below, which
// forward to source with user. It then holds this record's address, so the record must not move
// while open.
struct OggDecoder {
  OggVorbis_File file;
  // The caller's source; the library keeps a pointer to the decoder record as its data source.
  OggDataSource source;
  void* user = nullptr;
};

namespace {

size_t ReadThrough(void* dst, size_t size, size_t count, void* self) {
  auto* d = static_cast<OggDecoder*>(self);
  return d->source.read != nullptr ? d->source.read(dst, size, count, d->user) : 0;
}
// The source gets 0, 1 or 2 for start, current position or end. A -1 tells the library that the
// stream cannot seek.
int SeekThrough(void* self, ogg_int64_t offset, int whence) {
  auto* d = static_cast<OggDecoder*>(self);
  const int how = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? 1 : whence == SEEK_END ? 2 : -1;
  if (how < 0 || d->source.seek == nullptr) return -1;
  return d->source.seek(d->user, offset, how);
}
int CloseThrough(void* self) {
  auto* d = static_cast<OggDecoder*>(self);
  return d->source.close != nullptr ? d->source.close(d->user) : 0;
}
long TellThrough(void* self) {
  auto* d = static_cast<OggDecoder*>(self);
  return d->source.tell != nullptr ? d->source.tell(d->user) : -1;
}

}  // namespace

// Null with *error still 0 means the file did not open or memory ran out; otherwise *error holds
// the library's code.
OggDecoder* OggDec_OpenFile(const char* path, int* error) {
  if (error != nullptr) *error = 0;
  FILE* f = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (f == nullptr) return nullptr;
  auto* d = new (std::nothrow) OggDecoder();
  if (d == nullptr) {
    std::fclose(f);
    return nullptr;
  }
  // From here the decoder owns the file: clearing it closes the file.
  const int code = ov_open(f, &d->file, nullptr, 0);
  if (code != 0) {
    if (error != nullptr) *error = code;
    std::fclose(f);  // a failed open leaves the file to the caller
    delete d;
    return nullptr;
  }
  return d;
}

OggDecoder* OggDec_OpenSource(void* user, const OggDataSource& source, int* error) {
  if (error != nullptr) *error = 0;
  auto* d = new (std::nothrow) OggDecoder();
  if (d == nullptr) return nullptr;
  // Both must be set before the open call, which already reads the headers through the callbacks.
  d->source = source;
  d->user = user;
  const ov_callbacks callbacks = {ReadThrough, SeekThrough, CloseThrough, TellThrough};
  const int code = ov_open_callbacks(d, &d->file, nullptr, 0, callbacks);
  if (code != 0) {
    if (error != nullptr) *error = code;
    // A failed open does not call CloseThrough, so the source is still the caller's to close.
    delete d;
    return nullptr;
  }
  return d;
}

void OggDec_Close(OggDecoder* decoder) {
  if (decoder == nullptr) return;
  // Must precede the delete, since it may call CloseThrough, which reads the record.
  ov_clear(&decoder->file);
  delete decoder;
}

int32_t OggDec_Channels(OggDecoder* decoder) {
  const vorbis_info* info = ov_info(&decoder->file, -1);
  return info != nullptr ? info->channels : 0;
}

int32_t OggDec_Rate(OggDecoder* decoder) {
  const vorbis_info* info = ov_info(&decoder->file, -1);
  return info != nullptr ? static_cast<int32_t>(info->rate) : 0;
}

// Counts samples per channel over all chained streams: one second of 44100 Hz stereo gives 44100.
int64_t OggDec_TotalSamples(OggDecoder* decoder) { return ov_pcm_total(&decoder->file, -1); }

// Returns bytes of 16-bit samples, often fewer than asked; 0 is the end and a negative value an
// error.
long OggDec_Read(OggDecoder* decoder, void* out, int bytes) {
  int section = 0;
  return ov_read(&decoder->file, static_cast<char*>(out), bytes, &section);
}

// The position is in bytes of the compressed stream, not in frames.
int OggDec_RawSeek(OggDecoder* decoder, int64_t position) { return ov_raw_seek(&decoder->file, position); }
int OggDec_TimeSeek(OggDecoder* decoder, int64_t milliseconds) { return ov_time_seek(&decoder->file, milliseconds); }
int OggDec_PcmSeek(OggDecoder* decoder, int64_t frame) { return ov_pcm_seek(&decoder->file, frame); }
int64_t OggDec_PcmTell(OggDecoder* decoder) { return ov_pcm_tell(&decoder->file); }
