// Paints skin files as the product's windows show them, off-screen, into PNG files to be
// looked at: `ui_skin_shot SKIN_FOLDER OUT_FOLDER FILE...` writes OUT_FOLDER/FILE.png for
// each skin file. Run with KESTRO_UI=headless where a desktop is reachable.
#include <cstdio>
#include <string>

#include "testing/ui_driver.h"
#include "ui/window.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SKIN_FOLDER OUT_FOLDER FILE...\n", argv[0]);
    return 2;
  }
  int failures = 0;
  for (int i = 3; i < argc; ++i) {
    testing_support::SkinFileWindow window(argv[1], argv[i]);
    const std::string out = std::string(argv[2]) + "/" + argv[i] + ".png";
    if (!window.Create(nullptr, argv[i], ui::style::kPopup, 0)) {
      std::fprintf(stderr, "cannot build a window of %s\n", argv[i]);
      ++failures;
      continue;
    }
    window.Show(true, false);
    testing_support::RunUntilIdle();
    if (!testing_support::RenderPng(window, out)) {
      std::fprintf(stderr, "cannot write %s\n", out.c_str());
      ++failures;
    } else {
      std::printf("%s\n", out.c_str());
    }
    window.Close();
    testing_support::RunUntilIdle();
  }
  return failures == 0 ? 0 : 1;
}
