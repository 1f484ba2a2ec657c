// How long probing a game's nodes takes (ProbeAndRankNodes: ten workers, five echoes per
// node, 300 ms time-out), against node hosts in a network namespace of the benchmark's own
// (run as root). Beside it: fping probing the same addresses five times each, and the floor,
// the time the ten blocking workers need at least before the driver's stop rule is met.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/node_lists.h"
#include "platform/clock.h"
#include "testing/netns.h"
#include "testing/node_hosts.h"

namespace {

constexpr int kWorkers = 10;
constexpr int kEchoTimeoutMs = 300;
constexpr int kRuns = 5;
constexpr int kSilent = -1;
constexpr const char* kFping = "/usr/bin/fping";

std::string HostAddress(int node) {
  return "198.18." + std::to_string(20 + node / 250) + "." + std::to_string(1 + node % 250);
}

// Every fifth node is silent; the others answer after delays spread over 20..60 ms, in an
// order that is not sorted by node.
std::vector<int> NodeDelays(int nodes) {
  std::vector<int> delays;
  for (int node = 0; node < nodes; ++node) delays.push_back(node % 5 == 4 ? kSilent : 20 + (node * 17) % 41);
  return delays;
}

std::vector<testing_support::NodeHost> Hosts(const std::vector<int>& delays) {
  std::vector<testing_support::NodeHost> hosts;
  for (std::size_t node = 0; node < delays.size(); ++node) {
    testing_support::NodeHost host{HostAddress(static_cast<int>(node)), {}};
    if (delays[node] != kSilent) host.replyDelaysMs.push_back(delays[node]);
    hosts.push_back(host);
  }
  return hosts;
}

// The node records the directory would hold: id "nK" is node K, probed at its host address.
std::vector<catalogue::NodeRecord> LookupNodes(const std::vector<std::string>& ids) {
  std::vector<catalogue::NodeRecord> records;
  for (const std::string& id : ids) {
    const int node = std::atoi(id.c_str() + 1);
    records.push_back({id, "node " + std::to_string(node), "198.19.1." + std::to_string(1 + node % 250),
                       HostAddress(node), "100", "1", "349", "1", "1", "30%"});
  }
  return records;
}

std::string NodeIds(int nodes) {
  std::string ids;
  for (int node = 0; node < nodes; ++node) ids += (node == 0 ? "n" : ",n") + std::to_string(node);
  return ids;
}

// The ten workers take the 5 x n echoes from one queue in order (five rounds over the
// nodes); each echo holds its worker for its host's delay, or the whole time-out. The
// driver stops waiting at the (4n+1)-th finished echo (the (3n+1)-th from 100 echoes on).
int FloorMs(const std::vector<int>& delays) {
  const int nodes = static_cast<int>(delays.size());
  const int items = catalogue::kEchoesPerNode * nodes;
  std::vector<int> freeAt(kWorkers, 0);
  std::vector<int> finished;
  for (int item = 0; item < items; ++item) {
    const int delay = delays[static_cast<std::size_t>(item % nodes)];
    auto worker = std::min_element(freeAt.begin(), freeAt.end());
    *worker += delay == kSilent ? kEchoTimeoutMs : delay;
    finished.push_back(*worker);
  }
  std::sort(finished.begin(), finished.end());
  const int stopAt = items < 100 ? 4 * nodes + 1 : 3 * nodes + 1;
  return finished[static_cast<std::size_t>(std::min(stopAt, items) - 1)];
}

std::uint32_t Now() { return platform::clock::UnscaledTickCount(); }

// Waits until the hosts have received `echoes` in all and the last of them has had its
// time-out, so that no probe queues behind the previous one's stragglers.
void WaitForStragglers(const testing_support::NodeHosts& hosts, std::size_t echoes) {
  while (hosts.EchoesReceived() < echoes) platform::clock::Sleep(5);
  platform::clock::Sleep(kEchoTimeoutMs + 50);
}

int FpingMs(const std::vector<testing_support::NodeHost>& hosts) {
  std::string command = std::string(kFping) + " -C 5 -t " + std::to_string(kEchoTimeoutMs) + " -q";
  for (const testing_support::NodeHost& host : hosts) command += " " + host.address;
  command += " >/dev/null 2>&1";
  const std::uint32_t start = Now();
  // fping's status is 1 when some address did not answer, as the silent ones do not.
  const int status = std::system(command.c_str());
  const std::uint32_t elapsed = Now() - start;
  return status == -1 ? -1 : static_cast<int>(elapsed);
}

void Benchmark(catalogue::NodeLists& lists, int nodes) {
  const std::vector<int> delays = NodeDelays(nodes);
  const std::vector<testing_support::NodeHost> hostList = Hosts(delays);
  testing_support::NodeHosts hosts(hostList);
  if (!hosts.started()) {
    std::printf("%d nodes: no node hosts (%s)\n", nodes, hosts.error().c_str());
    return;
  }
  std::size_t echoesSent = 0;  // the hosts count afresh
  const std::string ids = NodeIds(nodes);
  std::vector<int> probeMs;
  std::size_t rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    const std::uint32_t start = Now();
    rows = lists.ProbeAndRankNodes(ids, "349").size();
    probeMs.push_back(static_cast<int>(Now() - start));
    echoesSent += static_cast<std::size_t>(catalogue::kEchoesPerNode * nodes);
    WaitForStragglers(hosts, echoesSent);
  }
  std::sort(probeMs.begin(), probeMs.end());
  const int median = probeMs[probeMs.size() / 2];
  const int floor = FloorMs(delays);
  const int silent = static_cast<int>(std::count(delays.begin(), delays.end(), kSilent));

  std::printf("%d nodes (%d silent, the others 20-60 ms), %zu rows ranked\n", nodes, silent, rows);
  std::printf("  probe: min %d ms, median %d ms over %d runs\n", probeMs.front(), median, kRuns);
  std::printf("  floor: %d ms (ten blocking workers up to the stop rule)\n", floor);
  std::printf("  probe/floor: %.2f\n", floor > 0 ? static_cast<double>(median) / floor : 0.0);
  if (!std::filesystem::exists(kFping)) {
    std::printf("  fping: not installed\n");
    return;
  }
  const int fping = FpingMs(hostList);
  if (fping < 0) {
    std::printf("  fping: could not run\n");
    return;
  }
  std::printf("  fping -C 5 -t %d -q: %d ms\n", kEchoTimeoutMs, fping);
  std::printf("  probe/fping: %.2f\n", fping > 0 ? static_cast<double>(median) / fping : 0.0);
}

}  // namespace

int main() {
  std::string why;
  if (!testing_support::IsolateProcessNetwork("", why)) {
    std::printf("skipped: %s\n", why.c_str());
    return 0;
  }
  if (platform::clock::TimeScale() != 1.0) std::printf("note: KESTRO_TIME_SCALE is not 1; the driver's waits are scaled\n");
  catalogue::CPingThread pinger;
  catalogue::CMyCallBack results;
  catalogue::NodeLists lists(pinger, results, LookupNodes);
  for (int nodes : {10, 25}) Benchmark(lists, nodes);
  return 0;
}
