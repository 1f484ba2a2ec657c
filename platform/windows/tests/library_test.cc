// Modules by the system's names, found as the system finds them.
#include <gtest/gtest.h>

#include "platform/library.h"

namespace {

namespace library = platform::library;

TEST(WindowsLibrary, LoadsTheCipherByNameAndFindsOnlyItsExports) {
  library::Handle module = library::Load("KestroTriple.dll");
  ASSERT_NE(module, nullptr) << "KestroTriple.dll on the search path";
  EXPECT_NE(library::Find(module, "TripleDes"), nullptr);
  EXPECT_EQ(library::Find(module, "_TripleDes@16"), nullptr);
  EXPECT_EQ(library::Find(module, "NoSuchExport"), nullptr);
  EXPECT_EQ(library::Load("KestroTriple.dll"), module) << "loaded once for the process";
  EXPECT_EQ(library::Load("NoSuchModule.dll"), nullptr);
  EXPECT_EQ(library::Find(nullptr, "TripleDes"), nullptr);
}

}  // namespace
