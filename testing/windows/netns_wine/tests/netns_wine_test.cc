// What a Windows program sees when kestro-wine-netns runs it: the namespace's own interfaces
// (the node hosts' TUN interface, through IP Helper) and the reference service on the
// namespace's loopback (through WinINet), so its calls are served inside the namespace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <wininet.h>
// clang-format on

namespace {

constexpr const char* kAgent = "kestro-netns-runner";

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The body of a GET of `url`, with its status code; status 0 when it was not answered.
struct Answer {
  DWORD status = 0;
  std::string body;
};

Answer Get(const std::string& url) {
  Answer answer;
  HINTERNET session = ::InternetOpenA(kAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  if (session == nullptr) return answer;
  HINTERNET request = ::InternetOpenUrlA(session, url.c_str(), nullptr, 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  if (request != nullptr) {
    DWORD size = sizeof answer.status;
    ::HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &answer.status, &size, nullptr);
    char chunk[1024];
    DWORD got = 0;
    while (::InternetReadFile(request, chunk, sizeof chunk, &got) && got > 0) answer.body.append(chunk, got);
    ::InternetCloseHandle(request);
  }
  ::InternetCloseHandle(session);
  return answer;
}

TEST(NetnsWine, ProgramSeesTheNamespacesInterfaces) {
  if (Environment("KESTRO_NODE_HOSTS").empty()) GTEST_SKIP() << "runs only under kestro-wine-netns";
  ULONG size = 0;
  ASSERT_EQ(::GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
  std::vector<unsigned char> room(size);
  auto* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(room.data());
  ASSERT_EQ(::GetAdaptersInfo(adapters, &size), static_cast<DWORD>(NO_ERROR));
  std::vector<std::string> addresses;
  for (const IP_ADAPTER_INFO* adapter = adapters; adapter != nullptr; adapter = adapter->Next) {
    for (const IP_ADDR_STRING* address = &adapter->IpAddressList; address != nullptr; address = address->Next) {
      addresses.emplace_back(address->IpAddress.String);
    }
  }
  // The node hosts' interface has a local address of 198.19.255.0/24; nothing else but
  // loopback is there, so no address of the host's own network shows.
  bool nodeInterface = false;
  for (const std::string& address : addresses) {
    SCOPED_TRACE(address);
    if (address.starts_with("198.19.255.")) nodeInterface = true;
    EXPECT_TRUE(address.starts_with("198.19.255.") || address.starts_with("127.") || address == "0.0.0.0");
  }
  EXPECT_TRUE(nodeInterface);
}

TEST(NetnsWine, ReferenceServiceAnswersOnTheNamespacesLoopback) {
  const std::string service = Environment("KESTRO_TEST_SERVICE");
  if (service.empty()) GTEST_SKIP() << "runs only under kestro-wine-netns --service";
  const std::string base = "http://" + service;
  const Answer fixture = Get(base + "/kestro-netns-probe");
  EXPECT_EQ(fixture.status, 404u);  // no such endpoint, yet the service notes the request
  const Answer count = Get(base + "/_control/count?path=/kestro-netns-probe");
  EXPECT_EQ(count.status, 200u);
  EXPECT_EQ(count.body, "1");  // this run's own service: nobody else asked it
  EXPECT_EQ(Get(base + "/_control/agent?path=/kestro-netns-probe").body, kAgent);
}

}  // namespace
