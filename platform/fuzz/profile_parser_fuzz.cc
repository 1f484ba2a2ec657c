// Any file text parses; a value set through the parser reads back, and the text it writes
// parses to the same value again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  platform::linux_host::IniDocument document(text);
  document.Find("status", "endflag");
  document.Set("status", "endflag", "1");
  if (document.Find("status", "endflag") != "1") std::abort();
  platform::linux_host::IniDocument reread(document.Text());
  if (reread.Find("status", "endflag") != "1") std::abort();
  return 0;
}
