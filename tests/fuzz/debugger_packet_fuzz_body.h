// Hostile bytes from a debugger: a logged-in debugger connection's stream, cut into pieces that
// arrive over several reads, framed by the socket layer and walked by the request reader. Every
// packet handed to the link must be exactly as long as its size word and within the cap; a size
// word outside the limits must end the connection.
#pragma once
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "io/buffer.h"
#include "io/byte_order.h"
#include "io/debug_packet.h"
#include "io/net_socket.h"

namespace debugger_packet_fuzz {

struct Outcome {
  int packets = 0;
  bool closed = false;
};

inline Outcome* g_Outcome = nullptr;

// Reads a body the way the batch command does (a count, then items) and then strings, so every
// bounded read meets the packet's end somewhere.
inline void Walk(lmSocket*, IBuffer* reply, const unsigned char* data, int size) {
  uint32_t total = 0;
  if (size < DEBUG_REQUEST_HEADER_SIZE || static_cast<uint32_t>(size) > DEBUG_MAX_PACKET ||
      DebugPacket_Frame(data, static_cast<std::size_t>(size), &total) != DEBUG_FRAME_WHOLE ||
      total != static_cast<uint32_t>(size) || reply->position != 0)
    __builtin_trap();
  ++g_Outcome->packets;
  DebugRequestReader reader(data, static_cast<std::size_t>(size));
  DebugReply_Begin(reply, reader.Command());
  uint32_t n = 0;
  if (reader.Count(&n, 4)) {
    for (uint32_t i = 0; i < n; ++i) {
      int32_t item = 0;
      if (!reader.S32(&item)) __builtin_trap();  // the count promised it
      DebugReply_S32(reply, item);
    }
  }
  std::string text;
  while (reader.String(&text)) DebugReply_SizedString(reply, text.c_str());
  uint64_t wide = 0;
  while (reader.U64(&wide)) DebugReply_U64(reply, wide);
  if (reader.Remaining() >= 8) __builtin_trap();
  if (DebugReply_Finish(reply) != static_cast<uint32_t>(reply->position)) __builtin_trap();
}

inline Outcome FuzzOne(const uint8_t* data, size_t size) {
  Outcome outcome;
  g_Outcome = &outcome;
  DebugLinkCalls calls;
  calls.packet = Walk;
  DebugPacket_SetLinkCalls(calls);
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) __builtin_trap();
  {
    lmServer server(false);
    server.debugger = true;
    auto* client = new lmSocket(0);
    client->handle = pair[0];
    client->AllocReceiveBuffer(4096);
    client->debugger = true;
    client->debugReply = std::make_unique<IBuffer>(DEBUG_REPLY_BUFFER_SIZE, BUFFER_GROW, 1);
    client->clientState = NET_CLIENT_ADMITTED;
    client->owner = &server;
    server.clients.push_back(client);
    // The first byte sets the piece length; the rest arrives in pieces of that length.
    const size_t piece = size > 0 ? static_cast<size_t>(data[0] % 64) + 1 : 1;
    for (size_t at = size > 0 ? 1 : 0; at < size && !client->dropAfterRead; at += piece) {
      const size_t n = at + piece <= size ? piece : size - at;
      if (send(pair[1], data + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) __builtin_trap();
      client->ReceivePackets(&server);
    }
    shutdown(pair[1], SHUT_WR);
    if (!client->dropAfterRead) client->ReceivePackets(&server);
    outcome.closed = client->dropAfterRead;
    // The server deletes its debugger clients, which close their ends.
  }
  close(pair[1]);
  DebugPacket_SetLinkCalls(DebugLinkCalls{});
  g_Outcome = nullptr;
  return outcome;
}

}  // namespace debugger_packet_fuzz
