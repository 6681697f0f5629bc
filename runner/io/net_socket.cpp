#include "io/net_socket.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "core/console.h"
#include "io/byte_order.h"
#include "core/timing.h"
#include "io/buffer.h"
#include "io/buffer_table.h"
#include "io/debug_packet.h"
#include "io/network.h"

const char NET_GREETING[NET_GREETING_SIZE] = "DRIFTWAKE-NET-001";

namespace {

constexpr int kHandshakeWaitMs = 5000;
// A debugger server takes at most this many waiting connections a poll, this many at a time, and
// keeps descriptor room for several batches beside whatever else the game holds open.
constexpr int kDebuggerAcceptsPerPoll = 256;
constexpr int kDebuggerAcceptBatch = 16;
constexpr int kDebuggerHandleRoom = 128;

void AddressText(uint32_t ip, char* out) {
  std::snprintf(out, 16, "%u.%u.%u.%u", (ip >> 24) & 255u, (ip >> 16) & 255u, (ip >> 8) & 255u, ip & 255u);
}

int64_t NowUs() { return Timing_GetMicroseconds(); }

// Whether the first `count` bytes (below 12) are the start of a packet header.
bool HeaderPrefix(const unsigned char* bytes, int count) {
  unsigned char header[NET_HEADER_SIZE - 4];
  ByteOrder_WriteLE32(header, NET_PACKET_TAG);
  ByteOrder_WriteLE32(header + 4, NET_HEADER_SIZE);
  return std::memcmp(bytes, header, static_cast<std::size_t>(count < 8 ? count : 8)) == 0;
}

bool SendWhole(NetHandle handle, const void* data, int size) {
  return NetSock_Send(handle, data, static_cast<std::size_t>(size)) == size;
}

// The client's answer to the greeting (its fourth word is left 0).
bool SendAnswer(NetHandle handle) {
  unsigned char answer[NET_ANSWER_SIZE] = {};
  ByteOrder_WriteLE32(answer, NET_ANSWER_WORD0);
  ByteOrder_WriteLE32(answer + 4, NET_ANSWER_WORD1);
  ByteOrder_WriteLE32(answer + 8, NET_ANSWER_SIZE);
  return SendWhole(handle, answer, NET_ANSWER_SIZE);
}

bool IsConfirmation(const unsigned char* bytes) {
  return ByteOrder_ReadLE32(bytes) == NET_CONFIRM_WORD0 && ByteOrder_ReadLE32(bytes + 4) == NET_CONFIRM_WORD1 &&
         ByteOrder_ReadLE32(bytes + 8) == NET_CONFIRM_SIZE;
}

}  // namespace

bool Net_ResolveText(const char* host, std::string* text) {
  uint32_t ip = 0;
  if (!Net_ResolveIPv4(host, &ip)) return false;
  char buffer[16];
  AddressText(ip, buffer);
  *text = buffer;
  return true;
}

void Net_ReportError() {
  if (const char* text = NetSock_ErrorText(NetSock_LastError())) MainLog("%s", text);
}

// --- lmSocket ---

lmSocket::lmSocket(int type_) : type(type_) {}

lmSocket::~lmSocket() {
  CloseSocket();
  if (broadcastHandle != NET_INVALID) NetSock_Close(broadcastHandle);
  broadcastHandle = NET_INVALID;
}

void lmSocket::AllocReceiveBuffer(int size) { receive.assign(static_cast<std::size_t>(size), 0); }

bool lmSocket::CreateOSSocket() {
  handle = NetSock_Create(type == 1);
  return handle != NET_INVALID;
}

int lmSocket::Bind(int port_, bool loopbackOnly) {
  auto bindOnce = [&] { return loopbackOnly ? NetSock_BindLoopback(handle, port_) : NetSock_Bind(handle, port_); };
  if (bindOnce()) return 0;
  MainLog("Error (0x%8x): Can't bind port\n", NetSock_LastError());
  MainLog("Setting SO_REUSEADDR and retrying...");
  NetSock_SetReuseAddress(handle);
  if (bindOnce()) return 0;
  MainLog("Error (0x%8x): Can't bind port even with SO_REUSEADDR\n", NetSock_LastError());
  return -1;
}

void lmSocket::CloseSocket() {
  if (handle != NET_INVALID) NetSock_Close(handle);
  handle = NET_INVALID;
}

int lmSocket::SetTimeouts(int receiveMs, int sendMs) {
  receiveTimeout = receiveMs;
  sendTimeout = sendMs;
  if (handle == NET_INVALID) return 0;
  return NetSock_SetTimeouts(handle, receiveMs, sendMs) ? 0 : -1;
}

