#include "io/network.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "core/console.h"
#include "io/byte_order.h"
#include "core/crc32.h"
#include "core/run_error.h"
#include "core/timing.h"
#include "io/async_event.h"
#include "io/async_map.h"
#include "io/net_socket.h"

NetConfig g_NetConfig;

namespace {

NetSocketEntry g_Entries[NET_MAX_ENTRIES];
// One past the highest entry ever handed out: no entry at or above it is in use, so the walks made
// every step (most games hold no socket at all) stop there.
int g_EntriesReach = 0;
// While the poll or an event runs, sockets and servers are not deleted at once: the code that
// was reading them may still be on the stack. They are closed and deleted after the poll.
int g_PollDepth = 0;
std::vector<lmSocket*> g_DeadSockets;
std::vector<lmServer*> g_DeadServers;

void DisposeSocket(lmSocket* socket) {
  socket->CloseSocket();
  socket->dropAfterRead = true;
  if (g_PollDepth > 0)
    g_DeadSockets.push_back(socket);
  else
    delete socket;
}

void DisposeServer(lmServer* server) {
  if (server->main) server->main->CloseSocket();
  if (g_PollDepth > 0)
    g_DeadServers.push_back(server);
  else
    delete server;
}

void FlushDead() {
  for (lmSocket* socket : g_DeadSockets) delete socket;
  for (lmServer* server : g_DeadServers) delete server;
  g_DeadSockets.clear();
  g_DeadServers.clear();
}

// The one map every network event hands out: made on the first event, then emptied and
// refilled, so a script that kept its id reads the latest event there; destroyed when the
// network is torn down at the run's end (the data structures outlive a run). A script that
// destroyed it gets a new one, and a map of the script's own that took its id is left alone.
int g_EventMap = -1;
uint64_t g_EventMapIdentity = 0;

bool EventMapIsOurs() { return g_EventMap >= 0 && AsyncMap_Identity(g_EventMap) == g_EventMapIdentity; }

void Raise(const AsyncMapPair* pairs, int count) {
  if (!EventMapIsOurs() || !AsyncMap_Refill(g_EventMap, pairs, count)) {
    g_EventMap = AsyncMap_Create(pairs, count);
    g_EventMapIdentity = AsyncMap_Identity(g_EventMap);
  }
  ++g_PollDepth;
  Async_RaiseNow(g_EventMap, ASYNC_SUBTYPE_NETWORKING);
  --g_PollDepth;
}

// The address and port an event reports for an entry: its socket's, or its server's main socket's.
void EntryPeer(int index, const char** address, int* port) {
  *address = "";
  *port = 0;
  const lmSocket* socket = Network_SocketOf(index);
  if (socket) {
    *address = socket->address;
    *port = socket->port;
  }
}

}  // namespace

NetSocketEntry* Network_Entry(int index) {
  return index >= 0 && index < NET_MAX_ENTRIES ? &g_Entries[index] : nullptr;
}

int Network_AllocEntry() {
  for (int i = 0; i < NET_MAX_ENTRIES; ++i) {
    if (!g_Entries[i].inUse) {
      g_Entries[i] = NetSocketEntry{true, false, nullptr, nullptr};
      g_EntriesReach = std::max(g_EntriesReach, i + 1);
      return i;
    }
  }
  return -1;
}

int Network_FreeEntryOf(lmSocket* socket) {
  for (int i = 0; i < NET_MAX_ENTRIES; ++i) {
    if (g_Entries[i].inUse && g_Entries[i].socket == socket) {
      lmServer* server = g_Entries[i].server;
      g_Entries[i] = NetSocketEntry{};
      DisposeSocket(socket);
      if (server) DisposeServer(server);
      return i;
    }
  }
  return -1;
}

lmSocket* Network_SocketOf(int index) {
  NetSocketEntry* entry = Network_Entry(index);
  if (!entry || !entry->inUse) return nullptr;
  if (entry->socket) return entry->socket;
  return entry->server ? entry->server->main : nullptr;
}

int Network_CreateSocket(int type) {
  if (type == 2) RunError_Report("Error: Bluetooth not yet implemented", false);
  const int index = Network_AllocEntry();
  if (index < 0) {
    RunError_Report("Cannot allocate any more sockets", false);
    return -1;
  }
  auto* socket = new lmSocket(type);
  socket->id = index;
  socket->AllocReceiveBuffer(65536);
  if (type == 1) socket->CreateOSSocket();
  g_Entries[index].socket = socket;
  return index;
}

int Network_CreateSocketExt(int type, int port) {
  const int index = Network_CreateSocket(type);
  if (index < 0) return -1;
  lmSocket* socket = g_Entries[index].socket;
  if ((socket->handle == NET_INVALID && !socket->CreateOSSocket()) || socket->Bind(port) != 0) {
    Network_Destroy(index);
    return -1;
  }
  socket->port = port;
  return index;
}

