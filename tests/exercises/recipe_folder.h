// A fresh data folder and configuration folder for each test, with the
// recipe files closed again afterwards.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/recipe_db.h"
#include "app/sample_data.h"
#include "platform/runtime/scheduler.h"

// Gives each test a data folder named from the process id and the test's name, so test processes
// running at once do not share files. SetUp empties it and points the file layer at it; sampleData
// fills it when a test asks.
class RecipeFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("recipes-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    files::setDataFolder(dir);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  }
  void TearDown() override {
    rt::shutdown();
    while (RECIPE_USECOUNT > 0) ReleaseFile(RECIPE);
    // RECIPE is released down to a count of zero first, even if a test stopped early, so it is
    // closed before its folder goes.
    files::setDataFolder({});
    std::filesystem::remove_all(dir);
  }
  void sampleData() {
    std::string report;
    ASSERT_TRUE(MakeSampleData(std::filesystem::path(TEST_SOURCE_DIR) / "resources" / "sampledata", report))
        << report;
  }

  std::filesystem::path dir;
};
