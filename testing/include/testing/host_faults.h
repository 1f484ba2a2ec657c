// Faults of the host that a test imposes for a while, to show how the product copes: new
// threads that cannot start, a standard output that nobody reads, a FIFO where a file should be.
#pragma once

#include <filesystem>
#include <memory>

namespace testing_support {

// While it lives, every thread started without attributes of its own fails to start (its
// default stack is too large to map). Put back when it goes.
class ThreadsCannotStart {
 public:
  ThreadsCannotStart();
  ~ThreadsCannotStart();
  ThreadsCannotStart(const ThreadsCannotStart&) = delete;
  ThreadsCannotStart& operator=(const ThreadsCannotStart&) = delete;

  // False when the default could not be changed (the test then shows nothing).
  bool imposed() const { return previous_ != nullptr; }

 private:
  struct Previous;
  std::unique_ptr<Previous> previous_;
};

// While it lives, the process's standard output is a pipe whose reading end is closed: a
// write fails (and raises SIGPIPE, unless ignored). Put back when it goes.
class StdoutWithoutReader {
 public:
  StdoutWithoutReader();
  ~StdoutWithoutReader();
  StdoutWithoutReader(const StdoutWithoutReader&) = delete;
  StdoutWithoutReader& operator=(const StdoutWithoutReader&) = delete;

  bool imposed() const { return saved_ >= 0; }

 private:
  int saved_ = -1;
};

// Makes a FIFO at `path`; false when it cannot.
bool MakeFifo(const std::filesystem::path& path);

}  // namespace testing_support
