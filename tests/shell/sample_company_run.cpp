// The running program on the sample company (sample_company_run.h).
#include "sample_company_run.h"

#include "bin_folder.h"
#include "core/quit_flag.h"
#include "core/resource_files.h"
#include "data/company_file_state.h"
#include "shell/program_entry.h"
#include "shell/sign_on.h"
#include "shell/sign_on_window.h"
#include "win/headless.h"
#include "win/input.h"
#include "windows/class_factory.h"

// Drives the whole program headlessly from a script. The sign-on function sets the administrator's
// credentials at once and queues the window steps, which act only when the run function calls Run;
// so sign-on and a test's own steps must come before it, because it adds the quit step last.
void SampleCompanyRunTest::SetUp() {
  win::headless::Reset();
  SetResourceFolder(TestBinFolder().c_str());
}

void SampleCompanyRunTest::TearDown() {
  ClearControllerClasses();
  win::headless::Reset();
}

namespace program_script {

void SignOnToTheSampleCompany(Script& s) {
  constexpr std::int16_t kNeverVerifiedReminder = 626;
  constexpr std::int16_t kLater = 2;
  SignOnUserName = kAdministratorName;
  SignOnPassword.clear();
  // Registered ahead of the steps because the reminder may come at any point, or not at all.
  s.AnswerWhenever(kNeverVerifiedReminder, kLater);
  ChooseTheSampleCompany(s);
  WaitForWindow(s, "the sign-on window", SignOnWindowHandle);
  Press(s, win::VK_RETURN);
  s.WaitUntil("the company file is open", [] { return IsCompanyFileOpen(); });
  WaitForFrontKind(s, 0);
}

void RunOnTheSampleCompany(Script& s) {
  s.Do("quit", [] { QuitFlag = 1; });
  s.Run(SampleCompanyPath());
  // HasFailure covers the whole test so far, so an earlier failed expectation also reports here.
  EXPECT_FALSE(::testing::Test::HasFailure()) << s.Done();
  // The name is a global that outlives the run, so it is emptied for the next test.
  SignOnUserName.clear();
}

}  // namespace program_script
