// The network poll: 64 idle connections polled in one step (goal: under 20 µs), and a 1 KB
// framed packet sent over loopback and delivered as a data event (goal: under 50 µs of CPU).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "io/async_event.h"
#include "io/buffer_table.h"
#include "io/net_socket.h"
#include "io/network.h"
#include "main/runner_hooks.h"

namespace {

int g_DataEvents = 0;
void CountEvent(int) { ++g_DataEvents; }

// A raw server on a loopback port with `count` plain client sockets connected to it.
struct Link {
  int server = -1;
  std::vector<int> clients;
  std::vector<int> accepted;

  explicit Link(int count) {
    static bool hooks = (Runner_InstallHooks(), true);
    (void)hooks;
    Network_DestroyAll();
    Async_SetEventDispatch(CountEvent);
    for (int port = 47000; port < 47100 && server < 0; ++port) {
      server = Network_CreateServer(0, port, 1000, true);
      if (server >= 0) port_ = port;
    }
    for (int i = 0; i < count; ++i) {
      const int id = Network_CreateSocket(0);
      Network_SocketOf(id)->Connect("127.0.0.1", port_);
      clients.push_back(id);
      Network_Poll();  // the server accepts as they come: its backlog is short
    }
    // Let the server accept them all.
    for (int i = 0; i < 200 && g_DataEvents < count; ++i) Network_Poll();
    g_DataEvents = 0;
  }
  ~Link() { Network_DestroyAll(); }
  int port_ = 0;
};

void BM_PollIdleSockets(benchmark::State& state) {
  Link link(static_cast<int>(state.range(0)));
  for (auto _ : state) Network_Poll();
  state.counters["events"] = g_DataEvents;
}
BENCHMARK(BM_PollIdleSockets)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_FramedPacket1K(benchmark::State& state) {
  Link link(1);
  std::vector<unsigned char> payload(1024, 0x5A);
  lmSocket* client = Network_SocketOf(link.clients[0]);
  for (auto _ : state) {
    const int before = g_DataEvents;
    client->SendPacket(payload.data(), static_cast<int>(payload.size()));
    while (g_DataEvents == before) Network_Poll();
  }
}
BENCHMARK(BM_FramedPacket1K)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

}  // namespace
