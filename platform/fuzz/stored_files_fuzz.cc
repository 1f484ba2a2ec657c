// Files another process may have written, on arbitrary bytes: a registry hive and a
// connection record. A hive reads, takes a value and writes a text that reads the same; a
// record that reads keeps its bounds and reads the same once written back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ras/connection_records.h"
#include "ras/dial_fields.h"
#include "registry_hive.h"
#include "testing/fuzz_scratch.h"

namespace {

void CheckHive(std::string_view text) {
  platform::linux_host::RegistryHive hive(text);
  std::string value;
  std::uint32_t number = 0;
  for (const std::string& key : hive.Subkeys("")) {
    hive.ReadString(key, "DisplayName", value);
    hive.ReadDword(key, "setlnk", number);
    hive.Subkeys(key);
  }
  hive.WriteString("SOFTWARE\\Kestro", "@", "value");
  hive.WriteDword("SOFTWARE\\Kestro", "count", 7);
  if (hive.ReadString("SOFTWARE\\Kestro", "@", value) != 0 || value != "value") std::abort();
  if (hive.ReadDword("SOFTWARE\\Kestro", "count", number) != 0 || number != 7) std::abort();
  const std::string written = hive.Text();
  if (platform::linux_host::RegistryHive(written).Text() != written) std::abort();
}

void CheckRecord(std::string_view text) {
  using namespace platform::ras_host;
  auto& scratch = testing_support::FuzzScratch::Get();
  auto record = ReadRecord(scratch.Write("record.conn", text));
  if (!record) return;
  if (record->pid <= 0 || !IsEntryName(record->entryName) || !FitsLine(record->interfaceName, kMaxInterfaceName) ||
      !FitsLine(record->address, kMaxAddress)) {
    std::abort();
  }
  const std::string again = scratch.Path("again.conn");
  if (!WriteRecord(again, *record)) std::abort();
  auto reread = ReadRecord(again);
  if (!reread || reread->pid != record->pid || reread->startTime != record->startTime ||
      reread->entryName != record->entryName || reread->interfaceName != record->interfaceName ||
      reread->address != record->address || reread->state != record->state) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckHive(text);
  CheckRecord(text);
  return 0;
}
