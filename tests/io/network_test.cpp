#include <gtest/gtest.h>

#include <cerrno>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/console.h"
#include "core/crc32.h"
#include "core/timing.h"
#include "ds/ds_access.h"
#include "ds/ds_map.h"
#include "io/async_event.h"
#include "io/buffer_table.h"
#include "io/buffer.h"
#include "io/byte_order.h"
#include "io/debug_packet.h"
#include "ds/ds_calls.h"
#include "io/builtins_buffer.h"
#include "io/builtins_network.h"
#include "io/net_socket.h"
#include "io/network.h"
#include "main/runner_hooks.h"
#include "platform/net/socket.h"
#include "support/free_port.h"
#include "support/builtin_harness.h"
#include "support/io_fixture.h"
#include "support/run_error_capture.h"
#include "support/test_host.h"

namespace {

struct NetEvent {
  std::map<std::string, std::string> fields;
  std::string bytes;  // the data event's buffer, read during the event
  int map = -1;       // async_load during the event
};
std::vector<NetEvent>* g_Events = nullptr;

std::string Text(const ScriptValue* v) {
  if (v->Kind() == KIND_STRING) return ScriptValue_GetText(v);
  return std::to_string(static_cast<long long>(v->real));
}

void Capture(int subtype) {
  CDS_KeyMap* map = DS_Map_Get(g_AsyncLoad);
  if (subtype != ASYNC_SUBTYPE_NETWORKING || !map) return;
  NetEvent event;
  event.map = g_AsyncLoad;
  for (CDS_KeyMapEntry* e = map->FindFirst(); e; e = map->FindNext(&e->key))
    event.fields[ScriptValue_GetText(&e->key)] = Text(&e->value);
  if (event.fields["type"] == "3") {
    IBuffer* buffer = Buffer_Get(std::stoi(event.fields["buffer"]));
    if (buffer) event.bytes.assign(reinterpret_cast<char*>(buffer->data), buffer->size);
  }
  g_Events->push_back(event);
}

// A port nobody listens on now.

// A plain TCP peer of the test's own.
struct Peer {
  int fd = -1;
  explicit Peer(int port) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = LoopbackAddress(port);
    connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  ~Peer() {
    if (fd >= 0) close(fd);
  }
  void Send(const std::string& bytes) { send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
  std::string Read(std::size_t count) {
    std::string out;
    char chunk[256];
    for (int i = 0; i < 2000 && out.size() < count; ++i) {
      const ssize_t n = recv(fd, chunk, std::min(sizeof chunk, count - out.size()), MSG_DONTWAIT);
      if (n > 0) out.append(chunk, n);
      else std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return out;
  }
};

std::string Header(uint32_t size) {
  std::string h(12, '\0');
  ByteOrder_WriteLE32(reinterpret_cast<unsigned char*>(h.data()), NET_PACKET_TAG);
  ByteOrder_WriteLE32(reinterpret_cast<unsigned char*>(h.data()) + 4, 12);
  ByteOrder_WriteLE32(reinterpret_cast<unsigned char*>(h.data()) + 8, size);
  return h;
}

class NetworkTest : public IoFixture {
 protected:
  void SetUp() override {
    IoFixture::SetUp();
    EnsureRegistered("network_create_socket", InitNetworkingFunctions);
    EnsureRegistered("buffer_create", RegisterBufferBuiltins);
    Network_DestroyAll();
    g_Events = &events_;
    Async_SetEventDispatch(Capture);
    g_NetConfig = NetConfig{};
  }
  void TearDown() override {
    Network_DestroyAll();
    Buffer_DeleteAll();
    g_NetConfig = NetConfig{};
    Timing_SetClock(nullptr);
    Async_SetEventDispatch(nullptr);
    Runner_InstallHooks();
    g_Events = nullptr;
    IoFixture::TearDown();
  }
  bool PollUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
      Network_Poll();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  bool PollForEvents(std::size_t count) {
    return PollUntil([&] { return events_.size() >= count; });
  }
  int Bytes(const std::string& bytes) {
    const int id = Buffer_Create(static_cast<int>(bytes.size()), 0, 1);
    if (!bytes.empty()) std::memcpy(Buffer_Get(id)->data, bytes.data(), bytes.size());
    return id;
  }
  double Call(const char* name, std::vector<TestValue> args) { return CallBuiltin(name, std::move(args)).Real(); }

  std::vector<NetEvent> events_;
  RunErrorCapture errors_;
};

TEST_F(NetworkTest, AClientShakesHandsSendsBothWaysAndLeaves) {
  const int port = FreePort();
  const int server = static_cast<int>(Call("network_create_server", {0, port, 4}));
  ASSERT_GE(server, 0);
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  EXPECT_EQ(0, Call("network_connect", {client, "127.0.0.1", port}));
  EXPECT_TRUE(Logged("Socket Connected."));
  ASSERT_EQ(1u, events_.size());  // raised while the blocking connect ran the server's pass
  EXPECT_EQ("1", events_[0].fields["type"]);
  EXPECT_EQ(std::to_string(server), events_[0].fields["id"]);
  EXPECT_EQ("127.0.0.1", events_[0].fields["ip"]);
  EXPECT_EQ(std::to_string(port), events_[0].fields["port"]);
  const int onServer = std::stoi(events_[0].fields["socket"]);

  EXPECT_EQ(12 + 5, Call("network_send_packet", {client, Bytes("hello"), 5}));
  ASSERT_TRUE(PollForEvents(2));
  EXPECT_EQ("3", events_[1].fields["type"]);
  EXPECT_EQ(std::to_string(onServer), events_[1].fields["id"]);
  EXPECT_EQ("hello", events_[1].bytes);
  EXPECT_EQ("5", events_[1].fields["size"]);

  Call("network_send_packet", {onServer, Bytes("back"), 4});
  ASSERT_TRUE(PollForEvents(3));
  EXPECT_EQ(std::to_string(client), events_[2].fields["id"]);
  EXPECT_EQ("back", events_[2].bytes);
  EXPECT_EQ(-1, g_AsyncLoad);

  Call("network_destroy", {client});
  ASSERT_TRUE(PollForEvents(4));
  EXPECT_EQ("2", events_[3].fields["type"]);
  EXPECT_EQ(std::to_string(onServer), events_[3].fields["socket"]);
  EXPECT_FALSE(Network_Entry(onServer)->inUse);  // the client's entry is free again
}

// A blocking connect to a server of this program is answered while it waits, whichever of the two
// entries was made first (the server the last entry made, or one before the client).
TEST_F(NetworkTest, ABlockingConnectToAServerHereIsAnsweredWhicheverWasMadeFirst) {
  for (const bool serverFirst : {true, false}) {
    SCOPED_TRACE(serverFirst ? "server first" : "client first");
    Network_DestroyAll();
    events_.clear();
    const int port = FreePort();
    int server = -1, client = -1;
    if (serverFirst) server = static_cast<int>(Call("network_create_server", {0, port, 4}));
    client = static_cast<int>(Call("network_create_socket", {0}));
    if (!serverFirst) server = static_cast<int>(Call("network_create_server", {0, port, 4}));
    ASSERT_GE(server, 0);
    ASSERT_GE(client, 0);
    EXPECT_EQ(serverFirst, server < client);
    EXPECT_EQ(0, Call("network_connect", {client, "127.0.0.1", port}));
    ASSERT_EQ(1u, events_.size());  // raised while the connect ran the server's pass
    EXPECT_EQ("1", events_[0].fields["type"]);
    EXPECT_EQ(std::to_string(server), events_[0].fields["id"]);
  }
}

// With every entry handed out the walks made each step reach the last entry and stop there (the
// table ends at it), and a destroy of them all lets the next entry handed out be the first again.
TEST_F(NetworkTest, WithEveryEntryHandedOutTheStepsWalksEndAtTheTable) {
  Network_DestroyAll();
  for (int i = 0; i < NET_MAX_ENTRIES; ++i) ASSERT_EQ(i, Network_AllocEntry());
  EXPECT_EQ(-1, Network_AllocEntry());
  Network_Poll();
  Network_TickServers();
  EXPECT_TRUE(Network_Entry(NET_MAX_ENTRIES - 1)->inUse);
  Network_DestroyAll();
  EXPECT_FALSE(Network_Entry(NET_MAX_ENTRIES - 1)->inUse);
  EXPECT_EQ(0, Network_AllocEntry());
  Network_DestroyAll();
}

// A server destroyed under a connected client leaves that client's entry as a plain socket of
// its own: what the far end sends next reaches the script as data on that entry.
TEST_F(NetworkTest, AClientOfADestroyedServerGoesOnReceivingAsAPlainSocket) {
  const int port = FreePort();
  const int server = static_cast<int>(Call("network_create_server", {0, port, 4}));
  ASSERT_GE(server, 0);
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  ASSERT_EQ(0, Call("network_connect", {client, "127.0.0.1", port}));
  ASSERT_EQ(1u, events_.size());
  const int onServer = std::stoi(events_[0].fields["socket"]);

  Call("network_destroy", {server});
  ASSERT_TRUE(Network_Entry(onServer)->inUse);
  EXPECT_FALSE(Network_Entry(onServer)->serverClient);
  EXPECT_EQ(12 + 5, Call("network_send_packet", {client, Bytes("after"), 5}));
  ASSERT_TRUE(PollForEvents(2));
  EXPECT_EQ("3", events_[1].fields["type"]);
  EXPECT_EQ(std::to_string(onServer), events_[1].fields["id"]);
  EXPECT_EQ("after", events_[1].bytes);
}

// The network's teardown at a run's end destroys the map its events handed out (the data
// structures outlive the run, so a forgotten one stays for good); a map of the script's own that
// took the id after the script destroyed the event map is neither refilled by the next event nor
// destroyed by the teardown.
TEST_F(NetworkTest, TheTeardownDestroysTheEventMapAndLeavesAScriptsMapThatTookItsId) {
  const int port = FreePort();
  Call("network_create_server", {0, port, 4});
  Call("network_connect", {static_cast<int>(Call("network_create_socket", {0})), "127.0.0.1", port});
  ASSERT_TRUE(PollForEvents(1));
  const int first = events_[0].map;
  ASSERT_NE(nullptr, DS_Map_Get(first));
  Network_DestroyAll();
  EXPECT_EQ(nullptr, DS_Map_Get(first)) << "the event map outlived the network";

  events_.clear();
  Call("network_create_server", {0, port, 4});
  const int socket = static_cast<int>(Call("network_create_socket", {0}));
  Call("network_connect", {socket, "127.0.0.1", port});
  ASSERT_TRUE(PollForEvents(1));
  const int eventMap = events_[0].map;
  DS_Map_Destroy(eventMap);
  const int own = DS_Map_Create();
  ASSERT_EQ(eventMap, own) << "the script's map takes the freed id";
  TestValue key("mine"), value(1.0);
  DS_Map_Get(own)->Add(&key.v, &value.v);
  Call("network_send_packet", {socket, Bytes("two"), 3});
  ASSERT_TRUE(PollForEvents(2));
  EXPECT_NE(own, events_[1].map) << "the event refilled the script's map";
  ASSERT_NE(nullptr, DS_Map_Get(own));
  EXPECT_NE(nullptr, DS_Map_Get(own)->Find(&key.v));
  Network_DestroyAll();
  EXPECT_NE(nullptr, DS_Map_Get(own)) << "the teardown destroyed the script's map";
  EXPECT_EQ(nullptr, DS_Map_Get(events_[1].map));
  DS_Map_Destroy(own);
}

TEST_F(NetworkTest, EveryEventHandsOutTheSameMapWhichOutlivesIt) {
  const int port = FreePort();
  const int server = static_cast<int>(Call("network_create_server", {0, port, 4}));
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  Call("network_connect", {client, "127.0.0.1", port});
  Call("network_send_packet", {client, Bytes("one"), 3});
  ASSERT_TRUE(PollForEvents(2));
  const int map = events_[0].map;
  EXPECT_EQ(map, events_[1].map);
  ASSERT_NE(nullptr, DS_Map_Get(map)) << "the map is kept after the event";
  EXPECT_EQ(-1, g_AsyncLoad);
  std::map<std::string, std::string> kept;
  CDS_KeyMap* m = DS_Map_Get(map);
  for (CDS_KeyMapEntry* e = m->FindFirst(); e; e = m->FindNext(&e->key))
    kept[ScriptValue_GetText(&e->key)] = Text(&e->value);
  EXPECT_EQ(0u, kept.count("socket")) << "emptied before the data event filled it";
  EXPECT_EQ("3", kept["type"]);
  EXPECT_EQ("3", kept["size"]);
  // A script that destroyed the map gets a new one with the next event.
  DS_Map_Destroy(map);
  Call("network_send_packet", {client, Bytes("two"), 3});
  ASSERT_TRUE(PollForEvents(3));
  ASSERT_NE(nullptr, DS_Map_Get(events_[2].map));
  EXPECT_EQ("two", events_[2].bytes);
  (void)server;
}

TEST_F(NetworkTest, ARawServerAdmitsAtOnceAndPassesUnframedBytes) {
  const int port = FreePort();
  const int server = static_cast<int>(Call("network_create_server_raw", {0, port, 4}));
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  EXPECT_EQ(0, Call("network_connect_raw", {client, "127.0.0.1", port}));
  ASSERT_TRUE(PollForEvents(1));
  EXPECT_EQ("1", events_[0].fields["type"]);
  EXPECT_EQ(std::to_string(server), events_[0].fields["id"]);
  EXPECT_EQ(3, Call("network_send_raw", {client, Bytes("abc"), 3}));
  ASSERT_TRUE(PollForEvents(2));
  EXPECT_EQ("abc", events_[1].bytes);
}

TEST_F(NetworkTest, AServerRefusesTheClientPastItsMaximum) {
  const int port = FreePort();
  Call("network_create_server_raw", {0, port, 1});
  Peer first(port);
  ASSERT_TRUE(PollForEvents(1));
  Peer second(port);
  ASSERT_TRUE(PollUntil([&] { return Logged("Client Refused: 127.0.0.1"); }));
  EXPECT_EQ("QF:BYE", second.Read(6));
  EXPECT_EQ(1u, events_.size());
}

TEST_F(NetworkTest, AWrongLoginAnswerDropsTheClientWithoutEvents) {
  const int port = FreePort();
  Call("network_create_server", {0, port, 4});
  Peer peer(port);
  ASSERT_TRUE(PollUntil([&] { return Logged("Client(") && Logged("Connected: 127.0.0.1"); }));
  EXPECT_EQ(std::string(NET_GREETING, NET_GREETING_SIZE), peer.Read(NET_GREETING_SIZE));
  peer.Send(std::string(16, 'x'));
  ASSERT_TRUE(PollUntil([&] { return Logged("ERROR: login failed"); }));
  for (int i = 0; i < 20; ++i) Network_Poll();
  EXPECT_TRUE(events_.empty());
}

TEST_F(NetworkTest, FramingAcrossStepsAndWithinOneRead) {
  const int port = FreePort();
  Call("network_create_server_raw", {0, port, 4});
  Peer peer(port);
  ASSERT_TRUE(PollForEvents(1));
  events_.clear();
  // One packet in three pieces over several steps: delivered once, whole.
  peer.Send(Header(6) + "ab");
  for (int i = 0; i < 20; ++i) Network_Poll();
  EXPECT_TRUE(events_.empty());
  peer.Send("cd");
  for (int i = 0; i < 20; ++i) Network_Poll();
  EXPECT_TRUE(events_.empty());
  peer.Send("ef");
  ASSERT_TRUE(PollForEvents(1));
  EXPECT_EQ("abcdef", events_[0].bytes);
  // A header that itself arrives in two reads still frames its packet.
  events_.clear();
  const std::string header = Header(4);
  peer.Send(header.substr(0, 5));
  for (int i = 0; i < 20; ++i) Network_Poll();
  peer.Send(header.substr(5) + "four");
  ASSERT_TRUE(PollForEvents(1));
  EXPECT_EQ("four", events_[0].bytes);
  // Two packets in one read, and an empty payload followed by more, in order.
  events_.clear();
  peer.Send(Header(1) + "x" + Header(2) + "yz" + Header(0) + Header(3) + "end");
  ASSERT_TRUE(PollForEvents(4));
  EXPECT_EQ("x", events_[0].bytes);
  EXPECT_EQ("yz", events_[1].bytes);
  EXPECT_EQ("", events_[2].bytes);
  EXPECT_EQ("0", events_[2].fields["size"]);
  EXPECT_EQ("end", events_[3].bytes);
  // Bytes without the header arrive as they are.
  events_.clear();
  peer.Send("plain text");
  ASSERT_TRUE(PollForEvents(1));
  EXPECT_EQ("plain text", events_[0].bytes);
}

TEST_F(NetworkTest, AHeaderAnnouncingTooMuchClosesTheConnection) {
  const int port = FreePort();
  Call("network_create_server_raw", {0, port, 4});
  Peer peer(port);
  ASSERT_TRUE(PollForEvents(1));
  peer.Send(Header(static_cast<uint32_t>(16 << 20) + 1) + "abc");
  ASSERT_TRUE(PollForEvents(2));
  EXPECT_EQ("2", events_[1].fields["type"]);
  EXPECT_TRUE(Logged("over the limit"));
}

TEST_F(NetworkTest, DatagramsWithAndWithoutHeaderAndEmptyOnes) {
  const int port = FreePort(SOCK_DGRAM);
  const int receiver = static_cast<int>(Call("network_create_socket_ext", {1, port}));
  ASSERT_GE(receiver, 0);
  const int sender = static_cast<int>(Call("network_create_socket", {1}));
  EXPECT_EQ(12 + 4, Call("network_send_udp", {sender, "127.0.0.1", port, Bytes("data"), 4}));
  EXPECT_EQ(4, Call("network_send_udp_raw", {sender, "127.0.0.1", port, Bytes("rawd"), 4}));
  EXPECT_EQ(0, Call("network_send_udp_raw", {sender, "127.0.0.1", port, Bytes("zz"), 0}));
  // A header that announces more than the datagram holds: only what arrived is read.
  EXPECT_EQ(12 + 2, Call("network_send_udp_raw", {sender, "127.0.0.1", port, Bytes(Header(500) + "hi"), 14}));
  ASSERT_TRUE(PollForEvents(4));
  EXPECT_EQ("data", events_[0].bytes);
  EXPECT_EQ("rawd", events_[1].bytes);
  EXPECT_EQ("", events_[2].bytes);
  EXPECT_EQ("hi", events_[3].bytes);
  EXPECT_EQ(std::to_string(receiver), events_[0].fields["id"]);
  EXPECT_EQ("127.0.0.1", events_[0].fields["ip"]);
}

// Whether this machine delivers a datagram sent to every host to a socket of its own: a machine
// with no route out has nowhere to send one.
bool BroadcastReachesThisHost() {
  const int r = socket(AF_INET, SOCK_DGRAM, 0), s = socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  socklen_t length = sizeof at;
  int on = 1;
  timeval wait{1, 0};
  bool reached = r >= 0 && s >= 0 && bind(r, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
                 getsockname(r, reinterpret_cast<sockaddr*>(&at), &length) == 0 &&
                 setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) == 0 &&
                 setsockopt(r, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait) == 0;
  if (reached) {
    at.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    char byte = 'p';
    reached = sendto(s, &byte, 1, 0, reinterpret_cast<sockaddr*>(&at), sizeof at) == 1 && recv(r, &byte, 1, 0) == 1;
  }
  if (r >= 0) close(r);
  if (s >= 0) close(s);
  return reached;
}

// A broadcast goes to the port given on every host as the buffer's bytes alone, and answers the
// size sent; a socket or buffer that is not there gives -1, the buffer told as illegal.
TEST_F(NetworkTest, ABroadcastSendsTheBytesAloneToThePortOnEveryHost) {
  const int sender = static_cast<int>(Call("network_create_socket", {1}));
  const int buffer = Bytes("wide");
  EXPECT_EQ(-1, Call("network_send_broadcast", {sender, 9, 999, 4}));
  EXPECT_EQ("Illegal Buffer ID", errors_.Last());
  EXPECT_EQ(-1, Call("network_send_broadcast", {999, 9, buffer, 4}));
  EXPECT_EQ(-1, Call("network_send_broadcast", {sender, 9, buffer, 5}));
  if (!BroadcastReachesThisHost()) GTEST_SKIP() << "this machine sends no datagram to every host";
  const int port = FreePort(SOCK_DGRAM);
  const int receiver = static_cast<int>(Call("network_create_socket_ext", {1, port}));
  ASSERT_GE(receiver, 0);
  EXPECT_EQ(4, Call("network_send_broadcast", {sender, port, buffer, 4}));
  EXPECT_EQ(3, Call("network_send_broadcast", {sender, port, buffer, 3}));
  ASSERT_TRUE(PollForEvents(2));
  EXPECT_EQ("wide", events_[0].bytes);
  EXPECT_EQ("wid", events_[1].bytes);
  EXPECT_EQ(std::to_string(receiver), events_[0].fields["id"]);
}

TEST_F(NetworkTest, ASendSizeOutsideTheBufferGivesMinusOne) {
  const int sender = static_cast<int>(Call("network_create_socket", {1}));
  const int buffer = Bytes("abcd");
  for (int size : {-1, 5, 1 << 30}) {
    SCOPED_TRACE(size);
    EXPECT_EQ(-1, Call("network_send_udp_raw", {sender, "127.0.0.1", 9, buffer, size}));
    EXPECT_EQ(-1, Call("network_send_packet", {sender, buffer, size}));
  }
  EXPECT_EQ(-1, Call("network_send_raw", {sender, 999, 1}));
}

TEST_F(NetworkTest, TheTableHolds1024AndTheNextIsRefused) {
  // The figure itself, not the table's constant: a table one larger would hand out a 1025th.
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(i, Call("network_create_socket", {0}));
  EXPECT_EQ(-1, Call("network_create_socket", {0}));
  EXPECT_EQ("Cannot allocate any more sockets", errors_.Last());
  EXPECT_EQ(-1, Call("network_create_server", {0, FreePort(), 2}));
  EXPECT_EQ("Cannot allocate anymore sockets", errors_.Last());
  Call("network_destroy", {517});
  EXPECT_EQ(517, Call("network_create_socket", {0}));
}

TEST_F(NetworkTest, ClientLimitsAndConfigurationMessages) {
  struct Case {
    int maxClients;
    const char* message;
  } cases[] = {{1015, "Maximum number of clients for server must be less than 1014 on this platform"},
               {0, "Maximum number of clients for server cannot be less than 1"}};
  for (const Case& c : cases) {
    EXPECT_EQ(-1, Call("network_create_server", {0, FreePort(), c.maxClients}));
    EXPECT_EQ(c.message, errors_.Last());
  }
  // Each refusal is the script's own error, not one that ends the game.
  for (bool fatal : errors_.Fatal()) EXPECT_FALSE(fatal);
  for (const int option : {4, -1}) {
    EXPECT_EQ(-1, Call("network_set_config", {option, 0}));
    EXPECT_EQ("network_set_config : unknown parameter", errors_.Last());
    EXPECT_FALSE(errors_.Fatal().back());
  }
  EXPECT_EQ(0, Call("network_set_config", {0, 1234}));
  EXPECT_EQ(1234, g_NetConfig.connectTimeoutMs);
}

// A port another program holds: the bind is tried once more with the address reused, each try is
// told once, nothing is made and the entry taken for it is free again, for a server and for a
// bound socket of each type.
TEST_F(NetworkTest, APortAnotherProgramHoldsMakesNothingAndFreesTheEntry) {
  struct Case {
    const char* builtin;
    int type;
    bool server;
  } cases[] = {{"network_create_server", 0, true}, {"network_create_server_raw", 0, true},
               {"network_create_socket_ext", 0, false}, {"network_create_socket_ext", 1, false}};
  auto told = [&](const std::string& text) {
    return std::count_if(lines_.begin(), lines_.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
  };
  for (const Case& c : cases) {
    const int kind = c.type == 1 ? SOCK_DGRAM : SOCK_STREAM;
    const int port = FreePort(kind);
    const int holder = socket(AF_INET, kind, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(static_cast<uint16_t>(port));
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any)) << std::strerror(errno);
    if (kind == SOCK_STREAM) {
      ASSERT_EQ(0, listen(holder, 1));
    }
    lines_.clear();
    const double made = c.server ? Call(c.builtin, {c.type, port, 4}) : Call(c.builtin, {c.type, port});
    close(holder);
    EXPECT_EQ(-1, made) << c.builtin << " " << c.type;
    EXPECT_EQ(1, told("Can't bind port\n")) << c.builtin << " " << c.type;
    EXPECT_EQ(1, told("Setting SO_REUSEADDR and retrying...")) << c.builtin << " " << c.type;
    EXPECT_EQ(1, told("Can't bind port even with SO_REUSEADDR")) << c.builtin << " " << c.type;
    EXPECT_EQ(c.server ? 1 : 0, told("cannot bind port ")) << c.builtin << " " << c.type;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Network_Entry(i)->inUse) << c.builtin << " entry " << i;
    EXPECT_EQ(0, Call("network_create_socket", {0})) << "the lowest entry is free again after " << c.builtin;
    Network_DestroyAll();
  }
}

// The lines a hex dump writes, one entry per line.
class LineConsole : public tagIConsole {
 public:
  void Output(const char* format, ...) override {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lines.emplace_back(text);
  }
  std::vector<std::string> lines;
};

TEST(NetHexDump, SixteenBytesALineWithOnlyLettersAndDigitsShown) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing", "", {}},
      {"short line", std::string("A\x01z", 3), {"00000000 ::  41 01 7a\t A . z\n"}},
      {"blank, punctuation and high bytes", std::string(" .\xff" "9", 4), {"00000000 ::  20 2e ff 39\t . . . 9\n"}},
      {"a full line and one byte more",
       "0123456789abcdefZ",
       {"00000000 ::  30 31 32 33 34 35 36 37 38 39 61 62 63 64 65 66\t 0 1 2 3 4 5 6 7 8 9 a b c d e f\n",
        "00000010 ::  5a\t Z\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LineConsole console;
    Net_HexDump(&console, reinterpret_cast<const unsigned char*>(c.bytes.data()), static_cast<int>(c.bytes.size()));
    EXPECT_EQ(c.lines, console.lines);
  }
}

TEST_F(NetworkTest, NetworkDebuggingDumpsWhatIsWrittenAndRead) {
  const int port = FreePort();
  Call("network_create_server_raw", {0, port, 4});
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  ASSERT_EQ(0, Call("network_connect_raw", {client, "127.0.0.1", port}));
  ASSERT_TRUE(PollForEvents(1));
  // Off: nothing is dumped.
  Call("network_send_packet", {client, Bytes("no"), 2});
  ASSERT_TRUE(PollForEvents(2));
  EXPECT_FALSE(Logged("WRI : "));
  EXPECT_FALSE(Logged("RCV : "));
  // On: the payload written, then the bytes read (the packet header with them).
  g_NetConfig.debug = true;
  Call("network_send_packet", {client, Bytes("hi"), 2});
  ASSERT_TRUE(PollForEvents(3));
  EXPECT_EQ("hi", events_[2].bytes);  // delivered as without the dumps
  const std::vector<std::string> expected = {
      "WRI : ", "00000000 ::  68 69\t h i\n", "RCV : ",
      "00000000 ::  de c0 ad de 0c 00 00 00 02 00 00 00 68 69\t . . . . . . . . . . . . h i\n"};
  auto from = std::find(lines_.begin(), lines_.end(), "WRI : ");
  ASSERT_NE(lines_.end(), from);
  EXPECT_EQ(expected, std::vector<std::string>(from, from + std::min<std::ptrdiff_t>(4, lines_.end() - from)));
}

TEST(NetworkDebugSwitch, TheSwitchTurnsTheDumpsOnForItsRunOnly) {
  TestGame game;
  game.AddRoom("rOnly");
  {
    TestHost::Options options;
    options.arguments = {"-networkdebug"};
    TestHost host(options);
    ASSERT_TRUE(host.Start(game));
    EXPECT_TRUE(g_NetConfig.debug);
  }
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  EXPECT_FALSE(g_NetConfig.debug);
  g_NetConfig = NetConfig{};
}

int64_t g_FakeNow = 0;

// A connect that does not block shakes hands over later passes: the server admits the client
// once, the client gets its connect event with success, and packets pass both ways after.
TEST_F(NetworkTest, AConnectThatDoesNotBlockShakesHandsOverLaterPasses) {
  const int port = FreePort();
  const int server = static_cast<int>(Call("network_create_server", {0, port, 4}));
  ASSERT_GE(server, 0);
  Call("network_set_config", {1, 1});
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  EXPECT_EQ(0, Call("network_connect", {client, "127.0.0.1", port}));
  ASSERT_TRUE(PollUntil([&] {
    for (const NetEvent& e : events_)
      if (e.fields.at("type") == "4") return true;
    return false;
  }));
  int admitted = 0, connected = 0;
  std::string onServer;
  for (NetEvent& e : events_) {
    if (e.fields["type"] == "1") {
      ++admitted;
      onServer = e.fields["socket"];
    }
    if (e.fields["type"] == "4") {
      ++connected;
      EXPECT_EQ(std::to_string(client), e.fields["id"]);
      EXPECT_EQ(std::to_string(client), e.fields["socket"]);
      EXPECT_EQ("1", e.fields["succeeded"]);
      EXPECT_EQ("127.0.0.1", e.fields["ip"]);
      EXPECT_EQ(std::to_string(port), e.fields["port"]);
    }
  }
  EXPECT_EQ(1, admitted);
  EXPECT_EQ(1, connected);
  EXPECT_TRUE(Logged("Socket Connected."));
  const std::size_t before = events_.size();
  EXPECT_EQ(12 + 5, Call("network_send_packet", {client, Bytes("hello"), 5}));
  ASSERT_TRUE(PollForEvents(before + 1));
  EXPECT_EQ("3", events_[before].fields["type"]);
  EXPECT_EQ(onServer, events_[before].fields["id"]);
  EXPECT_EQ("hello", events_[before].bytes);
}

// A peer that greets with other bytes, or with more than a greeting, or confirms wrongly, fails
// the connect that does not block: one connect event, not succeeded.
TEST_F(NetworkTest, AWrongGreetingOrConfirmationFailsAConnectThatDoesNotBlock) {
  const std::string greeting(NET_GREETING, NET_GREETING_SIZE);
  std::string other = greeting;
  other[3] ^= 0x20;
  for (const std::string& hello : {other, greeting + "x", greeting}) {
    SCOPED_TRACE(hello.size());
    events_.clear();
    const int port = FreePort();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = LoopbackAddress(port);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a));
    listen(listener, 4);
    Call("network_set_config", {1, 1});
    const int client = static_cast<int>(Call("network_create_socket", {0}));
    EXPECT_EQ(0, Call("network_connect", {client, "127.0.0.1", port}));
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(static_cast<ssize_t>(hello.size()), send(peer, hello.data(), hello.size(), MSG_NOSIGNAL));
    if (hello == greeting) {
      // The right greeting, then a confirmation of the right size that is not one.
      char answer[64];
      ssize_t got = 0;
      for (int i = 0; i < 2000 && got <= 0; ++i) {
        Network_Poll();
        got = recv(peer, answer, sizeof answer, MSG_DONTWAIT);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      EXPECT_GT(got, 0);
      const std::string wrong(NET_CONFIRM_SIZE, 'w');
      send(peer, wrong.data(), wrong.size(), MSG_NOSIGNAL);
    }
    ASSERT_TRUE(PollForEvents(1));
    for (int i = 0; i < 20; ++i) Network_Poll();
    ASSERT_EQ(1u, events_.size());
    EXPECT_EQ("4", events_[0].fields["type"]);
    EXPECT_EQ("0", events_[0].fields["succeeded"]);
    close(peer);
    close(listener);
    Call("network_destroy", {client});
  }
}

TEST_F(NetworkTest, TheHandshakeTimesOutOnTheHostsClock) {
  // A listener that accepts and never greets.
  const int port = FreePort();
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = LoopbackAddress(port);
  bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  listen(listener, 4);
  g_FakeNow = 1000000;
  Timing_SetClock([] { return g_FakeNow; });
  Call("network_set_config", {1, 1});
  Call("network_set_config", {0, 2000});
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  EXPECT_EQ(0, Call("network_connect", {client, "127.0.0.1", port}));
  for (int i = 0; i < 50; ++i) Network_Poll();
  EXPECT_TRUE(events_.empty());  // waiting for the greeting; the clock has not moved
  g_FakeNow += 2500000;
  ASSERT_TRUE(PollForEvents(1));
  EXPECT_EQ("4", events_[0].fields["type"]);
  EXPECT_EQ("0", events_[0].fields["succeeded"]);
  EXPECT_TRUE(Logged("handshake wait1 time_expired"));
  close(listener);
}

}  // namespace

