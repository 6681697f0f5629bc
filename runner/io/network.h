// The network table of scripts' sockets and servers (1,024 entries, the index is the id
// scripts see), the poll each step runs, the network events raised during it, and the
// reliable-datagram layer over UDP.
// One poll() over every plain socket each step; sockets and servers destroyed during the poll are
// deleted after it, peers are capped, and a destroyed socket's resends are dropped.
#pragma once
#include <cstdint>

class lmSocket;
class lmServer;

constexpr int NET_MAX_ENTRIES = 1024;
// Reliable peers remembered at most; a datagram from a further peer is dropped.
constexpr int NET_MAX_RELIABLE_PEERS = 256;

struct NetSocketEntry {
  bool inUse = false;
  bool serverClient = false;
  lmSocket* socket = nullptr;
  lmServer* server = nullptr;
};

struct NetConfig {
  int32_t connectTimeoutMs = 50000;
  bool nonBlockingConnect = false;
  bool debug = false;  // -networkdebug: what sockets write and read goes to the main log as hex
};
extern NetConfig g_NetConfig;

NetSocketEntry* Network_Entry(int index);  // null outside 0..1023
int Network_AllocEntry();                  // lowest free entry, marked in use; -1 when none
// Clears the entry holding the socket and destroys it; its index, or -1.
int Network_FreeEntryOf(lmSocket* socket);
// The socket that sends for an entry in use (a server's main socket), or null.
lmSocket* Network_SocketOf(int index);

int Network_CreateSocket(int type);
int Network_CreateSocketExt(int type, int port);
int Network_CreateServer(int type, int port, int maxClients, bool raw);
void Network_Destroy(int index);
int Network_SetConfig(int option, int value);

void Network_Poll();
void Network_TickServers();
void Network_DestroyAll();

void Network_RaiseConnectEvent(int serverId, int clientId, int port, const char* address, bool connected);
void Network_RaiseDataEvent(int socketId, int bufferId, int size);
void Network_RaiseAsyncConnectEvent(int socketId, bool succeeded);

// Reliable datagrams: the payload sent with a sequenced, checked header; bytes of payload sent,
// a negative send code, or -4.
int Reliable_Send(int socketId, const char* host, int port, const unsigned char* data, int size);
// The payload to deliver of a received datagram (false: nothing to deliver).
bool Reliable_Receive(int socketId, const unsigned char* packet, int size, const char* address, int port,
                      const unsigned char** payload, int* payloadSize);
// Acknowledgements due and resends due (after every poll).
void Reliable_Tick();
// Forgets every peer and pending resend (shutdown, tests).
void Reliable_Reset();
// Pending resends (tests).
int Reliable_PendingCount();
