// Framing, reading and replying for the debugger's packets. A request is a 16-byte header
// {tag, form 44, total size, command} and a body; a reply is a 12-byte header {tag, total size,
// command} and a body. Everything a debugger sends is outside input: the size word is capped
// and every read below is bounded by the bytes that actually arrived.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "io/net_socket.h"

class IBuffer;

constexpr uint32_t DEBUG_PACKET_FORM = 44;
constexpr int DEBUG_REQUEST_HEADER_SIZE = 16;
constexpr int DEBUG_REPLY_HEADER_SIZE = 12;
// A request announcing more than this ends the link: no command needs a body near it.
constexpr uint32_t DEBUG_MAX_PACKET = 1u << 20;

enum DebugFrame {
  DEBUG_FRAME_OTHER = 0,  // the bytes are not the start of a debugger request
  DEBUG_FRAME_PARTIAL,    // a request so far; more bytes are needed
  DEBUG_FRAME_WHOLE,      // a whole request of `*total` bytes is at the start
  DEBUG_FRAME_BAD,        // a request header whose size word is below the header or over the cap
};

// What the first `have` bytes of a stream hold. `*total` is set once the size word has arrived
// and is valid.
DebugFrame DebugPacket_Frame(const unsigned char* bytes, std::size_t have, uint32_t* total);

// Reads a whole request's body; every read fails (and leaves its output alone) rather than pass
// the end of the packet.
class DebugRequestReader {
 public:
  // `size` is the packet's size as framed; the reader starts after the header.
  DebugRequestReader(const unsigned char* data, std::size_t size);
  uint32_t Command() const { return command_; }
  std::size_t Remaining() const { return size_ - at_; }
  bool U32(uint32_t* out);
  bool S32(int32_t* out);
  bool U64(uint64_t* out);
  // A count of items of at least `itemSize` bytes each: false when the rest of the packet
  // cannot hold that many, so no loop runs on a count the packet does not back.
  bool Count(uint32_t* out, std::size_t itemSize);
  // A request string: u32 n, then n bytes copied whole (the debugger counts its NUL in n).
  bool String(std::string* out);

 private:
  const unsigned char* data_;
  std::size_t size_;
  std::size_t at_;
  uint32_t command_ = 0;
};

// Reply writers over a growable buffer, all little-endian at the buffer's position.
void DebugReply_Begin(IBuffer* reply, uint32_t command);
void DebugReply_U32(IBuffer* reply, uint32_t value);
void DebugReply_S32(IBuffer* reply, int32_t value);
void DebugReply_U64(IBuffer* reply, uint64_t value);
void DebugReply_F32(IBuffer* reply, float value);
void DebugReply_F64(IBuffer* reply, double value);
// u32 length + 1, the text and its NUL; a null text is sent as "<null>".
void DebugReply_SizedString(IBuffer* reply, const char* text);
// u32 n, the bytes, then zeros up to the next multiple of four.
void DebugReply_BytesPadded(IBuffer* reply, const void* bytes, uint32_t count);
// A count known only after its items: a u32 0 now (its position returned), patched later.
int DebugReply_CountPlaceholder(IBuffer* reply);
void DebugReply_PatchCount(IBuffer* reply, int at, uint32_t count);
// Patches the total size at offset 4 and returns it; the position stays at the end.
uint32_t DebugReply_Finish(IBuffer* reply);

// What the socket layer calls on a debugger server's clients. The link sits above the socket
// layer and installs these; without them a debugger client is served by nothing and its
// packets are dropped.
struct DebugLinkCalls {
  // One whole request, framed and under the cap; `reply` is at position 0.
  void (*packet)(lmSocket* client, IBuffer* reply, const unsigned char* data, int size) = nullptr;
  void (*setConnected)(bool connected) = nullptr;
  void (*destroySocket)() = nullptr;
  void (*setPaused)(bool paused) = nullptr;
  void (*clearBreakpoints)() = nullptr;
};
void DebugPacket_SetLinkCalls(const DebugLinkCalls& calls);
const DebugLinkCalls& DebugPacket_LinkCalls();
// The reply buffer's first size.
constexpr int DEBUG_REPLY_BUFFER_SIZE = 131072;