int Network_CreateServer(int type, int port, int maxClients, bool raw) {
  if (maxClients >= 1015) {
    RunError_Report("Maximum number of clients for server must be less than 1014 on this platform", false);
    return -1;
  }
  if (maxClients < 1) {
    RunError_Report("Maximum number of clients for server cannot be less than 1", false);
    return -1;
  }
  if (type == 2) RunError_Report("Error: Bluetooth not yet implemented", false);
  const int index = Network_AllocEntry();
  if (index < 0) {
    RunError_Report("Cannot allocate anymore sockets", false);
    return -1;
  }
  auto* server = new lmServer(raw);
  if (server->Start(type, port, maxClients) != 0) {
    delete server;
    g_Entries[index] = NetSocketEntry{};
    return -1;
  }
  server->SetId(index);
  g_Entries[index].server = server;
  return index;
}

namespace {
void DropPendingOf(int socketId);
}

void Network_Destroy(int index) {
  NetSocketEntry* entry = Network_Entry(index);
  if (!entry || !entry->inUse) return;
  lmSocket* socket = entry->socket;
  lmServer* server = entry->server;
  *entry = NetSocketEntry{};
  // Resends still waiting for this socket must not leave through a later socket of this index.
  DropPendingOf(index);
  if (server) {
    for (lmSocket* client : std::vector<lmSocket*>(server->clients)) {
      server->RemoveClient(client);
      if (NetSocketEntry* clientEntry = Network_Entry(client->id); clientEntry && clientEntry->socket == client)
        clientEntry->serverClient = false;
    }
    DisposeServer(server);
  }
  if (socket) {
    if (socket->owner) socket->owner->RemoveClient(socket);
    socket->clientState = NET_CLIENT_CLOSED;
    DisposeSocket(socket);
  }
}

int Network_SetConfig(int option, int value) {
  switch (option) {
    case 0: g_NetConfig.connectTimeoutMs = value; return 0;
    case 1: g_NetConfig.nonBlockingConnect = value != 0; return 0;
    case 2:
    case 3: {
      NetSocketEntry* entry = Network_Entry(value);
      if (entry && entry->inUse && entry->socket) entry->socket->reliable = option == 2;
      return 0;
    }
    default:
      RunError_Report("network_set_config : unknown parameter", false);
      return -1;
  }
}

void Network_TickServers() {
  ++g_PollDepth;
  for (int i = 0; i < g_EntriesReach; ++i)
    if (g_Entries[i].inUse && g_Entries[i].server) g_Entries[i].server->Tick();
  --g_PollDepth;
}

namespace {

// A plain socket the poll reads itself: not a server's client, not connecting or shaking hands.
bool ReadsItself(const NetSocketEntry& entry) {
  const lmSocket* socket = entry.socket;
  return socket && !entry.serverClient && !socket->owner && !socket->connecting && !socket->handshaking &&
         !socket->receive.empty() && socket->handle != NET_INVALID;
}

}  // namespace

void Network_Poll() {
  ++g_PollDepth;
  // One wait over every plain socket tells which have something to read. The lists are kept
  // from step to step (a poll inside an event, which the blocking handshake may run, takes its own).
  static std::vector<int> keptIndexes;
  static std::vector<NetHandle> keptHandles;
  static std::vector<uint8_t> keptReady;
  std::vector<int> ownIndexes;
  std::vector<NetHandle> ownHandles;
  std::vector<uint8_t> ownReady;
  const bool outer = g_PollDepth == 1;
  std::vector<int>& indexes = outer ? keptIndexes : ownIndexes;
  std::vector<NetHandle>& handles = outer ? keptHandles : ownHandles;
  std::vector<uint8_t>& ready = outer ? keptReady : ownReady;
  indexes.clear();
  handles.clear();
  for (int i = 0; i < g_EntriesReach; ++i) {
    if (g_Entries[i].inUse && ReadsItself(g_Entries[i])) {
      indexes.push_back(i);
      handles.push_back(g_Entries[i].socket->handle);
    }
  }
  ready.assign(handles.size() + 1, 0);
  if (!handles.empty() && NetSock_PollReadable(handles.data(), static_cast<int>(handles.size()), ready.data(), 0) < 0)
    Net_ReportError();
  std::size_t next = 0;
  // The reach is read again at each entry: an entry a script makes from an event raised here is
  // polled in this same walk, as every entry used to be.
  for (int i = 0; i < g_EntriesReach; ++i) {
    NetSocketEntry& entry = g_Entries[i];
    const bool polled = next < indexes.size() && indexes[next] == i;
    const bool readable = polled && ready[next];
    if (polled) ++next;
    if (!entry.inUse) continue;
    if (entry.socket) entry.socket->PollConnect();
    if (!entry.inUse) continue;
    if (entry.server) {
      entry.server->Tick();
      continue;
    }
    // Sockets that became readable during this poll (an event sent to them) wait for the next one.
    if (!readable || !ReadsItself(entry) || entry.socket->handle != handles[next - 1]) continue;
    lmSocket* socket = entry.socket;
    if (socket->type == 0) {
      // A plain socket whose peer has closed raises no event; its handle is closed.
      if (!socket->ReceivePackets(nullptr) && entry.inUse && entry.socket == socket) socket->CloseSocket();
    } else {
      socket->ReceiveUDP();
    }
  }
  Reliable_Tick();
  --g_PollDepth;
  if (g_PollDepth == 0) FlushDead();
}

