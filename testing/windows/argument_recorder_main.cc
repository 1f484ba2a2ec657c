// The argument recorder (testing/argument_recorder.h) on Windows: appends its arguments,
// joined by blanks, as one line to the file that "<its own path>.record" names. Starts that
// overlap take turns on a mutex, so their lines never mix.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  wchar_t self[MAX_PATH + 1];
  DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return 1;
  std::ifstream sidecar(std::filesystem::path(std::wstring(self, length) + L".record"), std::ios::binary);
  const std::string record((std::istreambuf_iterator<char>(sidecar)), std::istreambuf_iterator<char>());
  if (record.empty()) return 1;
  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  line += "\n";

  HANDLE turn = ::CreateMutexA(nullptr, FALSE, "Local\\kestro-argument-recorder");
  if (turn == nullptr || ::WaitForSingleObject(turn, 30000) != WAIT_OBJECT_0) return 1;
  std::ofstream out(record, std::ios::binary | std::ios::app);
  out << line;
  out.close();
  ::ReleaseMutex(turn);
  ::CloseHandle(turn);
  return out ? 0 : 1;
}
