// Handles that go stale instead of dangling: the tables of control pointers a client window
// keeps for its workers while the UI thread rebuilds the grids they point into.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "tests/support/fake_host.h"
#include "ui/container.h"

namespace {

using ui::Control;
using ui::ControlRef;

TEST(ControlRefTest, AnswersTheControlWhileItLivesAndNullOnceItIsGone) {
  struct Case {
    const char* what;
    std::function<void(ui::VerticalLayout& grid, Control* tile)> drop;
  };
  const Case cases[] = {
      {"removed", [](ui::VerticalLayout&, Control* tile) { tile->Parent()->Remove(tile); }},
      {"all removed", [](ui::VerticalLayout& grid, Control*) { grid.RemoveAll(); }},
      {"inside a removed container",
       [](ui::VerticalLayout& grid, Control*) { grid.RemoveAt(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_testing::FakeHost host;
    ui::VerticalLayout grid;
    grid.Attach(&host, nullptr);
    auto row = std::make_unique<ui::HorizontalLayout>();
    Control* tile = row->Add(std::make_unique<Control>()) ? row->ItemAt(0) : nullptr;
    grid.Add(std::move(row));
    const ControlRef ref(tile);
    const ControlRef copy = ref;
    EXPECT_EQ(ref.Get(), tile);
    EXPECT_TRUE(ref.With([](Control& control) { control.SetText("游戏"); }));
    EXPECT_EQ(tile->Text(), "游戏");
    EXPECT_EQ(ref.As<ui::Container>(), nullptr) << "not a container";
    c.drop(grid, tile);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_FALSE(static_cast<bool>(ref));
    EXPECT_FALSE(ref.With([](Control&) { ADD_FAILURE() << "used a destroyed control"; }));
  }
  EXPECT_EQ(ControlRef().Get(), nullptr);
  EXPECT_EQ(ControlRef(nullptr).Get(), nullptr);
}

// The game grid: 200 tiles in a table a worker polls while the UI thread rebuilds the grid
// fifty times. Under the sanitizer build a use of a freed tile fails the test.
TEST(ControlRefTest, AWorkerHammersATableWhileTheGridIsRebuilt) {
  constexpr std::size_t kTiles = 200;
  constexpr int kRebuilds = 50;
  ui_testing::FakeHost host;
  ui::VerticalLayout grid;
  grid.Attach(&host, nullptr);
  std::array<ControlRef, kTiles> table;  // written under the tree lock
  auto rebuild = [&] {
    ui::TreeLock lock(ui::TreeMutex());
    grid.RemoveAll();
    for (std::size_t i = 0; i < kTiles; ++i) {
      auto tile = std::make_unique<Control>();
      table[i] = tile.get();
      grid.Add(std::move(tile));
    }
  };
  rebuild();
  std::atomic<bool> done{false};
  std::atomic<long> used{0};
  std::thread worker([&] {
    while (!done) {
      for (const ControlRef& ref : table) {
        if (ref.With([](Control& tile) { tile.SetText(tile.Text() == "a" ? "b" : "a"); })) ++used;
      }
    }
  });
  // The rebuilds go on until the worker has reached tiles too: on a busy machine it may start
  // only after the first fifty.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int round = 0; round < kRebuilds || (used == 0 && std::chrono::steady_clock::now() < bound); ++round) {
    rebuild();
    std::this_thread::yield();
  }
  done = true;
  worker.join();
  EXPECT_GT(used.load(), 0);
  ui::TreeLock lock(ui::TreeMutex());
  for (std::size_t i = 0; i < kTiles; ++i) EXPECT_EQ(table[i].Get(), grid.ItemAt(i));
}

}  // namespace
