// Enciphers a plain address list (one entry per line) into the ".acl" form the system's
// readers take, or deciphers one back for a look:
//   kestro-acl encipher PLAIN ACL
//   kestro-acl decipher ACL PLAIN
// Each line becomes the upper-case hexadecimal digits of its Triple-DES blocks under the
// system key, the last block padded with zero bytes. A list with an entry its reader would
// misread is refused whole, naming the line, and no file is written.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "acl_entries.h"
#include "common/hex.h"
#include "common/triple_des.h"
#include "triple/triple_des.h"

namespace {

int Usage() {
  std::cerr << "usage: kestro-acl encipher PLAIN ACL | kestro-acl decipher ACL PLAIN\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  const std::string_view mode = argv[1];
  if (mode != "encipher" && mode != "decipher") return Usage();
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "kestro-acl: cannot read " << argv[2] << "\n";
    return 1;
  }
  std::ostringstream out;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (mode == "encipher") {
      if (line.empty()) continue;
      if (const std::string fault = acl_tool::EntryFault(line); !fault.empty()) {
        std::cerr << "kestro-acl: " << argv[2] << ":" << number << ": \"" << line << "\": " << fault << "\n";
        return 1;
      }
      out << common::BytesToHex(common::CipherBlocks(&TripleDes, common::SystemKey(), line, true)) << "\r\n";
    } else {
      out << common::DecipherListLine(&TripleDes, common::SystemKey(), line) << "\n";
    }
  }
  std::ofstream file(argv[3], std::ios::binary | std::ios::trunc);
  file << out.str();
  if (!file.flush()) {
    std::cerr << "kestro-acl: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
