// The running program (WinMain, headless) on the sample company, for the
// end-to-end tests that drive it with a script: a fixture that gives the
// run its own data and settings folders, the steps that sign on as the
// administrator, and the run itself.
#pragma once

#include <gtest/gtest.h>

#include "program_script.h"
#include "scoped_env.h"
#include "temp_folder.h"

class SampleCompanyRunTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  TempFolder folder_;
  ScopedEnv data_{"XDG_DATA_HOME", (folder_.Path() + "/data").c_str()};
  ScopedEnv config_{"XDG_CONFIG_HOME", (folder_.Path() + "/config").c_str()};
};

namespace program_script {

// The welcome window's sample company, Return on the sign-on window as the
// administrator (a verification reminder answered Later whenever it
// comes), and the wait for the command centre in front.
void SignOnToTheSampleCompany(Script& s);
// Quits after the script's last step and runs the program on the sample
// company; a failed step fails the test with the steps done.
void RunOnTheSampleCompany(Script& s);

}  // namespace program_script
