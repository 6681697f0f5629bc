// The runner's sockets and servers: TCP streams with 12-byte packet framing and the greeting
// handshake, UDP datagrams with an optional header, and listening servers that admit, greet,
// read and drop their clients each step. Main thread only; the network table (network.h)
// owns every socket and server.
// TCP framing caps the payload and keeps a header split across reads; the greeting's login answer
// is read whole however its segments cut it; -networkdebug hex-dumps what is written and read. The
// debugger server mode binds to 127.0.0.1 only, accepts every connection waiting at each poll (at
// most 256, 16 at a time within descriptor room reserved when it opens, so that a flood never grows
// the descriptor table during a frame) and admits only those of the account the game runs as (the
// peer socket's owner, by one exact socket-diagnostics query each or one read of the kernel's TCP
// table for a batch,
// NetSock_PeerAccounts; a peer no process holds is no account; refusals are resets, summed up in
// the log once a second); it never blocks on a client (replies wait in a bounded queue, QueueSend),
// drops a client that has not logged in, taken a reply or finished a request it began within 5 s,
// keeps its clients out of the network table and, on those clients alone, frames 0xBE11C0DE
// requests and hands them to the debugger link through the calls the link installs.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/socket.h"

constexpr uint32_t NET_PACKET_TAG = 0xDEADC0DE;
constexpr uint32_t NET_DEBUG_PACKET_TAG = 0xBE11C0DE;
constexpr int NET_HEADER_SIZE = 12;
// A header announcing a larger payload ends the connection.
constexpr int32_t NET_MAX_PAYLOAD = 16 << 20;
constexpr int NET_GREETING_SIZE = 18;
constexpr int NET_ANSWER_SIZE = 16;
constexpr int NET_CONFIRM_SIZE = 12;
extern const char NET_GREETING[NET_GREETING_SIZE];
constexpr uint32_t NET_ANSWER_WORD0 = 0x4446574E;  // "NWFD"
constexpr uint32_t NET_ANSWER_WORD1 = 0x00010001;
constexpr uint32_t NET_CONFIRM_WORD0 = 0x4B4F574E;  // "NWOK"
constexpr uint32_t NET_CONFIRM_WORD1 = 0x00010002;

enum NetClientState { NET_CLIENT_NEW = 0, NET_CLIENT_GREETED = 1, NET_CLIENT_ADMITTED = 2, NET_CLIENT_CLOSED = 3 };

class lmServer;
class IBuffer;

class lmSocket {
 public:
  explicit lmSocket(int type);
  ~lmSocket();  // closes both handles
  lmSocket(const lmSocket&) = delete;
  lmSocket& operator=(const lmSocket&) = delete;

  void AllocReceiveBuffer(int size);
  bool CreateOSSocket();
  // 0, or -1 after retrying once with address reuse; `loopbackOnly` binds to 127.0.0.1.
  int Bind(int port, bool loopbackOnly = false);
  int Connect(const char* host, int port);
  int ConnectWithHandshake(const char* host, int port);
  // 1 keep waiting, 2 done, 0 failed (the handle is closed).
  int HandshakeStep();
  void PollConnect();
  // Reads framed data and hands each packet to the server (when given) or to DeliverData;
  // false when nothing could be read (the peer closed) or the connection had to end.
  bool ReceivePackets(lmServer* server);
  void ReceiveUDP();
  void DeliverData(int size, const unsigned char* data);
  int SendPacket(const unsigned char* data, int size);
  int Send(const unsigned char* data, int size);
  int SendTo(const char* host, int port, const unsigned char* data, int size, bool header);
  int Broadcast(int port, const unsigned char* data, int size);
  int SetTimeouts(int receiveMs, int sendMs);
  void CloseSocket();

