// The engine's address lists on arbitrary bytes: the list a start call passes, and the route
// list file, read once as a hostile hand wrote it and once with the input's lines enciphered
// as the list tool does, so that the reader sees the plain text the fuzzer shapes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "address_list.h"
#include "common/hex.h"
#include "common/text.h"
#include "common/triple_des.h"
#include "route_list_file.h"
#include "testing/fuzz_scratch.h"

namespace {

void CheckRouteList(const std::string& path, common::TripleDesEntry entry) {
  for (const auto& [destination, mask] : engine::ReadRouteListFile(path, entry, common::SystemKey())) {
    if (destination.empty() || destination.find(' ') != std::string::npos || mask.find(' ') != std::string::npos ||
        destination.find('\0') != std::string::npos || mask.find('\0') != std::string::npos) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const engine::AddressItem& item : engine::ParseAddressList(text)) {
    if (item.fields.empty() || item.fields.size() > 4) std::abort();
    for (const std::string& field : item.fields) {
      if (field.find_first_of("|:") != std::string::npos) std::abort();
    }
  }

  common::TripleDesEntry entry = common::LoadTripleDes();
  if (entry == nullptr) std::abort();  // the cipher library is missing beside the harness
  const std::string line(text.substr(0, text.find('\n')));
  const std::string plain = common::DecipherListLine(entry, common::SystemKey(), line);
  if (plain.find('\0') != std::string::npos || plain.size() > (line.size() / 2 + 7) / 8 * 8) std::abort();

  auto& scratch = testing_support::FuzzScratch::Get();
  CheckRouteList(scratch.Write("ArraySet.acl", text), entry);
  std::string enciphered;
  for (const std::string& plainLine : common::SplitText(text, '\n')) {
    enciphered += common::BytesToHex(common::CipherBlocks(entry, common::SystemKey(), plainLine, true)) + "\n";
  }
  CheckRouteList(scratch.Write("ArraySet.acl", enciphered), entry);
  return 0;
}
