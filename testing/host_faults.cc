/*
 * Imposes each fault by changing something the whole process shares, its default thread attributes
 * or its standard output. The constructor keeps the old state as the mark that the change took
 * hold, and the destructor puts it back only if that mark is there. Objects of one class that
 * overlap must therefore end in reverse order.
 */
#include "testing/host_faults.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace testing_support {

struct ThreadsCannotStart::Previous {
  pthread_attr_t attributes;
};

ThreadsCannotStart::ThreadsCannotStart() {
  auto previous = std::make_unique<Previous>();
  if (::pthread_getattr_default_np(&previous->attributes) != 0) return;
  pthread_attr_t huge;
  ::pthread_attr_init(&huge);
  ::pthread_attr_setstacksize(&huge, std::size_t{1} << 50);  // no stack that large can be mapped
  const bool changed = ::pthread_setattr_default_np(&huge) == 0;
  ::pthread_attr_destroy(&huge);
  if (changed) {
    previous_ = std::move(previous);
  } else {
    ::pthread_attr_destroy(&previous->attributes);
  }
}

ThreadsCannotStart::~ThreadsCannotStart() {
  if (!previous_) return;
  ::pthread_setattr_default_np(&previous_->attributes);
  ::pthread_attr_destroy(&previous_->attributes);
}

StdoutWithoutReader::StdoutWithoutReader() {
  int pipe[2];
  if (::pipe(pipe) != 0) return;
  ::close(pipe[0]);
  // Sends out what is still buffered while the old output is in place; later it would go into the
  // broken pipe.
  std::fflush(stdout);
  saved_ = ::dup(STDOUT_FILENO);
  if (saved_ >= 0 && ::dup2(pipe[1], STDOUT_FILENO) < 0) {
    ::close(saved_);
    saved_ = -1;
  }
  ::close(pipe[1]);
}

StdoutWithoutReader::~StdoutWithoutReader() {
  if (saved_ < 0) return;
  ::dup2(saved_, STDOUT_FILENO);
  ::close(saved_);
}

bool MakeFifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0644) == 0; }

}  // namespace testing_support
