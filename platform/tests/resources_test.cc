/*
 * Looks up embedded resources by type and number and compares their bytes with the fixture files
 * on disk, then checks that a lookup fails unless both keys match.
 */
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/files.h"

namespace {

namespace resources = platform::resources;

const std::string kFolder = KESTRO_RESOURCE_FIXTURES;

TEST(Resources, EmbeddedFilesComeBackByteForByte) {
  struct Case {
    const char* type;
    int id;
    const char* file;
  } cases[] = {
      {"XML", 132, "skin.xml"},
      {"xml", 132, "skin.xml"},  // types compare without regard to case
      {"ZIP", 137, "binary.bin"},
      {"PNG", 137, "empty.txt"},  // same id under another type
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.id));
    std::optional<std::string_view> bytes = resources::Find(c.type, c.id);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(std::string(*bytes), testing_support::ReadFileBytes(kFolder + "/" + c.file));
  }
}

TEST(Resources, UnknownTypeOrIdFindsNothing) {
  // Number 132 exists as XML and 137 as ZIP, so these misses show that one matching key is not
  // enough. "ZIPX" shows that a longer type does not match by its beginning.
  EXPECT_FALSE(resources::Find("XML", 133));
  EXPECT_FALSE(resources::Find("DLL", 132));
  EXPECT_FALSE(resources::Find("", 137));
  EXPECT_FALSE(resources::Find("ZIPX", 137));
}

}  // namespace
