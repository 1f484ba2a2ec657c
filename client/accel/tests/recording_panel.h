// A main panel for tests: records what the run and the workers show, in order.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "accel/run_panel.h"

namespace accel_test {

// Workers may call the panel from several threads, so each override takes mutex_ and the order of
// events_ is the order in which the calls got it. Events are plain strings, such as "page 6", so a
// test can compare a whole run with one list.
class RecordingPanel : public accel::RunPanel {
 public:
  void SetText(accel::PanelLabel label, std::string_view text) override {
    std::lock_guard lock(mutex_);
    texts_[label] = text;
    events_.push_back(std::string(accel::ControlName(label)) + "=" + std::string(text));
  }
  void SetVisible(accel::PanelLabel label, bool visible) override {
    std::lock_guard lock(mutex_);
    events_.push_back(std::string(accel::ControlName(label)) + (visible ? " shown" : " hidden"));
  }
  void SelectPage(accel::PanelPage page) override {
    std::lock_guard lock(mutex_);
    events_.push_back("page " + std::to_string(static_cast<int>(page)));
  }
  void SetImage(accel::GameImage image, std::string_view imageText) override {
    std::lock_guard lock(mutex_);
    events_.push_back(std::string(accel::ControlName(image)) + " " + std::string(imageText));
  }

  // Hands out a copy, so a caller can walk it while a worker is still adding events.
  std::vector<std::string> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::string Text(accel::PanelLabel label) const {
    std::lock_guard lock(mutex_);
    auto found = texts_.find(label);
    // A label that was never set reads the same as one set to an empty text.
    return found == texts_.end() ? std::string() : found->second;
  }
  // The pages selected, in order.
  std::vector<std::string> Pages() const {
    // Must not lock here: Events() takes mutex_ itself, and a std::mutex cannot be locked twice by
    // one thread.
    std::vector<std::string> pages;
    for (const std::string& event : Events()) {
      if (event.starts_with("page ")) pages.push_back(event.substr(5));
    }
    return pages;
  }

 private:
  mutable std::mutex mutex_;
  std::map<accel::PanelLabel, std::string> texts_;
  std::vector<std::string> events_;
};

}  // namespace accel_test
