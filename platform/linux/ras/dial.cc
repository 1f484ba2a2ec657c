// Dialing, hang-up and connection status. A dial starts the entry's dialer program in a
// session of its own, hands it the request on its standard input and records the
// connection in the runtime folder; the connection handle is the dialer's PID.
#include <signal.h>
#include <unistd.h>

#include <climits>

#include "platform/ras.h"
#include "file_io.h"
#include "ras/caller_watch.h"
#include "child_process.h"
#include "ras/connection_records.h"
#include "ras/dial_fields.h"
#include "ras/dial_watcher.h"
#include "ras/dialer_program.h"
#include "ras/process_identity.h"
#include "ras/ras_places.h"

namespace platform::ras {
namespace {

using ras_host::ConnectionRecord;

bool FitsRequest(const DialParams& params) {
  return ras_host::IsEntryName(params.entryName) &&
         ras_host::FitsLine(params.phoneNumber, ras_host::kMaxPhoneNumber) &&
         ras_host::FitsLine(params.userName, ras_host::kMaxUserName) &&
         ras_host::FitsLine(params.password, ras_host::kMaxPassword) &&
         ras_host::FitsLine(params.domain, ras_host::kMaxDomain);
}

// The process whose end hangs the connection up, if any.
std::optional<ras_host::Caller> OwnerOf(Lifetime lifetime) {
  switch (lifetime) {
    case Lifetime::EndsWithCaller:
      return ras_host::CallerOf(::getpid());
    case Lifetime::EndsWithRequester:
      return ras_host::NamedRequester();
    case Lifetime::Lasting:
      break;
  }
  return std::nullopt;
}

// What the dialer reads on its standard input; the credentials travel only here. "caller"
// names the process whose end hangs the connection up.
std::string DialRequest(const DialParams& params, const Entry& entry, std::string_view server,
                        const std::optional<ras_host::Caller>& owner) {
  return "entry " + params.entryName + "\nstrategy " + std::to_string(entry.vpnStrategy) +
         "\nserver " + std::string(server) + "\nuser " + params.userName + "\npassword " +
         params.password + "\ndomain " + params.domain + "\n" +
         (owner ? "caller " + ras_host::CallerText(*owner) + "\n" : std::string());
}

std::optional<ConnectionRecord> RecordOf(Connection connection) {
  if (connection == 0 || connection > INT_MAX) return std::nullopt;
  for (ConnectionRecord& record : ras_host::LiveRecords(ras_host::RecordFolder())) {
    if (static_cast<Connection>(record.pid) == connection) return std::move(record);
  }
  return std::nullopt;
}

long Terminate(const std::optional<ConnectionRecord>& record) {
  if (!record || !ras_host::TerminateIfSame(record->pid, record->startTime)) return kErrorInvalidHandle;
  return 0;
}

// Gives up a dialer that was started but cannot be followed. Nothing of it has been heard,
// so it is ended at once rather than asked to hang up.
long Abandon(const linux_host::Child& child) {
  ::kill(child.pid, SIGKILL);
  linux_host::WaitChild(child.pid);
  return kErrorDeviceDoesNotExist;
}

}  // namespace

long Dial(const DialParams& params, Notifier notifier, Connection& connection, Lifetime lifetime) {
  connection = 0;
  if (!FitsRequest(params)) return ras_host::kErrorInvalidParameter;
  Entry entry;
  if (long error = GetEntryProperties(params.entryName, entry); error != 0) return error;
  // As the dial-up service does, an empty number means the entry's own.
  std::string_view server = params.phoneNumber.empty() ? entry.localPhoneNumber : params.phoneNumber;

  std::string program = ras_host::FindDialerProgram(entry.vpnStrategy);
  std::string folder = ras_host::RecordFolder();
  // A dialer whose connection could not be recorded could be neither hung up nor watched.
  if (program.empty() || !ras_host::CreateFolders(folder)) return kErrorDeviceDoesNotExist;
  std::string recordPath = ras_host::RecordPath(folder, params.entryName);
  const std::string request = DialRequest(params, entry, server, OwnerOf(lifetime));

  linux_host::Child child;
  ConnectionRecord record;
  {
    // Ending the entry's earlier connection, starting the new dialer and recording it are
    // one step for every process: overlapping dials never both pass the check, and no
    // dialer is ever left without a record that names it.
    linux_host::FolderLock lock(folder);
    if (!lock.Held()) return kErrorDeviceDoesNotExist;
    // A new dial of an entry replaces its earlier connection.
    if (auto earlier = ras_host::ReadRecord(recordPath)) {
      ras_host::TerminateIfSame(earlier->pid, earlier->startTime);
    }
    linux_host::ChildRequest dialer;
    dialer.program = program;
    dialer.input = request;
    dialer.ownSession = true;
    child = linux_host::StartChild(dialer);
    if (!child.started()) return kErrorDeviceDoesNotExist;
    record.pid = child.pid;
    record.startTime = ras_host::ProcessStartTime(child.pid).value_or(0);
    record.entryName = params.entryName;
    if (!ras_host::WriteRecordLocked(recordPath, record)) {
      ::close(child.output);
      return Abandon(child);
    }
  }
  if (!ras_host::WatchDialer(child.output, record, recordPath, std::move(notifier))) {
    ::close(child.output);
    ras_host::RemoveRecord(recordPath, record);
    return Abandon(child);
  }
  connection = static_cast<Connection>(child.pid);
  return 0;
}

long HangUp(Connection connection) { return Terminate(RecordOf(connection)); }

long HangUpEntry(std::string_view entryName) {
  if (!ras_host::IsEntryName(entryName)) return kErrorInvalidHandle;
  return Terminate(ras_host::LiveRecord(ras_host::RecordPath(ras_host::RecordFolder(), entryName)));
}

long GetConnectStatus(Connection connection, ConnectionStatus& status) {
  auto record = RecordOf(connection);
  if (!record) return kErrorInvalidHandle;
  status.state = record->state;
  status.error = 0;
  status.deviceName = record->interfaceName;
  return 0;
}

std::vector<ActiveConnection> ActiveConnections() {
  std::vector<ActiveConnection> connections;
  for (ConnectionRecord& record : ras_host::LiveRecords(ras_host::RecordFolder())) {
    connections.push_back({static_cast<Connection>(record.pid), std::move(record.entryName),
                           std::move(record.interfaceName), std::move(record.address)});
  }
  return connections;
}

}  // namespace platform::ras
