// cmdIKE ENTRY USER: the console dialer the engine starts, with the password as the first
// line of its standard input. It runs "rasdial ENTRY USER" from beside itself, handing the
// password on rasdial's standard input (never on a command line, which every local user can
// read), with rasdial's output in the system's fixed file C:\3.txt, where the engine reads
// how the dial went. The connection ends with the engine's process that started cmdIKE: a
// crashed engine leaves no tunnel up. Its exit status is rasdial's; wrong usage exits with 1.
#include <cstdio>
#include <string>

#include "host_path.h"
#include "input_line.h"
#include "platform/fs.h"
#include "process_resolve.h"
#include "ras/caller_watch.h"
#include "child_process.h"
#include "ras/ras_places.h"

namespace {

namespace ras_host = platform::ras_host;

constexpr const char* kOutputFile = "C:\\3.txt";

// The rasdial beside this program (its executable's folder, else the install folder).
std::string RasdialProgram() {
  return platform::linux_host::FindExecutable(
      "rasdial", {platform::linux_host::RunningProgramFolder(),
                  platform::linux_host::HostPath(platform::fs::InstallDirectory())});
}

int Complain(const char* message) {
  std::fputs(message, stderr);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return Complain("用法：cmdIKE 条目名称 用户名（密码从标准输入的第一行读入）\n");
  std::string password = stand_in::ReadInputLine();

  if (!ras_host::NameParentAsRequester()) return Complain("启动 cmdIKE 的程序已结束\n");

  std::string output = platform::linux_host::HostPath(kOutputFile);
  // C:\ always exists on the system; its stand-in folder may not yet.
  if (!ras_host::CreateFolders(output.substr(0, output.rfind('/')))) {
    return Complain("无法创建 C:\\3.txt 所在的文件夹\n");
  }
  platform::linux_host::ChildRequest request;
  request.program = RasdialProgram();
  request.arguments = {argv[1], argv[2]};
  request.input = password + "\n";
  request.output = platform::linux_host::ChildOutput::File;
  request.outputFile = output;
  auto rasdial = platform::linux_host::StartChild(request);
  if (!rasdial.started()) return Complain("无法启动 rasdial\n");
  int status = platform::linux_host::WaitChild(rasdial.pid);
  return status < 0 ? 1 : status;
}