int lmSocket::Connect(const char* host, int port_) {
  uint32_t ip = 0;
  if (!Net_ResolveIPv4(host, &ip)) return -1;
  AddressText(ip, address);
  port = port_;
  if (handle == NET_INVALID && !CreateOSSocket()) return -1;
  NetSock_SetNoDelay(handle);
  if (!NetSock_SetNonBlocking(handle, true)) MainLog("ioctlsocket failed with error: %ld\n", static_cast<long>(NetSock_LastError()));
  if (NetSock_Connect(handle, NetAddress{ip, port_}) < 0) {
    MainLog("Error (0x%8x): Could not set socket option\n", NetSock_LastError());
    CloseSocket();
    return -1;
  }
  if (g_NetConfig.nonBlockingConnect) {
    connecting = true;
    connectStart = NowUs();
    return 0;
  }
  // A refused or unreachable peer wakes the wait with an error (or leaves the socket writable with
  // one pending): a failure told in its own words, not as a time-out.
  const int ready = NetSock_WaitWritable(handle, g_NetConfig.connectTimeoutMs);
  const int error = ready != 0 ? NetSock_PendingError(handle) : 0;
  if (ready == 0 || (ready < 0 && error == 0)) {
    MainLog("Socket timeout connecting\n");
    CloseSocket();
    return -1;
  }
  if (error) {
    if (const char* text = NetSock_ErrorText(error)) MainLog("%s", text);
    CloseSocket();
    return -1;
  }
  NetSock_SetNonBlocking(handle, false);
  return 0;
}

namespace {

// Reads what arrives, up to `want` bytes at the start of the receive buffer, for at most the
// handshake wait; while nothing has come the servers run their passes (a server of this
// program may be the one to answer).
int WaitFor(lmSocket* socket, int want) {
  if (static_cast<int>(socket->receive.size()) < want) socket->receive.resize(static_cast<std::size_t>(want) + 16384);
  int got = 0;
  const int64_t start = NowUs();
  while (got < want && NowUs() - start <= int64_t{kHandshakeWaitMs} * 1000) {
    const int64_t n = NetSock_Recv(socket->handle, socket->receive.data() + got, static_cast<std::size_t>(want - got));
    if (n > 0) {
      got += static_cast<int>(n);
      continue;
    }
    if (n == 0) break;  // the peer closed
    if (got == 0) Network_TickServers();
    uint8_t ready = 0;
    NetSock_PollReadable(&socket->handle, 1, &ready, 1);
  }
  return got;
}

}  // namespace

int lmSocket::ConnectWithHandshake(const char* host, int port_) {
  const int result = Connect(host, port_);
  if (result != 0) return result;
  if (g_NetConfig.nonBlockingConnect) {
    handshakeWanted = true;
    return 0;
  }
  if (WaitFor(this, NET_GREETING_SIZE) != NET_GREETING_SIZE ||
      std::memcmp(receive.data(), NET_GREETING, NET_GREETING_SIZE) != 0) {
    CloseSocket();
    return -1;
  }
  if (!SendAnswer(handle) || WaitFor(this, NET_CONFIRM_SIZE) != NET_CONFIRM_SIZE || !IsConfirmation(receive.data())) {
    CloseSocket();
    return -1;
  }
  MainLog("Socket Connected.\n");
  return 0;
}

int lmSocket::HandshakeStep() {
  const int64_t now = NowUs();
  const bool timedOut = now - handshakeStart > int64_t{g_NetConfig.connectTimeoutMs} * 1000;
  switch (handshakeState) {
    case 0:
      handshakeStart = now;
      MainLog("handshake start %lld\n", static_cast<long long>(now));
      handshakeState = 1;
      return 1;
    case 1: {
      const int waiting = NetSock_Available(handle);
      MainLog("handshake wait1 peek %d\n", waiting);
      if (timedOut && waiting == 0) {
        MainLog("handshake wait1 time_expired %lld %lld\n", static_cast<long long>(handshakeStart),
                static_cast<long long>(now));
        CloseSocket();
        return 0;
      }
      if (waiting < NET_GREETING_SIZE) {
        MainLog("handshake wait1 %d < %d\n", waiting, NET_GREETING_SIZE);
        return 1;
      }
      if (waiting != NET_GREETING_SIZE) {
        CloseSocket();
        return 0;
      }
      unsigned char greeting[NET_GREETING_SIZE];
      const int64_t got = NetSock_Recv(handle, greeting, NET_GREETING_SIZE);
      MainLog("handshake wait1 read %d\n", static_cast<int>(got));
      if (got != NET_GREETING_SIZE || std::memcmp(greeting, NET_GREETING, NET_GREETING_SIZE) != 0) {
        CloseSocket();
        return 0;
      }
      if (!SendAnswer(handle)) {
        CloseSocket();
        return 0;
      }
      handshakeStart = now;
      handshakeState = 3;
      return 1;
    }
    case 3: {
      const int waiting = NetSock_Available(handle);
      MainLog("handshake wait2 peek %d\n", waiting);
      if (timedOut && waiting == 0) {
        CloseSocket();
        return 0;
      }
      if (waiting != NET_CONFIRM_SIZE) return 1;
      unsigned char confirm[NET_CONFIRM_SIZE];
      if (NetSock_Recv(handle, confirm, NET_CONFIRM_SIZE) != NET_CONFIRM_SIZE || !IsConfirmation(confirm)) {
        CloseSocket();
        return 0;
      }
      MainLog("Socket Connected.\n");
      return 2;
    }
    default:
      CloseSocket();
      return 0;
  }
}

