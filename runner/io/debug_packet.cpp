/*
 * Frames incoming debugger requests, reads their bodies and builds the replies. DebugPacket_Frame
 * looks at the start of a stream and gives a request's size once the size word is in;
 * DebugRequestReader then walks that request, moving its offset only when a read succeeds. A reply
 * starts with DebugReply_Begin, which leaves the size word 0, takes its fields at the buffer's
 * position, and ends with DebugReply_Finish, which fills that word in. The installed link calls
 * are kept in one file-level struct.
 */
#include "io/debug_packet.h"

#include <cstring>

#include "io/buffer.h"
#include "io/byte_order.h"

namespace {
DebugLinkCalls g_LinkCalls;
}  // namespace

void DebugPacket_SetLinkCalls(const DebugLinkCalls& calls) { g_LinkCalls = calls; }
const DebugLinkCalls& DebugPacket_LinkCalls() { return g_LinkCalls; }

DebugFrame DebugPacket_Frame(const unsigned char* bytes, std::size_t have, uint32_t* total) {
  unsigned char start[8];
  ByteOrder_WriteLE32(start, NET_DEBUG_PACKET_TAG);
  ByteOrder_WriteLE32(start + 4, DEBUG_PACKET_FORM);
  const std::size_t known = have < 8 ? have : 8;
  // Only the bytes that have arrived are compared, so a matching 3-byte start stays partial while
  // a single wrong byte already rules the stream out.
  if (known == 0 || std::memcmp(bytes, start, known) != 0) return have == 0 ? DEBUG_FRAME_PARTIAL : DEBUG_FRAME_OTHER;
  if (have < 12) return DEBUG_FRAME_PARTIAL;
  const uint32_t size = ByteOrder_ReadLE32(bytes + 8);
  if (size < static_cast<uint32_t>(DEBUG_REQUEST_HEADER_SIZE) || size > DEBUG_MAX_PACKET) return DEBUG_FRAME_BAD;
  *total = size;
  return have < size ? DEBUG_FRAME_PARTIAL : DEBUG_FRAME_WHOLE;
}

// The offset is clamped to the size, so Remaining() gives 0 on a short packet instead of wrapping;
// the command then stays 0.
DebugRequestReader::DebugRequestReader(const unsigned char* data, std::size_t size)
    : data_(data), size_(size), at_(size < DEBUG_REQUEST_HEADER_SIZE ? size : DEBUG_REQUEST_HEADER_SIZE) {
  if (size >= DEBUG_REQUEST_HEADER_SIZE) command_ = ByteOrder_ReadLE32(data + 12);
}

bool DebugRequestReader::U32(uint32_t* out) {
  if (Remaining() < 4) return false;
  *out = ByteOrder_ReadLE32(data_ + at_);
  at_ += 4;
  return true;
}

bool DebugRequestReader::S32(int32_t* out) {
  uint32_t word = 0;
  if (!U32(&word)) return false;
  *out = static_cast<int32_t>(word);
  return true;
}

bool DebugRequestReader::U64(uint64_t* out) {
  if (Remaining() < 8) return false;
  *out = static_cast<uint64_t>(ByteOrder_ReadLE32(data_ + at_)) | static_cast<uint64_t>(ByteOrder_ReadLE32(data_ + at_ + 4)) << 32;
  at_ += 8;
  return true;
}

bool DebugRequestReader::Count(uint32_t* out, std::size_t itemSize) {
  if (Remaining() < 4) return false;
  const uint32_t n = ByteOrder_ReadLE32(data_ + at_);
  // Dividing avoids the overflow that n * itemSize could have. With 20 bytes left and 8-byte
  // items, (20 - 4) / 8 = 2, so a count of 3 fails and the offset stays before the count.
  if (itemSize > 0 && n > (Remaining() - 4) / itemSize) return false;
  at_ += 4;
  *out = n;
  return true;
}

bool DebugRequestReader::String(std::string* out) {
  if (Remaining() < 4) return false;
  const uint32_t n = ByteOrder_ReadLE32(data_ + at_);
  // The check above keeps the subtraction from wrapping; n + 4 could wrap in 32 bits.
  if (n > Remaining() - 4) return false;
  out->assign(reinterpret_cast<const char*>(data_ + at_ + 4), n);
  at_ += 4 + static_cast<std::size_t>(n);
  return true;
}

void DebugReply_U32(IBuffer* reply, uint32_t value) {
  unsigned char bytes[4];
  ByteOrder_WriteLE32(bytes, value);
  reply->WriteBlock(bytes, 1, 4);
}

void DebugReply_S32(IBuffer* reply, int32_t value) { DebugReply_U32(reply, static_cast<uint32_t>(value)); }

void DebugReply_U64(IBuffer* reply, uint64_t value) {
  DebugReply_U32(reply, static_cast<uint32_t>(value));
  DebugReply_U32(reply, static_cast<uint32_t>(value >> 32));
}

void DebugReply_F32(IBuffer* reply, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  DebugReply_U32(reply, bits);
}

void DebugReply_F64(IBuffer* reply, double value) {
  uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  DebugReply_U64(reply, bits);
}

void DebugReply_Begin(IBuffer* reply, uint32_t command) {
  reply->Seek(0, 0);
  DebugReply_U32(reply, NET_DEBUG_PACKET_TAG);
  DebugReply_U32(reply, 0);
  DebugReply_U32(reply, command);
}

void DebugReply_SizedString(IBuffer* reply, const char* text) {
  if (!text) text = "<null>";
  const std::size_t length = std::strlen(text);
  DebugReply_U32(reply, static_cast<uint32_t>(length + 1));
  reply->WriteBlock(text, 1, static_cast<int>(length + 1));
}

void DebugReply_BytesPadded(IBuffer* reply, const void* bytes, uint32_t count) {
  DebugReply_U32(reply, count);
  if (count > 0) reply->WriteBlock(bytes, 1, static_cast<int>(count));
  static const unsigned char zeros[3] = {};
  // The outer % 4 turns a pad of 4 into 0: 5 bytes get 3 zeros, 8 bytes get none. The count sent
  // leaves the padding out.
  if (const uint32_t pad = (4 - count % 4) % 4) reply->WriteBlock(zeros, 1, static_cast<int>(pad));
}

int DebugReply_CountPlaceholder(IBuffer* reply) {
  const int at = reply->position;
  DebugReply_U32(reply, 0);
  return at;
}

void DebugReply_PatchCount(IBuffer* reply, int at, uint32_t count) {
  // The end is saved and restored, or the next write would land on the items after the count.
  const int end = reply->position;
  reply->Seek(0, at);
  DebugReply_U32(reply, count);
  reply->Seek(0, end);
}

// Call it last, since bytes written later are not in the size. The header counts too: a reply
// without a body gives 12.
uint32_t DebugReply_Finish(IBuffer* reply) {
  const int end = reply->position;
  unsigned char bytes[4];
  ByteOrder_WriteLE32(bytes, static_cast<uint32_t>(end));
  reply->Seek(0, 4);
  reply->WriteBlock(bytes, 1, 4);
  reply->Seek(0, end);
  return static_cast<uint32_t>(end);
}