namespace {

// A UDP relay between two of the runner's sockets that drops, repeats or changes what passes.
struct LossyRelay {
  int fd;
  int port;
  int portA, portB;
  enum Action { kPass, kDrop, kTwice, kFlip };
  std::function<Action(int fromPort, const std::string& datagram)> policy;
  std::vector<std::pair<int, std::string>> seen;  // every datagram that reached the relay

  LossyRelay(int a, int b) : portA(a), portB(b) {
    fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr = LoopbackAddress(0);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t l = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &l);
    port = ntohs(addr.sin_port);
    policy = [](int, const std::string&) { return kPass; };
  }
  ~LossyRelay() { close(fd); }
  void SendTo(int to, const std::string& bytes) {
    sockaddr_in addr = LoopbackAddress(to);
    sendto(fd, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  }
  void Pump() {
    char buffer[70000];
    for (;;) {
      sockaddr_in from{};
      socklen_t l = sizeof from;
      const ssize_t n = recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &l);
      if (n < 0) return;
      const int fromPort = ntohs(from.sin_port);
      std::string datagram(buffer, static_cast<std::size_t>(n));
      seen.emplace_back(fromPort, datagram);
      const int to = fromPort == portA ? portB : portA;
      switch (policy(fromPort, datagram)) {
        case kDrop: break;
        case kTwice: SendTo(to, datagram); SendTo(to, datagram); break;
        case kFlip: datagram.back() ^= 0x40; SendTo(to, datagram); break;
        case kPass: SendTo(to, datagram); break;
      }
    }
  }
  // Kind-1 datagrams (data) that came from a port.
  int DataFrom(int fromPort) const {
    int count = 0;
    for (const auto& [p, d] : seen) count += p == fromPort && d.size() >= 12 && d[4] == 1;
    return count;
  }
};

class ReliableTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    g_FakeNow = 1000000;
    Timing_SetClock([] { return g_FakeNow; });
    portA_ = FreePort(SOCK_DGRAM);
    portB_ = FreePort(SOCK_DGRAM);
    a_ = static_cast<int>(Call("network_create_socket_ext", {1, portA_}));
    b_ = static_cast<int>(Call("network_create_socket_ext", {1, portB_}));
    Call("network_set_config", {2, a_});
    Call("network_set_config", {2, b_});
    relay_ = std::make_unique<LossyRelay>(portA_, portB_);
  }
  void TearDown() override {
    relay_.reset();
    NetworkTest::TearDown();
  }
  // Steps of the network and the relay, the clock standing still.
  void Run(int steps = 30) {
    for (int i = 0; i < steps; ++i) {
      Network_Poll();
      relay_->Pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  double SendFromA(const std::string& text) {
    return Call("network_send_udp", {a_, "127.0.0.1", relay_->port, Bytes(text), static_cast<int>(text.size())});
  }
  std::vector<std::string> DataAtB() const {
    std::vector<std::string> out;
    for (const auto& e : events_)
      if (e.fields.at("type") == "3" && e.fields.at("id") == std::to_string(b_)) out.push_back(e.bytes);
    return out;
  }
  int portA_, portB_, a_, b_;
  std::unique_ptr<LossyRelay> relay_;
};

TEST_F(ReliableTest, EachPacketArrivesOnceWhenTheWireRepeatsIt) {
  relay_->policy = [](int, const std::string&) { return LossyRelay::kTwice; };
  EXPECT_EQ(3, SendFromA("one"));
  SendFromA("two");
  Run();
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), DataAtB());
  EXPECT_TRUE(Logged("Already received packet"));
}

