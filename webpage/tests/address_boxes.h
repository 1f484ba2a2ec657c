// What the window tests read of the address boxes: the addresses the open boxes show, in the
// order of the windows, each box then closed with its 确定 (it frees itself).
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/ui_driver.h"
#include "ui/edit.h"
#include "webpage/address_box.h"

namespace address_box_testing {

inline std::vector<std::string> TakeShownAddresses() {
  std::vector<std::string> shown;
  for (ui::Window* window : ui::LiveWindows()) {
    auto* box = dynamic_cast<webpage::AddressBox*>(window);
    if (box == nullptr || !box->IsVisible()) continue;
    auto* field = box->Find<ui::Edit>("address");
    auto* ok = box->Find<ui::Control>("ok");
    EXPECT_TRUE(field != nullptr && ok != nullptr);
    if (field == nullptr || ok == nullptr) continue;
    EXPECT_TRUE(field->IsReadOnly());
    shown.push_back(field->Text());
    EXPECT_TRUE(testing_support::Click(*ok));
  }
  testing_support::RunUntilIdle();
  return shown;
}

}  // namespace address_box_testing
