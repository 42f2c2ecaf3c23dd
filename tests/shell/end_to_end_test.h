// The fixture of the end-to-end tests that run the whole program on the
// headless display: a clean display and the program's resources beside the
// test binary, data and settings folders of the test's own, and the
// script's clocks printed after a run.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>

#include "bin_folder.h"
#include "core/resource_files.h"
#include "program_script.h"
#include "scoped_env.h"
#include "temp_folder.h"
#include "win/headless.h"

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    win::headless::Reset();
    SetResourceFolder(TestBinFolder().c_str());
  }
  void TearDown() override { win::headless::Reset(); }

  static void Report(const program_script::Script& s) {
    for (const auto& [name, ms] : s.Timings()) std::printf("  %-34s %8.1f ms\n", name.c_str(), ms);
  }

  TempFolder folder_;
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
};