void lmSocket::PollConnect() {
  if (connecting) {
    if (NetSock_WaitWritable(handle, 0) > 0) {
      const bool failed = NetSock_PendingError(handle) != 0;
      connecting = false;
      connectStart = 0;
      if (failed) {
        CloseSocket();
        Network_RaiseAsyncConnectEvent(id, false);
      } else if (handshakeWanted) {
        handshakeState = 0;
        handshaking = true;
      } else {
        Network_RaiseAsyncConnectEvent(id, true);
      }
    } else if (NowUs() - connectStart > int64_t{g_NetConfig.connectTimeoutMs} * 1000) {
      connecting = false;
      CloseSocket();
      Network_RaiseAsyncConnectEvent(id, false);
    }
    return;
  }
  if (handshaking) {
    const int step = HandshakeStep();
    if (step == 0) {
      CloseSocket();
      handshaking = false;
      handshakeWanted = false;
      Network_RaiseAsyncConnectEvent(id, false);
    } else if (step == 2) {
      handshaking = false;
      Network_RaiseAsyncConnectEvent(id, true);
    }
  }
}

bool lmSocket::ReceivePackets(lmServer* server) {
  bool any = false;
  if (receive.size() < NET_HEADER_SIZE) receive.resize(4096);
  auto dispatch = [&](const unsigned char* data, int size) {
    if (server)
      server->OnClientData(this, data, size);
    else
      DeliverData(size, data);
  };
  for (;;) {
    if (dropAfterRead || handle == NET_INVALID) return any;
    if (server && server->type == 0 && clientState == NET_CLIENT_GREETED && expected == 0) {
      // The login answer is read whole however the peer's segments cut it, and nothing past it is
      // taken before the login is decided.
      const int64_t n = NetSock_Recv(handle, receive.data() + received, static_cast<std::size_t>(NET_ANSWER_SIZE - received));
      if (n <= 0) break;
      any = true;
      received += static_cast<int32_t>(n);
      if (received < NET_ANSWER_SIZE) continue;
      received = 0;
      dispatch(receive.data(), NET_ANSWER_SIZE);
      continue;
    }
    if (expected == 0) {
      // A header may arrive over several reads: bytes that so far match its start are kept
      // until the rest comes, so a split header does not turn a packet into loose bytes.
      const int64_t n = NetSock_Recv(handle, receive.data() + received, static_cast<std::size_t>(NET_HEADER_SIZE - received));
      if (n <= 0) break;
      any = true;
      received += static_cast<int32_t>(n);
      uint32_t debugTotal = 0;
      // Only a debugger client frames the debugger's packets; on any other they stay data.
      const DebugFrame debugFrame =
          debugger ? DebugPacket_Frame(receive.data(), static_cast<std::size_t>(received), &debugTotal) : DEBUG_FRAME_OTHER;
      if (received < NET_HEADER_SIZE) {
        if (HeaderPrefix(receive.data(), received) || debugFrame == DEBUG_FRAME_PARTIAL) continue;
        expected = -1;
      } else if (debugFrame == DEBUG_FRAME_BAD) {
        MainLog("Debugger: a packet from %s announced %u bytes, outside 16 to %u; closing the connection\n", address,
                ByteOrder_ReadLE32(receive.data() + 8), DEBUG_MAX_PACKET);
        expected = received = 0;
        dropAfterRead = true;
        return false;
      } else if (debugFrame != DEBUG_FRAME_OTHER) {
        expected = static_cast<int32_t>(debugTotal);
        if (static_cast<int32_t>(receive.size()) < expected) receive.resize(static_cast<std::size_t>(expected));
      } else if (ByteOrder_ReadLE32(receive.data()) == NET_PACKET_TAG &&
                 ByteOrder_ReadLE32(receive.data() + 4) == NET_HEADER_SIZE) {
        const uint32_t payload = ByteOrder_ReadLE32(receive.data() + 8);
        if (payload > static_cast<uint32_t>(NET_MAX_PAYLOAD)) {
          MainLog("Network: a packet from %s announced %u bytes, over the limit of %d; closing the connection\n",
                  address, payload, NET_MAX_PAYLOAD);
          expected = received = 0;
          dropAfterRead = true;
          return false;
        }
        expected = static_cast<int32_t>(payload) + NET_HEADER_SIZE;
        if (static_cast<int32_t>(receive.size()) < expected) receive.resize(static_cast<std::size_t>(expected));
      } else {
        // Anything else, the debugger's packets included, is unframed data.
        expected = -1;
      }
    }
    const bool whole = expected > 0 && received == expected;
    if (!whole) {
      const int32_t room = expected > 0 ? expected - received : static_cast<int32_t>(receive.size()) - received;
      if (room > 0) {
        const int64_t n = NetSock_Recv(handle, receive.data() + received, static_cast<std::size_t>(room));
        if (n <= 0) break;
        any = true;
        received += static_cast<int32_t>(n);
      }
    }
    if (expected > 0 && received == expected) {
      const int32_t size = received;
      expected = received = 0;
      dispatch(receive.data(), size);
    }
    if (received >= static_cast<int32_t>(receive.size())) receive.resize(receive.size() * 2);
  }
  if (expected < 0 && received > 0 && !dropAfterRead) {
    const int32_t size = received;
    expected = received = 0;
    dispatch(receive.data(), size);
  }
  if (debugger) {
    if (received == 0 && expected == 0)
      requestStart = 0;
    else if (requestStart == 0)
      requestStart = NowUs();
  }
  return any;
}

