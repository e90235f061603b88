// A fresh data folder and configuration folder for each test, with the
// recipe files closed again afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/recipe_db.h"
#include "app/sample_data.h"
#include "browse/qnbrowse.h"
#include "platform/runtime/scheduler.h"
#include "tests/common/temp_folder.h"

class RecipeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1); }
  void TearDown() override {
    rt::shutdown();
    // A window unwound by the shutdown never released its files.
    while (RECIPE_USECOUNT > 0) ReleaseFile(RECIPE);
    while (INGREDIENT_USECOUNT > 0) ReleaseFile(INGREDIENT);
    while (INSTRUCTION_USECOUNT > 0) ReleaseFile(INSTRUCTION);
    while (MENU_USECOUNT > 0) ReleaseFile(MENU);
    // Nor its browse handles: the next test starts with every slot free.
    freeBrowseHandles();
    files::setDataFolder({});
  }
  // Other browses hold every handle but the last `free`; freeBrowseHandles
  // gives them back.
  static void holdBrowseHandlesBut(int free) {
    for (int h = 1; h <= qnb::kHandles - free; ++h) qnb::handle(h).InUse = 1;
  }
  // Through the engine's own close: a handle wiped behind its back would
  // leave its list's follower behind, which the next test's browse (the
  // same window number over the same file) would take for its own.
  static void freeBrowseHandles() {
    for (int h = 1; h <= qnb::kHandles; ++h)
      if (qnb::handle(h).InUse) QNB_CLOSE(static_cast<std::uint8_t>(h));
  }
  void sampleData() {
    std::string report;
    ASSERT_TRUE(MakeSampleData(std::filesystem::path(TEST_SOURCE_DIR) / "resources" / "sampledata", report))
        << report;
  }

  TempFolder folder{"recipes"};  // the data folder while the test runs
  const std::filesystem::path dir = folder.path();
};
