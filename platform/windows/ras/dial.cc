// Dialing, hang-up and connection status through the system's dial-up service, which keeps
// every connection itself: hang-up and status work from any process by its handle.
//
// A notifier of type 0 is called with no context of its caller, so each dial in progress
// holds one of a fixed set of notifier functions, which hands the system's calls to that
// dial's Notifier. The dial's hang-up gives its function back; the functions are handed out
// in turn, so one given back is the last to be taken again.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/ras.h"
#include "ras/dial_fields.h"
#include "ras/rasapi.h"

namespace platform::ras {
namespace {

using ras_api::HRASCONN;

constexpr long kErrorNotEnoughMemory = 8;
constexpr int kNotifierSlots = 32;

struct NotifierSlot {
  bool taken = false;
  HRASCONN handle = nullptr;
  std::shared_ptr<Notifier> notifier;
};

struct NotifierSlots {
  std::mutex mutex;
  std::array<NotifierSlot, kNotifierSlots> slots;
  int next = 0;  // where the search for a free slot begins
};

NotifierSlots& Slots() {
  // Never destroyed: the system may call a notifier while the process exits.
  static NotifierSlots& slots = *new NotifierSlots;
  return slots;
}

void Deliver(int slot, UINT message, DWORD state, DWORD error) {
  std::shared_ptr<Notifier> notifier;
  {
    std::lock_guard lock(Slots().mutex);
    notifier = Slots().slots[slot].notifier;
  }
  if (notifier && *notifier) (*notifier)(message, state, error);
}

template <int N>
void WINAPI SlotNotifier(UINT message, DWORD state, DWORD error) {
  Deliver(N, message, state, error);
}

template <int... N>
constexpr std::array<ras_api::RasDialFunc, sizeof...(N)> SlotNotifiers(std::integer_sequence<int, N...>) {
  return {&SlotNotifier<N>...};
}
constexpr auto kSlotNotifiers = SlotNotifiers(std::make_integer_sequence<int, kNotifierSlots>{});

// A free slot holding `notifier`, or -1 when every one is taken.
int Take(Notifier notifier) {
  NotifierSlots& all = Slots();
  std::lock_guard lock(all.mutex);
  for (int tried = 0; tried < kNotifierSlots; ++tried) {
    const int slot = (all.next + tried) % kNotifierSlots;
    if (all.slots[slot].taken) continue;
    all.slots[slot] = {true, nullptr, std::make_shared<Notifier>(std::move(notifier))};
    all.next = (slot + 1) % kNotifierSlots;
    return slot;
  }
  return -1;
}

// Gives the slot `slot` to the connection `handle`. The system hands out a handle again
// once its connection is hung up, so a slot still naming it belongs to one that is gone.
void Bind(int slot, HRASCONN handle) {
  std::lock_guard lock(Slots().mutex);
  for (int other = 0; other < kNotifierSlots; ++other) {
    if (other != slot && Slots().slots[other].taken && Slots().slots[other].handle == handle) {
      Slots().slots[other] = {};
    }
  }
  Slots().slots[slot].handle = handle;
}

void Release(int slot) {
  std::lock_guard lock(Slots().mutex);
  Slots().slots[slot] = {};
}

void ReleaseHandle(HRASCONN handle) {
  std::lock_guard lock(Slots().mutex);
  for (NotifierSlot& slot : Slots().slots) {
    if (slot.taken && slot.handle == handle) slot = {};
  }
}

HRASCONN HandleOf(Connection connection) {
  return reinterpret_cast<HRASCONN>(static_cast<std::uintptr_t>(connection));
}

std::vector<ras_api::RASCONNA> EnumConnections() {
  std::vector<ras_api::RASCONNA> connections(8);
  for (int tries = 0; tries < 4; ++tries) {
    connections[0].dwSize = sizeof(ras_api::RASCONNA);
    DWORD size = static_cast<DWORD>(connections.size() * sizeof(ras_api::RASCONNA));
    DWORD count = 0;
    DWORD error = ::RasEnumConnectionsA(connections.data(), &size, &count);
    if (error == 0) {
      connections.resize(std::min<std::size_t>(count, connections.size()));
      return connections;
    }
    if (error != ras_api::kErrorBufferTooSmall) break;
    // More connections came than the buffer holds: the size asked for, and room to spare.
    connections.assign(size / sizeof(ras_api::RASCONNA) + 4, ras_api::RASCONNA{});
  }
  return {};
}

}  // namespace

long Dial(const DialParams& params, Notifier notifier, Connection& connection, Lifetime) {
  connection = 0;
  ras_api::RASDIALPARAMSA record{};
  const bool fits = ras_host::FillDialParams(params, record);
  const int slot = fits ? Take(std::move(notifier)) : -1;
  if (slot < 0) {
    ::SecureZeroMemory(record.szPassword, sizeof record.szPassword);
    return fits ? kErrorNotEnoughMemory : ras_host::kErrorInvalidParameter;
  }
  HRASCONN handle = nullptr;
  DWORD error = ::RasDialA(nullptr, nullptr, &record, ras_api::kNotifierType0,
                           reinterpret_cast<LPVOID>(kSlotNotifiers[slot]), &handle);
  ::SecureZeroMemory(record.szPassword, sizeof record.szPassword);
  if (error != 0) {
    // A handle the system gave with its refusal is still its to free.
    if (handle != nullptr) ::RasHangUpA(handle);
    Release(slot);
    return static_cast<long>(error);
  }
  Bind(slot, handle);
  connection = static_cast<Connection>(reinterpret_cast<std::uintptr_t>(handle));
  return 0;
}

long HangUp(Connection connection) {
  HRASCONN handle = HandleOf(connection);
  long error = static_cast<long>(::RasHangUpA(handle));
  ReleaseHandle(handle);
  return error;
}

long GetConnectStatus(Connection connection, ConnectionStatus& status) {
  ras_api::RASCONNSTATUSA record{};
  record.dwSize = sizeof record;
  if (DWORD error = ::RasGetConnectStatusA(HandleOf(connection), &record); error != 0) {
    return static_cast<long>(error);
  }
  status.state = record.rasconnstate;
  status.error = record.dwError;
  status.deviceName = ras_host::FieldText(record.szDeviceName);
  return 0;
}

std::vector<ActiveConnection> ActiveConnections() {
  std::vector<ActiveConnection> active;
  for (const ras_api::RASCONNA& record : EnumConnections()) {
    active.push_back({static_cast<Connection>(reinterpret_cast<std::uintptr_t>(record.hrasconn)),
                      ras_host::FieldText(record.szEntryName), ras_host::FieldText(record.szDeviceName), {}});
  }
  return active;
}

long HangUpEntry(std::string_view entryName) {
  // The service compares entry names without regard to case.
  const std::string wanted(entryName);
  for (const ActiveConnection& connection : ActiveConnections()) {
    if (::lstrcmpiA(connection.entryName.c_str(), wanted.c_str()) == 0) return HangUp(connection.connection);
  }
  return kErrorInvalidHandle;
}

}  // namespace platform::ras
