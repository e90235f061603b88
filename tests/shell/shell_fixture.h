// A private configuration folder (where RKDEMO.INI goes) and a clean
// program state for every test of the shell.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/entry_rule.h"
#include "app/frame.h"
#include "platform/headless/desk.h"
#include "platform/runtime/window_backend.h"

// Gives each shell test its own configuration folder and resets the globals it shares with the
// program. SetUp points XDG_CONFIG_HOME at the folder before the test body starts the program, and
// TearDown puts the variable back and deletes the folder. The helpers read and write the INI file
// there and find windows by title.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Process id, suite and test name together keep tests that run in parallel out of each other's
    // folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("shell-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // An empty string stands for "not set", so TearDown removes the variable in that case.
    oldConfig_ = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    FRAMECOMMANDS = {};
    REQUESTCODE = RESPONSECODE = 0;
  }
  void TearDown() override {
    if (oldConfig_.empty()) unsetenv("XDG_CONFIG_HOME");
    else setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    FRAMECOMMANDS = {};
    std::filesystem::remove_all(dir_);
  }

  std::filesystem::path ini() const { return dir_ / "vantor-demo" / "RKDEMO.INI"; }
  void writeIni(const std::string& text) {
    std::filesystem::create_directories(ini().parent_path());
    std::ofstream(ini()) << text;
  }
  // A missing file reads as an empty string.
  std::string readIni() const {
    std::ifstream in(ini());
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The open window with exactly this title.
  static rt::Window* titled(const std::string& title) {
    for (rt::Window* w : rt::openWindows())
      if (w->title() == title) return w;
    return nullptr;
  }
  static constexpr const char* FRAME = "Vantor Templates Demonstration - sample programs";
  static constexpr const char* SPLASHBOX = "Vantor Templates Demo";

  // Starts the program and continues past the welcome box; the frame.
  rt::Window* startFrame(hl::Desk& desk) {
    desk.start(PROGRAM);
    rt::Window* splash = titled(SPLASHBOX);
    EXPECT_NE(splash, nullptr) << "the welcome box shows when the frame opens";
    if (splash) desk.click(splash, "?CLOSE:1");
    return titled(FRAME);
  }

  std::filesystem::path dir_;
  std::string oldConfig_;
};
