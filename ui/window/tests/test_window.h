// A skinned window for tests: its skin is a UTF-8 text written to a fresh folder, and it
// records the notifications and messages it gets, with the thread they came on.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "testing/temp_dir.h"
#include "ui/message_loop.h"
#include "ui/window.h"

namespace ui_window_testing {

// Skin texts are written as u8"" literals: skin files are UTF-8 whatever the program's
// narrow literals are.
inline std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

struct Noted {
  std::string type;
  std::string sender;  // the sender's name
  std::uintptr_t wParam = 0;
};

class TestWindow : public ui::Window {
 public:
  // `skinXml`: the whole skin file, UTF-8.
  explicit TestWindow(const std::string& skinXml) {
    std::ofstream(folder_.File("window.xml"), std::ios::binary) << skinXml;
  }

  std::string SkinFolder() const override { return folder_.path().string(); }
  std::string SkinFile() const override { return "window.xml"; }
  std::string WindowClassName() const override { return className; }

  void OnNotify(const ui::Notification& n) override {
    notes.push_back({n.type, n.sender != nullptr ? n.sender->Name() : std::string(), n.wParam});
    if (onNotify) onNotify(n);
  }

  std::intptr_t HandleCustomMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam,
                                    bool& handled) override {
    messages.push_back({message, wParam, lParam, std::this_thread::get_id()});
    if (onMessage) return onMessage(message, wParam, lParam, handled);
    handled = false;
    return 0;
  }

  void OnFinalMessage() override { ++finalMessages; }

  // The notifications of one type, in order.
  std::vector<Noted> Notes(const std::string& type) const {
    std::vector<Noted> found;
    for (const Noted& n : notes) {
      if (n.type == type) found.push_back(n);
    }
    return found;
  }

  struct Message {
    std::uint32_t message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::thread::id thread;
  };
  std::vector<Message> MessagesOf(std::uint32_t message) const {
    std::vector<Message> found;
    for (const Message& m : messages) {
      if (m.message == message) found.push_back(m);
    }
    return found;
  }

  std::string className = "TestWindow";
  std::vector<Noted> notes;
  std::vector<Message> messages;
  int finalMessages = 0;
  std::function<void(const ui::Notification&)> onNotify;
  std::function<std::intptr_t(std::uint32_t, std::uintptr_t, std::intptr_t, bool&)> onMessage;

 private:
  testing_support::TempDir folder_;
};

// Runs the calling thread's loop until `done` answers true or `limit` of real time has passed
// (a window timer wakes the loop meanwhile); answers `done`.
template <class Done>
bool RunLoopFor(ui::Window& window, Done done, std::chrono::milliseconds limit = std::chrono::seconds(3)) {
  constexpr std::uintptr_t kWakeTimer = 0x7E57;
  window.SetTimer(nullptr, kWakeTimer, 20);
  const auto until = std::chrono::steady_clock::now() + limit;
  ui::MessageLoop::ForCurrentThread()->RunUntil([&] { return done() || std::chrono::steady_clock::now() > until; });
  window.KillTimer(nullptr, kWakeTimer);
  return done();
}

// A skin of `size` whose root is a white VerticalLayout holding `body`.
inline std::string SkinWith(const std::string& body, const std::string& windowAttributes = "size=\"300,200\"") {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Window " + windowAttributes + ">\n" +
         Utf8(u8"<Font name=\"微软雅黑\" size=\"14\" default=\"true\"/>\n") +
         "<VerticalLayout name=\"root\" bkcolor=\"#FFFFFFFF\">\n" + body + "\n</VerticalLayout>\n</Window>\n";
}

}  // namespace ui_window_testing
