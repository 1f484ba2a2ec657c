// Extracting the product archive with ExtractArchive beside `unzip` on the same file, into
// fresh folders of the same file system; prints each one's best time of a few rounds and
// their ratio. Usage: extract_bench [ARCHIVE]
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "setup/extract_archive.h"

namespace {

namespace stdfs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRounds = 5;

// Calls `run` with a scratch folder that does not exist yet, kRounds times, and returns the
// shortest time in seconds. The first failed run ends the measurement with -1, which no real time
// can equal.
template <class Run>
double BestSeconds(const stdfs::path& scratch, Run run) {
  double best = 1e9;
  for (int round = 0; round < kRounds; ++round) {
    stdfs::remove_all(scratch);
    // The clock starts after the old tree is gone, so deleting it is not part of the measured
    // time.
    auto start = Clock::now();
    if (!run(scratch)) return -1;
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  stdfs::remove_all(scratch);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  std::string archive = argc > 1 ? argv[1] : KESTRO_PRODUCT_ARCHIVE;
  if (!stdfs::exists(archive)) {
    std::fprintf(stderr, "no archive at %s\n", archive.c_str());
    return 1;
  }
  // The process id keeps benchmarks running at the same time out of each other's folder.
  stdfs::path scratch = stdfs::temp_directory_path() / ("kestro-extract-bench-" + std::to_string(::getpid()));
  double ours = BestSeconds(scratch, [&](const stdfs::path& target) {
    return setup::ExtractArchive(archive, target.string()).Succeeded();
  });
  double unzip = BestSeconds(scratch, [&](const stdfs::path& target) {
    std::string command = "unzip -qo '" + archive + "' -d '" + target.string() + "'";
    int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code. A shell that cannot find unzip exits
    // with a nonzero code, so a missing tool ends up as -1 in `unzip`.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  });
  double megabytes = static_cast<double>(stdfs::file_size(archive)) / (1024 * 1024);
  std::printf("archive %s, %.1f MiB compressed, best of %d rounds\n", archive.c_str(), megabytes, kRounds);
  std::printf("ExtractArchive  %8.1f ms\n", ours * 1000);
  if (unzip < 0) {
    std::printf("unzip           not available\n");
    return 0;
  }
  std::printf("unzip           %8.1f ms\n", unzip * 1000);
  // Speeds are the inverse of times: 400 ms here against 200 ms for unzip gives 0.50, which just
  // meets the goal.
  std::printf("speed relative to unzip: %.2f x (goal >= 0.5 x)\n", unzip / ours);
  return 0;
}