void Network_DestroyAll() {
  for (int i = 0; i < NET_MAX_ENTRIES; ++i) Network_Destroy(i);
  g_EntriesReach = 0;
  FlushDead();
  Reliable_Reset();
  if (EventMapIsOurs()) AsyncMap_Destroy(g_EventMap);
  g_EventMap = -1;
  g_EventMapIdentity = 0;
}

void Network_RaiseConnectEvent(int serverId, int clientId, int port, const char* address, bool connected) {
  AsyncMapPair pairs[] = {{"type", connected ? 1.0 : 2.0, nullptr},
                          {"id", static_cast<double>(serverId), nullptr},
                          {"socket", static_cast<double>(clientId), nullptr},
                          {"port", static_cast<double>(port), nullptr},
                          {"ip", 0.0, address ? address : ""}};
  Raise(pairs, 5);
}

void Network_RaiseDataEvent(int socketId, int bufferId, int size) {
  const char* address;
  int port;
  EntryPeer(socketId, &address, &port);
  const std::string ip = address;
  AsyncMapPair pairs[] = {{"type", 3.0, nullptr},
                          {"id", static_cast<double>(socketId), nullptr},
                          {"buffer", static_cast<double>(bufferId), nullptr},
                          {"size", static_cast<double>(size), nullptr},
                          {"ip", 0.0, ip.c_str()},
                          {"port", static_cast<double>(port), nullptr}};
  Raise(pairs, 6);
}

void Network_RaiseAsyncConnectEvent(int socketId, bool succeeded) {
  const char* address;
  int port;
  EntryPeer(socketId, &address, &port);
  const std::string ip = address;
  AsyncMapPair pairs[] = {{"type", 4.0, nullptr},
                          {"socket", static_cast<double>(socketId), nullptr},
                          {"id", static_cast<double>(socketId), nullptr},
                          {"succeeded", succeeded ? 1.0 : 0.0, nullptr},
                          {"ip", 0.0, ip.c_str()},
                          {"port", static_cast<double>(port), nullptr}};
  Raise(pairs, 6);
}

// --- Reliable datagrams ---

