// POSIX sockets; poll() rather than select(), which cannot watch descriptors past 1023.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/socket.h"

namespace {

// One value per thread, like errno, so threads do not overwrite each other's failure. Success does
// not clear it: it means something only right after a call that failed.
thread_local int g_LastError = 0;

sockaddr_in ToSockaddr(const NetAddress& address) {
  sockaddr_in out{};
  out.sin_family = AF_INET;
  out.sin_addr.s_addr = htonl(address.ip);
  out.sin_port = htons(static_cast<uint16_t>(address.port));
  return out;
}

NetAddress FromSockaddr(const sockaddr_in& in) {
  return NetAddress{ntohl(in.sin_addr.s_addr), ntohs(in.sin_port)};
}

// Must wrap the system call directly, because any call in between could change errno.
bool Check(int result) {
  if (result < 0) g_LastError = errno;
  return result >= 0;
}

}  // namespace

NetHandle NetSock_Create(bool udp) {
  const int fd = socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, udp ? IPPROTO_UDP : IPPROTO_TCP);
  if (fd < 0) g_LastError = errno;
  // Keeps programs started by this process from inheriting the socket and holding the connection
  // open.
  if (fd >= 0) fcntl(fd, F_SETFD, FD_CLOEXEC);
  return fd < 0 ? NET_INVALID : fd;
}

void NetSock_Close(NetHandle handle) {
  if (handle == NET_INVALID) return;
  // Ends the connection even if another descriptor still refers to the socket, which close alone
  // would not do. It fails on an unconnected socket, and that result is ignored.
  shutdown(handle, SHUT_RDWR);
  close(handle);
}

bool NetSock_SetNonBlocking(NetHandle handle, bool on) {
  // The current flags are read first so that only the non-blocking bit changes.
  const int flags = fcntl(handle, F_GETFL, 0);
  if (flags < 0) return Check(-1);
  return Check(fcntl(handle, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)));
}

// Small writes leave at once instead of waiting to be gathered into larger segments.
bool NetSock_SetNoDelay(NetHandle handle) {
  int yes = 1;
  return Check(setsockopt(handle, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes));
}

bool NetSock_SetLingerOff(NetHandle handle) {
  // With lingering off, close returns at once and the kernel goes on sending what is queued;
  // NetSock_Abort does the opposite.
  linger off{0, 0};
  return Check(setsockopt(handle, SOL_SOCKET, SO_LINGER, &off, sizeof off));
}

// Lets a server bind its port again while old connections on it are still timing out. It has to be
// set before the bind.
bool NetSock_SetReuseAddress(NetHandle handle) {
  int yes = 1;
  return Check(setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes));
}

// Without this option the kernel refuses to send to a broadcast address.
bool NetSock_SetBroadcast(NetHandle handle) {
  int yes = 1;
  return Check(setsockopt(handle, SOL_SOCKET, SO_BROADCAST, &yes, sizeof yes));
}

bool NetSock_SetTimeouts(NetHandle handle, int receiveMs, int sendMs) {
  // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us. Zero means
  // no time limit.
  timeval receive{receiveMs / 1000, (receiveMs % 1000) * 1000};
  timeval sendTime{sendMs / 1000, (sendMs % 1000) * 1000};
  return Check(setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive)) &&
         Check(setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &sendTime, sizeof sendTime));
}

bool NetSock_Bind(NetHandle handle, int port) {
  // Binds on all local IPv4 addresses; port 0 lets the kernel choose a free one.
  sockaddr_in address = ToSockaddr(NetAddress{INADDR_ANY, port});
  return Check(bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address));
}

bool NetSock_BindLoopback(NetHandle handle, int port) {
  // INADDR_LOOPBACK is in host order, as NetAddress expects. Only this machine can reach a socket
  // bound this way.
  sockaddr_in address = ToSockaddr(NetAddress{INADDR_LOOPBACK, port});
  return Check(bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof address));
}

bool NetSock_Listen(NetHandle handle, int backlog) { return Check(listen(handle, backlog)); }

NetHandle NetSock_Accept(NetHandle handle, NetAddress* peer) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  const int fd = accept(handle, reinterpret_cast<sockaddr*>(&address), &length);
  if (fd < 0) {
    g_LastError = errno;
    return NET_INVALID;
  }
  // Linux does not pass this flag on from the listening socket, so each accepted one needs it set.
  // The non-blocking mode is not inherited either.
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  if (peer) *peer = FromSockaddr(address);
  return fd;
}

