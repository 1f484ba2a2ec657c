#include "platform/icmp.h"

#include <vector>

#include "win32.h"
// After the system's header, which it needs for its types.
#include <ipexport.h>

namespace platform::icmp {
namespace {

// The echo routines as the system finds them: ICMP.DLL loaded at run time, its three entries
// by name (newer systems keep them in iphlpapi.dll, which ICMP.DLL forwards to).
using CreateFileFn = HANDLE(WINAPI*)();
using CloseHandleFn = BOOL(WINAPI*)(HANDLE);
using SendEchoFn = DWORD(WINAPI*)(HANDLE, IPAddr, LPVOID, WORD, PIP_OPTION_INFORMATION, LPVOID, DWORD, DWORD);
using BestInterfaceFn = DWORD(WINAPI*)(IPAddr, PDWORD);

struct EchoRoutines {
  CreateFileFn create = nullptr;
  CloseHandleFn close = nullptr;
  SendEchoFn send = nullptr;
  BestInterfaceFn bestInterface = nullptr;  // IP Helper's route lookup, when the system has it
  bool found() const { return create != nullptr && close != nullptr && send != nullptr; }
};

const EchoRoutines& Routines() {
  static const EchoRoutines routines = [] {
    EchoRoutines found;
    for (const char* module_name : {"ICMP.DLL", "iphlpapi.dll"}) {
      const HMODULE module = ::LoadLibraryA(module_name);
      if (module == nullptr) continue;
      win32::FindEntry(module, "IcmpCreateFile", found.create);
      win32::FindEntry(module, "IcmpCloseHandle", found.close);
      win32::FindEntry(module, "IcmpSendEcho", found.send);
      if (found.found()) break;
    }
    if (const HMODULE helper = ::LoadLibraryA("iphlpapi.dll")) {
      win32::FindEntry(helper, "GetBestInterface", found.bestInterface);
    }
    return found;
  }();
  return routines;
}

// One echo handle per call, so that callers in other threads never see each other's replies.
class EchoHandle {
 public:
  explicit EchoHandle(const EchoRoutines& routines) : routines_(routines), handle_(routines.create()) {}
  ~EchoHandle() {
    if (open()) routines_.close(handle_);
  }
  EchoHandle(const EchoHandle&) = delete;
  EchoHandle& operator=(const EchoHandle&) = delete;

  bool open() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }

 private:
  const EchoRoutines& routines_;
  HANDLE handle_;
};

// True when the system's routes lead nowhere near `target` (network byte order). Some echo
// routines (Wine's) fail a request they could not send for want of a route with a general
// failure, where the system's own status for it is "network unreachable"; the route lookup
// tells the two apart.
bool NoRouteTo(const EchoRoutines& routines, IPAddr target) {
  if (routines.bestInterface == nullptr) return false;
  DWORD index = 0;
  const DWORD lookup = routines.bestInterface(target, &index);
  return lookup == ERROR_NETWORK_UNREACHABLE || lookup == ERROR_HOST_UNREACHABLE;
}

}  // namespace

EchoReply Echo(std::uint32_t address, std::string_view data, std::uint32_t timeoutMs) {
  EchoReply reply;
  if (data.size() > kMaxData) {
    reply.status = kInvalidParameter;
    return reply;
  }
  const EchoRoutines& routines = Routines();
  if (!routines.found()) return reply;  // no echo routine on this system: a general failure
  EchoHandle handle(routines);
  if (!handle.open()) {
    reply.status = static_cast<long>(::GetLastError());
    return reply;
  }
  // Room for one reply with all its data, for the ICMP error message the system may put there
  // instead (8 bytes beyond the reply) and for the I/O status block newer systems add.
  constexpr std::size_t kErrorMessage = 8;
  constexpr std::size_t kStatusBlock = 2 * sizeof(void*);
  std::vector<unsigned char> answer(sizeof(ICMP_ECHO_REPLY) + data.size() + kErrorMessage + kStatusBlock);
  std::vector<unsigned char> request(data.begin(), data.end());
  const IPAddr target = ((address >> 24) & 0xFF) | ((address >> 8) & 0xFF00) | ((address << 8) & 0xFF0000) |
                        ((address << 24) & 0xFF000000);  // network byte order
  const DWORD replies = routines.send(handle.get(), target, request.empty() ? nullptr : request.data(),
                                      static_cast<WORD>(request.size()), nullptr, answer.data(),
                                      static_cast<DWORD>(answer.size()), timeoutMs);
  if (replies == 0) {
    reply.status = static_cast<long>(::GetLastError());
    if (reply.status == kGeneralFailure && NoRouteTo(routines, target)) reply.status = kNetUnreachable;
    return reply;
  }
  const auto* echo = reinterpret_cast<const ICMP_ECHO_REPLY*>(answer.data());
  reply.status = static_cast<long>(echo->Status);
  if (reply.status != kSuccess) return reply;
  reply.roundTripMs = echo->RoundTripTime;
  const auto* echoed = static_cast<const unsigned char*>(echo->Data);
  const unsigned char* end = answer.data() + answer.size();
  // The data lies inside the answer buffer; a size that would run past it is not believed.
  if (echo->DataSize > 0 && (echoed < answer.data() || echoed > end || echo->DataSize > end - echoed)) {
    reply.status = kGeneralFailure;
    return reply;
  }
  if (echo->DataSize > 0) reply.data.assign(reinterpret_cast<const char*>(echoed), echo->DataSize);
  return reply;
}

bool Available() {
  const EchoRoutines& routines = Routines();
  return routines.found() && EchoHandle(routines).open();
}

}  // namespace platform::icmp
