#include "platform/console.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "file_io.h"
#include "platform/ansi.h"

namespace platform::console {

void WriteLine(std::string_view ansi) {
  std::string line = ansi::ToUtf8(ansi);
  line += '\n';
  // A standard output without a reader must not end the host program: SIGPIPE is held back
  // for this thread while it writes, and the one the write raised is taken back, whatever
  // the program does with the signal elsewhere.
  sigset_t pipe, previous, pending;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe, &previous);
  ::sigpending(&pending);
  const bool pendingBefore = sigismember(&pending, SIGPIPE) == 1;
  if (!linux_host::WriteAll(STDOUT_FILENO, line) && errno == EPIPE && !pendingBefore) {
    const timespec none{};
    ::sigtimedwait(&pipe, nullptr, &none);
  }
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace platform::console