TEST_F(ReliableTest, AChangedPacketIsDroppedAndTheResendArrives) {
  bool flipped = false;
  relay_->policy = [&](int from, const std::string&) {
    if (from == portA_ && !flipped) {
      flipped = true;
      return LossyRelay::kFlip;
    }
    return LossyRelay::kPass;
  };
  SendFromA("payload");
  Run();
  EXPECT_TRUE(DataAtB().empty());
  EXPECT_TRUE(Logged("RELY: crc on incoming packet from 127.0.0.1:" + std::to_string(relay_->port) +
                     " does not match, discarding!"));
  g_FakeNow += 3100000;
  Run();
  EXPECT_EQ((std::vector<std::string>{"payload"}), DataAtB());
}

TEST_F(ReliableTest, AnUnacknowledgedPacketIsSentAgainEveryThreeSecondsUntilAcknowledged) {
  int dropsLeft = 2;
  relay_->policy = [&](int from, const std::string& d) {
    if (from == portA_ && d[4] == 1 && dropsLeft > 0) {
      --dropsLeft;
      return LossyRelay::kDrop;
    }
    return LossyRelay::kPass;
  };
  SendFromA("late");
  Run();
  EXPECT_EQ(1, relay_->DataFrom(portA_));
  g_FakeNow += 2900000;  // not yet due
  Run();
  EXPECT_EQ(1, relay_->DataFrom(portA_));
  g_FakeNow += 200000;
  Run();
  EXPECT_EQ(2, relay_->DataFrom(portA_));
  g_FakeNow += 3100000;
  Run();
  EXPECT_EQ(3, relay_->DataFrom(portA_));
  EXPECT_EQ((std::vector<std::string>{"late"}), DataAtB());
  g_FakeNow += 1100000;  // B acknowledges after a second
  Run();
  g_FakeNow += 3100000;
  Run();
  EXPECT_EQ(3, relay_->DataFrom(portA_));  // acknowledged: no further resend
  EXPECT_EQ((std::vector<std::string>{"late"}), DataAtB());
}

