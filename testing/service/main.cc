// kestro-service [--fixtures DIR] [--port N] [--record FILE] [--installer FILE]
//
// The reference service: serves the client's endpoints on 127.0.0.1 from a fixture folder
// (default: the source tree's testing/fixtures) and appends every result report and
// uninstall feedback it receives to the record file as one JSON line. Port 0 or none: a free
// one. The first line on standard output is "listening on 127.0.0.1:PORT". It runs until it
// is ended (SIGTERM).
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "service.h"

namespace {

constexpr const char* kHost = "127.0.0.1";

// Binding the port again after a refusal: another socket may hold it for a moment.
bool BindAgain(httplib::Server& server, int port) {
  for (int tries = 0; tries < 100; ++tries) {
    if (server.bind_to_port(kHost, port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::string fixtures = KESTRO_DEFAULT_FIXTURES;
  std::string record;
  // KESTRO_SERVICE_INSTALLER lets a test serve an installer of its own.
  const char* installerVariable = std::getenv("KESTRO_SERVICE_INSTALLER");
  std::string installer = installerVariable != nullptr && *installerVariable != '\0' ? installerVariable
                                                                                    : KESTRO_DEFAULT_INSTALLER;
  int port = 0;
  for (int i = 1; i < argc; ++i) {
    bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--fixtures") == 0 && hasValue) {
      fixtures = argv[++i];
    } else if (std::strcmp(argv[i], "--port") == 0 && hasValue) {
      port = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--record") == 0 && hasValue) {
      record = argv[++i];
    } else if (std::strcmp(argv[i], "--installer") == 0 && hasValue) {
      installer = argv[++i];
    } else {
      std::fprintf(stderr, "usage: kestro-service [--fixtures DIR] [--port N] [--record FILE] [--installer FILE]\n");
      return 2;
    }
  }

  kestro_service::ServiceState state(fixtures, record, installer);
  bool announced = false;
  for (;;) {
    httplib::Server server;
    kestro_service::InstallHandlers(server, state);
    bool bound = port == 0 ? (port = server.bind_to_any_port(kHost)) > 0
                           : (announced ? BindAgain(server, port) : server.bind_to_port(kHost, port));
    if (!bound) {
      std::fprintf(stderr, "kestro-service: cannot listen on %s:%d\n", kHost, port);
      return 1;
    }
    if (!announced) {
      std::printf("listening on %s:%d\n", kHost, port);
      std::fflush(stdout);
      announced = true;
    }
    server.listen_after_bind();
    int pause = state.refuseMs.exchange(0);
    if (pause <= 0) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(pause));
  }
}