bool lmSocket::QueueSend(const unsigned char* data, int size) {
  if (handle == NET_INVALID || dropAfterRead) return false;
  if (size <= 0) return true;
  if (Waiting() + static_cast<std::size_t>(size) > NET_DEBUGGER_QUEUE_CAP) {
    MainLog("Debugger: replies to %s waiting past %zu bytes; closing the connection\n", address, NET_DEBUGGER_QUEUE_CAP);
    dropAfterRead = true;
    return false;
  }
  sendQueue.insert(sendQueue.end(), data, data + size);
  replyEnds.emplace_back(sendQueue.size(), NowUs());
  FlushSendQueue();
  return !dropAfterRead;
}

void lmSocket::FlushSendQueue() {
  while (sendAt < sendQueue.size() && handle != NET_INVALID) {
    const int64_t n = NetSock_Send(handle, sendQueue.data() + sendAt, sendQueue.size() - sendAt);
    if (n > 0) {
      sendAt += static_cast<std::size_t>(n);
      continue;
    }
    // Full for now, or gone: only a socket that has failed or hung up fails the wait.
    if (NetSock_WaitWritable(handle, 0) < 0) dropAfterRead = true;
    break;
  }
  while (!replyEnds.empty() && replyEnds.front().first <= sendAt) replyEnds.pop_front();
  if (sendAt == sendQueue.size()) {
    sendQueue.clear();
    sendAt = 0;
  } else if (sendAt > (std::size_t{1} << 20) && sendAt * 2 > sendQueue.size()) {
    // What has gone is let go of once it is the larger part, so the queue holds only what waits.
    sendQueue.erase(sendQueue.begin(), sendQueue.begin() + static_cast<std::ptrdiff_t>(sendAt));
    for (auto& end : replyEnds) end.first -= sendAt;
    sendAt = 0;
  }
}

bool lmSocket::ReplyOverdue(int64_t now) const {
  return !replyEnds.empty() && now - replyEnds.front().second > NET_DEBUGGER_DEADLINE_US;
}

void lmSocket::ReceiveUDP() {
  for (;;) {
    if (dropAfterRead || handle == NET_INVALID) return;
    const int waiting = NetSock_NextDatagramSize(handle);
    if (waiting < 0) return;
    if (waiting > static_cast<int>(receive.size())) receive.resize(static_cast<std::size_t>(waiting) + 32768);
    NetAddress from;
    const int64_t n = NetSock_RecvFrom(handle, receive.data(), receive.size(), &from);
    if (n < 0) return;
    AddressText(from.ip, address);
    port = from.port;
    const int size = static_cast<int>(n);
    if (reliable) {
      const unsigned char* payload = nullptr;
      int payloadSize = 0;
      if (Reliable_Receive(id, receive.data(), size, address, port, &payload, &payloadSize))
        DeliverData(payloadSize, payload);
    } else {
      DeliverData(size, receive.data());
    }
  }
}

