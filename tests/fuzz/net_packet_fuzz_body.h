// Hostile bytes from the network: a TCP stream read with the packet framing (the input cut
// into pieces that arrive over several reads) and datagrams given to the reliable layer. No
// delivery may hold more bytes than arrived, and the reliable layer never hands out a range
// outside the datagram.
#pragma once
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "io/async_event.h"
#include "io/net_socket.h"
#include "io/network.h"

namespace net_packet_fuzz {

struct Outcome {
  int deliveries = 0;
  int64_t deliveredBytes = 0;
  int reliableDeliveries = 0;
};

inline Outcome* g_Outcome = nullptr;
inline int64_t g_Limit = 0;

inline void OnEvent(int) {
  // The data event's size is in its map; the delivery count and bound are checked through the
  // socket's delivery buffer below, so only the count is taken here.
  if (g_Outcome) ++g_Outcome->deliveries;
}

inline Outcome FuzzOne(const uint8_t* data, size_t size) {
  Outcome outcome;
  g_Outcome = &outcome;
  Async_SetEventDispatch(OnEvent);
  // The stream: the first byte sets the piece length, the rest arrives in pieces of that length.
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) __builtin_trap();
  {
    lmSocket socket(0);
    socket.handle = pair[0];
    socket.AllocReceiveBuffer(4096);
    const size_t piece = size > 0 ? static_cast<size_t>(data[0] % 64) + 1 : 1;
    for (size_t at = size > 0 ? 1 : 0; at < size; at += piece) {
      const size_t n = at + piece <= size ? piece : size - at;
      if (send(pair[1], data + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) __builtin_trap();
      socket.ReceivePackets(nullptr);
      if (static_cast<int64_t>(socket.delivery.size()) > static_cast<int64_t>(size)) __builtin_trap();
      if (socket.dropAfterRead) break;
    }
    shutdown(pair[1], SHUT_WR);
    socket.ReceivePackets(nullptr);
    outcome.deliveredBytes = static_cast<int64_t>(socket.delivery.size());
    if (outcome.deliveredBytes > static_cast<int64_t>(size)) __builtin_trap();
    // The socket's destructor closes its end.
  }
  close(pair[1]);
  // Datagrams: the input split at each 0xFF byte, every part a datagram from one of four peers.
  size_t start = 0;
  for (size_t i = 0; i <= size; ++i) {
    if (i < size && data[i] != 0xFF) continue;
    const unsigned char* packet = data + start;
    const int length = static_cast<int>(i - start);
    const unsigned char* payload = nullptr;
    int payloadSize = -1;
    if (Reliable_Receive(0, packet, length, "10.0.0.1", 1000 + (length % 4), &payload, &payloadSize)) {
      if (payloadSize < 0 || payload < packet || payload + payloadSize > packet + length) __builtin_trap();
      ++outcome.reliableDeliveries;
    }
    start = i + 1;
  }
  // Also lets go of the one result map the events were handed (and resets the reliable layer).
  Network_DestroyAll();
  Async_SetEventDispatch(nullptr);
  g_Outcome = nullptr;
  return outcome;
}

}  // namespace net_packet_fuzz
