// engine_host: a program that hosts the engine the way the client does, for tests that need
// the engine in a process of its own (to kill it, or to watch it exit).
//   engine_host route SERVER LOGINLIST [then-stop]
//       smart acceleration in mode 0 with login acceleration off; once connected, sets up
//       the routes and prints "routed"; then waits to be killed, or with "then-stop" calls
//       StopAcceleration and returns from main at once
//   engine_host stop     calls StopAcceleration and returns from main at once
// The engine's folder, dialer and time scale come from the environment, as in the tests.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "engine/dialnet.h"

namespace {

bool Connected() {
  const char* folder = std::getenv("KESTRO_INSTALL_DIR");
  std::ifstream settings(std::string(folder != nullptr ? folder : ".") + "/user.ini");
  const std::string text{std::istreambuf_iterator<char>(settings), std::istreambuf_iterator<char>()};
  return text.find("issuccess=1") != std::string::npos;
}

int Route(const char* server, const char* loginList, bool thenStop) {
  SmartAcceleration(server, "player", "pw", 0, 0, loginList);
  for (int waited = 0; !Connected(); ++waited) {
    if (waited > 600) return 2;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (AddRouting() != 0) return 3;
  std::printf("routed\n");
  std::fflush(stdout);
  if (thenStop) {
    StopAcceleration();
    return 0;
  }
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(60));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "route" && (argc == 4 || argc == 5)) {
    return Route(argv[2], argv[3], argc == 5 && std::string(argv[4]) == "then-stop");
  }
  if (command == "stop" && argc == 2) {
    StopAcceleration();
    return 0;
  }
  std::fprintf(stderr, "usage: engine_host route SERVER LOGINLIST [then-stop] | engine_host stop\n");
  return 1;
}