namespace {

constexpr int kRing = 255;
constexpr int64_t kAckIntervalUs = 1000000;
constexpr int64_t kResendIntervalUs = 3000000;
constexpr int kReliableHeader = 12;

struct ReliablePeer {
  std::string address;
  int port;
  int socketId;
  uint32_t ring[kRing] = {};
  int read = 0, write = 0;
  int64_t lastAck = 0;
};

struct ReliablePending {
  uint32_t sequence;
  std::vector<unsigned char> packet;
  std::string host;
  int port;
  int socketId;
  int64_t lastSend;
};

std::list<ReliablePeer> g_Peers;
std::list<ReliablePending> g_Pending;
uint32_t g_Sequence = 1;

void DropPendingOf(int socketId) {
  g_Pending.remove_if([socketId](const ReliablePending& p) { return p.socketId == socketId; });
}

int SendSequenced(int socketId, const char* host, int port, uint8_t kind, const unsigned char* data, int size) {
  lmSocket* socket = Network_SocketOf(socketId);
  if (!socket) return -1;
  const uint32_t sequence = g_Sequence++;
  std::vector<unsigned char> packet(static_cast<std::size_t>(size) + kReliableHeader, 0);
  packet[4] = kind;
  ByteOrder_WriteLE32(packet.data() + 8, sequence);
  if (size > 0) std::memcpy(packet.data() + kReliableHeader, data, static_cast<std::size_t>(size));
  ByteOrder_WriteLE32(packet.data(), CRC32_Bytes(packet.data() + 4, packet.size() - 4));
  const int sent = socket->SendTo(host, port, packet.data(), static_cast<int>(packet.size()), false);
  g_Pending.push_back({sequence, std::move(packet), host, port, socketId, Timing_GetMicroseconds()});
  if (sent > kReliableHeader) return sent - kReliableHeader;
  return sent < 0 ? sent : -4;
}

void Acknowledge(ReliablePeer& peer) {
  int pending = peer.write - peer.read;
  if (peer.write < peer.read) pending += kRing;
  if (pending == 0) return;
  std::vector<unsigned char> words;
  for (int i = peer.read; i != peer.write; i = (i + 1) % kRing) {
    unsigned char word[4];
    ByteOrder_WriteLE32(word, peer.ring[i]);
    words.insert(words.end(), word, word + 4);
  }
  SendSequenced(peer.socketId, peer.address.c_str(), peer.port, 2, words.data(), static_cast<int>(words.size()));
  peer.read = peer.write;
  peer.lastAck = Timing_GetMicroseconds();
}

// False for a repeated number (and for a peer past the limit, which is not remembered).
bool Record(uint32_t sequence, const char* address, int port, int socketId) {
  ReliablePeer* peer = nullptr;
  for (ReliablePeer& p : g_Peers)
    if (p.address == address && p.port == port && p.socketId == socketId) peer = &p;
  if (!peer) {
    if (static_cast<int>(g_Peers.size()) >= NET_MAX_RELIABLE_PEERS) {
      MainLog("RELY: too many peers, discarding packet from %s:%d\n", address, port);
      return false;
    }
    g_Peers.push_back(ReliablePeer{address, port, socketId});
    peer = &g_Peers.back();
    peer->lastAck = Timing_GetMicroseconds();
  }
  for (uint32_t seen : peer->ring) {
    if (seen == sequence) {
      MainLog("Already received packet %d from %s:%d\n", static_cast<int>(sequence), address, port);
      return false;
    }
  }
  peer->ring[peer->write] = sequence;
  peer->write = (peer->write + 1) % kRing;
  int pending = peer->write - peer->read;
  if (pending < 0) pending += kRing;
  if (pending >= 254) Acknowledge(*peer);
  return true;
}

}  // namespace

int Reliable_Send(int socketId, const char* host, int port, const unsigned char* data, int size) {
  return SendSequenced(socketId, host, port, 1, data, size);
}

bool Reliable_Receive(int socketId, const unsigned char* packet, int size, const char* address, int port,
                      const unsigned char** payload, int* payloadSize) {
  if (size < 8) {
    MainLog("RELY: malformed packet from %s:%d (too short).  discarding!\n", address, port);
    return false;
  }
  if (CRC32_Bytes(packet + 4, static_cast<std::size_t>(size - 4)) != ByteOrder_ReadLE32(packet)) {
    MainLog("RELY: crc on incoming packet from %s:%d does not match, discarding!\n", address, port);
    return false;
  }
  const uint8_t kind = packet[4];
  if (kind == 0) {
    *payload = packet + 8;
    *payloadSize = size - 8;
    return true;
  }
  if ((kind != 1 && kind != 2) || size < kReliableHeader) {
    MainLog("RELY: malformed packet from %s:%d (unknown type).  discarding!\n", address, port);
    return false;
  }
  const uint32_t sequence = ByteOrder_ReadLE32(packet + 8);
  if (!Record(sequence, address, port, socketId)) return false;
  if (kind == 1) {
    *payload = packet + kReliableHeader;
    *payloadSize = size - kReliableHeader;
    return true;
  }
  for (int at = kReliableHeader; at + 4 <= size; at += 4) {
    const uint32_t acknowledged = ByteOrder_ReadLE32(packet + at);
    for (auto it = g_Pending.begin(); it != g_Pending.end(); ++it) {
      if (it->sequence == acknowledged) {
        g_Pending.erase(it);
        break;
      }
    }
  }
  return false;
}

void Reliable_Tick() {
  const int64_t now = Timing_GetMicroseconds();
  for (ReliablePeer& peer : g_Peers)
    if (now - peer.lastAck > kAckIntervalUs) Acknowledge(peer);
  std::list<ReliablePending> resent;
  while (!g_Pending.empty() && now - g_Pending.front().lastSend > kResendIntervalUs) {
    ReliablePending entry = std::move(g_Pending.front());
    g_Pending.pop_front();
    if (lmSocket* socket = Network_SocketOf(entry.socketId))
      socket->SendTo(entry.host.c_str(), entry.port, entry.packet.data(), static_cast<int>(entry.packet.size()), false);
    entry.lastSend = now;
    resent.push_back(std::move(entry));
  }
  g_Pending.splice(g_Pending.end(), resent);
}

void Reliable_Reset() {
  g_Peers.clear();
  g_Pending.clear();
  g_Sequence = 1;
}

int Reliable_PendingCount() { return static_cast<int>(g_Pending.size()); }
