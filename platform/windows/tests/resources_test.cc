// What the system's resource calls add to the shared tests: a large block with every byte
// value, and types that FindResourceA would read as something else.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/files.h"

namespace {

namespace resources = platform::resources;

TEST(WindowsResources, ALargeBlockComesBackWhole) {
  std::string expected = testing_support::ReadFileBytes(KESTRO_LARGE_RESOURCE);
  ASSERT_GE(expected.size(), 1u << 20);
  ASSERT_NE(expected.find('\0'), std::string::npos);
  std::optional<std::string_view> bytes = resources::Find("Dll", 131);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), expected.size());
  EXPECT_TRUE(*bytes == expected);
}

TEST(WindowsResources, NamesTheSystemReadsOtherwiseFindNothing) {
  for (const char* type : {"#132", "132", "X ML", "XML\\", "16", "RCDATA"}) {
    SCOPED_TRACE(type);
    EXPECT_FALSE(resources::Find(type, 132));
  }
  // The version resource every deliverable carries is a numbered type, never a named one.
  EXPECT_FALSE(resources::Find("VERSIONINFO", 1));
  EXPECT_FALSE(resources::Find("XML", 0));
  EXPECT_FALSE(resources::Find("XML", -132));
  EXPECT_FALSE(resources::Find("XML", 132 + 65536));
  EXPECT_FALSE(resources::Find(std::string(65, 'X'), 132));
}

}  // namespace
