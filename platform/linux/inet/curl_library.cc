/*
 * Loads the HTTP library at run time and fills a table with its functions. Curl() does this once
 * per process through LoadCurlLibrary, initialises the library, and keeps either the table or the
 * error text for later callers.
 */
#include "inet/curl_library.h"

#include <dlfcn.h>

#include <mutex>
#include <string>
#include <utility>

namespace platform::inet {
namespace {

std::mutex nameLock;
std::string libraryName = kCurlLibraryName;

// dlerror's text for the last failure of this thread, or `fallback`.
std::string LoaderError(const std::string& fallback) {
  const char* text = ::dlerror();
  return text != nullptr ? text : fallback;
}

template <typename Function>
bool Resolve(void* handle, const char* symbol, Function& function, const std::string& name, std::string& error) {
  ::dlerror();
  // The dlerror call above discards any older error, so a text reported below belongs to this
  // lookup.
  function = reinterpret_cast<Function>(::dlsym(handle, symbol));
  if (function != nullptr) return true;
  error = "the HTTP library " + name + " lacks " + symbol + " (" + LoaderError("no such symbol") + ")";
  return false;
}

struct Loaded {
  CurlLibrary library;
  std::string error;
  bool ok = false;
};

}  // namespace

bool LoadCurlLibrary(const std::string& name, CurlLibrary& library, std::string& error) {
  // Looked up as the program's own libraries are (its run path, then the host's places),
  // never in the current folder.
  void* handle = ::dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error = "the HTTP library " + name + " cannot be loaded: " + LoaderError("not found");
    return false;
  }
  CurlLibrary found;
#define KESTRO_CURL_RESOLVE(function) &&Resolve(handle, "curl_" #function, found.function, name, error)
  // Expands to true && Resolve(...) && Resolve(...), so it stops at the first missing function and
  // `error` names that one.
  const bool all = true KESTRO_CURL_FUNCTIONS(KESTRO_CURL_RESOLVE);
#undef KESTRO_CURL_RESOLVE
  if (!all) {
    ::dlclose(handle);
    return false;
  }
  // Copied only when complete. The handle is deliberately left open, since closing it could unmap
  // the code these pointers lead to.
  library = found;
  return true;
}

const CurlLibrary* Curl(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  // Concurrent first callers wait here until loading ends. A failure returns normally, which
  // counts as done, so it is not retried.
  std::call_once(once, [] {
    std::string name;
    {
      std::lock_guard<std::mutex> hold(nameLock);
      // Copied so that the lock is not held while the library loads.
      name = libraryName;
    }
    if (!LoadCurlLibrary(name, loaded.library, loaded.error)) return;
    const CURLcode initialised = loaded.library.global_init(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK) {
      loaded.error = "the HTTP library " + name + " cannot be initialised: " +
                     loaded.library.easy_strerror(initialised);
      return;
    }
    loaded.ok = true;
  });
  if (!loaded.ok) {
    error = loaded.error;
    return nullptr;
  }
  return &loaded.library;
}

void SetCurlLibraryName(std::string name) {
  std::lock_guard<std::mutex> hold(nameLock);
  libraryName = std::move(name);
}

}  // namespace platform::inet
