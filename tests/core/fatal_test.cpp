/*
 * Checks how the program ends on a fatal error and how it carries on after an internal message.
 * The fatal cases run as gtest death tests: a child process executes the statement, and its exit
 * code and whole error output are matched. The order of the output lines thus proves that the
 * shutdown hook runs before the error is shown.
 */
#include "core/fatal.h"

#include "bin_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/memory.h"
#include "core/resource_files.h"
#include "core/string_lists.h"

namespace {

bool gDialogShown = false;

void CloseCompanyFile() {
  std::fputs("company file closed\n", stderr);
  PurgeMemory();  // quiet now: the fatal flag is set
}
bool ShowFatalDialog() { return gDialogShown; }

void OpenTestResourceFiles() {
  SetResourceFolder(TestBinFolder().c_str());
  OpenApplicationResourceFiles();
}

class FatalTest : public ::testing::Test {
 protected:
  // The threadsafe style starts the test program afresh for the child, which runs the test again
  // up to the tested statement. The hooks are global and are cleared before and after each test.
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SetFatalShutdownHook(nullptr);
    SetFatalDialogHook(nullptr);
  }
  void TearDown() override {
    SetFatalShutdownHook(nullptr);
    SetFatalDialogHook(nullptr);
  }
};

TEST_F(FatalTest, AFailedCallIsNamed) {
  EXPECT_EXIT(ReportFailedCall(kStrCombineRgn), ::testing::ExitedWithCode(1),
              "^Fatal Error: Call to CombineRgn failed.\n$");
}

TEST_F(FatalTest, TheFatalEndClosesTheCompanyFileThenShowsBothTexts) {
  SetFatalShutdownHook(CloseCompanyFile);
  EXPECT_EXIT(FatalErrorExit("first", "second"), ::testing::ExitedWithCode(1),
              "^company file closed\nFatal Error: first\nsecond\n$");
  // A dialog hook that returns true has shown the error itself, so only the shutdown hook's line
  // may remain in the output.
  gDialogShown = true;
  SetFatalDialogHook(ShowFatalDialog);
  EXPECT_EXIT(FatalErrorExit("first", "second"), ::testing::ExitedWithCode(1), "^company file closed\n$");
}

// The resource files are opened inside the tested statement, so only the child opens them. An
// empty place name drops the second line of the message.
TEST_F(FatalTest, InternalErrorsStateTheirNumberAndPlace) {
  EXPECT_EXIT(
      {
        OpenTestResourceFiles();
        ReportInternalError(1103, "GetWindowSlot");
      },
      ::testing::ExitedWithCode(1),
      "^Fatal Error: An internal error has occurred \\(number 1103\\).\nIt was found in GetWindowSlot.\n$");
  EXPECT_EXIT(
      {
        OpenTestResourceFiles();
        ReportInternalError(1240, "");
      },
      ::testing::ExitedWithCode(1), "^Fatal Error: An internal error has occurred \\(number 1240\\).\n$");
}

TEST_F(FatalTest, AnInternalMessageIsShownAndTheProgramGoesOn) {
  OpenTestResourceFiles();
  // This call returns, so its output is captured in the same process instead of in a death test.
  testing::internal::CaptureStderr();
  AlertInternalMessage("index out of step");
  std::string shown = testing::internal::GetCapturedStderr();
  CloseResourceFiles();
  EXPECT_NE(shown.find("index out of step (alert 130)"), std::string::npos) << shown;
  EXPECT_EQ(std::string(GetParamText(0)), "index out of step");
}

}  // namespace
