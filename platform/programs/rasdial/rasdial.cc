// rasdial: connects a phonebook entry through the dial-up facility, or hangs up, and prints
// what the system's console rasdial prints: GBK text, lines ended with CR LF.
//   rasdial ENTRY USER [PASSWORD|*]  connects; without a password, or with "*", the first
//                                    line of standard input is the password
//   rasdial ENTRY                    connects with the user name and password kept for it
//   rasdial ENTRY /DISCONNECT        hangs up the entry, whoever dialed it
//   rasdial /DISCONNECT              hangs up every connection
//   rasdial                          lists the connections
// A connection made here lives on in its dialer after rasdial exits: as long as the program
// that asked for it runs when one is named (cmdIKE names the engine's process), else until
// it is hung up. Exit status: 0, else
// the low byte of the error number (never 0).
//
// Whoever reads the output looks at the line ends: only the success line ends with the
// entry name and "。", and only the failure line ends with a digit and "。".
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "input_line.h"
#include "platform/clock.h"
#include "platform/ras.h"
#include "platform/sync.h"

namespace {

namespace ras = platform::ras;

constexpr std::uint32_t kDialTimeLimit = 60000;  // scaled milliseconds
constexpr long kErrorInvalidParameter = 87;
constexpr long kErrorPortDisconnected = 628;
constexpr long kErrorTimedOut = 718;
constexpr std::uint32_t kStateAuthenticate = 5;
constexpr std::uint32_t kStateAuthenticated = 14;

void PrintLine(std::string_view line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fwrite("\r\n", 1, 2, stdout);
  std::fflush(stdout);
}

bool IsDisconnect(std::string_view argument) {
  constexpr std::string_view kOption = "/disconnect";
  if (argument.size() != kOption.size()) return false;
  for (std::size_t i = 0; i < argument.size(); ++i) {
    char c = argument[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kOption[i]) return false;
  }
  return true;
}

int ExitStatus(long error) {
  int status = static_cast<int>(error & 0xFF);
  return status == 0 ? 1 : status;
}

int Fail(long error) {
  PrintLine("远程访问错误 " + std::to_string(error) + " - " + ras::ErrorText(error));
  PrintLine("连接失败，错误 " + std::to_string(error) + "。");
  return ExitStatus(error);
}

// What the dial's notifier reports, passed from the facility's thread to the main thread.
// Shared, because the facility's thread may outlive main's frame.
struct DialEvents {
  struct Event {
    std::uint32_t state;
    std::uint32_t error;
  };
  std::mutex mutex;
  std::deque<Event> queue;
  platform::sync::AutoResetEvent arrived;
};

int Connect(const std::string& entryName, ras::DialParams params) {
  PrintLine("正在连接到 " + entryName + "...");
  ras::Entry entry;
  if (long error = ras::GetEntryProperties(entryName, entry); error != 0) return Fail(error);
  params.entryName = entryName;
  params.phoneNumber = entry.localPhoneNumber;

  auto events = std::make_shared<DialEvents>();
  ras::Connection connection = 0;
  long error = ras::Dial(
      params,
      [events](std::uint32_t, std::uint32_t state, std::uint32_t failure) {
        {
          std::lock_guard<std::mutex> lock(events->mutex);
          events->queue.push_back({state, failure});
        }
        events->arrived.Set();
      },
      connection, ras::Lifetime::EndsWithRequester);
  if (error != 0) return Fail(error);

  const std::uint32_t start = platform::clock::TickCount();
  bool authenticating = false;
  bool registering = false;
  for (;;) {
    std::deque<DialEvents::Event> arrived;
    {
      std::lock_guard<std::mutex> lock(events->mutex);
      arrived.swap(events->queue);
    }
    for (const DialEvents::Event& event : arrived) {
      if (event.error != 0) return Fail(event.error);
      if (event.state == ras::kStateConnected) {
        PrintLine("已连接 " + entryName + "。");
        PrintLine("命令已完成。");
        return 0;
      }
      if (event.state == ras::kStateDisconnected) return Fail(kErrorPortDisconnected);
      if (event.state == kStateAuthenticate && !authenticating) {
        authenticating = true;
        PrintLine("正在验证用户名及密码...");
      } else if (event.state == kStateAuthenticated && !registering) {
        registering = true;
        PrintLine("正在网络上注册您的计算机...");
      }
    }
    std::uint32_t elapsed = platform::clock::TickCount() - start;
    if (elapsed >= kDialTimeLimit) {
      ras::HangUp(connection);
      return Fail(kErrorTimedOut);
    }
    events->arrived.Wait(kDialTimeLimit - elapsed);
  }
}

int ConnectWithKeptCredentials(const std::string& entryName) {
  ras::DialParams params;
  if (long error = ras::GetEntryDialParams(entryName, params); error != 0) {
    PrintLine("正在连接到 " + entryName + "...");
    return Fail(error);
  }
  return Connect(entryName, params);
}

int Disconnect(const std::string& entryName) {
  if (ras::HangUpEntry(entryName) != 0) {
    PrintLine("没有连接");
    return 1;
  }
  PrintLine("命令已完成。");
  return 0;
}

int DisconnectAll() {
  bool any = false;
  for (const ras::ActiveConnection& connection : ras::ActiveConnections()) {
    any = ras::HangUp(connection.connection) == 0 || any;
  }
  if (!any) {
    PrintLine("没有连接");
    return 1;
  }
  PrintLine("命令已完成。");
  return 0;
}

int List() {
  auto connections = ras::ActiveConnections();
  if (connections.empty()) {
    PrintLine("没有连接");
  } else {
    PrintLine("已连接");
    for (const ras::ActiveConnection& connection : connections) PrintLine(connection.entryName);
  }
  PrintLine("命令已完成。");
  return 0;
}

int Usage() {
  PrintLine("用法：rasdial 条目名称 [用户名 [密码|*]]");
  PrintLine("      rasdial [条目名称] /DISCONNECT");
  return kErrorInvalidParameter;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return List();
  const std::string first = argv[1];
  if (IsDisconnect(first)) return argc == 2 ? DisconnectAll() : Usage();
  if (first.starts_with("/")) return Usage();
  if (argc == 2) return ConnectWithKeptCredentials(first);
  if (IsDisconnect(argv[2])) return argc == 3 ? Disconnect(first) : Usage();
  if (argc > 4) return Usage();

  ras::DialParams params;
  params.userName = argv[2];
  params.password = argc == 4 && std::string_view(argv[3]) != "*" ? std::string(argv[3]) : stand_in::ReadInputLine();
  return Connect(first, params);
}
