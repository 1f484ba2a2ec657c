// cmdIKE ENTRY USER: the console dialer the engine starts, with the password as the first
// line of its standard input (never on a command line, which every local user can read).
// It connects the phonebook entry through the system's dial-up service, as the system's
// rasdial does, and writes what rasdial prints into the system's fixed file C:\3.txt, where
// the engine reads how the dial went: GBK lines ended with CR LF, the success line ending
// with the entry name and "。", the failure line with a digit and "。". The connection is the
// service's: it stays up after cmdIKE ends, until the entry is hung up. Its exit status is
// rasdial's (0, else the error number's low byte); wrong usage exits with 1.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "input_line.h"
#include "platform/clock.h"
#include "platform/ras.h"
#include "platform/sync.h"

namespace {

namespace ras = platform::ras;

constexpr const char* kOutputFile = "C:\\3.txt";
constexpr std::uint32_t kDialTimeLimit = 60000;  // scaled milliseconds, as rasdial waits
constexpr long kErrorPortDisconnected = 628;
constexpr long kErrorTimedOut = 718;

class Output {
 public:
  Output() : file_(std::fopen(kOutputFile, "wb")) {}
  ~Output() {
    if (file_ != nullptr) std::fclose(file_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  bool open() const { return file_ != nullptr; }
  // Whole lines, each on disk when written: the engine reads the file while it grows.
  void Line(const std::string& text) {
    std::fputs((text + "\r\n").c_str(), file_);
    std::fflush(file_);
  }

 private:
  std::FILE* file_;
};

int Fail(Output& output, long error) {
  output.Line("远程访问错误 " + std::to_string(error) + " - " + ras::ErrorText(error));
  output.Line("连接失败，错误 " + std::to_string(error) + "。");
  const int status = static_cast<int>(error & 0xFF);
  return status == 0 ? 1 : status;
}

// The dial's outcome, handed from the service's thread, which may outlive main's frame.
struct Outcome {
  std::mutex mutex;
  bool decided = false;
  long error = 0;
  platform::sync::AutoResetEvent arrived;
};

int Connect(Output& output, const std::string& entryName, const std::string& userName, const std::string& password) {
  output.Line("正在连接到 " + entryName + "...");
  ras::Entry entry;
  if (long error = ras::GetEntryProperties(entryName, entry); error != 0) return Fail(output, error);

  auto outcome = std::make_shared<Outcome>();
  ras::Connection connection = 0;
  long error = ras::Dial({entryName, entry.localPhoneNumber, userName, password, ""},
                         [outcome](std::uint32_t, std::uint32_t state, std::uint32_t failure) {
                           if (failure == 0 && state != ras::kStateConnected && state != ras::kStateDisconnected) {
                             return;
                           }
                           {
                             std::lock_guard lock(outcome->mutex);
                             if (outcome->decided) return;
                             outcome->decided = true;
                             outcome->error = failure != 0                          ? static_cast<long>(failure)
                                              : state == ras::kStateDisconnected ? kErrorPortDisconnected
                                                                                 : 0;
                           }
                           outcome->arrived.Set();
                         },
                         connection);
  if (error != 0) return Fail(output, error);

  if (outcome->arrived.Wait(kDialTimeLimit) == platform::sync::kWaitTimeout) {
    ras::HangUp(connection);
    return Fail(output, kErrorTimedOut);
  }
  std::lock_guard lock(outcome->mutex);
  if (outcome->error != 0) {
    // A failed dial's handle is still the service's until it is hung up.
    ras::HangUp(connection);
    return Fail(output, outcome->error);
  }
  output.Line("已连接 " + entryName + "。");
  output.Line("命令已完成。");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("用法：cmdIKE 条目名称 用户名（密码从标准输入的第一行读入）\n", stderr);
    return 1;
  }
  const std::string password = stand_in::ReadInputLine();
  Output output;
  if (!output.open()) {
    std::fputs("无法写入 C:\\3.txt\n", stderr);
    return 1;
  }
  return Connect(output, argv[1], argv[2], password);
}
