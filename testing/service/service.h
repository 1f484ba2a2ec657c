// The reference service's endpoints: every path of the client's endpoint table, served from
// the fixture folder, and the control paths a running test bends the service with:
// The new installer, /upgrade/kt/new/KestroSetup, is the file the service was started with
// (--installer, by default the one the build made); its signature, KestroSetup.sig, is the
// file of that name with ".sig" added (the build signs the installer it makes).
//   /_control/set?path=P[&status=N][&delay_ms=N][&bom=0|1][&cut=N][&filler_lines=N&filler_bytes=N]
//                                          switches of path P (a new set replaces all of
//                                          P's switches); cut=N drops the connection after
//                                          N bytes of the body; filler_lines headers
//                                          "X-Filler-<n>" of filler_bytes bytes each
//   /_control/refuse?ms=N                  close the listening socket for N ms, then listen
//                                          again on the same port (answered before closing)
//   /_control/count?path=P                 how many requests path P has received
//   /_control/last?path=P                  the last request target (path and raw query) of P
//   /_control/agent?path=P                 the user agent of P's last request
//   /_control/reset                        every switch off, every count zero
#pragma once

#include <atomic>
#include <string>

#include "fixtures.h"
#include "record_file.h"
#include "switches.h"

namespace httplib {
class Server;
}

namespace kestro_service {

struct ServiceState {
  ServiceState(std::string fixtures, std::string record, std::string installer = {})
      : fixtures(std::move(fixtures)), records(std::move(record)), installer(std::move(installer)) {}
  Fixtures fixtures;
  RecordFile records;
  Switches switches;
  std::string installer;  // host path of the installer served
  // Set by /_control/refuse: how long to stay closed once the listening loop has ended.
  std::atomic<int> refuseMs{0};
};

// Installs the handlers on `server`; /_control/refuse stops that server.
void InstallHandlers(httplib::Server& server, ServiceState& state);

}  // namespace kestro_service
