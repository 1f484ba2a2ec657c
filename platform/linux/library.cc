/*
 * Turns a system module name into a shared object's file name and opens it with dlopen, trying the
 * running program's folder before the loader's own search. Find then looks up exports through the
 * handle.
 */
#include "platform/library.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "host_path.h"

namespace platform::library {
namespace {

// "KestroTriple.dll" → "libKestroTriple.so"; a name without ".dll" is taken as it is.
std::string HostFileName(std::string_view systemName) {
  constexpr std::string_view kSuffix = ".dll";
  std::string name = linux_host::HostPath(systemName);
  if (name.size() > kSuffix.size()) {
    std::string tail = name.substr(name.size() - kSuffix.size());
    // Only the copied tail is lowered, so "KestroTriple.DLL" matches while the stem keeps its
    // case.
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == kSuffix) return "lib" + name.substr(0, name.size() - kSuffix.size()) + ".so";
  }
  return name;
}

std::string ProgramDirectory() {
  char buffer[PATH_MAX];
  ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<size_t>(length));
  // The slash is kept, so a file name can be appended directly.
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

Handle Load(std::string_view systemName) {
  std::string file = HostFileName(systemName);
  if (file.find('/') == std::string::npos) {
    if (Handle beside = ::dlopen((ProgramDirectory() + file).c_str(), RTLD_NOW)) return beside;
  }
  return ::dlopen(file.c_str(), RTLD_NOW);
}

void* Find(Handle module, const char* exportName) {
  // On glibc a null handle is RTLD_DEFAULT, and dlsym would search the whole process instead of
  // failing.
  if (module == nullptr) return nullptr;
  return ::dlsym(module, exportName);
}

}  // namespace platform::library
