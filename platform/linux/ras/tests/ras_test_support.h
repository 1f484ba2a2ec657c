// What the dial-up facility's tests share: places in a temporary folder, a recording
// notifier, running the stand-in programs, waiting without a fixed sleep.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ras.h"
#include "testing/temp_dir.h"

namespace ras_testing {

// Points every place of the facility into a fresh folder through the environment: the
// system root, the dialer (the scripted one) and the dial scripts. Restores on destruction.
class RasPlaces {
 public:
  RasPlaces();
  ~RasPlaces();
  RasPlaces(const RasPlaces&) = delete;
  RasPlaces& operator=(const RasPlaces&) = delete;

  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path scripts() const { return root() / "scripts"; }
  std::filesystem::path phonebook() const { return root() / "var/lib/kestro/phonebook.ini"; }
  std::filesystem::path credentials() const { return root() / "var/lib/kestro/credentials.ini"; }
  std::filesystem::path records() const { return root() / "run/kestro/ras"; }
  std::filesystem::path driveRoot() const { return root() / "var/lib/kestro/c"; }

  // The files in the records folder.
  std::vector<std::filesystem::path> RecordFiles() const;

 private:
  testing_support::TempDir dir_;
};

// Calls `condition` until it holds, for at most a generous while. True when it held.
bool Eventually(const std::function<bool()>& condition);

// Keeps every call a dial's notifier gets, with the thread it came on.
class DialRecorder {
 public:
  struct Event {
    std::uint32_t message;
    std::uint32_t state;
    std::uint32_t error;
    std::thread::id thread;
  };

  DialRecorder();
  platform::ras::Notifier Notifier() const;
  std::vector<Event> Events() const;
  // Wait for a call that reports this state, or any failure; true when it came.
  bool WaitForState(std::uint32_t state) const;
  bool WaitForError() const;
  // Waits until the facility has let go of every copy of the notifier.
  bool WaitUntilReleased() const;

 private:
  struct Shared {
    mutable std::mutex mutex;
    std::vector<Event> events;
  };
  std::shared_ptr<Shared> shared_;
};

// Hangs up every connection the runtime folder records and waits until they are gone.
void HangUpEverything();

struct ProgramRun {
  int status = -1;     // exit status, 128 + signal, or -1 when it could not run
  std::string output;  // everything it wrote on standard output
};

// Runs a program with `input` as its whole standard input and waits for it.
ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input = "");

// The entry every test dials, with the given server address.
void SetKestroEntry(const std::string& server);

}  // namespace ras_testing
