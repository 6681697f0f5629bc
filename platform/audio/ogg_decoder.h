// An Ogg Vorbis decoder in our own words: 16-bit signed interleaved samples in the machine's
// byte order, read from a file or from a data source the caller supplies. The back end
// (vorbis/) is the only code that includes the decoder library's headers.
#pragma once
#include <cstddef>
#include <cstdint>

struct OggDecoder;

// A caller's data source; `user` is handed back to every call.
struct OggDataSource {
  // Copies up to size × count bytes; returns the bytes copied (0 at the end).
  size_t (*read)(void* dst, size_t size, size_t count, void* user) = nullptr;
  // whence: 0 from the start, 1 from the current position, 2 from the end; 0 or -1.
  int (*seek)(void* user, int64_t offset, int whence) = nullptr;
  int (*close)(void* user) = nullptr;
  long (*tell)(void* user) = nullptr;
};

// The decoder's code for an argument it cannot answer (a total of an unseekable stream).
constexpr int64_t kOggInvalidArgument = -131;

// Opens a decoder; null on failure with the library's code in `error` (the file open failing
// leaves `error` at 0).
OggDecoder* OggDec_OpenFile(const char* path, int* error);
OggDecoder* OggDec_OpenSource(void* user, const OggDataSource& source, int* error);
void OggDec_Close(OggDecoder* decoder);

int32_t OggDec_Channels(OggDecoder* decoder);
int32_t OggDec_Rate(OggDecoder* decoder);
// Sample frames of the whole stream, or a negative code.
int64_t OggDec_TotalSamples(OggDecoder* decoder);
// Decodes up to `bytes` bytes; 0 at the end of the stream, a negative code on a decode error.
long OggDec_Read(OggDecoder* decoder, void* out, int bytes);
// Seeks to a byte position of the stream, or to a time in milliseconds; 0 or a negative code.
int OggDec_RawSeek(OggDecoder* decoder, int64_t position);
int OggDec_TimeSeek(OggDecoder* decoder, int64_t milliseconds);
// Seeks to a sample frame; 0 or a negative code. The frame the next read starts at, or a negative code.
int OggDec_PcmSeek(OggDecoder* decoder, int64_t frame);
int64_t OggDec_PcmTell(OggDecoder* decoder);
