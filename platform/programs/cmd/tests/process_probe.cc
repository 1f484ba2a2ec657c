// process_probe RECORD [ARGUMENT...]: writes what it was started with to the file RECORD,
// for tests to read: its pid, argv[0], every argument after RECORD, its standard input
// and what that input is, and every descriptor it inherited above the standard three.
// The record appears whole (written beside and renamed), so a test may poll for it.
//   KESTRO_PROBE_HOLD=FILE  wait until FILE exists before reading the standard input
//   KESTRO_PROBE_EXIT=N     exit with status N (default 0)
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string InheritedDescriptors() {
  std::string list;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return "?";
  while (dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    int fd = std::atoi(entry->d_name);
    if (fd > STDERR_FILENO && fd != ::dirfd(folder)) list += " " + std::to_string(fd);
  }
  ::closedir(folder);
  return list;
}

std::string StandardInputTarget() {
  char target[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/fd/0", target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : "?";
}

std::string ReadStandardInput() {
  std::string input;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) break;
    input.append(buffer, static_cast<size_t>(got));
  }
  return input;
}

void Field(std::string& record, const char* name, const std::string& value) {
  record += std::string(name) + " " + std::to_string(value.size()) + " " + value + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  std::string descriptors = InheritedDescriptors();
  if (const char* hold = std::getenv("KESTRO_PROBE_HOLD")) {
    while (::access(hold, F_OK) != 0) ::usleep(10000);
  }
  std::string record;
  Field(record, "pid", std::to_string(::getpid()));
  Field(record, "program", argv[0]);
  for (int i = 2; i < argc; ++i) Field(record, "arg", argv[i]);
  Field(record, "stdin-is", StandardInputTarget());
  Field(record, "stdin", ReadStandardInput());
  Field(record, "fds", descriptors);

  std::string temporary = std::string(argv[1]) + ".partial";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) return 2;
  bool ok = std::fwrite(record.data(), 1, record.size(), out) == record.size();
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), argv[1]) != 0) return 2;
  const char* status = std::getenv("KESTRO_PROBE_EXIT");
  return status != nullptr ? std::atoi(status) : 0;
}