void Net_HexDump(tagIConsole* console, const unsigned char* bytes, int count) {
  constexpr int kPerLine = 16;
  // "%08x :: " + 16 × " %02x" + tab + 16 × " %c" + line end, and its NUL.
  char line[12 + kPerLine * 3 + 1 + kPerLine * 2 + 2];
  for (int offset = 0; offset < count; offset += kPerLine) {
    const int n = std::min(kPerLine, count - offset);
    int at = std::snprintf(line, sizeof line, "%08x :: ", static_cast<unsigned>(offset));
    for (int i = 0; i < n; ++i)
      at += std::snprintf(line + at, sizeof line - static_cast<std::size_t>(at), " %02x", bytes[offset + i]);
    line[at++] = '\t';
    for (int i = 0; i < n; ++i) {
      const unsigned char c = bytes[offset + i];
      line[at++] = ' ';
      const bool shown = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      line[at++] = shown ? static_cast<char>(c) : '.';
    }
    line[at++] = '\n';
    line[at] = '\0';
    console->Output("%s", line);
  }
}

void lmSocket::DeliverData(int size, const unsigned char* data) {
  if (size < 0) return;
  if (g_NetConfig.debug) {
    MainLog("RCV : ");
    Net_HexDump(g_MainConsole, data, size);
  }
  delivery.assign(data, data + size);
  const unsigned char* payload = delivery.data();
  int payloadSize = size;
  if (size >= NET_HEADER_SIZE && ByteOrder_ReadLE32(payload) == NET_PACKET_TAG && ByteOrder_ReadLE32(payload + 4) == NET_HEADER_SIZE) {
    // Never more than arrived, whatever the header says.
    payloadSize = static_cast<int>(std::min<uint32_t>(ByteOrder_ReadLE32(payload + 8), static_cast<uint32_t>(size - NET_HEADER_SIZE)));
    payload += NET_HEADER_SIZE;
  }
  const int buffer = Buffer_Create(payloadSize, 0, 1);
  if (IBuffer* b = Buffer_Get(buffer); b && payloadSize > 0) std::memcpy(b->data, payload, static_cast<std::size_t>(payloadSize));
  Network_RaiseDataEvent(id, buffer, payloadSize);
  Buffer_Delete(buffer);
}

int lmSocket::SendPacket(const unsigned char* data, int size) {
  if (g_NetConfig.debug) {
    MainLog("WRI : ");
    Net_HexDump(g_MainConsole, data, size);
  }
  sendScratch.resize(static_cast<std::size_t>(size) + NET_HEADER_SIZE);
  ByteOrder_WriteLE32(sendScratch.data(), NET_PACKET_TAG);
  ByteOrder_WriteLE32(sendScratch.data() + 4, NET_HEADER_SIZE);
  ByteOrder_WriteLE32(sendScratch.data() + 8, static_cast<uint32_t>(size));
  if (size > 0) std::memcpy(sendScratch.data() + NET_HEADER_SIZE, data, static_cast<std::size_t>(size));
  if (handle == NET_INVALID) return -1;
  return static_cast<int>(NetSock_Send(handle, sendScratch.data(), sendScratch.size()));
}

int lmSocket::Send(const unsigned char* data, int size) {
  if (handle == NET_INVALID) return -1;
  return static_cast<int>(NetSock_Send(handle, data, static_cast<std::size_t>(size)));
}

int lmSocket::SendTo(const char* host, int port_, const unsigned char* data, int size, bool header) {
  const int total = size + (header ? NET_HEADER_SIZE : 0);
  sendScratch.resize(static_cast<std::size_t>(total));
  unsigned char* at = sendScratch.data();
  if (header) {
    ByteOrder_WriteLE32(at, NET_PACKET_TAG);
    ByteOrder_WriteLE32(at + 4, NET_HEADER_SIZE);
    ByteOrder_WriteLE32(at + 8, static_cast<uint32_t>(size));
    at += NET_HEADER_SIZE;
  }
  if (size > 0) std::memcpy(at, data, static_cast<std::size_t>(size));
  uint32_t ip = 0;
  if (!Net_ResolveIPv4(host, &ip)) return -1;  // nothing is sent
  if (handle == NET_INVALID && !CreateOSSocket()) return -2;
  const int64_t sent = NetSock_SendTo(handle, NetAddress{ip, port_}, sendScratch.data(), sendScratch.size());
  if (sent < 0) return -2;
  if (sent < total) return -3;
  return total;
}