// Returns 0 when connected, 1 when a non-blocking connect is still under way and -1 on failure.
// After 1, NetSock_WaitWritable tells when it has finished.
int NetSock_Connect(NetHandle handle, const NetAddress& to) {
  sockaddr_in address = ToSockaddr(to);
  if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return 0;
  g_LastError = errno;
  return errno == EINPROGRESS || errno == EWOULDBLOCK ? 1 : -1;
}

// Returns 1 when there is room to send, 0 when the time ran out and -1 on an error. A negative
// timeout waits without limit.
int NetSock_WaitWritable(NetHandle handle, int timeoutMs) {
  pollfd entry{handle, POLLOUT, 0};
  const int result = poll(&entry, 1, timeoutMs);
  // Check(-1) is called to record errno and is always false, so this returns -1, also when a
  // signal interrupted the wait.
  if (result < 0) return Check(-1) ? 0 : -1;
  // An error or a hang-up also wakes the poll, and a send after it fails at once: taken as
  // writable, a writer waiting for room would spin.
  if (result > 0 && (entry.revents & (POLLERR | POLLHUP | POLLNVAL))) return -1;
  return result > 0 ? 1 : 0;
}

namespace {

// Both ends of one connection, addresses and ports in network byte order as the kernel gave them.
struct PeerKey {
  sockaddr_in peer{}, local{};
  bool known = false;
};

PeerKey KeyOf(NetHandle handle) {
  PeerKey key;
  socklen_t peerLength = sizeof key.peer, localLength = sizeof key.local;
  // Stays false for a socket that is not connected or not IPv4; such a key is never looked up.
  key.known = getpeername(handle, reinterpret_cast<sockaddr*>(&key.peer), &peerLength) == 0 &&
              getsockname(handle, reinterpret_cast<sockaddr*>(&key.local), &localLength) == 0 &&
              key.peer.sin_family == AF_INET;
  return key;
}

// One exact query of the socket-diagnostics netlink service: the socket whose own end is the
// peer's address and port and whose other end is ours. 1 found (uid set, -1 when no process holds
// it), 0 no such socket, -1 the service did not answer.
int QueryPeer(int netlink, const PeerKey& key, long* uid) {
  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = AF_INET;
  message.request.sdiag_protocol = IPPROTO_TCP;
  // All bits set, so the socket is found in whatever TCP state it is.
  message.request.idiag_states = ~0u;
  // The ends are swapped because the peer's socket is the one sought. If we serve port 8080 and
  // the client uses 50000, the source port is 50000 and the destination 8080. Everything is
  // already in network order.
  message.request.id.idiag_sport = key.peer.sin_port;
  message.request.id.idiag_dport = key.local.sin_port;
  message.request.id.idiag_src[0] = key.peer.sin_addr.s_addr;
  message.request.id.idiag_dst[0] = key.local.sin_addr.s_addr;
  message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  // The port id left at zero addresses the kernel itself.
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (sendto(netlink, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) < 0) return -1;
  alignas(nlmsghdr) char answer[8192];
  const ssize_t got = recv(netlink, answer, sizeof answer, 0);
  if (got < static_cast<ssize_t>(sizeof(nlmsghdr))) return -1;
  const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
  // Checks that the length the header claims fits in the bytes received, before anything behind
  // the header is read.
  if (!NLMSG_OK(header, static_cast<unsigned>(got))) return -1;
  if (header->nlmsg_type == NLMSG_ERROR) {
    const auto* error = static_cast<const nlmsgerr*>(NLMSG_DATA(header));
    // "No such entry" is a real answer and gives 0. Any other error gives -1, which sends the key
    // to the table instead.
    return header->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) && error->error == -ENOENT ? 0 : -1;
  }
  if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof(inet_diag_msg))) return -1;
  // A socket without an owner has inode 0 and may show uid 0, which would otherwise be taken for
  // root.
  const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
  *uid = found->idiag_inode != 0 ? static_cast<long>(found->idiag_uid) : -1;
  return 1;
}

