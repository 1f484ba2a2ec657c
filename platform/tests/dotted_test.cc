// Dotted text of addresses, read with the system's inet_addr rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/iphelper.h"

namespace {

using platform::iphelper::FromDotted;
using platform::iphelper::ToDotted;

TEST(FromDotted, ReadsTextAsTheSystemsInetAddrDoes) {
  struct Case {
    std::string text;
    std::uint32_t address;
  };
  const Case cases[] = {
      {"1.2.3.4", 0x01020304},
      {"198.18.0.1", 0xC6120001},
      {"", 0xFFFFFFFF},
      {"1.2.3", 0x01020003},        // the last part fills the low 16 bits
      {"1.2", 0x01000002},          // ... the low 24 bits
      {"0x7f.1", 0x7F000001},       // hexadecimal parts
      {"010.0.0.1", 0x08000001},    // octal parts
      {"256.1.1.1", 0xFFFFFFFF},    // a part too large
      {" 1.2.3.4", 0xFFFFFFFF},     // leading blank
      {"1.2.3.4x", 0xFFFFFFFF},     // trailing garbage
      {"1.2.3.4.5", 0xFFFFFFFF},
      {"1..2.3", 0xFFFFFFFF},
      {std::string("1.2.3.4\0.9", 10), 0x01020304},  // read as a C string, to its NUL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(FromDotted(c.text), c.address);
  }
}

TEST(ToDotted, WritesFourDecimalPartsThatReadBack) {
  for (std::uint32_t address : {0u, 0x01020304u, 0xC6120001u, 0x0A00FF7Fu, 0xFFFFFFFEu}) {
    SCOPED_TRACE(address);
    std::string text = ToDotted(address);
    EXPECT_EQ(FromDotted(text), address) << text;
    EXPECT_EQ(text.find_first_not_of("0123456789."), std::string::npos) << text;
  }
  EXPECT_EQ(ToDotted(0xC6120001), "198.18.0.1");
  EXPECT_EQ(ToDotted(0xFFFFFFFF), "255.255.255.255");
}

}  // namespace