int lmSocket::Broadcast(int port_, const unsigned char* data, int size) {
  if (broadcastHandle == NET_INVALID) {
    broadcastHandle = NetSock_Create(true);
    if (broadcastHandle == NET_INVALID) return -1;
    if (!NetSock_SetBroadcast(broadcastHandle)) {
      NetSock_Close(broadcastHandle);
      broadcastHandle = NET_INVALID;
      return -1;
    }
  }
  const int64_t sent = NetSock_SendTo(broadcastHandle, NetAddress{0xFFFFFFFFu, port_}, data, static_cast<std::size_t>(size));
  if (sent < 0) return -2;
  if (sent < size) return -3;
  return 0;
}

// --- lmServer ---

lmServer::lmServer(bool raw_) : raw(raw_) {}

lmServer::~lmServer() {
  // Debugger clients have no socket-table entry to own them.
  for (lmSocket* client : clients) {
    client->owner = nullptr;
    if (client->debugger) delete client;
  }
  delete main;
}

void lmServer::SetId(int id_) {
  id = id_;
  if (main) main->id = id_;
}

int lmServer::Start(int type_, int port, int maxClients_, bool debugger_) {
  maxClients = maxClients_;
  debugger = debugger_;
  type = type_;
  if (type != 0 && type != 1) return -1;
  main = new lmSocket(type);
  if (!main->CreateOSSocket()) MainLog("Error: Can't create socket\n");
  if (main->handle != NET_INVALID) {
    if (type == 0 && (!NetSock_SetNoDelay(main->handle) || !NetSock_SetLingerOff(main->handle))) {
      MainLog("Error (0x%8x): Could not set socket option\n", NetSock_LastError());
    } else {
      if (!NetSock_SetNonBlocking(main->handle, true)) MainLog("Error: Can't put socket into ASYNC mode\n");
    }
  }
  if (main->handle == NET_INVALID) {
    MainLog("Error: Can't open main server socket\n");
    delete main;
    main = nullptr;
    return -1;
  }
  if (main->Bind(port, debugger) != 0) {
    MainLog("cannot bind port ");
    delete main;
    main = nullptr;
    return -1;
  }
  // A debugger server's queue is long: a flood of connections it refuses must not fill it
  // before the owner's own gets in.
  if (type == 0 && !NetSock_Listen(main->handle, debugger ? 4096 : 5)) {
    MainLog("Error: Can't listen to socket\n");
    MainLog("cannot listen on selected port");
    delete main;
    main = nullptr;
    return -1;
  }
  // Room for the handles a batch of accepts holds, made now rather than by the first flood.
  if (debugger) NetSock_ReserveHandleRoom(main->handle, kDebuggerHandleRoom);
  main->port = port;
  return 0;
}

void lmServer::Tick() {
  if (!main || main->handle == NET_INVALID) return;
  if (type == 0)
    TickTcp();
  else
    TickUdp();
}

void lmServer::Accept() {
  if (debugger) return AcceptAllDebuggers();
  NetAddress peer;
  const NetHandle accepted = NetSock_Accept(main->handle, &peer);
  if (accepted == NET_INVALID) {
    Net_ReportError();
    return;
  }
  Admit(accepted, peer);
}

void lmServer::AcceptAllDebuggers() {
  // Bounded: under a flood each accept may wait for the listening socket the flood keeps busy, and
  // the frame must go on; what is left waits in the long queue for the next poll.
  int refused = 0;
  for (int taken = 0; taken < kDebuggerAcceptsPerPoll && main && main->handle != NET_INVALID;) {
    const int got = AcceptDebuggerBatch(&refused);
    if (got == 0) break;
    taken += got;
  }
  if (refused == 0) return;
  // A flood of refusals is summed up in the log at most once a second.
  refusedSinceLine += refused;
  const int64_t now = NowUs();
  if (now - refusedLineAt < 1'000'000) return;
  char address[16];
  AddressText(firstRefused.ip, address);
  MainLog("Debugger: refused %s, a connection of another account (uid %ld) or of none found\n", address, firstRefusedUid);
  if (refusedSinceLine > 1) MainLog("Debugger: %d connections of other accounts refused since the last such line\n", refusedSinceLine);
  refusedSinceLine = 0;
  refusedLineAt = now;
}