TEST_F(ReliableTest, DestroyingASocketDropsItsResendsSoNoneLeavesThroughAReusedIndex) {
  relay_->policy = [](int, const std::string&) { return LossyRelay::kDrop; };
  SendFromA("lost");
  Run();
  EXPECT_EQ(1, relay_->DataFrom(portA_));
  Call("network_destroy", {a_});
  const int reused = static_cast<int>(Call("network_create_socket", {1}));
  EXPECT_EQ(a_, reused);
  g_FakeNow += 3100000;
  Run();
  EXPECT_EQ(1u, relay_->seen.size());
  EXPECT_EQ(0, Reliable_PendingCount());
}

TEST_F(ReliableTest, ShortAndUnknownDatagramsAreDroppedWithALine) {
  relay_->SendTo(portB_, "abc");
  std::string unknown(12, '\0');
  unknown[4] = 7;
  ByteOrder_WriteLE32(reinterpret_cast<unsigned char*>(unknown.data()),
                      CRC32_Bytes(unknown.data() + 4, unknown.size() - 4));
  relay_->SendTo(portB_, unknown);
  Run();
  EXPECT_TRUE(DataAtB().empty());
  EXPECT_TRUE(Logged("(unknown type)"));
  EXPECT_TRUE(Logged("(too short)"));
}

}  // namespace