  NetHandle handle = NET_INVALID;
  NetHandle broadcastHandle = NET_INVALID;
  int type;
  int clientState = NET_CLIENT_NEW;
  bool connecting = false, handshakeWanted = false, handshaking = false, reliable = false;
  // Set when the socket must be dropped once the read that found it out has returned.
  bool dropAfterRead = false;
  int handshakeState = 0;
  int64_t handshakeStart = 0, connectStart = 0;
  int64_t acceptedAt = 0;  // when a server accepted this client, on the runner's clock
  std::vector<unsigned char> receive, sendScratch, delivery;
  int id = -1;
  char address[16] = {};
  int port = 0;
  int receiveTimeout = 120, sendTimeout = 120;
  int32_t expected = 0, received = 0;
  lmServer* owner = nullptr;  // the server of a client
  // A client of the debugger's server: its debugger packets are framed and go to the link,
  // and every reply is assembled in its own buffer.
  bool debugger = false;
  std::unique_ptr<IBuffer> debugReply;
  // A debugger client's socket never blocks: what it cannot take at once waits here, from
  // `sendAt` on, and goes on at each poll; each reply's end and the time it was queued are kept,
  // so one not taken whole within its time ends the connection.
  std::vector<unsigned char> sendQueue;
  std::size_t sendAt = 0;
  std::deque<std::pair<std::size_t, int64_t>> replyEnds;
  // When the first byte of a request not yet whole arrived (0 when none is under way).
  int64_t requestStart = 0;
  // Queues the bytes and sends what the socket takes now; false (and `dropAfterRead` set) when
  // the connection has gone or too much is waiting already.
  bool QueueSend(const unsigned char* data, int size);
  // Sends what waits as far as the socket takes it; marks the connection to drop when it has gone.
  void FlushSendQueue();
  std::size_t Waiting() const { return sendQueue.size() - sendAt; }
  // Whether the oldest reply still waiting was queued more than the reply time ago.
  bool ReplyOverdue(int64_t now) const;
};

// A debugger's reply, and a request it has begun, must be whole within this time; so must its login.
constexpr int64_t NET_DEBUGGER_DEADLINE_US = 5'000'000;
// The most a debugger's replies may hold waiting for it.
constexpr std::size_t NET_DEBUGGER_QUEUE_CAP = std::size_t{256} << 20;

class lmServer {
 public:
  explicit lmServer(bool raw);
  ~lmServer();  // destroys the main socket; clients are left to their table entries
  lmServer(const lmServer&) = delete;
  lmServer& operator=(const lmServer&) = delete;

  // A debugger server listens on 127.0.0.1 only: its login carries no secret, so nothing
  // beyond this machine may reach it.
  int Start(int type, int port, int maxClients, bool debugger = false);
  void Tick();
  void OnClientData(lmSocket* client, const unsigned char* data, int size);
  void RemoveClient(lmSocket* client);
  void SetId(int id);

  lmSocket* main = nullptr;
  std::vector<lmSocket*> clients;  // the main socket is not among them
  std::vector<unsigned char> udpBuffer = std::vector<unsigned char>(65536);
  int id = -1;
  bool raw;
  bool debugger = false;
  int type = 0;
  int maxClients = 1014;
  int clientCount = 0;

 private:
  // Refusals of other accounts' connections since the last log line, and when it was written.
  int refusedSinceLine = 0;
  int64_t refusedLineAt = INT64_MIN / 2;
  // The first refusal of the current poll, which its log line names.
  NetAddress firstRefused;
  long firstRefusedUid = -1;
  void TickTcp();
  void TickUdp();
  void Accept();
  // Every connection waiting, its peers' accounts found a batch at a time (a debugger server's
  // refusals cost little, so a flood of them cannot keep its owner out).
  void AcceptAllDebuggers();
  // One batch accepted, admitted or refused; how many were taken.
  int AcceptDebuggerBatch(int* refused);
  void Admit(NetHandle accepted, const NetAddress& peer);
  void Drop(lmSocket* client, bool disconnected);
};

// "%d.%d.%d.%d" of a host, or false.
bool Net_ResolveText(const char* host, std::string* text);
// One line per socket error code that has a message.
void Net_ReportError();
// 16 bytes a line: the offset, each byte in hex, a tab, then each byte as a character (a byte
// that is neither a letter nor a digit shows as ".").
class tagIConsole;
void Net_HexDump(tagIConsole* console, const unsigned char* bytes, int count);
