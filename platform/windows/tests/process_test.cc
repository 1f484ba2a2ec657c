// Programs started, found and ended through the system (Wine's): the system's own cmd.exe
// and a program of the test's own kept running until the test ends it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/process.h"
#include "testing/files.h"
#include "testing/temp_dir.h"
#include "win32.h"

namespace {

namespace process = platform::process;
using testing_support::TempDir;

// Polls `done` for up to two minutes: a limit only a hang reaches, not a timing assertion.
template <typename Condition>
bool Eventually(Condition done) {
  for (int i = 0; i < 12000; ++i) {
    if (done()) return true;
    ::Sleep(10);
  }
  return done();
}

TEST(WindowsProcess, CmdRunsWithTheParametersAndTheInputItIsGiven) {
  TempDir dir;
  const std::string out = dir.File("out.txt");
  // cmd copies its standard input to a file: the input arrived, and the parameters were
  // handed over as one command line.
  process::StartRequest request;
  request.program = "cmd.exe";
  request.parameters = "/c more > " + process::QuoteArgument(out);
  request.input = "secret 加速\r\n";
  ASSERT_EQ(process::Start(request), process::kSuccess);
  ASSERT_TRUE(Eventually([&] { return testing_support::ReadFileBytes(out).find("secret") != std::string::npos; }));
  EXPECT_NE(testing_support::ReadFileBytes(out).find("secret 加速"), std::string::npos);
}

TEST(WindowsProcess, AMissingProgramIsNotFound) {
  for (const char* program : {"NoSuchProgram.exe", "C:\\nowhere\\cmdIKE.exe", "C:\\windows"}) {
    SCOPED_TRACE(program);
    process::StartRequest request;
    request.program = program;
    EXPECT_EQ(process::Start(request), process::kFileNotFound);
    EXPECT_FALSE(process::ProgramExists(program));
  }
  char system[MAX_PATH];
  ASSERT_GT(::GetSystemDirectoryA(system, MAX_PATH), 0u);
  EXPECT_TRUE(process::ProgramExists(std::string(system) + "\\cmd.exe"));
}

TEST(WindowsProcess, FindsAndEndsProgramsByTheSystemsNames) {
  // The system's cmd, waiting for the end of an input that stays open while the test lives.
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, &inherit, 0));
  ::SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = readEnd;
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  std::string line = "cmd.exe /c more";
  ASSERT_TRUE(::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &started));
  ::CloseHandle(readEnd);
  const int pid = static_cast<int>(started.dwProcessId);
  EXPECT_TRUE(process::IsRunning(pid));
  std::vector<int> found = process::FindByName("CMD.EXE");
  EXPECT_NE(std::find(found.begin(), found.end(), pid), found.end()) << "names are compared without case";
  EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
  EXPECT_TRUE(process::FindByName("NoSuchProgram.exe").empty());
  EXPECT_TRUE(process::Terminate(pid));
  EXPECT_EQ(::WaitForSingleObject(started.hProcess, 120000), WAIT_OBJECT_0);
  EXPECT_FALSE(process::IsRunning(pid));
  EXPECT_FALSE(process::Terminate(pid));
  ::CloseHandle(writeEnd);
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
}

TEST(WindowsProcess, FindsProcessesByTheirProgramFileWhateverItIsCalled) {
  char own[MAX_PATH];
  DWORD length = ::GetModuleFileNameA(nullptr, own, MAX_PATH);
  ASSERT_GT(length, 0u);
  std::string path(own, length);
  std::string otherCase = path;
  for (char& c : otherCase) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const int self = static_cast<int>(::GetCurrentProcessId());
  for (const std::string& name : {path, otherCase, path.substr(0, path.rfind('\\')) + "\\.\\" + path.substr(path.rfind('\\') + 1)}) {
    SCOPED_TRACE(name);
    std::vector<int> found = process::FindByProgram(name);
    EXPECT_NE(std::find(found.begin(), found.end(), self), found.end());
  }
  EXPECT_TRUE(process::FindByProgram(path + ".missing").empty());
  char system[MAX_PATH];
  ASSERT_GT(::GetSystemDirectoryA(system, MAX_PATH), 0u);
  std::vector<int> cmd = process::FindByProgram(std::string(system) + "\\cmd.exe");
  EXPECT_EQ(std::find(cmd.begin(), cmd.end(), self), cmd.end()) << "another program's file";
}

TEST(WindowsProcess, ThisIsA32BitProgram) {
  BOOL wow = FALSE;
  ASSERT_TRUE(::IsWow64Process(::GetCurrentProcess(), &wow));
  EXPECT_EQ(process::IsWow64Process(), wow != FALSE);
  EXPECT_EQ(sizeof(void*), 4u);
}

}  // namespace