// --- The debugger's server: loopback only, the usual login, and framed debugger packets ---

namespace {

struct LinkRecord {
  std::vector<std::string> calls;
  std::vector<std::string> packets;
};
LinkRecord* g_Link = nullptr;

DebugLinkCalls RecordingLink() {
  DebugLinkCalls calls;
  calls.packet = [](lmSocket* client, IBuffer* reply, const unsigned char* data, int size) {
    g_Link->packets.emplace_back(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    // Answer with the command, so the test sees the reply leave through the client.
    DebugReply_Begin(reply, ByteOrder_ReadLE32(data + 12));
    const uint32_t total = DebugReply_Finish(reply);
    client->Send(reply->data, static_cast<int>(total));
  };
  calls.setConnected = [](bool on) { g_Link->calls.push_back(on ? "connected" : "disconnected"); };
  calls.destroySocket = [] { g_Link->calls.push_back("destroy socket"); };
  calls.setPaused = [](bool on) { g_Link->calls.push_back(on ? "paused" : "resumed"); };
  calls.clearBreakpoints = [] { g_Link->calls.push_back("clear breakpoints"); };
  return calls;
}

std::string DebugRequest(uint32_t command, const std::string& body = "", int64_t size = -1) {
  std::string packet(16, '\0');
  auto* at = reinterpret_cast<unsigned char*>(packet.data());
  ByteOrder_WriteLE32(at, NET_DEBUG_PACKET_TAG);
  ByteOrder_WriteLE32(at + 4, DEBUG_PACKET_FORM);
  ByteOrder_WriteLE32(at + 8, static_cast<uint32_t>(size >= 0 ? size : 16 + static_cast<int64_t>(body.size())));
  ByteOrder_WriteLE32(at + 12, command);
  return packet + body;
}

std::string Answer() {
  std::string a(NET_ANSWER_SIZE, '\0');
  auto* at = reinterpret_cast<unsigned char*>(a.data());
  ByteOrder_WriteLE32(at, NET_ANSWER_WORD0);
  ByteOrder_WriteLE32(at + 4, NET_ANSWER_WORD1);
  ByteOrder_WriteLE32(at + 8, NET_ANSWER_SIZE);
  return a;
}

class DebugServerTest : public NetworkTest {
 protected:
  void SetUp() override {
    NetworkTest::SetUp();
    g_Link = &link_;
    DebugPacket_SetLinkCalls(RecordingLink());
    port_ = FreePort();
    ASSERT_EQ(0, server_.Start(0, port_, 1, true));
  }
  void TearDown() override {
    DebugPacket_SetLinkCalls(DebugLinkCalls{});
    g_Link = nullptr;
    NetworkTest::TearDown();
  }
  bool TickUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000; ++i) {
      server_.Tick();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  // A peer that has logged in.
  std::unique_ptr<Peer> LogIn() {
    auto peer = std::make_unique<Peer>(port_);
    EXPECT_TRUE(TickUntil([&] { return !server_.clients.empty(); }));
    EXPECT_EQ(std::string(NET_GREETING, NET_GREETING_SIZE), peer->Read(NET_GREETING_SIZE));
    peer->Send(Answer());
    EXPECT_TRUE(TickUntil([&] { return !link_.calls.empty(); }));
    EXPECT_EQ(NET_CONFIRM_SIZE, static_cast<int>(peer->Read(NET_CONFIRM_SIZE).size()));
    return peer;
  }

  LinkRecord link_;
  lmServer server_{false};
  int port_ = 0;
};

TEST_F(DebugServerTest, ListensOnLoopbackOnly) {
  sockaddr_in a{};
  socklen_t l = sizeof a;
  ASSERT_EQ(0, getsockname(server_.main->handle, reinterpret_cast<sockaddr*>(&a), &l));
  EXPECT_EQ(htonl(INADDR_LOOPBACK), a.sin_addr.s_addr);
  EXPECT_EQ(port_, ntohs(a.sin_port));
}

TEST_F(DebugServerTest, LoginConnectsTheLinkAndPacketsArriveWholeAcrossReads) {
  auto peer = LogIn();
  EXPECT_EQ((std::vector<std::string>{"destroy socket", "connected"}), link_.calls);
  ASSERT_EQ(1u, server_.clients.size());
  EXPECT_TRUE(server_.clients[0]->debugger);
  EXPECT_EQ(-1, server_.clients[0]->id);  // no socket-table entry, so no script events
  // A request in three pieces, the header itself cut, then two requests in one read.
  const std::string status = DebugRequest(1, std::string("\x05\0\0\0\x03\0\0\0", 8));
  peer->Send(status.substr(0, 6));
  for (int i = 0; i < 20; ++i) server_.Tick();
  peer->Send(status.substr(6, 12));
  for (int i = 0; i < 20; ++i) server_.Tick();
  EXPECT_TRUE(link_.packets.empty());
  peer->Send(status.substr(18));
  ASSERT_TRUE(TickUntil([&] { return link_.packets.size() == 1; }));
  EXPECT_EQ(status, link_.packets[0]);
  peer->Send(DebugRequest(3) + DebugRequest(4));
  ASSERT_TRUE(TickUntil([&] { return link_.packets.size() == 3; }));
  EXPECT_EQ(DebugRequest(3), link_.packets[1]);
  EXPECT_EQ(DebugRequest(4), link_.packets[2]);
  std::string replies = peer->Read(36);
  ASSERT_EQ(36u, replies.size());
  EXPECT_EQ(1u, ByteOrder_ReadLE32(reinterpret_cast<const unsigned char*>(replies.data()) + 8));
  EXPECT_EQ(12u, ByteOrder_ReadLE32(reinterpret_cast<const unsigned char*>(replies.data()) + 28));
  EXPECT_TRUE(events_.empty());
}

TEST_F(DebugServerTest, SizeWordsOutsideTheLimitsCloseTheLink) {
  for (const uint32_t size : {(1u << 20) + 1, 0xFFFFFFFFu, 12u}) {
    SCOPED_TRACE(size);
    link_.calls.clear();
    auto peer = LogIn();
    peer->Send(DebugRequest(1, "", size));
    ASSERT_TRUE(TickUntil([&] { return server_.clients.empty(); }));
    EXPECT_EQ((std::vector<std::string>{"destroy socket", "connected", "clear breakpoints", "resumed", "disconnected"}),
              link_.calls);
    EXPECT_TRUE(Logged("outside 16 to"));
  }
  EXPECT_TRUE(link_.packets.empty());
}

TEST_F(DebugServerTest, ADebuggerPacketBeforeLoginFailsTheLoginAndConnectsNothing) {
  Peer peer(port_);
  ASSERT_TRUE(TickUntil([&] { return !server_.clients.empty(); }));
  peer.Send(DebugRequest(3));
  ASSERT_TRUE(TickUntil([&] { return server_.clients.empty(); }));
  EXPECT_TRUE(Logged("ERROR: login failed"));
  EXPECT_TRUE(link_.calls.empty());
  EXPECT_TRUE(link_.packets.empty());
}

// A login cut over several segments is read whole; nothing of it counts before the last byte.
TEST_F(DebugServerTest, ALoginSplitOverSegmentsIsReadWhole) {
  Peer peer(port_);
  ASSERT_TRUE(TickUntil([&] { return !server_.clients.empty(); }));
  EXPECT_EQ(std::string(NET_GREETING, NET_GREETING_SIZE), peer.Read(NET_GREETING_SIZE));
  const std::string answer = Answer();
  for (size_t from : {0, 1, 7, 15}) {
    const size_t to = from == 0 ? 1 : from == 1 ? 7 : from == 7 ? 15 : answer.size();
    peer.Send(answer.substr(from, to - from));
    for (int i = 0; i < 20; ++i) server_.Tick();
    if (to < answer.size()) { EXPECT_TRUE(link_.calls.empty()) << to; }
  }
  ASSERT_TRUE(TickUntil([&] { return !link_.calls.empty(); }));
  EXPECT_EQ((std::vector<std::string>{"destroy socket", "connected"}), link_.calls);
  EXPECT_EQ(NET_CONFIRM_SIZE, static_cast<int>(peer.Read(NET_CONFIRM_SIZE).size()));
  EXPECT_FALSE(Logged("ERROR: login failed"));
}

// A client that does not log in within five seconds, on the runner's clock, loses the one slot,
// and the next debugger gets it.
TEST_F(DebugServerTest, AClientThatDoesNotLogInLosesTheSlotAfterFiveSeconds) {
  g_FakeNow = 1000000;
  Timing_SetClock([] { return g_FakeNow; });
  Peer silent(port_);
  ASSERT_TRUE(TickUntil([&] { return !server_.clients.empty(); }));
  silent.Send(Answer().substr(0, 5));
  g_FakeNow += 4900000;
  for (int i = 0; i < 20; ++i) server_.Tick();
  EXPECT_EQ(1u, server_.clients.size());
  g_FakeNow += 200000;
  server_.Tick();
  EXPECT_TRUE(server_.clients.empty());
  EXPECT_TRUE(Logged("did not log in within 5 seconds"));
  EXPECT_TRUE(link_.calls.empty());
  auto next = LogIn();
  EXPECT_EQ((std::vector<std::string>{"destroy socket", "connected"}), link_.calls);
}

// The link serves the account that runs the game alone: a loopback connection of another
// account is refused before it is greeted, with a line naming it. (Run as root, the test makes
// that account by changing a child's user.)
TEST_F(DebugServerTest, AConnectionOfAnotherAccountIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "changing a child's account needs root";
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    Peer peer(port_);
    char byte = 0;
    timeval t{5, 0};
    setsockopt(peer.fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
    // Refused: the connection ends (reset) with no greeting.
    const ssize_t got = recv(peer.fd, &byte, 1, 0);
    _exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 4);
  }
  ASSERT_GT(child, 0);
  EXPECT_TRUE(TickUntil([&] { return Logged("Debugger: refused 127.0.0.1, a connection of another account (uid 65534)"); }));
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(server_.clients.empty());
  EXPECT_TRUE(link_.calls.empty());
  // This account's own debugger still logs in.
  auto mine = LogIn();
  EXPECT_EQ(1u, server_.clients.size());
}

// A connection whose peer socket no process holds any more (it connected and closed before the
// server looked) belongs to no account: it is refused, even for a server run as root, whose
// account is the one the kernel's table gives such a socket.
TEST_F(DebugServerTest, AConnectionWhosePeerHasAlreadyClosedIsRefused) {
  {
    Peer gone(port_);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(TickUntil([&] { return Logged("a connection of another account (uid -1) or of none found"); }));
  EXPECT_TRUE(server_.clients.empty());
  EXPECT_TRUE(link_.calls.empty());
}

// A flood of other accounts' connections is refused with one line a second, not one each, and the
// owner's own debugger still logs in.
TEST_F(DebugServerTest, RefusalsOfAFloodAreSummedUpInTheLog) {
  g_FakeNow = 1000000;
  Timing_SetClock([] { return g_FakeNow; });
  for (int round = 0; round < 2; ++round) {
    {
      std::vector<std::unique_ptr<Peer>> flood;
      for (int i = 0; i < 20; ++i) flood.push_back(std::make_unique<Peer>(port_));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (int i = 0; i < 50; ++i) server_.Tick();
  }
  const auto count = [&](const std::string& text) {
    return std::count_if(lines_.begin(), lines_.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(1, count("Debugger: refused 127.0.0.1"));
  g_FakeNow += 1000000;
  {
    Peer last(port_);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  for (int i = 0; i < 50; ++i) server_.Tick();
  EXPECT_EQ(2, count("Debugger: refused 127.0.0.1"));
  EXPECT_TRUE(Logged("Debugger: 21 connections of other accounts refused since the last such line"));
  auto mine = LogIn();
  EXPECT_EQ(1u, server_.clients.size());
}

// A socket whose peer reset the connection is not writable: a writer waiting for room stops
// instead of sending into it again and again.
TEST(NetSockWait, APeerThatResetTheConnectionFailsTheWait) {
  const int port = FreePort();
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = LoopbackAddress(port);
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a));
  ASSERT_EQ(0, listen(listener, 1));
  Peer peer(port);
  const int accepted = accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);
  EXPECT_EQ(1, NetSock_WaitWritable(accepted, 0));
  linger reset{1, 0};
  setsockopt(peer.fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(peer.fd);
  peer.fd = -1;
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(-1, NetSock_Send(accepted, "x", 1));
  EXPECT_EQ(-1, NetSock_WaitWritable(accepted, 1000));
  close(accepted);
  close(listener);
}

TEST_F(NetworkTest, OnAnOrdinaryConnectionDebuggerPacketsAreLooseBytes) {
  const int port = FreePort();
  Call("network_create_server_raw", {0, port, 4});
  Peer peer(port);
  ASSERT_TRUE(PollForEvents(1));
  events_.clear();
  const std::string request = DebugRequest(1, "", (1u << 20) + 5);
  peer.Send(request);
  ASSERT_TRUE(PollForEvents(1));
  EXPECT_EQ(request, events_[0].bytes);  // neither framed nor capped: the link never sees it
}

// A logged-in debugger whose request stays cut short for five seconds of the runner's clock is
// dropped, with a line saying why; one second less keeps it.
TEST_F(DebugServerTest, ARequestLeftCutShortForFiveSecondsClosesTheLinkWithALine) {
  g_FakeNow = 1000000;
  Timing_SetClock([] { return g_FakeNow; });
  auto peer = LogIn();
  ASSERT_EQ(1u, server_.clients.size());
  peer->Send(DebugRequest(1, std::string("\x05\0\0\0\x03\0\0\0", 8)).substr(0, 6));
  for (int i = 0; i < 20; ++i) server_.Tick();
  g_FakeNow += 4900000;
  for (int i = 0; i < 20; ++i) server_.Tick();
  EXPECT_EQ(1u, server_.clients.size());
  EXPECT_FALSE(Logged("was not whole within 5 seconds"));
  g_FakeNow += 200000;
  server_.Tick();
  EXPECT_TRUE(server_.clients.empty());
  EXPECT_TRUE(Logged("a request from 127.0.0.1 was not whole within 5 seconds; closing the connection"));
  EXPECT_TRUE(link_.packets.empty());
}

}  // namespace

namespace {

// A connect that blocks fails when nobody listens (the refusal told in its words), when the peer
// greets wrongly or confirms wrongly; each time the socket is closed, and the same socket then
// connects to a real server.
TEST_F(NetworkTest, ABlockingConnectFailsOnARefusalOrAWrongPeerAndTheSocketConnectsLater) {
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  ASSERT_GE(client, 0);
  const int nobody = FreePort();
  EXPECT_EQ(-1, Call("network_connect", {client, "127.0.0.1", nobody}));
  // Refused at once: told as the refusal it is, not as a time-out.
  EXPECT_TRUE(Logged("WSAECONNREFUSED"));
  EXPECT_FALSE(Logged("Socket timeout connecting"));
  ASSERT_EQ(NET_INVALID, Network_SocketOf(client)->handle);
  const std::string greeting(NET_GREETING, NET_GREETING_SIZE);
  std::string wrongGreeting = greeting;
  wrongGreeting[5] ^= 0x01;
  for (const bool greetsRightly : {false, true}) {
    SCOPED_TRACE(greetsRightly ? "a wrong confirmation" : "a wrong greeting");
    lines_.clear();
    const int port = FreePort();
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = LoopbackAddress(port);
    ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a));
    listen(listener, 4);
    std::thread peer([&] {
      const int fd = accept(listener, nullptr, nullptr);
      if (fd < 0) return;
      const std::string& hello = greetsRightly ? greeting : wrongGreeting;
      send(fd, hello.data(), hello.size(), MSG_NOSIGNAL);
      if (greetsRightly) {
        char answer[64];
        timeval t{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
        if (recv(fd, answer, sizeof answer, 0) > 0) {
          const std::string wrong(NET_CONFIRM_SIZE, 'w');
          send(fd, wrong.data(), wrong.size(), MSG_NOSIGNAL);
        }
      }
      // Held open until the client lets go, so the failure is the bytes' and not a closing.
      char rest[16];
      timeval t{5, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
      while (recv(fd, rest, sizeof rest, 0) > 0) {
      }
      close(fd);
    });
    EXPECT_EQ(-1, Call("network_connect", {client, "127.0.0.1", port}));
    const bool closed = Network_SocketOf(client)->handle == NET_INVALID;
    if (!closed) Network_SocketOf(client)->CloseSocket();  // so the peer's wait ends now
    peer.join();
    close(listener);
    ASSERT_TRUE(closed) << "the failed connect left its socket open";
    EXPECT_FALSE(Logged("Socket Connected."));
  }
  EXPECT_TRUE(events_.empty());
  const int port = FreePort();
  const int server = static_cast<int>(Call("network_create_server", {0, port, 4}));
  ASSERT_GE(server, 0);
  EXPECT_EQ(0, Call("network_connect", {client, "127.0.0.1", port}));
  EXPECT_TRUE(Logged("Socket Connected."));
}

// A connect on a socket index that holds no socket is the script's fault: told, and 0.
TEST_F(NetworkTest, AConnectOnAnIndexWithNoSocketIsToldAndGivesZero) {
  for (const char* builtin : {"network_connect", "network_connect_raw"}) {
    for (const int index : {-1, 5, 1024}) {
      SCOPED_TRACE(testing::Message() << builtin << " " << index);
      const size_t before = errors_.Messages().size();
      EXPECT_EQ(0, Call(builtin, {index, "127.0.0.1", FreePort()}));
      ASSERT_EQ(before + 1, errors_.Messages().size());
      EXPECT_EQ("Illegal socket index", errors_.Messages().back());
    }
  }
}

// A name resolves to its dotted address, "localhost" to the loopback one; what does not resolve
// gives the empty text.
TEST_F(NetworkTest, ANameResolvesToItsDottedAddressAndOneThatDoesNotToNothing) {
  EXPECT_EQ("10.20.30.40", CallBuiltin("network_resolve", {"10.20.30.40"}).Text());
  EXPECT_EQ("127.0.0.1", CallBuiltin("network_resolve", {"localhost"}).Text());
  EXPECT_EQ("", CallBuiltin("network_resolve", {""}).Text());
}

// A socket's time-outs reach the socket it holds, in milliseconds each way.
TEST_F(NetworkTest, TimeOutsReachTheSocketEachWay) {
  const int port = FreePort();
  ASSERT_GE(Call("network_create_server", {0, port, 4}), 0);
  const int client = static_cast<int>(Call("network_create_socket", {0}));
  ASSERT_GE(client, 0);
  ASSERT_EQ(0, Call("network_connect", {client, "127.0.0.1", port}));
  const lmSocket* s = Network_SocketOf(client);
  ASSERT_NE(NET_INVALID, s->handle);
  EXPECT_EQ(0, Call("network_set_timeout", {client, 1500, 200}));
  timeval receive{}, sending{};
  socklen_t size = sizeof receive;
  ASSERT_EQ(0, getsockopt(s->handle, SOL_SOCKET, SO_RCVTIMEO, &receive, &size));
  size = sizeof sending;
  ASSERT_EQ(0, getsockopt(s->handle, SOL_SOCKET, SO_SNDTIMEO, &sending, &size));
  EXPECT_EQ(1500, receive.tv_sec * 1000 + receive.tv_usec / 1000);
  EXPECT_EQ(200, sending.tv_sec * 1000 + sending.tv_usec / 1000);
  EXPECT_EQ(1500, s->receiveTimeout);
  EXPECT_EQ(200, s->sendTimeout);
  // A socket not yet connected holds no socket of the system's: the time-outs are kept, and that is no failure.
  const int idle = static_cast<int>(Call("network_create_socket", {0}));
  ASSERT_EQ(NET_INVALID, Network_SocketOf(idle)->handle);
  EXPECT_EQ(0, Call("network_set_timeout", {idle, 800, 400}));
  EXPECT_EQ(800, Network_SocketOf(idle)->receiveTimeout);
  EXPECT_EQ(400, Network_SocketOf(idle)->sendTimeout);
}

}  // namespace