int lmServer::AcceptDebuggerBatch(int* refused) {
  // A few at a time, each closed or admitted before the next are taken: the handles held at once
  // stay within the room reserved when the server opened, so a flood never grows the process's
  // descriptor table during a frame (growing it waits for the kernel, which on a busy machine can
  // take longer than a frame).
  std::vector<NetHandle> handles;
  std::vector<NetAddress> peers;
  for (int i = 0; i < kDebuggerAcceptBatch; ++i) {
    NetAddress peer;
    const NetHandle accepted = NetSock_Accept(main->handle, &peer);
    if (accepted == NET_INVALID) break;
    handles.push_back(accepted);
    peers.push_back(peer);
  }
  if (handles.empty()) return 0;
  // The link serves only the account that runs the game: on a shared machine any local account
  // could otherwise read and change the game's memory through it.
  std::vector<long> uids(handles.size(), -1);
  NetSock_PeerAccounts(handles.data(), static_cast<int>(handles.size()), uids.data());
  const long own = NetSock_ProcessAccount();
  for (std::size_t i = 0; i < handles.size(); ++i) {
    if (uids[i] >= 0 && uids[i] == own && main && main->handle != NET_INVALID) {
      Admit(handles[i], peers[i]);
      continue;
    }
    // Refused with a reset, which leaves nothing of the connection behind.
    NetSock_Abort(handles[i]);
    if ((*refused)++ == 0) {
      firstRefused = peers[i];
      firstRefusedUid = uids[i];
    }
  }
  return static_cast<int>(handles.size());
}

void lmServer::Admit(NetHandle accepted, const NetAddress& peer) {
  auto* client = new lmSocket(type);
  client->handle = accepted;
  client->AllocReceiveBuffer(4096);
  AddressText(peer.ip, client->address);
  int entry = -1;
  const bool room = clientCount < maxClients;
  if (room && !debugger) entry = Network_AllocEntry();
  if (!room || (entry < 0 && !debugger)) {
    MainLog("Client Refused: %s\n", client->address);
    if (!SendWhole(accepted, "QF:BYE", 6)) MainLog("send error");
    delete client;
    return;
  }
  if (debugger) {
    // Nothing the debugger does may hold the frame: its socket never blocks.
    NetSock_SetNonBlocking(accepted, true);
    client->debugger = true;
    client->debugReply = std::make_unique<IBuffer>(DEBUG_REPLY_BUFFER_SIZE, BUFFER_GROW, 1);
  } else {
    NetSocketEntry* slot = Network_Entry(entry);
    slot->socket = client;
    slot->serverClient = true;
  }
  client->id = entry;
  client->owner = this;
  client->acceptedAt = NowUs();
  ++clientCount;
  clients.push_back(client);
  MainLog("Client(%d) Connected: %s\n", entry, client->address);
  client->port = main->port;
  if (raw) {
    client->clientState = NET_CLIENT_ADMITTED;
    Network_RaiseConnectEvent(id, entry, main->port, client->address, true);
    return;
  }
  client->clientState = NET_CLIENT_GREETED;
  const bool sent = client->debugger ? client->QueueSend(reinterpret_cast<const unsigned char*>(NET_GREETING), NET_GREETING_SIZE)
                                     : SendWhole(accepted, NET_GREETING, NET_GREETING_SIZE);
  if (!sent) {
    MainLog("send error");
    Drop(client, false);
  }
}

void lmServer::RemoveClient(lmSocket* client) {
  auto it = std::find(clients.begin(), clients.end(), client);
  if (it == clients.end()) return;
  clients.erase(it);
  --clientCount;
  client->owner = nullptr;
}

// Takes the client off the list and frees its entry; a client that had been admitted raises
// the disconnect event.
void lmServer::Drop(lmSocket* client, bool disconnected) {
  const bool admitted = client->clientState == NET_CLIENT_ADMITTED;
  const int clientId = client->id;
  std::string address = client->address;
  if (disconnected) MainLog("Client(%d) Disconnected: %s\n", clientId, client->address);
  RemoveClient(client);
  client->CloseSocket();
  client->clientState = NET_CLIENT_CLOSED;
  if (client->debugger) {
    // Only a client that logged in had connected the link.
    const DebugLinkCalls& link = DebugPacket_LinkCalls();
    if (admitted) {
      if (link.clearBreakpoints) link.clearBreakpoints();
      if (link.setPaused) link.setPaused(false);
      if (link.setConnected) link.setConnected(false);
    }
    delete client;
    return;
  }
  Network_FreeEntryOf(client);
  if (disconnected && admitted) Network_RaiseConnectEvent(id, clientId, main->port, address.c_str(), false);
}

