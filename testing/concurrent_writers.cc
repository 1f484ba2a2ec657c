/*
 * Runs the same write function at once from forked processes and from threads, each under its own
 * name, and returns the names used once all have finished. The processes are forked before the
 * first thread starts, so no child is copied from a process with writer threads running.
 */
#include "testing/concurrent_writers.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace testing_support {

std::vector<std::string> RunConcurrentWriters(int threads, int processes,
                                              const std::function<void(const std::string& writer)>& write) {
  std::vector<std::string> writers;
  std::vector<pid_t> children;
  for (int p = 0; p < processes; ++p) {
    std::string name = "process" + std::to_string(p);
    pid_t pid = ::fork();
    if (pid == 0) {
      write(name);
      ::_exit(0);
    }
    EXPECT_GT(pid, 0) << "fork failed";
    if (pid > 0) {
      children.push_back(pid);
      writers.push_back(name);
    }
  }
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    writers.push_back("thread" + std::to_string(t));
    // The thread gets its own copy of the name, so later growth of `writers` cannot pull the text
    // away from it.
    running.emplace_back(write, writers.back());
  }
  for (auto& thread : running) thread.join();
  for (pid_t pid : children) {
    int status = 0;
    EXPECT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "writer process failed";
  }
  return writers;
}

}  // namespace testing_support