// The whole table once, for the keys the service did not answer.
void ReadPeersFromTable(const std::vector<PeerKey>& keys, const std::vector<bool>& wanted, long* uids) {
  // The "e" closes the file in started programs. If it cannot be opened, the uids keep the -1 set
  // by the caller.
  FILE* table = std::fopen("/proc/net/tcp", "re");
  if (!table) return;
  // The table prints each address as the raw 32-bit word and the port, in hexadecimal.
  std::vector<std::pair<std::string, std::string>> texts(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (!wanted[i]) continue;
    char peerText[16], localText[16];
    std::snprintf(peerText, sizeof peerText, "%08X:%04X", keys[i].peer.sin_addr.s_addr, ntohs(keys[i].peer.sin_port));
    std::snprintf(localText, sizeof localText, "%08X:%04X", keys[i].local.sin_addr.s_addr, ntohs(keys[i].local.sin_port));
    texts[i] = {peerText, localText};
  }
  char line[512];
  while (std::fgets(line, sizeof line, table)) {
    char own[64], remote[64];
    unsigned long uid = 0, inode = 0;
    // Takes the two addresses, the uid and the inode and skips the columns between. The heading
    // line has no number where the uid is expected, so it fails the count and is passed over.
    if (std::sscanf(line, " %*s %63s %63s %*s %*s %*s %*s %lu %*s %lu", own, remote, &uid, &inode) != 4) continue;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // A row's own address is compared with our peer, since the wanted row is the peer's end. The
      // loop runs on after a match, so two handles with the same ends are both filled.
      if (!wanted[i] || texts[i].first != own || texts[i].second != remote) continue;
      uids[i] = inode != 0 ? static_cast<long>(uid) : -1;
    }
  }
  std::fclose(table);
}

}  // namespace

// Finds the user id behind the other end of each connection, which works only for peers on this
// machine. uids needs room for count entries; an entry stays -1 when the owner is not found.
void NetSock_PeerAccounts(const NetHandle* handles, int count, long* uids) {
  if (count <= 0) return;
  std::vector<PeerKey> keys(static_cast<std::size_t>(count));
  std::vector<bool> unanswered(static_cast<std::size_t>(count), false);
  bool anyUnanswered = false;
  const int netlink = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (netlink >= 0) {
    // Limits the wait for each answer to one second; otherwise a missing answer would block the
    // caller for good.
    timeval wait{1, 0};
    setsockopt(netlink, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  }
  for (int i = 0; i < count; ++i) {
    // Set before any lookup, so every way out of the loop leaves a defined value.
    uids[i] = -1;
    keys[i] = KeyOf(handles[i]);
    if (!keys[i].known) continue;
    // An answer of "no such socket" also counts and is not looked up again. Without a netlink
    // socket, every known key goes to the table.
    if (netlink >= 0 && QueryPeer(netlink, keys[i], &uids[i]) >= 0) continue;
    unanswered[i] = anyUnanswered = true;
  }
  if (netlink >= 0) close(netlink);
  if (anyUnanswered) ReadPeersFromTable(keys, unanswered, uids);
}

bool NetSock_PeerIsOwnAccount(NetHandle handle, long* peerUid) {
  NetSock_PeerAccounts(&handle, 1, peerUid);
  // An unknown owner is -1 and never counts as our own account. The comparison uses the effective
  // user id.
  return *peerUid >= 0 && *peerUid == NetSock_ProcessAccount();
}

long NetSock_ProcessAccount() { return static_cast<long>(geteuid()); }

// With near at 5 and count at 1000, the duplicate gets the first free number from 1005 up and is
// closed again. If the process limit forbids it, nothing changes.
void NetSock_ReserveHandleRoom(NetHandle near, int count) {
  if (near == NET_INVALID || count <= 0) return;
  // A duplicate at the far end makes the kernel size the table for it; the table never shrinks.
  const int far = fcntl(near, F_DUPFD_CLOEXEC, near + count);
  if (far >= 0) close(far);
}

void NetSock_Abort(NetHandle handle) {
  if (handle == NET_INVALID) return;
  // Lingering on with a time of zero makes close reset the connection and discard unsent data.
  // There is no shutdown first, as that would start an orderly close.
  linger reset{1, 0};
  setsockopt(handle, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(handle);
}

int NetSock_PendingError(NetHandle handle) {
  int error = 0;
  socklen_t length = sizeof error;
  // Reading SO_ERROR also clears it, so a second call returns 0. If the query itself fails, its
  // own errno is returned.
  if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) < 0) return errno;
  return error;
}

int64_t NetSock_Send(NetHandle handle, const void* data, std::size_t size) {
  // Writing to a connection the peer has closed then fails with EPIPE instead of raising SIGPIPE,
  // which would end the process by default. Fewer bytes than asked may be sent.
  const ssize_t sent = send(handle, data, size, MSG_NOSIGNAL);
  if (sent < 0) g_LastError = errno;
  return sent;
}

int64_t NetSock_SendTo(NetHandle handle, const NetAddress& to, const void* data, std::size_t size) {
  sockaddr_in address = ToSockaddr(to);
  const ssize_t sent = sendto(handle, data, size, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&address), sizeof address);
  if (sent < 0) g_LastError = errno;
  return sent;
}