void lmServer::TickTcp() {
  // A debugger client that has not logged in within its time, or whose reply could not be sent,
  // gives its slot up: the link has one, and a silent client would hold it for good.
  // Every other state has its time too: a reply the debugger does not take, and a request it
  // began and does not finish, end the connection once their time is up.
  if (debugger) {
    const int64_t now = NowUs();
    for (lmSocket* client : std::vector<lmSocket*>(clients)) {
      const bool admitted = client->clientState == NET_CLIENT_ADMITTED;
      if (!client->dropAfterRead && client->handle != NET_INVALID) client->FlushSendQueue();
      if (client->dropAfterRead || client->handle == NET_INVALID) {
        Drop(client, admitted);
      } else if (client->clientState == NET_CLIENT_GREETED && now - client->acceptedAt > NET_DEBUGGER_DEADLINE_US) {
        MainLog("Debugger: %s did not log in within 5 seconds; closing the connection\n", client->address);
        Drop(client, false);
      } else if (client->ReplyOverdue(now)) {
        MainLog("Debugger: a reply to %s was not taken within 5 seconds; closing the connection\n", client->address);
        Drop(client, admitted);
      } else if (admitted && client->requestStart != 0 && now - client->requestStart > NET_DEBUGGER_DEADLINE_US) {
        MainLog("Debugger: a request from %s was not whole within 5 seconds; closing the connection\n", client->address);
        Drop(client, admitted);
      }
    }
  }
  std::vector<NetHandle> handles{main->handle};
  std::vector<lmSocket*> members{main};
  for (lmSocket* client : clients) {
    handles.push_back(client->handle);
    members.push_back(client);
  }
  std::vector<uint8_t> ready(handles.size(), 0);
  const int count = NetSock_PollReadable(handles.data(), static_cast<int>(handles.size()), ready.data(), 0);
  if (count < 0) Net_ReportError();
  if (count <= 0) return;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (!ready[i]) continue;
    if (!main || main->handle == NET_INVALID) return;  // destroyed by an event
    if (i == 0) {
      Accept();
      continue;
    }
    lmSocket* client = members[i];
    // An earlier member's event may have destroyed this one.
    if (std::find(clients.begin(), clients.end(), client) == clients.end()) continue;
    const bool read = client->ReceivePackets(this);
    if (std::find(clients.begin(), clients.end(), client) == clients.end()) continue;
    if (client->dropAfterRead)
      Drop(client, client->clientState == NET_CLIENT_ADMITTED);
    else if (!read)
      Drop(client, true);
  }
}

void lmServer::TickUdp() {
  for (;;) {
    if (!main || main->handle == NET_INVALID) return;
    const int waiting = NetSock_NextDatagramSize(main->handle);
    if (waiting < 0) return;
    if (waiting > static_cast<int>(udpBuffer.size())) udpBuffer.resize(static_cast<std::size_t>(waiting) + 32768);
    NetAddress from;
    const int64_t n = NetSock_RecvFrom(main->handle, udpBuffer.data(), udpBuffer.size(), &from);
    if (n < 0) return;
    AddressText(from.ip, main->address);
    main->port = from.port;
    OnClientData(main, udpBuffer.data(), static_cast<int>(n));
  }
}

void lmServer::OnClientData(lmSocket* client, const unsigned char* data, int size) {
  if (type == 0 && client->clientState == NET_CLIENT_GREETED) {
    if (size == NET_ANSWER_SIZE && ByteOrder_ReadLE32(data) == NET_ANSWER_WORD0 && ByteOrder_ReadLE32(data + 4) == NET_ANSWER_WORD1 &&
        ByteOrder_ReadLE32(data + 8) == NET_ANSWER_SIZE) {
      unsigned char confirm[NET_CONFIRM_SIZE];
      ByteOrder_WriteLE32(confirm, NET_CONFIRM_WORD0);
      ByteOrder_WriteLE32(confirm + 4, NET_CONFIRM_WORD1);
      ByteOrder_WriteLE32(confirm + 8, NET_CONFIRM_SIZE);
      if (client->debugger)
        client->QueueSend(confirm, NET_CONFIRM_SIZE);
      else
        SendWhole(client->handle, confirm, NET_CONFIRM_SIZE);
      client->clientState = NET_CLIENT_ADMITTED;
      if (client->debugger) {
        const DebugLinkCalls& link = DebugPacket_LinkCalls();
        if (link.destroySocket) link.destroySocket();
        if (link.setConnected) link.setConnected(true);
      } else {
        Network_RaiseConnectEvent(id, client->id, main->port, client->address, true);
      }
    } else {
      MainLog("ERROR: login failed\n");
      client->dropAfterRead = true;
    }
    return;
  }
  if (client->debugger) {
    // A debugger client has no socket-table entry, so anything but a debugger packet has
    // nowhere to go; the framing has already checked the size word against what arrived.
    uint32_t total = 0;
    const DebugLinkCalls& link = DebugPacket_LinkCalls();
    if (DebugPacket_Frame(data, static_cast<std::size_t>(size), &total) == DEBUG_FRAME_WHOLE &&
        total == static_cast<uint32_t>(size) && link.packet) {
      client->debugReply->Seek(0, 0);
      link.packet(client, client->debugReply.get(), data, size);
    }
    return;
  }
  client->DeliverData(size, data);
}
