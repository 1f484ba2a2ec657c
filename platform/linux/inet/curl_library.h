// libcurl, loaded when the first request is opened rather than linked: the library and the
// ~25 it pulls in (TLS, Kerberos, LDAP, SSH, ...) cost a program's start a good share of its
// time, and most programs make no request until well after their windows show. curl's
// headers stay the source of every type; only the functions come from the loaded library.
#pragma once

#include <curl/curl.h>

#include <string>

namespace platform::inet {

// The versioned name of the library, as the host's loader knows it.
inline constexpr const char* kCurlLibraryName = "libcurl.so.4";

// The functions the HTTP facility uses, each named without its "curl_" prefix: one list makes
// both the table's members and what loading resolves.
#define KESTRO_CURL_FUNCTIONS(X)                                                                 \
  X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror) \
  X(multi_init) X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform)  \
  X(multi_info_read) X(multi_poll)

// The functions, resolved from a loaded library.
struct CurlLibrary {
#define KESTRO_CURL_MEMBER(name) decltype(&curl_##name) name = nullptr;
  KESTRO_CURL_FUNCTIONS(KESTRO_CURL_MEMBER)
#undef KESTRO_CURL_MEMBER
};

// Loads the library `name` as the loader finds it and resolves every function.
// False, with what could not be loaded or found in `error`, when any of it is missing; the
// library is then left as it was. A loaded library stays loaded for the process.
bool LoadCurlLibrary(const std::string& name, CurlLibrary& library, std::string& error);

// The process's library, loaded and initialised on the first call from any thread; later calls
// answer the same, including the same failure (a library missing at the first request is not
// looked for again). Null on failure, with its reason in `error`.
const CurlLibrary* Curl(std::string& error);

// Names another library for Curl() to load (tests name one that does not exist). Only before
// the first Curl() call; later it changes nothing.
void SetCurlLibraryName(std::string name);

}  // namespace platform::inet
