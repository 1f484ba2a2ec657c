/*
 * Answers the client's requests from fixtures and lets a test disturb those answers. One catch-all
 * handler sends /_control/ paths to Control; other requests are noted, pass their path's switches,
 * run their entry in the endpoint table and may then get filler headers or a cut body.
 * ServiceState carries what requests share: fixtures, records, switches and the length of a
 * refusal. Control changes the switches, and later requests read them.
 */
#include "service.h"

#include <httplib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

#include "platform/ansi.h"

namespace kestro_service {
namespace {

using Handler = std::function<void(const httplib::Request&, httplib::Response&, ServiceState&)>;

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// A missing parameter and an empty one look the same to the caller.
std::string Param(const httplib::Request& request, const char* key) {
  return request.has_param(key) ? request.get_param_value(key) : std::string();
}

void ErrorPage(httplib::Response& response, int status) {
  response.status = status;
  std::string code = std::to_string(status);
  response.set_content("<html><head><title>" + code + "</title></head><body><h1>" + code +
                           "</h1><p>The service could not answer this request.</p></body></html>\n",
                       "text/html");
}

// A UTF-8 document as the service sends it: with its byte-order mark unless switched off.
void Document(const std::string& name, const httplib::Request& request, httplib::Response& response,
              ServiceState& state) {
  std::optional<std::string> content = state.fixtures.Read(name);
  if (!content) return ErrorPage(response, 404);
  // A mark saved in the fixture is removed first (three bytes in UTF-8), so the switch alone
  // decides, and a document does not get two.
  if (content->starts_with(kByteOrderMark)) content->erase(0, 3);
  if (state.switches.For(request.path).byteOrderMark) content->insert(0, kByteOrderMark);
  response.set_content(*content, "text/html; charset=utf-8");
}

// An initialisation file as the client reads it: GBK bytes.
void Manifest(const std::string& name, httplib::Response& response, ServiceState& state) {
  std::optional<std::string> content = state.fixtures.Read(name);
  if (!content) return ErrorPage(response, 404);
  response.set_content(platform::ansi::FromUtf8(*content), "text/plain");
}

// The installer the build made, as the updater downloads it, or (`suffix` ".sig") the
// signature the build made of it, the file beside it.
void Installer(httplib::Response& response, ServiceState& state, const char* suffix = "") {
  std::ifstream in(state.installer + suffix, std::ios::binary);
  // The check for an empty path matters for the signature: "" plus ".sig" would name a file in the
  // working directory.
  if (state.installer.empty() || !in) return ErrorPage(response, 404);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  response.set_content(std::move(bytes), "application/octet-stream");
}

void Page(const std::string& title, httplib::Response& response) {
  response.set_content("<html><head><title>" + title + "</title></head><body>" + title + "</body></html>\n",
                       "text/html");
}

// The query carries GBK while accounts.txt is UTF-8, so name and password are converted before the
// comparison and the reply is converted back. An unknown account, a wrong password and a missing
// accounts.txt all give "N" with a normal status.
void SignIn(const httplib::Request& request, httplib::Response& response, ServiceState& state) {
  std::string account = platform::ansi::ToUtf8(Param(request, "u"));
  std::string password = platform::ansi::ToUtf8(Param(request, "p"));
  std::optional<std::string> reply = state.fixtures.SignInReply(account, password);
  response.set_content(platform::ansi::FromUtf8(reply.value_or("N")), "text/html");
}

void NodeDirectory(const httplib::Request& request, httplib::Response& response, ServiceState& state) {
  std::string account = platform::ansi::ToUtf8(Param(request, "u"));
  std::string password = platform::ansi::ToUtf8(Param(request, "p"));
  // Uses the sign-in lookup purely as a credential check; the reply text itself is dropped.
  if (state.fixtures.SignInReply(account, password)) return Document("nodes.xml", request, response, state);
  // Anyone else learns of no node.
  std::string empty = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<servers></servers>\n";
  if (state.switches.For(request.path).byteOrderMark) empty.insert(0, kByteOrderMark);
  response.set_content(empty, "text/html; charset=utf-8");
}

void Report(const char* kind, const httplib::Request& request, httplib::Response& response, ServiceState& state) {
  // Recorded before the answer is set, so a test that has received "ok" can already read the line.
  state.records.Append(kind, request.get_header_value("User-Agent"), request.target, request.params);
  response.set_content("ok", "text/plain");
}

// The table is built at the first call, which C++ makes safe between threads, and is constant
// afterwards. Keys are compared with the whole path, without the query, so a trailing slash
// already makes a path unknown.
const std::map<std::string, Handler>& Endpoints() {
  using Request = httplib::Request;
  using Response = httplib::Response;
  static const std::map<std::string, Handler> endpoints{
      {"/member/soft_login.php", SignIn},
      {"/member/reg_new.php", [](const Request&, Response& r, ServiceState&) { Page("register", r); }},
      {"/member/resetpassword.php", [](const Request&, Response& r, ServiceState&) { Page("reset password", r); }},
      {"/member/buy.php", [](const Request&, Response& r, ServiceState&) { Page("membership", r); }},
      {"/member/soft_submit.php",
       [](const Request& q, Response& r, ServiceState& s) { Report("report", q, r, s); }},
      {"/member/soft_feedback.php",
       [](const Request& q, Response& r, ServiceState& s) { Report("feedback", q, r, s); }},
      {"/about/5959.html", [](const Request&, Response& r, ServiceState&) { Page("about", r); }},
      {"/", [](const Request&, Response& r, ServiceState&) { Page("Kestro", r); }},
      {"/page/portalpage/wpa.php", [](const Request&, Response& r, ServiceState&) { Page("customer service", r); }},
      {"/upgrade/kt/version.dat", [](const Request&, Response& r, ServiceState& s) { Manifest("version.dat", r, s); }},
      {"/upgrade/kt/new/KestroSetup", [](const Request&, Response& r, ServiceState& s) { Installer(r, s); }},
      {"/upgrade/kt/new/KestroSetup.sig",
       [](const Request&, Response& r, ServiceState& s) { Installer(r, s, ".sig"); }},
      {"/upgrade/kt/new/version.dat",
       [](const Request&, Response& r, ServiceState& s) { Manifest("newversion.dat", r, s); }},
      {"/vpn/game_select_config.html",
       [](const Request& q, Response& r, ServiceState& s) { Document("games.xml", q, r, s); }},
      {"/vpn/cfgcontrol.php", NodeDirectory},
      {"/vpn/serverload_sp.html", [](const Request& q, Response& r, ServiceState& s) { Document("load.xml", q, r, s); }},
  };
  return endpoints;
}

// Announces the whole body's length but sends only its first `keep` bytes: the provider's
// refusal makes the server drop the connection there.
void CutShort(httplib::Response& response, std::size_t keep) {
  // Body and type are taken out first, because the content provider set below replaces the
  // finished body.
  std::string body = std::move(response.body);
  std::string type = response.get_header_value("Content-Type");
  // The type is handed over again below; leaving the old header could send it twice.
  response.headers.erase("Content-Type");
  const std::size_t length = body.size();
  // At least one byte is held back, or the answer would be complete: a body of 100 bytes with a
  // cut of 500 keeps 99. An empty body keeps 0.
  keep = std::min(keep, length > 0 ? length - 1 : 0);
  // The lambda owns the body, since the server calls it after this function has returned.
  response.set_content_provider(length, type,
                                [body = std::move(body), keep](std::size_t offset, std::size_t length,
                                                               httplib::DataSink& sink) {
                                  // With 100 bytes and a cut of 30, the call at offset 0 writes at
                                  // most 30 bytes; the call at offset 30 refuses, and the client
                                  // misses the remaining 70.
                                  if (offset >= keep) return false;
                                  sink.write(body.data() + offset, std::min(length, keep - offset));
                                  return true;
                                });
}

// The fallback stands for an absent parameter; a value that is not a number becomes 0 through
// atoi.
int NumberParam(const httplib::Request& request, const char* key, int fallback) {
  return request.has_param(key) ? std::atoi(request.get_param_value(key).c_str()) : fallback;
}

// Control requests leave the handler before Note, so they do not show up in the counts or last
// targets they report.
void Control(httplib::Server& server, const httplib::Request& request, httplib::Response& response,
             ServiceState& state) {
  std::string command = request.path.substr(std::string("/_control/").size());
  std::string path = Param(request, "path");
  if (command == "set") {
    // Starts from a new set, so a parameter left out takes its fallback, not the value of an
    // earlier "set". For example, "status=503" alone also means no delay and no cut.
    PathSwitches switches;
    switches.status = NumberParam(request, "status", 0);
    switches.delayMs = NumberParam(request, "delay_ms", 0);
    switches.byteOrderMark = NumberParam(request, "bom", 1) != 0;
    // -1 stands for no cut, because 0 is a real one: the length is announced and no body byte
    // follows.
    switches.cutAfter = NumberParam(request, "cut", -1);
    switches.fillerLines = NumberParam(request, "filler_lines", 0);
    switches.fillerBytes = NumberParam(request, "filler_bytes", 0);
    state.switches.Set(path, switches);
    response.set_content("ok", "text/plain");
  } else if (command == "refuse") {
    // Stored before the stop: the main loop fetches this value as soon as listening ends, and
    // would take 0 as the order to exit. So "refuse" without a positive "ms" ends the service.
    state.refuseMs = NumberParam(request, "ms", 0);
    // Closes the listening socket now; this answer still goes out on its own connection.
    server.stop();
    response.set_content("ok", "text/plain");
  } else if (command == "count") {
    response.set_content(std::to_string(state.switches.Count(path)), "text/plain");
  } else if (command == "last") {
    response.set_content(state.switches.LastTarget(path), "text/plain");
  } else if (command == "agent") {
    response.set_content(state.switches.LastAgent(path), "text/plain");
  } else if (command == "reset") {
    state.switches.Reset();
    response.set_content("ok", "text/plain");
  } else {
    ErrorPage(response, 404);
  }
}

}  // namespace

// The handler keeps references to both arguments, so they must outlive its use. The main loop
// calls this for a new server after a refusal but passes the same state, so switches and counts
// carry over.
void InstallHandlers(httplib::Server& server, ServiceState& state) {
  server.Get(".*", [&server, &state](const httplib::Request& request, httplib::Response& response) {
    if (request.path.starts_with("/_control/")) return Control(server, request, response, state);
    // Noted before the delay and the forced status, so requests that end in an error are counted
    // too.
    state.switches.Note(request.path, request.target, request.get_header_value("User-Agent"));
    // A copy taken once: a "set" that arrives during the delay applies to later requests, not to
    // this one.
    PathSwitches switches = state.switches.For(request.path);
    if (switches.delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(switches.delayMs));
    // A forced status replaces the answer entirely. The endpoint does not run, so a report is not
    // recorded, and neither filler nor cut applies.
    if (switches.status != 0) return ErrorPage(response, switches.status);
    auto endpoint = Endpoints().find(request.path);
    if (endpoint == Endpoints().end()) return ErrorPage(response, 404);
    endpoint->second(request, response, state);
    // With 3 lines of 10 bytes the answer gains X-Filler-0 to X-Filler-2, ten 'f's in each. A
    // negative size is raised to 0, as it would otherwise turn into a huge string length.
    for (int i = 0; i < switches.fillerLines; ++i) {
      response.set_header("X-Filler-" + std::to_string(i), std::string(std::max(switches.fillerBytes, 0), 'f'));
    }
    // Comes last because it needs the body and content type the endpoint has set.
    if (switches.cutAfter >= 0) CutShort(response, static_cast<std::size_t>(switches.cutAfter));
  });
}

}  // namespace kestro_service
