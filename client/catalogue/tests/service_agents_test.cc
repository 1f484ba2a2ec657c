// Each request the client sends reaches the service with the user agent of its endpoint.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "catalogue/catalogue.h"
#include "service/endpoints.h"
#include "service/http_client.h"
#include "testing/reference_service.h"
#include "testing/temp_dir.h"

namespace {

namespace endpoints = service::endpoints;

TEST(ServiceAgents, EveryEndpointIsAskedWithItsAgent) {
  testing_support::TempDir scratch;
  testing_support::ReferenceService service;
  catalogue::NodeCatalogue nodes;
  const catalogue::Account account{"demo@kestro.example", "demo1234"};
  const struct {
    const char* path;
    const char* agent;
    std::function<void()> request;
  } cases[] = {
      {"/vpn/game_select_config.html", "session", [] { catalogue::FetchGameCatalogue(); }},
      {"/vpn/cfgcontrol.php", "sessionserver", [&] { nodes.LookupNodes({"1"}, account); }},
      {"/vpn/serverload_sp.html", "sessionserver", [&] { nodes.FetchLoadTable(); }},
      {"/member/soft_login.php", "HttpClient",
       [&] { service::FetchText(endpoints::kSignInAgent, endpoints::SignIn(account.name, account.password), {}); }},
      {"/upgrade/kt/version.dat", "RookIE/1.0",
       [&] { service::DownloadToFile(endpoints::UpdateManifest(), scratch.File("version.dat")); }},
      {"/upgrade/kt/new/version.dat", "RookIE/1.0",
       [&] { service::DownloadToFile(endpoints::NewVersionManifest(), scratch.File("newversion.dat")); }},
      {"/member/soft_submit.php", "CommitData",
       [&] {
         service::FireAndForget(endpoints::kReportAgent,
                             *endpoints::ResultReport(account.name, "198.18.5.1", 1001, 1, "ipsec", 0));
       }},
      {"/member/soft_feedback.php", "CommitData",
       [] { service::FireAndForget(endpoints::kReportAgent, endpoints::UninstallFeedback({true}, "")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    c.request();
    EXPECT_EQ(service.RequestCount(c.path), 1);
    EXPECT_EQ(service.LastAgent(c.path), c.agent);
  }
}

}  // namespace
