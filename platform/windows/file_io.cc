/*
 * Replaces a file through a temporary one: CreateBeside opens it, WriteAll fills it, and
 * PutInPlace moves it over the target. The caller closes the handle before the move, since it was
 * opened without sharing.
 */
#include "file_io.h"

#include <atomic>

namespace windows_host {

HANDLE CreateBeside(const std::string& target, std::string& temporary) {
  static std::atomic<unsigned> counter{0};
  size_t slash = target.find_last_of("\\/");
  // The target's own folder keeps the later move on one volume, as MoveFileExA needs without its
  // copy flag. A bare name gives ".\".
  std::string folder = slash == std::string::npos ? std::string(".\\") : target.substr(0, slash + 1);
  // Process and counter make the name unique; CREATE_NEW refuses one that is there anyway.
  for (int attempt = 0; attempt < 16; ++attempt) {
    temporary = folder + ".kestro-new-" + std::to_string(::GetCurrentProcessId()) + "-" +
                std::to_string(counter++);
    HANDLE file = ::CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // Only a name already taken is worth another try; any other error returns at once, with the
    // name cleared.
    if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) {
      if (file == INVALID_HANDLE_VALUE) temporary.clear();
      return file;
    }
  }
  temporary.clear();
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in a DWORD, so larger data goes in pieces of at most 1 GiB.
    DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    // A successful write of zero bytes counts as failure, or the loop would never end.
    if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

bool PutInPlace(const std::string& temporary, const std::string& target) {
  DWORD existing = ::GetFileAttributesA(target.c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit included, so a missing target
  // must be ruled out first.
  if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  return ::MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace windows_host
