#include "platform/services.h"

#include <string>

#include "win32.h"

namespace platform::services {
namespace {

class WindowsService final : public Service {
 public:
  explicit WindowsService(SC_HANDLE handle) : handle_(handle) {}
  ~WindowsService() override { ::CloseServiceHandle(handle_); }
  WindowsService(const WindowsService&) = delete;
  WindowsService& operator=(const WindowsService&) = delete;

  bool Query(Status& status) override {
    SERVICE_STATUS_PROCESS process{};
    DWORD needed = 0;
    if (!::QueryServiceStatusEx(handle_, SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&process), sizeof process,
                                &needed)) {
      return false;
    }
    status = {process.dwCurrentState, process.dwCheckPoint, process.dwWaitHint};
    return true;
  }

  bool Start() override { return ::StartServiceA(handle_, 0, nullptr) != FALSE; }

 private:
  SC_HANDLE handle_;
};

class WindowsManager final : public Manager {
 public:
  explicit WindowsManager(SC_HANDLE handle) : handle_(handle) {}
  ~WindowsManager() override { ::CloseServiceHandle(handle_); }
  WindowsManager(const WindowsManager&) = delete;
  WindowsManager& operator=(const WindowsManager&) = delete;

  std::unique_ptr<Service> Open(std::string_view systemName) override {
    const SC_HANDLE service =
        ::OpenServiceA(handle_, std::string(systemName).c_str(), SERVICE_QUERY_STATUS | SERVICE_START);
    if (service == nullptr) return nullptr;
    return std::make_unique<WindowsService>(service);
  }

 private:
  SC_HANDLE handle_;
};

}  // namespace

std::unique_ptr<Manager> OpenManager() {
  const SC_HANDLE manager = ::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
  if (manager == nullptr) return nullptr;
  return std::make_unique<WindowsManager>(manager);
}

// The system's services are the host's own.
std::string_view HostUnit(std::string_view systemName) { return systemName; }

}  // namespace platform::services
