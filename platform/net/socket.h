// IPv4 TCP and UDP sockets for the runner's network layer. Handles are plain integers;
// NET_INVALID is none. Every send is made so that a peer that went away cannot end the
// process with a signal.
// The POSIX back end polls for readiness at any descriptor number, sends with MSG_NOSIGNAL, looks
// names up, and binds to any address or to loopback only.
#pragma once
#include <cstddef>
#include <cstdint>

using NetHandle = int;
constexpr NetHandle NET_INVALID = -1;

// An IPv4 address in host byte order and a port.
struct NetAddress {
  uint32_t ip = 0;
  int port = 0;
};

NetHandle NetSock_Create(bool udp);
void NetSock_Close(NetHandle handle);  // shuts down both ways first
bool NetSock_SetNonBlocking(NetHandle handle, bool on);
bool NetSock_SetNoDelay(NetHandle handle);
bool NetSock_SetLingerOff(NetHandle handle);
bool NetSock_SetReuseAddress(NetHandle handle);
bool NetSock_SetBroadcast(NetHandle handle);
bool NetSock_SetTimeouts(NetHandle handle, int receiveMs, int sendMs);
bool NetSock_Bind(NetHandle handle, int port);  // any address
// 127.0.0.1 only: a service meant for this machine alone cannot be reached from others.
bool NetSock_BindLoopback(NetHandle handle, int port);
bool NetSock_Listen(NetHandle handle, int backlog);
// The accepted handle (NET_INVALID when none) and the peer.
NetHandle NetSock_Accept(NetHandle handle, NetAddress* peer);
// 0 connected, 1 under way (non-blocking), -1 failed.
int NetSock_Connect(NetHandle handle, const NetAddress& to);
// 1 ready, 0 not within the wait, -1 failed (an error on the socket, or the peer gone: nothing
// written to it could arrive).
int NetSock_WaitWritable(NetHandle handle, int timeoutMs);
// The accounts owning the peers of accepted loopback TCP connections, one per handle: the peer's
// socket looked up by its address and port in the kernel's socket table (one exact query each
// where the kernel answers them, else one read of the whole table for the lot). A peer socket
// no process holds any more (closed, or only waiting out its end) has no account and reads -1,
// as does one not found; loopback TCP carries no credentials of its own.
void NetSock_PeerAccounts(const NetHandle* handles, int count, long* uids);
// Whether the peer of a loopback TCP connection is held by the account this process runs as;
// `peerUid` gets the owner found (or -1).
bool NetSock_PeerIsOwnAccount(NetHandle handle, long* peerUid);
// The account this process runs as, as the peers' accounts above are given.
long NetSock_ProcessAccount();
// Grows the process's handle table now so that `count` more handles above `near` fit: a table grown
// later, by an accept, waits there for the kernel to let the old one go.
void NetSock_ReserveHandleRoom(NetHandle near, int count);
// Closes a connection with a reset, keeping no state behind (for a connection refused at once).
void NetSock_Abort(NetHandle handle);
// The pending error of a connect (0 none).
int NetSock_PendingError(NetHandle handle);
// Bytes sent, or -1.
int64_t NetSock_Send(NetHandle handle, const void* data, std::size_t size);
int64_t NetSock_SendTo(NetHandle handle, const NetAddress& to, const void* data, std::size_t size);
// Bytes read, 0 at the end of a stream, -1 on an error or when nothing waits.
int64_t NetSock_Recv(NetHandle handle, void* buffer, std::size_t size);
int64_t NetSock_RecvFrom(NetHandle handle, void* buffer, std::size_t size, NetAddress* from);
// Bytes waiting to be read (for UDP: the size of the next datagram when the system says so), 0 when none.
int NetSock_Available(NetHandle handle);
// Size of the next waiting datagram, -1 when none waits.
int NetSock_NextDatagramSize(NetHandle handle);
// Sets ready[i] to 1 for each handle that has data (or an end) to read, else 0; the count of ready ones, -1 on failure.
// Works for any descriptor number.
int NetSock_PollReadable(const NetHandle* handles, int count, uint8_t* ready, int timeoutMs);
// "localhost", a dotted address or a name looked up by the system; false when none.
bool Net_ResolveIPv4(const char* host, uint32_t* ip);
// The last socket error code and a short text for it.
int NetSock_LastError();
const char* NetSock_ErrorText(int code);