int64_t NetSock_Recv(NetHandle handle, void* buffer, std::size_t size) {
  // Never waits, whatever the socket's mode. On a TCP socket 0 means the peer has finished
  // sending, while no data yet is -1 with EWOULDBLOCK.
  const ssize_t got = recv(handle, buffer, size, MSG_DONTWAIT);
  if (got < 0) g_LastError = errno;
  return got;
}

int64_t NetSock_RecvFrom(NetHandle handle, void* buffer, std::size_t size, NetAddress* from) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  // A datagram larger than the buffer is cut to fit and the rest of it is lost;
  // NetSock_NextDatagramSize tells the size beforehand.
  const ssize_t got = recvfrom(handle, buffer, size, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&address), &length);
  if (got < 0) {
    g_LastError = errno;
    return got;
  }
  if (from) *from = FromSockaddr(address);
  return got;
}

int NetSock_Available(NetHandle handle) {
  int count = 0;
  // A failed query reads the same as nothing waiting, and the error is not recorded.
  if (ioctl(handle, FIONREAD, &count) < 0) return 0;
  return count;
}

int NetSock_NextDatagramSize(NetHandle handle) {
  char probe;
  // Peeking leaves the datagram in the queue, and MSG_TRUNC returns its full length despite the
  // one-byte buffer: 1200 for 1200 bytes. An empty datagram gives 0, none waiting gives -1.
  const ssize_t size = recv(handle, &probe, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  return size < 0 ? -1 : static_cast<int>(size);
}

int NetSock_PollReadable(const NetHandle* handles, int count, uint8_t* ready, int timeoutMs) {
  std::vector<pollfd> entries(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) entries[i] = pollfd{handles[i], POLLIN, 0};
  const int result = poll(entries.data(), entries.size(), timeoutMs);
  if (result < 0) {
    g_LastError = errno;
    return -1;
  }
  // Hang-ups and errors count as ready, so that the caller's next receive finds out about them.
  // When poll fails, ready is left untouched.
  for (int i = 0; i < count; ++i) ready[i] = (entries[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0 ? 1 : 0;
  return result;
}

bool Net_ResolveIPv4(const char* host, uint32_t* ip) {
  if (!host) return false;
  // Answered without the resolver, so it does not depend on the machine's host table.
  if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
  in_addr direct{};
  if (inet_pton(AF_INET, host, &direct) == 1) {
    *ip = ntohl(direct.s_addr);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  // Only names get this far, as dotted addresses were settled above; the lookup may block. The
  // hints ask for IPv4 alone, which is why the first result can be read as a sockaddr_in.
  const int error = getaddrinfo(host, nullptr, &hints, &found);
  if (error != 0 || !found) {
    g_LastError = error;
    return false;
  }
  *ip = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
  freeaddrinfo(found);
  return true;
}

int NetSock_LastError() { return g_LastError; }

const char* NetSock_ErrorText(int code) {
  switch (code) {
    case EINTR: return "Error (WSAEINTR): interrupted system call\n";
    case EBADF: return "Error (WSAEBADF): bad file number\n";
    case EACCES: return "Error (WSAEACCES): permission denied\n";
    case EFAULT: return "Error (WSAEFAULT): bad address\n";
    case EINVAL: return "Error (WSAEINVAL): invalid argument\n";
    case EMFILE: return "Error (WSAEMFILE): too many open files\n";
    // On Linux EAGAIN has the same value, so this case covers both.
    case EWOULDBLOCK: return "Error (WSAEWOULDBLOCK): operation would block\n";
    case EINPROGRESS: return "Error (WSAEINPROGRESS): operation now in progress\n";
    case EALREADY: return "Error (WSAEALREADY): operation already in progress\n";
    case ENOTSOCK: return "Error (WSAENOTSOCK): socket operation on non-socket\n";
    case EDESTADDRREQ: return "Error (WSAEDESTADDRREQ): destination address required\n";
    case EPROTOTYPE: return "Error (WSAEPROTOTYPE): protocol wrong type for socket\n";
    case EPROTONOSUPPORT: return "Error (WSAEPROTONOSUPPORT): protocol not suppported\n";
    case EOPNOTSUPP: return "Error (WSAEOPNOTSUPP): operation not supported on socket\n";
    case ETIMEDOUT: return "Error (WSAETIMEDOUT): Connection timed out.\n";
    case ECONNREFUSED: return "Error (WSAECONNREFUSED): Connection refused.\n";
    // Codes without a text give null, which callers have to check for.
    default: return nullptr;
  }
}
