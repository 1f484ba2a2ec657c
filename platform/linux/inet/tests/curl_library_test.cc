#include "inet/curl_library.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/inet.h"

namespace {

using platform::inet::CurlLibrary;

// Loading resolves every function or fails saying what was missing.
TEST(CurlLibraryTest, LoadsTheLibraryOrSaysWhatIsMissing) {
  struct Case {
    std::string name;
    bool loads;
    std::string reason;  // a part of the failure's text
  } cases[] = {
      {platform::inet::kCurlLibraryName, true, ""},
      {"libkestro-absent-http.so.4", false, "libkestro-absent-http.so.4 cannot be loaded"},
      // A library that is there but is not curl.
      {"libm.so.6", false, "libm.so.6 lacks curl_global_init"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurlLibrary library;
    std::string error;
    EXPECT_EQ(platform::inet::LoadCurlLibrary(c.name, library, error), c.loads);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(library.multi_poll != nullptr, c.loads);
    EXPECT_EQ(library.global_init != nullptr, c.loads);
  }
}

// With the library missing, every request fails as a transport error naming the library,
// from any number of threads at once, and none crashes.
TEST(CurlLibraryTest, RequestsFailNamingTheMissingLibrary) {
  platform::inet::SetCurlLibraryName("libkestro-absent-http.so.4");
  std::vector<std::string> errors(4);
  std::vector<char> opened(errors.size());  // not vector<bool>: each thread writes its own
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < errors.size(); ++i) {
    threads.emplace_back([&, i] {
      opened[i] = platform::inet::Open("session", "http://127.0.0.1:9/vpn/version.html", &errors[i]) != nullptr;
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < errors.size(); ++i) {
    EXPECT_FALSE(opened[i]);
    EXPECT_NE(errors[i].find("HTTP library libkestro-absent-http.so.4 cannot be loaded"), std::string::npos)
        << errors[i];
  }
  // Naming the library afterwards changes nothing: the first request decided.
  platform::inet::SetCurlLibraryName(platform::inet::kCurlLibraryName);
  std::string again;
  EXPECT_EQ(platform::inet::Open("session", "http://127.0.0.1:9/", &again), nullptr);
  EXPECT_EQ(again, errors[0]);
  EXPECT_EQ(platform::inet::Open("session", "http://127.0.0.1:9/"), nullptr);
}

}  // namespace
